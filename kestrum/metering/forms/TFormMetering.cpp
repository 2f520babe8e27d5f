/*
 * The meter window shows a tile for every logger channel but the last. Each tile is a TMeter plus
 * name, max, min, units and value labels, styled from MeterTileStyles and laid out in rows, one
 * group after another when MetersGrouped is set. CreateMeters must run first; until then
 * MetersCreated keeps ApplyStyles, ArrangeMeters and UpdateMeters from doing anything. Each
 * UpdateMeters call refreshes the in-use tiles from the channel models, sets their alarms, mirrors
 * the values into an open channel grid, and can append a tab-separated line to the meter log. A
 * single shared line edit is moved into a tile to rename its channel in place.
 */
#include "TFormMetering.h"

#include "MeterTileStyles.h"
#include "TFormMeterGraph.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/LinkSettings.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "platform/Cp1252.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/SoundSink.h"
#include "platform/SaveFile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

TFormMetering* FormMetering = nullptr;

namespace {

// Indices into the language text table for the pop-up menu items and the log failure message.
constexpr int TextVerticalBar = 697;
constexpr int TextHorizontalBar = 694;
constexpr int TextNeedle = 695;
constexpr int TextResetPulseCount = 696;
constexpr int TextMeterLogFailed = 318;
// Help context id passed to setHelpContext for this window.
constexpr int HelpContextMeter = 600;
// Pixels between tiles and around the area's edges; PlaceTile and ResizeArea both use it.
constexpr int TileGap = 5;
// Number of meter groups; GroupOf folds any other stored group into the last.
constexpr int MeterGroups = 10;
// Columns of the channel grid: the ident column is rewritten after a rename, the meter column on
// each refresh.
constexpr int GridIdentColumn = 1;
constexpr int GridMeterColumn = 5;
// Units fields are read with strnlen capped at this length, so a field without a terminator stops
// after six characters.
constexpr int MaxUnits = 6;
// Kept in the program folder (see MeterLogPath).
constexpr char MeterLogName[] = "Meterlog.txt";

const QString PositionsPrefix = QStringLiteral("MeterForm");

// Pulse counts may be reset only while LogStatus is '0' or '1'; with no logger this gives false.
bool LoggerReset() { return MarlotModel && (MarlotModel->LogStatus == '0' || MarlotModel->LogStatus == '1'); }

// A range index past RangeCount gives a default range, so callers read defaults instead of
// indexing past the table; for an index in range MarlotModel must be set.
const RangeInfoStruct& RangeOf(const channelmodel& channel)
{
    static const RangeInfoStruct none;
    return channel.Range < RangeCount ? MarlotModel->Ranges[channel.Range] : none;
}

// The channel setup window shows the meters' values and names while it is open.
void WriteChannelGridCell(int column, int channel, const QString& text)
{
    if (FormChannels && FormChannels->isVisible() && FormChannels->GridChannels)
        FormChannels->GridChannels->SetCell(column, channel + 1, text);
}

// Maps the logger's alarm scheme number to a meter alarm type; any other number, 0 included, gives
// atNoAlarm, which SetMeterAlarms treats as alarms off.
TAlarmType AlarmTypeOf(int loggerScheme)
{
    switch (loggerScheme) {
    case 1: return atHolmbyStandard;
    case 2: return atCorvaneSimple;
    case 3: return atCorvaneTimed;
    case 4: return atCorvaneSpecial;
    default: return atNoAlarm;
    }
}

// Applies one label's box, alignment, weight and visibility from a style entry.
void PlaceLabel(QLabel& label, const MeterLabelPlace& place)
{
    label.setGeometry(place.box);
    label.setAlignment(place.alignment);
    QFont font = label.font();
    font.setBold(place.bold);
    label.setFont(font);
    label.setVisible(place.visible);
}

} // namespace

// Range index 1 takes the channel's own engineering units; every other range takes the range's
// units.
QString MeterUnits(const channelmodel& channel, const RangeInfoStruct& range)
{
    const char* units = channel.Range == 1 ? channel.EUUnits : range.Units;
    return platform::fromCp1252(std::string_view(units, strnlen(units, MaxUnits)));
}

