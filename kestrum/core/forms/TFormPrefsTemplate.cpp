// The editor of the download file-name template on the Automation page: elements are appended one at a time
// or the last one removed, within the template's two limits (19 elements, one counter); the Format box shows
// the template in symbols and the Sample box a name built from it now.

#include "TFormPrefs.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/DownloadFileName.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "platform/DayTime.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace MsgBoxStyle;

constexpr int FirstCode = 1;
constexpr int LastCode = 22;
constexpr int FirstCounter = 18;

constexpr int TextNoCounter = 341;
constexpr int TextTooManyElements = 342;
constexpr int TextSecondCounter = 352;
constexpr int TextCount = 740;
constexpr int TextDigit = 743;
constexpr int TextDigits = 744;
constexpr int TextName = 949;

// The list texts of codes 4 to 17.
constexpr int ElementTextIds[] = {774, 805, 753, 787, 735, 798, 783, 773, 742, 784, 811, 949, 800, 777};
// The words of codes 1 to 3.
constexpr int WordTextIds[] = {898, 933, 932};
// The symbols of codes 9 to 14.
constexpr int TimeSymbolIds[] = {356, 354, 339, 338, 355, 357};

// What the Sample box shows for the logger's name and serial number.
const QString SampleName = QStringLiteral("Main Door");
const QString SampleSerial = QStringLiteral("K19701-9999");

QString quoted(int textId) { return u'"' + langText(textId) + u'"'; }

QString elementListText(int code)
{
    if (code <= 3)
        return quoted(WordTextIds[code - 1]);
    if (code < FirstCounter)
        return langText(ElementTextIds[code - 4]);
    const int digits = DownloadFileName::counterDigits(code);
    return langText(TextCount) + QStringLiteral("(%1 ").arg(digits) + langText(digits == 1 ? TextDigit : TextDigits)
           + u')';
}

QString formatText(int code)
{
    if (code <= 3)
        return u'<' + quoted(WordTextIds[code - 1]) + u'>';
    if (code <= 8)
        return DownloadFileName::elementText(code, {}, {}, {});
    if (code <= 14)
        return u'<' + langText(TimeSymbolIds[code - 9]) + u'>';
    if (code == 15)
        return u'<' + langText(TextName) + u'>';
    if (code == 16)
        return QStringLiteral("<ssss>");
    if (code == 17)
        return QStringLiteral("<K0yyww-ssss>");
    return u'<' + QString(DownloadFileName::counterDigits(code), u'n') + u'>';
}

QString sampleText(int code, const platform::DayTimeParts& now)
{
    if (code <= 3)
        return langText(WordTextIds[code - 1]);
    if (DownloadFileName::isCounter(code))
        return QStringLiteral("%1").arg(1, DownloadFileName::counterDigits(code), 10, QLatin1Char('0'));
    return DownloadFileName::elementText(code, now, SampleName, SampleSerial);
}

} // namespace

void TFormPrefs::FillElementList()
{
    for (int code = FirstCode; code <= LastCode; ++code)
        ComboBoxElement->addItem(elementListText(code));
    ComboBoxElement->setCurrentIndex(-1);
}

void TFormPrefs::SpeedButtonAddClick()
{
    const int chosen = ComboBoxElement->currentIndex() + 1;
    if (chosen >= FirstCode) {
        int count = 0;
        for (; Elements[size_t(count)] != 0; ++count) {
            if (DownloadFileName::isCounter(chosen) && DownloadFileName::isCounter(Elements[size_t(count)])) {
                MsgBox->Show(langText(TextSecondCounter), MB_ICONWARNING);
                return;
            }
        }
        if (count >= MaxTemplateElements) {
            MsgBox->Show(langText(TextTooManyElements), MB_ICONERROR);
            return;
        }
        Elements[size_t(count)] = chosen;
        Elements[size_t(count) + 1] = 0;
    }
    ShowTemplate();
}

void TFormPrefs::SpeedButtonBackClick()
{
    int count = 0;
    while (Elements[size_t(count)] != 0)
        ++count;
    if (count == 0)
        return;
    Elements[size_t(count) - 1] = 0;
    ShowTemplate();
}

// The clock is read once, so every part of the sample tells the same moment.
void TFormPrefs::ShowTemplate()
{
    const platform::DayTimeParts now = platform::decodeDateTime(platform::now());
    QString format;
    QString sample;
    for (size_t i = 0; Elements[i] != 0; ++i) {
        if (Elements[i] < FirstCode || Elements[i] > LastCode)
            continue;
        format += formatText(Elements[i]);
        sample += sampleText(Elements[i], now);
    }
    EditSample->setText(sample + QStringLiteral(".dat"));
    EditFormat->setText(format);
}

// A stored template that lacks its closing 0 gives its first 19 codes.
void TFormPrefs::CopyTemplateIn()
{
    Elements.fill(0);
    const QByteArray& stored = FormDownload->DLFileName;
    for (qsizetype i = 0; i < stored.size() && i < MaxTemplateElements && stored[i] != '\0'; ++i)
        Elements[size_t(i)] = uint8_t(stored[i]);
}

// A template without a counter may overwrite earlier downloads; it is kept all the same.
void TFormPrefs::CopyTemplateOut()
{
    QByteArray pattern(DownloadFileName::TemplateLength, '\0');
    bool hasCounter = false;
    for (size_t i = 0; Elements[i] != 0; ++i) {
        pattern[qsizetype(i)] = char(Elements[i]);
        hasCounter = hasCounter || DownloadFileName::isCounter(Elements[i]);
    }
    FormDownload->DLFileName = pattern;
    if (!hasCounter)
        MsgBox->Show(langText(TextNoCounter), MB_ICONWARNING);
}
