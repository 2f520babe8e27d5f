#include "platform/HelpFile.h"

#include "platform/Launcher.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace platform {

// The context number picks a topic in the old viewer; the document opens at its start here.
HelpResult openHelpFile(const QString& fileName, int /*context*/)
{
    const QString path = QFileInfo(fileName).isAbsolute() ? fileName : programFile(fileName);
    if (!QFileInfo(path).isFile())
        return HelpResult::Missing;
    return openDocument(path) ? HelpResult::Opened : HelpResult::Failed;
}

} // namespace platform