// The scroll area shows MeterArea, the parent of every tile; the rename editor starts hidden and
// filtered so its keys and focus reach eventFilter.
TFormMetering::TFormMetering(QWidget* parent)
    : QWidget(parent)
    , EditLabel(new QLineEdit(this))
    , ScrollBox(new QScrollArea(this))
    , MeterArea(new QWidget)
{
    setWindowTitle(QStringLiteral("Meter"));
    resize(349, 277);
    platform::ui::setHelpContext(this, HelpContextMeter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    ScrollBox->setWidget(MeterArea);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    EditLabel->setFrame(false);
    EditLabel->setFocusPolicy(Qt::ClickFocus);
    EditLabel->hide();
    EditLabel->installEventFilter(this);
    CreateMenu();

    ReadFormPositions(this, PositionsPrefix);
    ReadSettings();
    // OpenAlarmSound does nothing while AlarmSound is empty or names no existing file.
    OpenAlarmSound();
}

// FormDestroy is guarded by destroyed_, so the full settings are written once even if it already
// ran.
TFormMetering::~TFormMetering() { FormDestroy(); }

void TFormMetering::CreateMenu()
{
    PopupMenuMeter = new QMenu(this);
    VerticalBar1 = PopupMenuMeter->addAction(langText(TextVerticalBar), this, &TFormMetering::VerticalBar1Click);
    HorizontalBar1 = PopupMenuMeter->addAction(langText(TextHorizontalBar), this, &TFormMetering::HorizontalBar1Click);
    Needle1 = PopupMenuMeter->addAction(langText(TextNeedle), this, &TFormMetering::Needle1Click);
    // The three style items are checked by hand in their click handlers, not by an exclusive
    // group.
    for (QAction* item : {VerticalBar1, HorizontalBar1, Needle1})
        item->setCheckable(true);
    PopupMenuMeter->addSeparator();
    ResetPulseCount1 = PopupMenuMeter->addAction(langText(TextResetPulseCount), this, &TFormMetering::ResetPulseCount1Click);
    ResetPulseCount1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Added to the window as well, so Ctrl+R works without the menu open.
    addAction(ResetPulseCount1);
}

// ---- Settings ----

void TFormMetering::ReadSettings()
{
    ReadMeterWindowSettings();
    platform::Registry registry;
    // When the key cannot be opened, MeterStyle keeps the value it already had.
    if (!registry.openKeyReadOnly(LinkSettings::Key))
        return;
    MeterStyle = registry.readInteger(QStringLiteral("MeterStyle"), 0);
    // Styles 0 to 4 are valid; anything else falls back to 0.
    if (MeterStyle < 0 || MeterStyle > 4)
        MeterStyle = 0;
}

void TFormMetering::WriteSettings(bool all) const
{
    platform::Registry registry;
    if (!registry.openKey(LinkSettings::Key, true))
        return;
    registry.writeInteger(QStringLiteral("MeterStyle"), MeterStyle > 4 ? 0 : MeterStyle);
    registry.writeBool(QStringLiteral("ResetPulse"), ResetPulse);
    registry.writeBool(QStringLiteral("InvertEvent"), InvertEvent);
    registry.writeBool(QStringLiteral("PauseMetering"), PauseMetering);
    registry.writeBool(QStringLiteral("MakeSoundDuringAlarm"), MakeSoundDuringAlarm);
    registry.writeString(QStringLiteral("AlarmSound"), AlarmSound);
    // LogValues and MetersGrouped are written only with all set, which FormDestroy passes and
    // FormClose does not.
    if (all) {
        registry.writeBool(QStringLiteral("LogValues"), LogValues);
        registry.writeBool(QStringLiteral("MetersGrouped"), MetersGrouped);
    }
    registry.closeKey();
}

// ---- Tiles ----

int TFormMetering::MeteredChannels() const
{
    // The last logger channel gets no tile: NoChannels 9 gives 8 tiles; with no model or no
    // channel table it gives 0.
    return MarlotModel && MarlotModel->Channels ? std::max(0, int(MarlotModel->NoChannels) - 1) : 0;
}

const channelmodel* TFormMetering::Channel(int channel) const
{
    // The shared bound check for the other accessors: null outside 0 to MeteredChannels() - 1.
    return channel >= 0 && channel < MeteredChannels() ? &MarlotModel->Channels[channel] : nullptr;
}

bool TFormMetering::ChannelInUse(int channel) const
{
    const channelmodel* model = Channel(channel);
    // Range 0 marks an unused channel: its tile stays hidden, it gets no value and it has no log
    // column.
    return model && model->Range != 0;
}

bool TFormMetering::IsEventChannel(int channel) const
{
    const channelmodel* model = Channel(channel);
    return model && RangeOf(*model).Type == RangeTypeBinary;
}

QWidget* TFormMetering::Tile(int channel) const
{
    return channel >= 0 && channel < int(tiles_.size()) ? tiles_[size_t(channel)].panel : nullptr;
}

TMeter* TFormMetering::Meter(int channel) const
{
    return channel >= 0 && channel < int(tiles_.size()) ? tiles_[size_t(channel)].meter : nullptr;
}

QLabel* TFormMetering::NameLabel(int channel) const
{
    return channel >= 0 && channel < int(tiles_.size()) ? tiles_[size_t(channel)].name : nullptr;
}

// Rebuilds every tile. They stay hidden until ArrangeMeters places them, and each part carries the
// "channel" property and this filter so eventFilter knows which tile was clicked.
void TFormMetering::CreateMeters()
{
    FreeMeters();
    const int channels = MeteredChannels();
    tiles_.resize(size_t(channels));
    for (int channel = 0; channel < channels; ++channel) {
        MeterTile& tile = tiles_[size_t(channel)];
        tile.panel = new QWidget(MeterArea);
        tile.panel->hide();
        tile.panel->setProperty("channel", channel);
        tile.meter = new TMeter(tile.panel);
        tile.meter->ChannelNumber = channel;
        tile.name = new QLabel(tile.panel);
        tile.max = new QLabel(tile.panel);
        tile.units = new QLabel(tile.panel);
        tile.min = new QLabel(tile.panel);
        tile.value = new QLabel(tile.panel);
        for (QWidget* part : std::initializer_list<QWidget*>{tile.panel, tile.meter, tile.name, tile.max, tile.units,
                                                             tile.min, tile.value}) {
            part->setProperty("channel", channel);
            part->installEventFilter(this);
        }
    }
    MetersCreated = true;
}

void TFormMetering::FreeMeters()
{
    if (!MetersCreated)
        return;
    MetersCreated = false;
    // The rename editor may sit inside a tile panel; EditLabelExit moves it back to the window
    // before the panels, and their children, are deleted.
    EditLabelExit();
    for (MeterTile& tile : tiles_)
        delete tile.panel;
    tiles_.clear();
}

void TFormMetering::ApplyStyle(int channel, int style)
{
    // at() throws on a channel or style index out of range.
    MeterTile& tile = tiles_.at(size_t(channel));
    const MeterTileStyle& look = MeterTileStyles().at(size_t(style));
    // Hidden while restyled; ArrangeMeters shows the tiles it places.
    tile.panel->hide();
    tile.panel->resize(look.tile);
    TMeter& meter = *tile.meter;
    meter.setGeometry(look.meter);
    meter.SetMeterStyle(look.meterStyle);
    meter.SetBevelType(look.bevel);
    // The meter draws no value or units itself; the labels handed to it below show them.
    meter.SetShowValue(false);
    meter.SetShowUnits(false);
    meter.SetShowErrors(look.showErrors);
    meter.SetAlertColor(Qt::red);
    meter.SetMaxLabel(tile.max);
    meter.SetMinLabel(tile.min);
    meter.SetUnitsLabel(tile.units);
    meter.SetValueLabel(tile.value);
    PlaceLabel(*tile.name, look.name);
    PlaceLabel(*tile.max, look.max);
    PlaceLabel(*tile.min, look.min);
    PlaceLabel(*tile.units, look.units);
    PlaceLabel(*tile.value, look.value);
    if (const channelmodel* model = Channel(channel))
        tile.name->setText(model->Ident);
}

// Event channels show their bits as lamps: vertical ones beside the vertical styles, else horizontal ones.
void TFormMetering::ApplyStyles()
{
    if (!MetersCreated)
        return;
    for (int channel = 0; channel < int(tiles_.size()); ++channel) {
        int style = MeterStyle;
        if (IsEventChannel(channel))
            style = MeterStyle > 1 ? 4 : 2;
        ApplyStyle(channel, style);
    }
    ArrangeMeters();
}

int TFormMetering::TilesPerRow() const
{
    // The first tile's width stands for all tiles. Example: frame width 349, no scroll bar, tile
    // width 100 gives room 339 and 339 / 105 = 3 tiles per row, never fewer than 1.
    const int tileWidth = tiles_.front().panel->width();
    int room = frameGeometry().width() - 10;
    if (ScrollBox->verticalScrollBar()->isVisible())
        room -= ScrollBox->verticalScrollBar()->width();
    return std::max(1, room / (tileWidth + TileGap));
}

// The channel editor offers groups A to J; any other stored value counts as the last group.
int TFormMetering::GroupOf(int channel) const
{
    // A stored group of 12 or -1 counts as group 9.
    const int32_t group = MarlotModel->Channels[channel].MeterGroup;
    return group >= 0 && group < MeterGroups ? group : MeterGroups - 1;
}

void TFormMetering::PlaceTile(MeterTile& tile, int k, int base, int perRow)
{
    const QSize size = tiles_.front().panel->size();
    // Example: k 4 with 3 per row goes to column 1 of row base + 1, at x = (width + 5) + 5.
    const int column = k % perRow;
    const int row = base + k / perRow;
    tile.panel->move(column * (size.width() + TileGap) + TileGap, row * (size.height() + TileGap) + TileGap);
    tile.panel->show();
    tile.panel->update();
}

void TFormMetering::ArrangeMeters()
{
    if (!MetersCreated || tiles_.empty())
        return;
    const int perRow = TilesPerRow();
    const int channels = int(tiles_.size());
    // Places the in-use channels a test accepts one after another from row base, hides the rest,
    // and returns how many it placed.
    auto placeGroup = [&](auto belongs, int base) {
        int k = 0;
        for (int channel = 0; channel < channels; ++channel) {
            if (!belongs(channel))
                continue;
            if (ChannelInUse(channel))
                PlaceTile(tiles_[size_t(channel)], k++, base, perRow);
            else
                tiles_[size_t(channel)].panel->hide();
        }
        return k;
    };
    if (!MetersGrouped) {
        placeGroup([](int) { return true; }, 0);
    } else {
        std::array<int, MeterGroups> counts{};
        // Counts every channel of a group, used or not.
        for (int channel = 0; channel < channels; ++channel)
            ++counts[size_t(GroupOf(channel))];
        int base = 0;
        for (int group = 0; group < MeterGroups; ++group) {
            if (counts[size_t(group)] == 0)
                continue;
            const int k = placeGroup([&](int channel) { return GroupOf(channel) == group; }, base);
            // With 4 tiles placed and 3 per row, (4 - 1) / 3 + 1 = 2 rows are taken.
            base += (k - 1) / perRow + 1; // each group starts on a row of its own
        }
    }
    ResizeArea();
}

void TFormMetering::ResizeArea()
{
    QRect used;
    for (const MeterTile& tile : tiles_) {
        // isHidden rather than isVisible, so placed tiles still count while the window itself is
        // not shown.
        if (!tile.panel->isHidden())
            used |= tile.panel->geometry();
    }
    // The area ends one gap past the lowest and rightmost tile, so the scroll area can reach the
    // last one.
    MeterArea->resize(used.right() + 1 + TileGap, used.bottom() + 1 + TileGap);
}

// ---- Refresh ----

void TFormMetering::SetMeterAlarms(TMeter& meter, const channelmodel& model) const
{
    // An unset high or low alarm gets UnsetAlarmLevel for both its levels.
    meter.SetAlarmHighStart(model.HighSet ? uint32_t(model.HighStart) : UnsetAlarmLevel);
    meter.SetAlarmHighStop(model.HighSet ? uint32_t(model.HighStop) : UnsetAlarmLevel);
    meter.SetUseHighAlarm(model.HighSet != 0);
    meter.SetAlarmLowStart(model.LowSet ? uint32_t(model.LowStart) : UnsetAlarmLevel);
    meter.SetAlarmLowStop(model.LowSet ? uint32_t(model.LowStop) : UnsetAlarmLevel);
    meter.SetUseLowAlarm(model.LowSet != 0);
    meter.SetAlarmDelay(model.AlarmDelay);
    meter.SetShowAlarms(true);
    const TAlarmType type = AlarmTypeOf(MarlotModel->AlarmType);
    meter.SetAlarmType(type);
    // With no alarm scheme, alarms are turned off again after the levels are set.
    if (type == atNoAlarm) {
        meter.SetShowAlarms(false);
        meter.SetUseHighAlarm(false);
        meter.SetUseLowAlarm(false);
    }
}

void TFormMetering::UpdateMeter(int channel, const channelmodel& model)
{
    TMeter& meter = *tiles_[size_t(channel)].meter;
    const RangeInfoStruct& range = RangeOf(model);
    // Range 1 takes decimals, span and limits from the channel's engineering settings instead of
    // the range table.
    const bool engineering = model.Range == 1;
    meter.SetRangeDecimal(engineering ? model.EUDecimal : range.Decimal);
    meter.SetRangeSpan(engineering ? model.EUSpan : range.Span);
    meter.SetRangeMin(engineering ? model.EUMin : range.Min);
    meter.SetRangeMax(engineering ? model.EUMaxVal : range.MaxVal);
    meter.SetRangeUnits(MeterUnits(model, range));
    meter.SetRangeValue(model.MeterValue);
    meter.SetDigitalMeterPolarity(InvertEvent);
}

void TFormMetering::UpdateMeters()
{
    if (!MetersCreated)
        return;
    // A log line starts with the time, then one tab-separated value per in-use channel, in the
    // same order as CreateMeterLog's heading.
    QString line = platform::dateTimeToString(platform::now());
    if (!tiles_.empty()) {
        TileWidth = tiles_.front().panel->width();
        TileHeight = tiles_.front().panel->height();
        // The window may not shrink below one tile.
        setMinimumSize(TileWidth + 10, TileHeight + 5);
    }
    for (int channel = 0; channel < int(tiles_.size()); ++channel) {
        const channelmodel* model = Channel(channel);
        // No model means the logger now has fewer channels than there are tiles; the rest are left
        // as they were.
        if (!model)
            break;
        if (model->Range == 0) {
            // An unused channel's grid cell is cleared.
            WriteChannelGridCell(GridMeterColumn, channel, QString());
            continue;
        }
        UpdateMeter(channel, *model);
        TMeter& meter = *tiles_[size_t(channel)].meter;
        line += QLatin1Char('\t') + meter.DisplayedValue();
        WriteChannelGridCell(GridMeterColumn, channel, meter.DisplayedValue());
        SetMeterAlarms(meter, *model);
        // Each channel in alarm plays the sound, so one refresh can sound it more than once.
        if (meter.ShowAlarms() && meter.InAlarm() && MakeSoundDuringAlarm)
            PlayAlarmSound();
    }
    if (LogValues)
        AppendMeterLog(line + QStringLiteral("\r\n"));
}

// ---- Meter log ----

QString TFormMetering::MeterLogPath() { return Core->ProgramDir + QLatin1Char('/') + QLatin1String(MeterLogName); }

bool TFormMetering::CreateMeterLog(QString& reason)
{
    QString heading = QStringLiteral("Date/Time");
    QString units;
    for (int channel = 0; channel < MeteredChannels(); ++channel) {
        const channelmodel& model = MarlotModel->Channels[channel];
        if (model.Range == 0)
            continue;
        // Headings are numbered from 1 and skip unused channels: with channels 0 and 2 in use the
        // line is "Date/Time\tChan 1\tChan 3".
        heading += QStringLiteral("\tChan ") + QString::number(channel + 1);
        units += QLatin1Char('\t') + MeterUnits(model, RangeOf(model));
    }
    // The log is written whole as a new file, replacing any earlier log.
    QSaveFile file(MeterLogPath());
    const QByteArray text = platform::toCp1252(heading + QStringLiteral("\r\n") + units + QStringLiteral("\r\n"));
    if (platform::saveWhole(file, text))
        return true;
    reason = file.errorString();
    return false;
}

// Each line goes on whole and the file is closed again, so another program can read the log at any time.
// A line that cannot be written is dropped; the first of a run of such lines is told, and the first line
// written after them is preceded by a line that says which readings the log misses.
void TFormMetering::AppendMeterLog(const QString& text)
{
    if (!LogValues)
        return;
    QString reason;
    // A log that has gone missing is created again with its headings before the line is added.
    if (!QFileInfo::exists(MeterLogPath()) && !CreateMeterLog(reason)) {
        NoteUnwrittenReading();
        TellMeterLogFailure(langText(TextMeterLogFailed), reason);
        return;
    }
    // The gap note and the reading go on in one append.
    if (!platform::appendWhole(MeterLogPath(), platform::toCp1252(GapLine() + text), &reason)) {
        NoteUnwrittenReading();
        TellMeterLogFailure(QStringLiteral("Cannot write to Meter log"), reason);
        return;
    }
    // Only a written line clears the failure state and the gap it records.
    ForgetMeterLogFailure();
}

// A box at every refresh would bury the window: a failure is told once, until a line goes on again.
void TFormMetering::TellMeterLogFailure(const QString& what, const QString& reason)
{
    if (logFailureTold_)
        return;
    logFailureTold_ = true;
    MsgBox->ShowPausingTimers(what + QStringLiteral(" \"") + QDir::toNativeSeparators(MeterLogPath())
                                  + QStringLiteral("\". ") + reason,
                              MsgBoxStyle::MB_ICONERROR);
}

void TFormMetering::NoteUnwrittenReading()
{
    // Keeps the time of the latest dropped line and, from the first, the start of the gap; GapLine
    // reports both.
    lastUnwritten_ = platform::dateTimeToString(platform::now());
    if (firstUnwritten_.isEmpty())
        firstUnwritten_ = lastUnwritten_;
}

QString TFormMetering::GapLine() const
{
    if (firstUnwritten_.isEmpty())
        return QString();
    return QStringLiteral("Readings not written from ") + firstUnwritten_ + QStringLiteral(" to ") + lastUnwritten_
           + QStringLiteral("\r\n");
}

void TFormMetering::ForgetMeterLogFailure()
{
    logFailureTold_ = false;
    firstUnwritten_.clear();
    lastUnwritten_.clear();
}

// ---- Alarm sound ----

void TFormMetering::OpenAlarmSound()
{
    // An already open sound is not opened again; a missing file leaves SoundOpen false, so alarms
    // beep.
    if (SoundOpen || AlarmSound.isEmpty() || !QFileInfo::exists(AlarmSound))
        return;
    if (!sound_) {
        sound_ = platform::ui::makeSoundSink();
        // If playing fails later, SoundOpen is cleared and later alarms beep instead.
        connect(sound_.get(), &platform::ui::SoundSink::failed, this, [this] { SoundOpen = false; });
    }
    SoundOpen = sound_->open(AlarmSound);
}

// Only the flag is cleared; the sink object is kept.
void TFormMetering::CloseAlarmSound() { SoundOpen = false; }

void TFormMetering::PlayAlarmSound()
{
    // The sink is made here when OpenAlarmSound never made one.
    if (!sound_)
        sound_ = platform::ui::makeSoundSink();
    if (SoundOpen)
        sound_->play();
    else
        sound_->beep();
}

// ---- Window ----

void TFormMetering::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show that the window system starts by itself, such as a restore, does not run FormShow
    // again.
    if (!event->spontaneous())
        FormShow();
}

