/*
 * Implements the meter. Every setter that touches the range or the alarms leads into
 * RecalculateRange. That call rebuilds the bottom and top texts, marks the reading legal or
 * illegal, runs the chosen alarm scheme, forms the displayed texts, copies them to any attached
 * labels and schedules a repaint. Look-only setters just schedule a repaint. Render builds the
 * picture off screen: the style layer is combined onto a black picture by exclusive-or, the
 * centred text is combined the same way, and the bevel is drawn on top.
 */
#include "TMeter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

// Rectangles as the class library gives them: the right and bottom edges are left out.
QRect box(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// Draws nothing for an empty or inverted box, so callers may pass a fill of zero width without
// checking first.
void fillBox(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour)
{
    if (right > left && bottom > top)
        painter.fillRect(box(left, top, right, bottom), colour);
}

// Exclusive-or onto a black picture leaves the layer's colours unchanged, and the layer's black
// pixels leave the picture unchanged.
void xorInto(QImage& picture, const QImage& layer)
{
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(0, 0, layer);
}

QImage blackLayer(const QSize& size)
{
    QImage layer(size, QImage::Format_RGB32);
    layer.fill(Qt::black);
    return layer;
}

QString markerWord(uint32_t code)
{
    // Only exact marker codes get a word. Any other code returns an empty string, which
    // CreateDisplayedText treats as an ordinary reading.
    switch (code) {
    case TMeter::CodeMaxTime: return QStringLiteral("Max Time");
    case TMeter::CodeHigh: return QStringLiteral("High");
    case TMeter::CodeLow: return QStringLiteral("Low");
    case TMeter::CodeOpen: return QStringLiteral("Open");
    case TMeter::CodeMiniStart: return QStringLiteral("Mini Start");
    case TMeter::CodeNoData: return QStringLiteral("No Data");
    default: return {};
    }
}

double powerOfTen(uint32_t decimals) { return std::pow(10.0, double(decimals)); }

} // namespace

TMeter::TMeter(QWidget* parent)
    : QWidget(parent)
    , alertColor_(QApplication::palette().color(QPalette::Highlight))
    , backColor_(QApplication::palette().color(QPalette::Base))
    , color_(QApplication::palette().color(QPalette::Button))
    , gradColor_(QApplication::palette().color(QPalette::Button))
{
    // Render covers every pixel of the widget, so Qt need not clear the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(120, 60);
}

// ---- Settings ----

template <typename T>
void TMeter::SetAlarmSetting(T& field, T value)
{
    // The state is cleared before the change, so the CheckAlarms run inside RecalculateRange
    // starts from not-in-alarm. An alarm that still holds fires OnStartAlarm again, and one that
    // no longer holds ends without OnEndAlarm.
    if (field == value)
        return;
    ResetAlarms();
    field = value;
    RecalculateRange();
}

template <typename T>
void TMeter::SetLook(T& field, T value)
{
    // Look settings change only the picture, so they schedule a repaint and recalculate nothing.
    if (field == value)
        return;
    field = value;
    update();
}

void TMeter::SetAlarmHighStart(uint32_t value) { SetAlarmSetting(alarmHighStart_, value); }
void TMeter::SetAlarmHighStop(uint32_t value) { SetAlarmSetting(alarmHighStop_, value); }
void TMeter::SetAlarmLowStart(uint32_t value) { SetAlarmSetting(alarmLowStart_, value); }
void TMeter::SetAlarmLowStop(uint32_t value) { SetAlarmSetting(alarmLowStop_, value); }
void TMeter::SetAlarmType(TAlarmType value) { SetAlarmSetting(alarmType_, value); }
void TMeter::SetAlarmDelay(platform::DayTime value) { SetAlarmSetting(alarmDelay_, value); }
void TMeter::SetUseLowAlarm(bool value) { SetAlarmSetting(useLowAlarm_, value); }
void TMeter::SetMaxGrads(int value) { SetAlarmSetting(maxGrads_, value); }

