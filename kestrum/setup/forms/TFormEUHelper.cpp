/*
 * Turns two points, each a hardware reading and the value it should display, into an
 * engineering-unit range for the channels selected in FormChannelEdit. FormShow fills the boxes
 * from the first selected channel of the dialog's WorkingCopy. The exit handlers check each box
 * and keep its number in Input1Value, Input2Value, Output1Value or Output2Value. ButtonOKClick
 * fits a straight line through the two points and maps the hardware range's ends through it.
 * FitEURange then chooses the decimals. The result goes into every channel from FirstIndex to
 * LastIndex, and FormChannelEdit redisplays it.
 */
#include "TFormEUHelper.h"
#include "UnitsText.h"

#include "TFormChannelEdit.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "platform/FloatText.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/WrappedText.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <limits>

TFormEUHelper* FormEUHelper = nullptr;

using platform::ui::setHelpContext;

namespace {

const QString PositionsPrefix = QStringLiteral("EUHelperForm");
constexpr int NumberLength = 7;
constexpr int UnitsLength = 6;
constexpr int MaxDecimals = 4;
constexpr int TextIllegalInput = 184, TextFalling = 185, TextNoGradient = 182, TextTooLarge = 183;

// x rounded half away from zero as a 32-bit integer; false when it does not fit one.
bool roundToInt32(double x, int& result)
{
    // The negated range test below also rejects NaN. For example, 2.5 becomes 3 and -2.5 becomes
    // -3.
    const double rounded = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        return false;
    result = int(rounded);
    return true;
}

bool truncToInt32(double x, int& result)
{
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; out-of-range values and NaN fail.
    const double truncated = std::trunc(x);
    if (!(truncated >= std::numeric_limits<int32_t>::min() && truncated <= std::numeric_limits<int32_t>::max()))
        return false;
    result = int(truncated);
    return true;
}

} // namespace

TFormEUHelper::TFormEUHelper(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(langText(510));
    setHelpContext(this, 3850);
    createControls();
    ReadFormPositions(this, PositionsPrefix);
}

TFormEUHelper::~TFormEUHelper()
{
    WriteFormPositions(this, PositionsPrefix, StoredPlace::PlaceOnly);
}

void TFormEUHelper::createControls()
{
    auto label = [this](int textId) { return new QLabel(langText(textId), this); };
    auto box = [this](int length, int helpContext) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(length);
        setHelpContext(edit, helpContext);
        return edit;
    };
    LabelIntro = label(513);
    LabelIntro->setWordWrap(true);
    // Text 970 is only a placeholder for the two hardware unit labels; FormShow replaces both with
    // the range's units.
    LabelInput = label(930);
    LabelOutput = label(514);
    LabelUnits = label(970);
    LabelDisplay1 = label(512);
    EditInput1 = box(NumberLength, 620);
    LabelHWUnits1 = label(970);
    LabelAs1 = label(511);
    EditOutput1 = box(NumberLength, 630);
    EditUnits1 = box(UnitsLength, 640);
    LabelDisplay2 = label(512);
    EditInput2 = box(NumberLength, 620);
    LabelHWUnits2 = label(970);
    LabelAs2 = label(511);
    EditOutput2 = box(NumberLength, 630);
    EditUnits2 = box(UnitsLength, 640);
    ButtonOK = new QPushButton(langText(954), this);
    ButtonOK->setDefault(true);
    setHelpContext(ButtonOK, 1190);
    ButtonCancel = new QPushButton(langText(902), this);
    setHelpContext(ButtonCancel, 1160);
    ButtonHelp = new QPushButton(langText(925), this);
    setHelpContext(ButtonHelp, 1180);

    auto* panel = new QWidget(this);
    setHelpContext(panel, 3870);
    auto* points = new QGridLayout(panel);
    points->addWidget(LabelInput, 0, 1);
    points->addWidget(LabelOutput, 0, 4);
    points->addWidget(LabelUnits, 0, 5);
    const std::array<std::array<QWidget*, 6>, 2> rows{{{LabelDisplay1, EditInput1, LabelHWUnits1, LabelAs1, EditOutput1, EditUnits1},
                                                        {LabelDisplay2, EditInput2, LabelHWUnits2, LabelAs2, EditOutput2, EditUnits2}}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 6; ++column)
            points->addWidget(rows[size_t(row)][size_t(column)], row + 1, column);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelIntro);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    platform::ui::holdWrappedTextWhole(*this);

    for (QLineEdit* number : {EditInput1, EditInput2, EditOutput1, EditOutput2})
        number->installEventFilter(this);
    for (QLineEdit* input : {EditInput1, EditInput2})
        platform::ui::onExit(input, this, [this, input] { EditInputExit(input); });
    for (QLineEdit* output : {EditOutput1, EditOutput2})
        platform::ui::onExit(output, this, [this, output] { EditOutputExit(output); });
    // The two units boxes hold one text.
    connect(EditUnits1, &QLineEdit::textChanged, EditUnits2, [this](const QString& text) {
        // The equality check stops each box's change from echoing back and forth between the two
        // connections.
        if (EditUnits2->text() != text)
            EditUnits2->setText(text);
    });
    connect(EditUnits2, &QLineEdit::textChanged, EditUnits1, [this](const QString& text) {
        if (EditUnits1->text() != text)
            EditUnits1->setText(text);
    });
    connect(ButtonOK, &QPushButton::clicked, this, &TFormEUHelper::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormEUHelper::ButtonHelpClick);
    platform::ui::actsDespiteRefusedExits({ButtonCancel, ButtonHelp});
}

