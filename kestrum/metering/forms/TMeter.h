#pragma once
// One live reading drawn against its range: a bar, a needle on a half dial, eight lamps for the bits of an
// event channel, or text alone. The meter turns the raw 16-bit logger code into engineering units itself,
// names the logger's marker codes, runs the logger's alarm schemes on every reading and shows an alert colour
// while in alarm. Up to four labels of its owner (range bottom, range top, units, value) follow it; the meter
// does not own them, and a destroyed label simply drops out.
//
// Setting a property to the value it already has does nothing, so a refresh that repeats a reading repaints
// nothing. The displayed texts are formed as soon as a setter returns; the picture follows on the next paint.

#include "platform/DayTime.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;
#include <cstdint>

enum TMeterStyle : uint8_t { msText, msHorizontalBar, msHorizontalDigital, msVerticalBar, msVerticalDigital, msNeedle };
enum TAlarmType : uint8_t { atNoAlarm, atHolmbyStandard, atCorvaneSimple, atCorvaneTimed, atCorvaneSpecial };
enum TBevelType : uint8_t { btNone, btLowered, btRaised };

class TMeter : public QWidget {
    Q_OBJECT
public:
    // Raw codes the logger sends in place of a reading.
    static constexpr uint32_t CodeMaxTime = 64800;
    static constexpr uint32_t CodeHigh = 65441;
    static constexpr uint32_t CodeLow = 65442;
    static constexpr uint32_t CodeOpen = 65444;
    static constexpr uint32_t CodeMiniStart = 65456;
    static constexpr uint32_t CodeNoData = 65532;

    explicit TMeter(QWidget* parent = nullptr);

    uint32_t AlarmHighStart() const { return alarmHighStart_; }
    uint32_t AlarmHighStop() const { return alarmHighStop_; }
    uint32_t AlarmLowStart() const { return alarmLowStart_; }
    uint32_t AlarmLowStop() const { return alarmLowStop_; }
    TAlarmType AlarmType() const { return alarmType_; }
    platform::DayTime AlarmDelay() const { return alarmDelay_; }
    void SetAlarmHighStart(uint32_t value);
    void SetAlarmHighStop(uint32_t value);
    void SetAlarmLowStart(uint32_t value);
    void SetAlarmLowStop(uint32_t value);
    void SetAlarmType(TAlarmType value);
    void SetAlarmDelay(platform::DayTime value);
    void SetUseHighAlarm(bool value);
    void SetUseLowAlarm(bool value);
    void SetMaxGrads(int value);

    uint32_t RangeDecimal() const { return rangeDecimal_; }
    uint32_t RangeMax() const { return rangeMax_; }
    int32_t RangeMin() const { return rangeMin_; }
    uint32_t RangeSpan() const { return rangeSpan_; }
    uint32_t RangeValue() const { return rangeValue_; }
    QString RangeUnits() const { return rangeUnits_; }
    void SetRangeDecimal(uint32_t value);
    void SetRangeMax(uint32_t value);
    void SetRangeMin(int32_t value);
    void SetRangeSpan(uint32_t value);
    void SetRangeUnits(const QString& value);
    // A new reading recalculates; a repeated one only when a timed alarm may be due.
    void SetRangeValue(uint32_t value);

    QColor AlertColor() const { return alertColor_; }
    TBevelType BevelType() const { return bevelType_; }
    TMeterStyle MeterStyle() const { return meterStyle_; }
    bool ShowAlarms() const { return showAlarms_; }
    bool ShowErrors() const { return showErrors_; }
    bool ShowUnits() const { return showUnits_; }
    bool ShowValue() const { return showValue_; }
    void SetAlertColor(const QColor& value);
    void SetBackColor(const QColor& value);
    void SetForeColor(const QColor& value);
    void SetGradColor(const QColor& value);
    void SetColor(const QColor& value); // the control's own colour, around the dial and behind the lamps
    void SetBevelType(TBevelType value);
    void SetMeterStyle(TMeterStyle value);
    void SetDigitalMeterPolarity(bool inverted);
    void SetShowAlarms(bool value);
    void SetShowErrors(bool value);
    void SetShowGrads(bool value);
    void SetShowUnits(bool value);
    void SetShowValue(bool value);