// Switching the high level on or off keeps the alarm state, so its transitions fire both events.
void TMeter::SetUseHighAlarm(bool value)
{
    if (useHighAlarm_ == value)
        return;
    useHighAlarm_ = value;
    update();
    RecalculateRange();
}

void TMeter::SetRangeDecimal(uint32_t value)
{
    if (rangeDecimal_ != value) {
        rangeDecimal_ = value;
        RecalculateRange();
    }
}

void TMeter::SetRangeMax(uint32_t value)
{
    if (rangeMax_ != value) {
        rangeMax_ = value;
        RecalculateRange();
    }
}

void TMeter::SetRangeMin(int32_t value)
{
    if (rangeMin_ != value) {
        rangeMin_ = value;
        RecalculateRange();
    }
}

void TMeter::SetRangeSpan(uint32_t value)
{
    if (rangeSpan_ != value) {
        rangeSpan_ = value;
        RecalculateRange();
    }
}

void TMeter::SetRangeUnits(const QString& value)
{
    if (rangeUnits_ == value)
        return;
    rangeUnits_ = value;
    if (unitsLabel_)
        unitsLabel_->setText(rangeUnits_);
}

void TMeter::SetRangeValue(uint32_t value)
{
    if (rangeValue_ != value) {
        rangeValue_ = value;
        RecalculateRange();
        return;
    }
    // A repeated reading recalculates only when a level is crossed, a delay is set, the meter is
    // not yet in alarm and the delay has passed. In that case the alarm is due because time has
    // passed, not because the reading changed, and recalculating lets CheckTimedLevels raise it.
    const bool timedAlarmDue = (highAlarmActive_ || lowAlarmActive_) && alarmDelay_ > 0 && !inAlarm_
                               && platform::now() - alarmStartTime_ > alarmDelay_;
    if (timedAlarmDue)
        RecalculateRange();
}

void TMeter::SetAlertColor(const QColor& value) { SetLook(alertColor_, value); }
void TMeter::SetBackColor(const QColor& value) { SetLook(backColor_, value); }
void TMeter::SetForeColor(const QColor& value) { SetLook(foreColor_, value); }
void TMeter::SetGradColor(const QColor& value) { SetLook(gradColor_, value); }
void TMeter::SetColor(const QColor& value) { SetLook(color_, value); }
void TMeter::SetBevelType(TBevelType value) { SetLook(bevelType_, value); }
void TMeter::SetMeterStyle(TMeterStyle value) { SetLook(meterStyle_, value); }
void TMeter::SetDigitalMeterPolarity(bool inverted) { SetLook(invertDigitalPolarity_, inverted); }
void TMeter::SetShowAlarms(bool value) { SetLook(showAlarms_, value); }
void TMeter::SetShowErrors(bool value) { SetLook(showErrors_, value); }
void TMeter::SetShowGrads(bool value) { SetLook(showGrads_, value); }
void TMeter::SetShowUnits(bool value) { SetLook(showUnits_, value); }
void TMeter::SetShowValue(bool value) { SetLook(showValue_, value); }

void TMeter::SetMaxLabel(QLabel* label)
{
    // The label gets the current text at once rather than at the next recalculation.
    maxLabel_ = label;
    if (label)
        label->setText(maxText_);
}

void TMeter::SetMinLabel(QLabel* label)
{
    minLabel_ = label;
    if (label)
        label->setText(minText_);
}

void TMeter::SetUnitsLabel(QLabel* label)
{
    unitsLabel_ = label;
    if (label)
        label->setText(rangeUnits_);
}

void TMeter::SetValueLabel(QLabel* label)
{
    valueLabel_ = label;
    if (label)
        label->setText(displayedValue_);
}

// ---- Range and alarms ----

QString TMeter::FormatFixed(float value) const
{
    // The number of decimals is capped at 255 digits. With two decimals the format is "%.2f", so
    // 2.5 prints as "2.50".
    return QString::asprintf("%.*f", int(std::min<uint32_t>(rangeDecimal_, 255)), double(value));
}

// A full scale of 0 cannot place a reading, so every reading is illegal on such a range.
bool TMeter::RangeDrawable() const { return rangeMax_ > 0; }

