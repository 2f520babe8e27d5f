/*
 * Reads and writes a window's stored place under the main window's positions key.
 */
#include "kestrum/core/forms/FormPositions.h"

#include "kestrum/core/forms/TFormMain.h"

namespace {

// The key is taken as Latin-1 text.
QString positionsKey() { return QString::fromLatin1(TFormMain::PositionsKey); }

} // namespace

void ReadFormPositions(QWidget* form, const QString& prefix)
{
    platform::ui::readWindowPlace(*form, positionsKey(), prefix);
}

void WriteFormPositions(const QWidget* form, const QString& prefix, StoredPlace what)
{
    platform::ui::writeWindowPlace(*form, positionsKey(), prefix, what);
}
