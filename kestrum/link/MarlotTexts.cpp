#include "MarlotTexts.h"

#include "kestrum/core/services/TLangs.h"
#include "strings/EnglishStrings.h"

QString marlotText(int id)
{
    // Tools and tests may use the model before start-up has made Langs.
    return Langs ? Langs->GetText(id) : strings::englishText(id);
}