channelmodel TFormEUHelper::firstRecord() const
{
    // A copy of the first selected channel stands for the whole selection in every calculation
    // here.
    return FormChannelEdit->WorkingCopy[size_t(FormChannelEdit->FirstIndex)];
}

uint16_t TFormEUHelper::hardwareFullScale(const channelmodel& record) const
{
    return MarlotModel->Ranges[record.EUHWRange % RangeCount].MaxVal;
}

void TFormEUHelper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system are skipped, so values typed earlier survive being
    // restored; only shows the program makes refill the boxes.
    if (!event->spontaneous())
        FormShow();
}

// Every showing starts from the hardware range's ends and the values the present EU range gives them.
void TFormEUHelper::FormShow()
{
    TMarlot& model = *MarlotModel;
    const channelmodel record = firstRecord();
    const uint16_t fullScale = hardwareFullScale(record);
    // The input boxes start at raw counts 0 and full scale read as hardware values. The output
    // boxes read the same channel at 0 and EUMaxVal as displayed values.
    Input1Value = model.RawToValue(record, 0, true);
    EditInput1->setText(model.ReadingToText(record, 0, true));
    const RangeInfoStruct& hardware = model.Ranges[record.EUHWRange % RangeCount];
    LabelHWUnits1->setText(UnitsText(hardware.Units));
    Input2Value = model.RawToValue(record, fullScale, true);
    EditInput2->setText(model.ReadingToText(record, fullScale, true));
    LabelHWUnits2->setText(LabelHWUnits1->text());
    Output1Value = model.RawToValue(record, 0, false);
    EditOutput1->setText(model.ReadingToText(record, 0, false));
    Output2Value = model.RawToValue(record, record.EUMaxVal, false);
    EditOutput2->setText(model.ReadingToText(record, record.EUMaxVal, false));
    // This also fills EditUnits2 through the link set up in createControls.
    EditUnits1->setText(UnitsText(record.EUUnits));
    LastEdit = nullptr;
}

// Number boxes take digits, the sign, the decimal point and the editing keys only.
bool TFormEUHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Returning true swallows the key. Editing keys, which give no printable text, and text of
        // more than one character pass through, so a later readNumber still checks the box.
        if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isDigit() && text != QLatin1String("-")
            && text != QLatin1String("."))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TFormEUHelper::showMessage(const QString& text, int flags)
{
    // The dialog takes no input while the message is up.
    setEnabled(false);
    const int answer = MsgBox->Show(text, flags);
    setEnabled(true);
    return answer;
}

bool TFormEUHelper::readNumber(QLineEdit* box, double& value)
{
    if (platform::tryStrToFloat(box->text(), value))
        return true;
    showMessage(QStringLiteral("'%1' is not a valid floating point value").arg(box->text()), MsgBoxStyle::MB_ICONERROR);
    // Focus returns to the box so the number can be corrected.
    box->setFocus();
    return false;
}

void TFormEUHelper::EditInputExit(QLineEdit* box)
{
    LastEdit = box;
    // An empty input box counts as 0.
    if (box->text().isEmpty())
        box->setText(QStringLiteral("0"));
    double value = 0;
    if (!readNumber(box, value))
        return;
    TMarlot& model = *MarlotModel;
    const channelmodel record = firstRecord();
    const bool first = box == EditInput1;
    // The input must pass the edit dialog's alarm-entry check on the hardware side. If it does
    // not, the box goes back to the range end it started at: 0 for the first box, full scale for
    // the second.
    if (!FormChannelEdit->ParseAlarmEntry(box, true, record).accepted) {
        showMessage(langText(TextIllegalInput), MsgBoxStyle::MB_ICONINFORMATION);
        box->setText(model.ReadingToText(record, first ? 0 : hardwareFullScale(record), true));
        box->setFocus();
        return;
    }
    (first ? Input1Value : Input2Value) = value;
    // The typed value is kept, but the box shows the nearest reading the raw counts can hold.
    box->setText(model.ReadingToText(record, uint16_t(model.ValueToRaw(record, float(value), true)), true));
}