void TMeter::RecalculateRange()
{
    // Example: RangeMin 0, RangeSpan 1000 and RangeDecimal 2 give "0.00" at the bottom and "10.00"
    // at the top. The top is summed in 64 bits before it is narrowed back to 32.
    minText_ = FormatFixed(float(rangeMin_ / powerOfTen(rangeDecimal_)));
    maxText_ = FormatFixed(float(int32_t(int64_t(rangeMin_) + rangeSpan_) / powerOfTen(rangeDecimal_)));
    // Legality is settled before the alarms and the text, because CreateDisplayedText and
    // GetBackColor read illegalValue_. With RangeMax 4000, CodeOpen lies above full scale, so it
    // is flagged illegal yet still shown as "Open".
    if (!RangeDrawable() || rangeValue_ > rangeMax_)
        IllegalVal();
    else
        illegalValue_ = false;
    CheckAlarms();
    CreateDisplayedText();
    if (minLabel_)
        minLabel_->setText(minText_);
    if (maxLabel_)
        maxLabel_->setText(maxText_);
    if (unitsLabel_)
        unitsLabel_->setText(rangeUnits_);
    update();
}

void TMeter::IllegalVal()
{
    illegalValue_ = true;
    // Fires on every recalculation that finds the reading illegal, not only on the change to
    // illegal.
    emit OnIllegalVal(this);
}

void TMeter::ResetAlarms()
{
    inAlarm_ = false;
    highAlarmActive_ = false;
    lowAlarmActive_ = false;
}

void TMeter::CheckSimpleLevels()
{
    // When both levels hold, the low level wins.
    highAlarmActive_ = useHighAlarm_ && rangeValue_ >= alarmHighStart_;
    if (highAlarmActive_)
        lowAlarmActive_ = false;
    if (useLowAlarm_ && rangeValue_ <= alarmLowStart_) {
        lowAlarmActive_ = true;
        highAlarmActive_ = false;
    } else {
        lowAlarmActive_ = false;
    }
}

// A crossing starts the clock; the alarm follows once the reading has stayed beyond the level for longer
// than the delay.
void TMeter::CheckTimedLevels()
{
    const bool wasHigh = highAlarmActive_;
    const bool wasLow = lowAlarmActive_;
    CheckSimpleLevels();
    // Only a new crossing, or a switch from high to low, restarts the clock. A level that stays
    // crossed keeps its start time.
    if ((highAlarmActive_ && !wasHigh) || (lowAlarmActive_ && !wasLow))
        alarmStartTime_ = platform::now();
    if (highAlarmActive_ || lowAlarmActive_) {
        // A reading that crosses and stays crossed raises InAlarm only at the first recalculation
        // more than one delay later. For repeated readings, SetRangeValue supplies those
        // recalculations.
        inAlarm_ = platform::now() - alarmStartTime_ > alarmDelay_;
    } else {
        alarmStartTime_ = 0;
        inAlarm_ = false;
    }
}

void TMeter::CheckAlarms()
{
    // The previous state is kept so that only a change between not-in-alarm and in-alarm fires a
    // signal. A switch from high to low while in alarm fires nothing.
    const bool was = inAlarm_;
    const uint32_t v = rangeValue_;
    switch (alarmType_) {
    case atNoAlarm:
        ResetAlarms();
        break;
    // Example: with HighStart 3000 and HighStop 2800, a reading of 3000 latches the high alarm,
    // 2900 keeps it and 2800 clears it. The low level works the mirror way: it starts at or below
    // LowStart and holds while below LowStop.
    case atHolmbyStandard: // latched, with hysteresis; high wins
        if (useHighAlarm_ && (v >= alarmHighStart_ || (highAlarmActive_ && v > alarmHighStop_))) {
            highAlarmActive_ = true;
            lowAlarmActive_ = false;
            inAlarm_ = true;
        } else if (useLowAlarm_ && (v <= alarmLowStart_ || (lowAlarmActive_ && v < alarmLowStop_))) {
            highAlarmActive_ = false;
            lowAlarmActive_ = true;
            inAlarm_ = true;
        } else {
            ResetAlarms();
        }
        break;
    case atCorvaneSimple:
        CheckSimpleLevels();
        inAlarm_ = highAlarmActive_ || lowAlarmActive_;
        break;
    case atCorvaneTimed:
        CheckTimedLevels();
        break;
    // Any other type, atCorvaneSpecial included, leaves the alarm state as it was.
    default:
        break;
    }
    if (!was && inAlarm_)
        emit OnStartAlarm(this);
    else if (was && !inAlarm_)
        emit OnEndAlarm(this);
}