void TFormMetering::FormShow()
{
    // Styles 2 and 4 are the event lamp styles, so no menu item matches them.
    HorizontalBar1->setChecked(MeterStyle == 0);
    Needle1->setChecked(MeterStyle == 1);
    VerticalBar1->setChecked(MeterStyle == 3);
    ApplyStyles();
    if (!LogValues)
        return;
    // Each show writes a new log with fresh headings and clears any earlier failure.
    ForgetMeterLogFailure(); // the log starts anew
    QString reason;
    if (!CreateMeterLog(reason))
        TellMeterLogFailure(langText(TextMeterLogFailed), reason);
}

void TFormMetering::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// The return to idle closes the window whether it is shown or not; one that is not shown keeps nothing, so a
// contact that never metered leaves the settings alone.
void TFormMetering::FormClose()
{
    Metering = false;
    // The meter timer also drives the graph, so it keeps running while the graph is metering.
    if (FormMain && !(FormMeterGraph && FormMeterGraph->Metering))
        FormMain->MeterTimer->setEnabled(false);
    if (!isVisible())
        return;
    WriteFormPositions(this, PositionsPrefix);
    // Passes false, so LogValues and MetersGrouped are written only at destroy.
    WriteSettings(false);
}

void TFormMetering::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    WriteSettings(true);
    CloseAlarmSound();
}

