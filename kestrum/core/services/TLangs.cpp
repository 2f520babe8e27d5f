#include "kestrum/core/services/TLangs.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "strings/EnglishStrings.h"

namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");
const QString LanguageValue = QStringLiteral("Language");

} // namespace

TLangs* Langs = nullptr;

TLangs::TLangs(QLocale::Language systemLanguage)
    : languageIndex_(storedOrSystemLanguage(systemLanguage))
{
    loaded_ = library_.load(platform::programFile(startupLibraryName(languageIndex_)));
}

TLangs::~TLangs()
{
    platform::Registry registry;
    if (registry.openKey(SettingsKey, true)) {
        registry.writeInteger(LanguageValue, languageIndex_);
        registry.closeKey(); // a failed write is ignored: the language stays as it was stored
    }
}

int TLangs::storedOrSystemLanguage(QLocale::Language systemLanguage)
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(SettingsKey))
        return 0;
    // A value that is missing, or not an integer, leaves the choice to the system's language.
    return registry.readInteger(LanguageValue, languageIndexFor(systemLanguage));
}

int TLangs::languageIndexFor(QLocale::Language language)
{
    switch (language) {
    case QLocale::French:
        return 1;
    case QLocale::German:
        return 2;
    default:
        return 0;
    }
}

QString TLangs::startupLibraryName(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("Lexfr.dll");
    case 2:
        return QStringLiteral("Lexde.dll");
    default:
        return QStringLiteral("Energy.dll");
    }
}

QString TLangs::testLibraryName(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("Lexen.dll");
    case 1:
        return QStringLiteral("Lexfr.dll");
    case 2:
        return QStringLiteral("Lexde.dll");
    default:
        return {};
    }
}

QString TLangs::GetText(int id) const
{
    QString text = loaded_ ? library_.text(id) : QString();
    if (text.isEmpty())
        text = strings::englishText(id);
    return text.left(MaxTextLength);
}

QString TLangs::GetLanguageName() const
{
    switch (languageIndex_) {
    case 1:
        return QStringLiteral("French");
    case 2:
        return QStringLiteral("German");
    default:
        return QStringLiteral("English");
    }
}

bool TLangs::SetLanguage(int index)
{
    const QString name = testLibraryName(index);
    int error = strings::StringTableFile::ModuleNotFound; // an unknown language has no table file at all
    if (!name.isEmpty()) {
        strings::StringTableFile probe;
        if (probe.load(platform::programFile(name))) {
            languageIndex_ = index;
            return true;
        }
        error = probe.loadError();
    }
    if (reportError_)
        reportError_(QStringLiteral("LoadLibrary Error: ") + QString::number(error));
    return false;
}