void TMeter::CreateDisplayedText()
{
    displayedValue_.clear();
    displayedText_.clear();
    // A marker word comes before the "Invalid" text, so an illegal marker code still shows its
    // name.
    const QString word = markerWord(rangeValue_);
    if (!word.isEmpty() || illegalValue_) {
        displayedValue_ = word.isEmpty() ? QStringLiteral("Invalid") : word;
        if (showErrors_)
            displayedText_ = displayedValue_;
    } else {
        // Raw code to engineering units, with the defaults (value 1000, RangeSpan 1000, RangeMax
        // 4000, RangeMin 0, two decimals). v is 250, rounded to 250, then scaled by ten to the
        // minus two to 2.5. It is shown as "2.50" and drawn as "2.50 Units". A RangeMax of 0 never
        // reaches here, because RecalculateRange marks such a range illegal first.
        const float v = float(double(rangeValue_) * rangeSpan_ / rangeMax_ + rangeMin_);
        roundedValue_ = int32_t(std::lround(v));
        scaledValue_ = float(roundedValue_ * std::pow(10.0, -double(rangeDecimal_)));
        displayedValue_ = FormatFixed(scaledValue_);
        if (showValue_)
            displayedText_ = showUnits_ ? displayedValue_ + QLatin1Char(' ') : displayedValue_;
        if (showUnits_)
            displayedText_ += rangeUnits_;
    }
    if (valueLabel_)
        valueLabel_->setText(displayedValue_);
}

// An illegal reading shows the alert colour even when ShowAlarms is off.
QColor TMeter::GetBackColor() const { return (showAlarms_ && inAlarm_) || illegalValue_ ? alertColor_ : backColor_; }

// ---- Painting ----

void TMeter::paintEvent(QPaintEvent*)
{
    // OnUpdate fires after each paint, so listeners hear about repaints rather than setter calls.
    QPainter(this).drawImage(0, 0, Render());
    emit OnUpdate(this);
}

QImage TMeter::Render() const
{
    // Both layers start black, so the exclusive-or below copies the style layer into the picture
    // unchanged.
    QImage picture = blackLayer(size());
    QImage style = blackLayer(size());
    switch (meterStyle_) {
    case msText: {
        QPainter painter(&style);
        painter.fillRect(rect(), GetBackColor());
        break;
    }
    case msHorizontalBar:
    case msVerticalBar: PaintAsBar(style); break;
    case msHorizontalDigital:
    case msVerticalDigital: PaintAsDigital(style); break;
    case msNeedle: PaintAsNeedle(style); break;
    }
    xorInto(picture, style);
    PaintAsText(picture);
    if (bevelType_ != btNone)
        PaintBevel(picture);
    return picture;
}

// Scales the reading to pixels in integers. Callers reach it only for legal readings, where
// RangeMax is above zero and the reading is at most RangeMax. Example: length 101, value 1000 and
// RangeMax 4000 give 25.
int TMeter::CalcFillSize(int length) const { return int(uint32_t(length) * rangeValue_ / rangeMax_); }