    int ChannelNumber = 0; // the owner's channel index; the meter never reads it

    void SetMaxLabel(QLabel* label);
    void SetMinLabel(QLabel* label);
    void SetUnitsLabel(QLabel* label);
    void SetValueLabel(QLabel* label);

    QString DisplayedValue() const { return displayedValue_; }
    QString DisplayedText() const { return displayedText_; }
    QString MinText() const { return minText_; }
    QString MaxText() const { return maxText_; }
    float ScaledValue() const { return scaledValue_; }
    bool InAlarm() const { return inAlarm_; }
    bool HighAlarmActive() const { return highAlarmActive_; }
    bool LowAlarmActive() const { return lowAlarmActive_; }
    bool IllegalValue() const { return illegalValue_; }

    // The picture as the meter paints it, for a widget of its size.
    QImage Render() const;

signals:
    void OnStartAlarm(TMeter* sender);
    void OnEndAlarm(TMeter* sender);
    void OnIllegalVal(TMeter* sender);
    void OnUpdate(TMeter* sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Grads {
        float step = 0;
        float first = 0;
        bool drawn = false;
    };

    void RecalculateRange();
    void ResetAlarms();
    void CheckAlarms();
    void CheckSimpleLevels();
    void CheckTimedLevels();
    void IllegalVal();
    void CreateDisplayedText();
    QString FormatFixed(float value) const;
    QColor GetBackColor() const;
    bool RangeDrawable() const;
    // Alarm settings reset the alarm state before they change and recalculate after.
    template <typename T>
    void SetAlarmSetting(T& field, T value);
    template <typename T>
    void SetLook(T& field, T value);

    void PaintAsBar(QImage& layer) const;
    void PaintAsNeedle(QImage& layer) const;
    void PaintAsDigital(QImage& layer) const;
    void PaintAsText(QImage& picture) const;
    void PaintBevel(QImage& picture) const;
    void PaintGrads(QPainter& painter, int w, int h) const;
    Grads CalculateGrads(int length) const;
    int CalcFillSize(int length) const;

    platform::DayTime alarmDelay_ = 0;
    platform::DayTime alarmStartTime_ = 0;
    uint32_t alarmHighStart_ = 4000;
    uint32_t alarmHighStop_ = 3999;
    uint32_t alarmLowStart_ = 0;
    uint32_t alarmLowStop_ = 1;
    TAlarmType alarmType_ = atNoAlarm;
    QColor alertColor_;
    QColor backColor_;
    QColor color_;
    TBevelType bevelType_ = btLowered;
    bool invertDigitalPolarity_ = false;
    QString minText_ = QStringLiteral("No Min");
    QString maxText_ = QStringLiteral("No Max");
    QString displayedValue_ = QStringLiteral("0.0");
    QString displayedText_ = QStringLiteral("0.0 Units");
    float scaledValue_ = 0;
    QColor foreColor_ = Qt::blue;
    QColor gradColor_;
    bool inAlarm_ = false;
    int32_t roundedValue_ = 0;
    int maxGrads_ = 10;
    TMeterStyle meterStyle_ = msNeedle;
    uint32_t rangeDecimal_ = 2;
    uint32_t rangeMax_ = 4000;
    int32_t rangeMin_ = 0;
    uint32_t rangeSpan_ = 1000;
    QString rangeUnits_ = QStringLiteral("Units");
    uint32_t rangeValue_ = 1000;
    bool showAlarms_ = true;
    bool showErrors_ = true;
    bool showGrads_ = true;
    bool showUnits_ = true;
    bool showValue_ = true;
    bool illegalValue_ = true;
    bool highAlarmActive_ = false;
    bool lowAlarmActive_ = false;
    bool useHighAlarm_ = false;
    bool useLowAlarm_ = false;
    QPointer<QLabel> maxLabel_;
    QPointer<QLabel> minLabel_;
    QPointer<QLabel> unitsLabel_;
    QPointer<QLabel> valueLabel_;
};