void TFormEUHelper::EditOutputExit(QLineEdit* box)
{
    LastEdit = box;
    double value = 0;
    // Any number is accepted for an output; ButtonOKClick does the range checks.
    if (readNumber(box, value))
        (box == EditOutput1 ? Output1Value : Output2Value) = value;
}

TFormEUHelper::EURangeFit TFormEUHelper::FitEURange(double euMin, double euMax, uint16_t hardwareFullScale)
{
    // Tries 4 decimals down to 0 and returns the first that fits, so the result keeps the most
    // precision. With euMin 0, euMax 100 and full scale 4095, 4 and 3 decimals give spans over
    // 65000. 2 decimals give minimum 0 and span 10000, which fits.
    for (int decimals = MaxDecimals; decimals >= 0; --decimals) {
        const double scale = std::pow(10.0, decimals);
        int minimum = 0, span = 0;
        if (!roundToInt32(euMin * scale, minimum))
            continue;
        // With decimals the minimum must fit 16 bits; at 0 decimals the checks below reject it
        // instead.
        if ((minimum < INT16_MIN || minimum > INT16_MAX) && decimals > 0)
            continue;
        if (!truncToInt32(euMax * scale - euMin * scale + 0.5, span))
            continue;
        // A zero minimum allows a span of up to 65000 counts. Otherwise minimum plus span must
        // stay within the signed 16-bit range.
        const int lowest = minimum == 0 ? 0 : INT16_MIN;
        const int highest = minimum == 0 ? 65000 : INT16_MAX;
        // A span of no counts is no range.
        if (minimum >= lowest && span > 0 && span <= 65000 && int64_t(minimum) + span <= highest
            && span <= 10 * int(hardwareFullScale))
            return {true, minimum, span, decimals};
    }
    // When no decimals fit, an empty result is returned.
    return {};
}

void TFormEUHelper::ButtonOKClick()
{
    // The points are ordered by output so the line rises. If the inputs then fall, the two move
    // opposite ways and the range is refused. Inputs 0 then 10 with outputs 50 then 0 give an
    // input rise of -10.
    const bool outputsFall = Output1Value > Output2Value;
    const double lowOutput = outputsFall ? Output2Value : Output1Value;
    const double lowInput = outputsFall ? Input2Value : Input1Value;
    const double highOutput = outputsFall ? Output1Value : Output2Value;
    const double highInput = outputsFall ? Input1Value : Input2Value;
    const double outputRise = highOutput - lowOutput;
    const double inputRise = highInput - lowInput;
    if (outputRise < 0 || inputRise < 0) {
        showMessage(langText(TextFalling), MsgBoxStyle::MB_OK);
        return;
    }
    if (outputRise == 0 || inputRise == 0) {
        showMessage(langText(TextNoGradient), MsgBoxStyle::MB_OK);
        return;
    }
    // Line through the two points. Inputs 4 and 20 shown as 0 and 100 give a gain of 6.25 and an
    // offset of -25.
    const double gain = outputRise / inputRise;
    const double offset = lowOutput - gain * lowInput;
    TMarlot& model = *MarlotModel;
    const channelmodel record = firstRecord();
    const uint16_t fullScale = hardwareFullScale(record);
    // The EU range covers the hardware range, so its ends are the line's values at raw 0 and full
    // scale.
    const double euMin = gain * model.RawToValue(record, 0, true) + offset;
    const double euMax = gain * model.RawToValue(record, fullScale, true) + offset;
    const EURangeFit fit = FitEURange(euMin, euMax, fullScale);
    if (!fit.fits) {
        showMessage(langText(TextTooLarge), MsgBoxStyle::MB_ICONINFORMATION);
        return;
    }

    TFormChannelEdit& dialog = *FormChannelEdit;
    // Units are cut to 6 Latin-1 bytes. EUUnits is zeroed first so a shorter text leaves no old
    // bytes behind.
    const QByteArray units = EditUnits1->text().left(UnitsLength).toLatin1();
    for (int index = dialog.FirstIndex; index <= dialog.LastIndex; ++index) {
        channelmodel& c = dialog.WorkingCopy[size_t(index)];
        c.Changed = 1;
        c.EUMin = int16_t(fit.minimum);
        c.EUSpan = uint16_t(fit.span);
        c.EUDecimal = uint8_t(fit.decimals);
        std::memset(c.EUUnits, 0, sizeof c.EUUnits);
        std::memcpy(c.EUUnits, units.constData(), size_t(units.size()));
        // Each changed channel is marked, and its alarms are reset through the edit dialog.
        dialog.ResetAlarms(index);
    }
    dialog.Updating = true;
    dialog.ShowEURange();
    dialog.Updating = false;
    accept();
}

void TFormEUHelper::ButtonHelpClick()
{
    showApplicationHelp(550);
}