void TFormMetering::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeMeters();
}

void TFormMetering::mouseDoubleClickEvent(QMouseEvent*) { ApplyStyles(); }

void TFormMetering::ChooseStyle(int style)
{
    // Choosing the current style again does not restyle the tiles.
    if (MeterStyle == style)
        return;
    MeterStyle = style;
    ApplyStyles();
}

void TFormMetering::VerticalBar1Click()
{
    VerticalBar1->setChecked(true);
    HorizontalBar1->setChecked(false);
    Needle1->setChecked(false);
    ChooseStyle(3);
}

void TFormMetering::HorizontalBar1Click()
{
    HorizontalBar1->setChecked(true);
    VerticalBar1->setChecked(false);
    Needle1->setChecked(false);
    ChooseStyle(0);
}

void TFormMetering::Needle1Click()
{
    Needle1->setChecked(true);
    VerticalBar1->setChecked(false);
    HorizontalBar1->setChecked(false);
    ChooseStyle(1);
}

void TFormMetering::PopupMenuMeterPopup() { ResetPulseCount1->setEnabled(LoggerReset()); }

void TFormMetering::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenuMeterPopup();
    PopupMenuMeter->exec(event->globalPos());
}

void TFormMetering::ResetPulseCount1Click()
{
    if (!LoggerReset())
        return;
    // SelectedChannel is set by the last right press or release on a tile; the channel goes as one
    // byte.
    const uint8_t channel = uint8_t(SelectedChannel);
    MarlotModel->QueueCommand('S', 1, &channel, true);
}