void TMeter::PaintAsBar(QImage& layer) const
{
    // Without a bevel, w and h run one past the widget. With a bevel they stop one short of it, so
    // the bevel's right and bottom lines are not filled over.
    const int bevel = bevelType_ == btNone ? 0 : 2;
    const int w = width() + 1 - bevel;
    const int h = height() + 1 - bevel;
    QPainter painter(&layer);
    painter.fillRect(rect(), GetBackColor());
    // An illegal reading shows only the background, which is then in the alert colour.
    if (illegalValue_)
        return;
    if (meterStyle_ == msHorizontalBar) {
        // Example: width 99 without a bevel gives w 100, and a reading at a quarter of RangeMax
        // fills columns 0 to 24.
        const int f = std::min(CalcFillSize(w), w);
        if (f > 0)
            fillBox(painter, 0, 0, f, h, foreColor_);
    } else {
        int f = CalcFillSize(h);
        if (f >= h)
            f = h - 1; // a full-scale vertical bar leaves its top row empty
        // The bar grows upward from the bottom edge h.
        fillBox(painter, 0, h - f, w, h, foreColor_);
    }
    PaintGrads(painter, w, h);
}

// Steps of a round number of range units, at most MaxGrads of them over the span, aligned on the range's zero.
TMeter::Grads TMeter::CalculateGrads(int length) const
{
    Grads grads;
    // A span of zero, or MaxGrads below one, gives no graduations.
    if (rangeSpan_ == 0 || maxGrads_ < 1)
        return grads;
    // g is divided by ten until it is below MaxGrads, then doubled while it is at most half of
    // MaxGrads, and the span is split into g steps. Example: span 1000 with MaxGrads 10 drops to 1
    // and doubles to 8, so the interval is 125 units. A length of 80 pixels then gets a line every
    // 10 pixels, and a RangeMin of -50 moves the first line to 4 pixels.
    double g = rangeSpan_;
    while (g >= maxGrads_)
        g *= 0.1;
    while (g <= maxGrads_ / 2)
        g *= 2;
    const double interval = rangeSpan_ / g;
    grads.step = float(length / g);
    grads.first = float(std::fmod(std::abs(double(rangeMin_)) / interval, 1.0) * grads.step);
    grads.drawn = true;
    return grads;
}

void TMeter::PaintGrads(QPainter& painter, int w, int h) const
{
    if (!showGrads_)
        return;
    const bool horizontal = meterStyle_ == msHorizontalBar;
    const int length = horizontal ? w : h;
    const Grads grads = CalculateGrads(length);
    if (!grads.drawn || grads.step <= 0)
        return;
    // Lines are laid from the first offset until one would fall at or beyond the length. Vertical
    // meters count their lines up from the bottom edge.
    for (int k = 0;; ++k) {
        const float p = grads.first + float(k) * grads.step;
        if (!(p < float(length)))
            break;
        if (horizontal)
            fillBox(painter, int(p), 0, int(p) + 1, h, gradColor_);
        else
            fillBox(painter, 0, int(float(h) - p), w, int(float(h) - p) + 1, gradColor_);
    }
}

void TMeter::PaintAsNeedle(QImage& layer) const
{
    const bool bevel = bevelType_ != btNone;
    const int left = bevel ? 1 : 0;
    const int top = left;
    const int a = width() - (bevel ? 1 : 0);
    const int b = height() - (bevel ? 2 : 0);
    const int base = top + b - 1;
    QPainter painter(&layer);
    painter.fillRect(rect(), color_);
    painter.setPen(QPen(foreColor_, 1));
    painter.setBrush(GetBackColor());
    // The pie is the top half of an ellipse twice the dial's height, so the dial is a half disc
    // standing on its base. Angles are in sixteenths of a degree.
    painter.drawPie(box(left, top, a, 2 * b), 0, 180 * 16);
    painter.setBrush(foreColor_);
    // The hub is a small filled half disc at the middle of the dial's base.
    painter.drawPie(box(int(left + 0.4 * a), int(top + 0.8 * b), int(left + 0.6 * a), int(top + 1.2 * b)), 0, 180 * 16);
    // No needle is drawn for an illegal, zero or over-range reading.
    if (illegalValue_ || rangeValue_ == 0 || rangeValue_ > rangeMax_)
        return;
    // The needle sweeps from the left end of the base at zero, through straight up at half of
    // RangeMax, to the right end at full scale. At half scale theta is pi/2, so the tip lands at x
    // = half, y = 0.
    const double theta = double(rangeValue_) / rangeMax_ * M_PI;
    const int half = width() / 2;
    painter.drawLine(half, base, int(std::floor((1 - std::cos(theta)) * half)), int(std::floor((1 - std::sin(theta)) * base)));
}

