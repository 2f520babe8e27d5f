#pragma once
// The meter window: the live readings of the connected logger, one tile per channel in use, each tile a meter
// with the channel's name, range bottom and top, units and value beside it. The readings reply refreshes it;
// it can log each refresh to "Meterlog.txt" in the program folder, sound the alarms, rename a channel in place
// and reset a channel's pulse count. The logger's last channel is its time channel and never gets a tile.

#include "TMeter.h"
#include "kestrum/metering/MeterWindowSettings.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
struct channelmodel;
struct RangeInfoStruct;

namespace platform::ui {
class SoundSink;
}

class TFormMetering : public QWidget, public MeterWindowSettings {
    Q_OBJECT
public:
    static constexpr int UnsetAlarmLevel = 65443;

    explicit TFormMetering(QWidget* parent = nullptr);
    ~TFormMetering() override;

    // The road of the live readings.
    void CreateMeters(); // one hidden tile per channel, at the first good exchange of a contact
    void FreeMeters();   // back to idle
    void UpdateMeters(); // each readings reply
    void ArrangeMeters();
    void ApplyStyles();
    void ApplyStyle(int channel, int style);

    void OpenAlarmSound();
    void CloseAlarmSound();
    void PlayAlarmSound();

    bool CreateMeterLog(QString& reason); // false, with why, when the file cannot be made
    void AppendMeterLog(const QString& text);
    static QString MeterLogPath();

    // Closing the window keeps six of the values; the end of the program and the preferences keep all eight.
    void WriteSettings(bool all) const;

    // The drawing style, which only the pop-up menu sets; the preferences edit the other settings.
    int MeterStyle = 0; // 0 horizontal bar, 1 needle, 2 horizontal lamps, 3 vertical bar, 4 vertical lamps

    bool MetersCreated = false;
    bool Metering = false;       // collecting live readings
    bool MeteringPaused = false; // paused while a download runs: the metering tick only re-arms
    bool SoundOpen = false;
    int SelectedChannel = 0;     // the tile last right-clicked
    int TileWidth = 0;
    int TileHeight = 0;

    // Handlers.
    void FormClose();
    void FormDestroy();
    void VerticalBar1Click();
    void HorizontalBar1Click();
    void Needle1Click();
    void ResetPulseCount1Click();
    void PopupMenuMeterPopup();
    void StartLabelEdit(QLabel* nameLabel);
    void EditLabelKeyPress(int key);
    void EditLabelExit();

    // The tile of a channel and its parts; null for a channel without a tile.
    QWidget* Tile(int channel) const;
    TMeter* Meter(int channel) const;
    QLabel* NameLabel(int channel) const;

    QMenu* PopupMenuMeter;
    QAction* VerticalBar1;
    QAction* HorizontalBar1;
    QAction* Needle1;
    QAction* ResetPulseCount1;
    QLineEdit* EditLabel;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MeterTile {
        QWidget* panel = nullptr; // owns the meter and the labels
        TMeter* meter = nullptr;
        QLabel* name = nullptr;
        QLabel* max = nullptr;
        QLabel* units = nullptr;
        QLabel* min = nullptr;
        QLabel* value = nullptr;
    };

    void ReadSettings();
    void CreateMenu();
    void FormShow();
    void ChooseStyle(int style);
    int MeteredChannels() const; // every channel but the time channel
    const channelmodel* Channel(int channel) const;
    bool ChannelInUse(int channel) const;
    bool IsEventChannel(int channel) const;
    void UpdateMeter(int channel, const channelmodel& model);
    void SetMeterAlarms(TMeter& meter, const channelmodel& model) const;
    void PlaceTile(MeterTile& tile, int k, int base, int perRow);
    void ResizeArea();
    int TilesPerRow() const;
    int GroupOf(int channel) const;
    void TellMeterLogFailure(const QString& what, const QString& reason);
    void NoteUnwrittenReading();
    QString GapLine() const;
    void ForgetMeterLogFailure();

    std::vector<MeterTile> tiles_;
    QScrollArea* ScrollBox;
    QWidget* MeterArea; // the scrolled area holding the tiles
    QPointer<QLabel> EditedLabel;
    std::unique_ptr<platform::ui::SoundSink> sound_;
    bool destroyed_ = false;
    bool logFailureTold_ = false; // until a line goes on again
    QString firstUnwritten_;      // the times of the first and last readings the log misses; empty when none
    QString lastUnwritten_;
};

// The units of a range as the meters show them: at most six characters.
QString MeterUnits(const channelmodel& channel, const RangeInfoStruct& range);

extern TFormMetering* FormMetering;