// ---- Renaming in place ----

void TFormMetering::StartLabelEdit(QLabel* nameLabel)
{
    // An edit already open on another tile is dropped and its label shown again.
    if (EditedLabel)
        EditedLabel->show();
    EditedLabel = nameLabel;
    // The editor moves into the tile's panel, a little left of the label it covers.
    EditLabel->setParent(nameLabel->parentWidget());
    EditLabel->setGeometry(nameLabel->x() - 2, nameLabel->y(), nameLabel->width() - 3, nameLabel->height());
    // The channel travels with the editor, so the Return handler knows which channel to rename.
    EditLabel->setProperty("channel", nameLabel->property("channel"));
    EditLabel->setFont(nameLabel->font());
    EditLabel->setText(nameLabel->text());
    EditLabel->show();
    EditLabel->setFocus();
    nameLabel->hide();
}

void TFormMetering::EditLabelKeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        EditLabelExit();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString name = EditLabel->text();
    const int channel = EditLabel->property("channel").toInt();
    // An empty name is ignored, and so is a channel the logger no longer has.
    if (!name.isEmpty() && EditedLabel && Channel(channel)) {
        EditedLabel->setText(name);
        MarlotModel->Channels[channel].Ident = name;
    }
    EditLabelExit();
    // The grid is rewritten even when the name was left unchanged.
    if (Channel(channel))
        WriteChannelGridCell(GridIdentColumn, channel, MarlotModel->Channels[channel].Ident);
}

void TFormMetering::EditLabelExit()
{
    if (EditedLabel)
        EditedLabel->show();
    EditLabel->hide();
    // Back on the window, so deleting the tile panels cannot delete the editor.
    EditLabel->setParent(this);
    EditedLabel = nullptr;
}

bool TFormMetering::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditLabel) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Only these keys are taken; every other key goes to the line edit.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                EditLabelKeyPress(key);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && EditLabel->isVisible()) {
            // Leaving the editor cancels the rename, as Escape does.
            EditLabelExit();
        }
        return false;
    }
    const QVariant channel = watched->property("channel");
    // Only the tile parts carry the property; events from other watched objects pass through.
    if (!channel.isValid())
        return false;
    // The pop-up opens on the press here, so the tile is chosen on the press as well as on the release.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        SelectedChannel = channel.toInt();
    if (event->type() == QEvent::MouseButtonDblClick) {
        const int index = channel.toInt();
        // A double-click on the name label starts a rename; elsewhere on a tile the event passes
        // on.
        if (watched == NameLabel(index)) {
            StartLabelEdit(NameLabel(index));
            return true;
        }
    }
    return false;
}