void TMeter::PaintAsDigital(QImage& layer) const
{
    // Lamp n shows bit n-1. Inverted polarity lights the lamps for clear bits instead.
    const uint32_t bits = invertDigitalPolarity_ ? ~rangeValue_ : rangeValue_;
    const bool bevel = bevelType_ != btNone;
    const double left = bevel ? 1 : 0;
    const double top = left;
    const int w = width() - (bevel ? 1 : 0);
    const int h = height() - (bevel ? 1 : 0);
    QPainter painter(&layer);
    painter.fillRect(rect(), color_);
    const bool horizontal = meterStyle_ == msHorizontalDigital;
    // d is the lamp diameter, and no lamps are drawn below 16 pixels. Example: a horizontal meter
    // of 110 by 42 without a bevel gives d 20, columns every 30 pixels and a second row 22 pixels
    // down. Lamps 1 to 4 sit on top and 5 to 8 below.
    const double d = horizontal ? std::min(h / 2.1, w / 5.5) : std::min(w / 2.1, h / 5.5);
    if (d < 16)
        return;
    const double across = horizontal ? (3 * w) / 11 : w - d; // pitch of the lamps' columns
    const double down = horizontal ? h - d : (3 * h) / 11;   // pitch of their rows
    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (int n = 1; n <= 8; ++n) {
        const int outer = (n - 1) / 4;
        const int inner = (n - 1) % 4;
        const int column = horizontal ? inner : outer;
        const int row = horizontal ? outer : inner;
        const int x0 = int(left + column * across);
        const int y0 = int(top + row * down);
        const int x1 = int(left + column * across + d);
        const int y1 = int(top + row * down + d);
        painter.setPen(Qt::black);
        painter.setBrush(bits & (1u << (n - 1)) ? alertColor_ : color_);
        painter.drawEllipse(box(x0, y0, x1, y1));
        const QString number = QString::number(n);
        // Places the lamp's number at the middle of its lamp.
        const int tx = int(x0 + d / 2 - metrics.horizontalAdvance(number) / 2 - 1);
        const int ty = int(y0 + d / 2 - metrics.height() / 2 - 1);
        painter.drawText(QRect(tx, ty, metrics.horizontalAdvance(number), metrics.height()), Qt::AlignLeft | Qt::AlignTop, number);
    }
}

// The text goes on in the background colour by exclusive-or: dark on the background, and the mix of the two
// colours over the bar or the dial.
void TMeter::PaintAsText(QImage& picture) const
{
    // An empty text, such as an error with ShowErrors off, leaves the picture untouched.
    if (displayedText_.isEmpty())
        return;
    QImage layer = blackLayer(size());
    {
        QPainter painter(&layer);
        painter.setClipRect(rect());
        painter.setFont(font());
        painter.setPen(GetBackColor());
        const QFontMetrics metrics(font());
        const int textWidth = metrics.horizontalAdvance(displayedText_);
        const int x = (width() + 1 - textWidth) / 2;
        const int y = (height() + 1 - metrics.height()) / 2;
        // Drawing onto black means the exclusive-or changes the picture only under the glyphs.
        painter.drawText(QRect(x, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop, displayedText_);
    }
    xorInto(picture, layer);
}

void TMeter::PaintBevel(QImage& picture) const
{
    const QPalette palette = QApplication::palette();
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    // A lowered bevel is dark at the top and left and light at the bottom and right. A raised
    // bevel swaps the two.
    const bool lowered = bevelType_ == btLowered;
    const int right = width() - 1;
    const int bottom = height() - 1;
    QPainter painter(&picture);
    painter.setPen(QPen(lowered ? shadow : light, 1));
    painter.drawLine(0, bottom, 0, 0);
    painter.drawLine(0, 0, right, 0);
    painter.setPen(QPen(lowered ? light : shadow, 1));
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(right, bottom, 0, bottom);
}
