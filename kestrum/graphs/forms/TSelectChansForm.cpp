/*
 * Runs the channel selection dialog for a graph. A grid lists each channel's range, axis, plot
 * colour and point marks, and the pop-up menu, double clicks and colour picker edit a working copy
 * of the caller's channel settings. Execute copies those settings in, for a data file's graph or
 * for the online graph, fills the grid and runs the dialog modally. Apply writes the working copy
 * back, applies the custom ranges chosen for the left and right axes when they changed, replots
 * and, for a data file, moves the shown time span. The range editor dialog picks axis ranges from
 * the shared custom range list, and the File menu saves or loads the working copy as a setup file
 * or makes it the default.
 */
#include "TSelectChansForm.h"
#include "StoredColour.h"

#include "DialogInGlobal.h"
#include "OnlineGraphReadings.h"
#include "TFormGraphView.h"
#include "TRangeEditorForm.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/TDATFile1000.h"
#include "kestrum/graphs/GraphingKey.h"
#include "kestrum/link/ReadingConversions.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "platform/DayTime.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <qcustomplot.h>

TSelectChansForm* SelectChansForm = nullptr;

namespace {

constexpr int DesignWidth = 504;
constexpr int DesignHeight = 440;
constexpr int MinimumHeight = 411;
// Item data role on the Plot Colour cells that holds the row's QColor; it is set by fillGrid and
// the colour changers and read by ColourCellDelegate.
constexpr int ColourRole = Qt::UserRole + 1;
// Language text id of the logger name that marks the data file's logger as unknown; Execute hides
// the setup file controls when it is shown and no setup file is named.
constexpr int UnknownLoggerNameText = 972;
constexpr int HelpContext = 1480;

// The Plot Colour cells show their row's colour, selected or not.
class ColourCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Fills the whole cell with the colour and never calls the base paint, so no text, focus frame
    // or selection highlight is drawn over it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, index.data(ColourRole).value<QColor>());
    }
};

// Digits after the decimal separator of a value in general form.
int decimalsOf(double value)
{
    // Formats with up to 15 significant digits, so trailing zeros are dropped. For example, 2.5
    // gives "2.5" and 1 decimal, and 100 gives "100" with no separator and 0 decimals.
    const QString text = QLocale().toString(value, 'g', 15);
    const int separator = text.indexOf(QLocale().decimalPoint());
    return separator < 0 ? 0 : int(text.size()) - separator - 1;
}

QString rangeEndText(const datchannelmodel& channel, uint16_t raw)
{
    return readings::rangeReadingToText(channelRange(channel), raw);
}

// A picker pair's date and time of day, in whole seconds.
double pickedTime(const QDateEdit* datePicker, const QTimeEdit* timePicker)
{
    const QDate date = datePicker->date();
    const QTime time = timePicker->time();
    // Date and time of day are encoded apart and added. QTimeEdit::second drops any milliseconds,
    // which matches the pickers' HH:mm:ss display.
    return platform::encodeDate(date.year(), date.month(), date.day())
           + platform::encodeTime(time.hour(), time.minute(), time.second());
}

void showTime(QDateEdit* datePicker, QTimeEdit* timePicker, double time)
{
    // Blocking both pickers keeps setDate and setTime from firing startPicked or endPicked.
    // Otherwise the new date would be checked against the old time, and a rejected value would
    // call showTime again from inside itself.
    const QSignalBlocker dateBlocker(datePicker);
    const QSignalBlocker timeBlocker(timePicker);
    const QDateTime shown = platform::toQDateTime(time);
    datePicker->setDate(shown.date());
    timePicker->setTime(shown.time());
}

} // namespace

TSelectChansForm::TSelectChansForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("SelectChansForm");
    resize(DesignWidth, DesignHeight);
    // Only the width is fixed; the height can grow from MinimumHeight, and the channel grid takes
    // the extra space.
    setFixedWidth(DesignWidth);
    setMinimumHeight(MinimumHeight);
    makeControls();
    // Must follow makeControls, because the help context table reads the control pointers that
    // makeControls creates. Captions are set later, by keepArguments on each Execute.
    setHelpContexts();
}

void TSelectChansForm::makeControls()
{
    auto* layout = new QVBoxLayout(this);
    setAxisUpLabel_ = new QLabel(this);
    setAxisUpLabel_->setObjectName("LabelSetAxisUp");
    layout->addWidget(setAxisUpLabel_);
    auto* axes = new QGridLayout;
    // Each axis row has a label and a read-only edit. The range text changes only through the Edit
    // button beside it and updateAxisControls.
    const auto axisRow = [&](int row, QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName) {
        label = new QLabel(this);
        label->setObjectName(labelName);
        edit = new QLineEdit(this);
        edit->setObjectName(editName);
        edit->setReadOnly(true);
        axes->addWidget(label, row, 0);
        axes->addWidget(edit, row, 1);
    };
    axisRow(0, leftAxisLabel_, EditLeftAxisRange, "LeftAxisLabel", "EditLeftAxisRange");
    axisRow(1, rightAxisLabel_, EditRightAxisRange, "RightAxisLabel", "EditRightAxisRange");
    const auto editButton = [&](int row, const char* name, int axis) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        // The axis is captured by value, so each button opens the range editor for its own axis as
        // TRangeEditorForm numbers them.
        connect(button, &QPushButton::clicked, this, [this, axis] { EditAxisRange(axis); });
        axes->addWidget(button, row, 2);
        return button;
    };
    ButtonEditLeft = editButton(0, "ButtonEditLeft", TRangeEditorForm::LeftAxis);
    ButtonEditRight = editButton(1, "ButtonEditRight", TRangeEditorForm::RightAxis);
    layout->addLayout(axes);
    makeTimeSpanRow(layout);

    GridChans = new TChannelGrid(this);
    GridChans->setObjectName("GridChans");
    // Grid rows are counted from 1 as SetCell takes them, with row 0 holding the column titles
    // from setCaptions. The table's own item row is one less, as item(row - 1, ...) shows
    // elsewhere.
    GridChans->SetColCount(ColumnCount);
    GridChans->setItemDelegateForColumn(ColColour, new ColourCellDelegate(GridChans));
    // The filter goes on the viewport because right clicks on the cells reach the viewport;
    // eventFilter turns them into the pop-up menu.
    GridChans->viewport()->installEventFilter(this);
    connect(GridChans, &QTableWidget::cellDoubleClicked, this, &TSelectChansForm::gridDoubleClicked);
    layout->addWidget(GridChans, 1);

    auto* buttons = new QHBoxLayout;
    ButtonApply = new QPushButton(this);
    ButtonApply->setObjectName("ButtonApply");
    ButtonClose = new QPushButton(this);
    ButtonClose->setObjectName("ButtonClose");
    // As the default button, Close is what Enter presses.
    ButtonClose->setDefault(true);
    connect(ButtonApply, &QPushButton::clicked, this, &TSelectChansForm::ButtonApplyClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TSelectChansForm::ButtonCloseClick);
    ButtonSetDefault = new QPushButton(this);
    ButtonSetDefault->setObjectName("ButtonSetDefault");
    connect(ButtonSetDefault, &QPushButton::clicked, this, &TSelectChansForm::SetAsDefault);
    buttons->addWidget(ButtonSetDefault);
    buttons->addStretch();
    buttons->addWidget(ButtonApply);
    buttons->addWidget(ButtonClose);
    ButtonHelp = new QPushButton(this);
    ButtonHelp->setObjectName("ButtonHelp");
    connect(ButtonHelp, &QPushButton::clicked, this, [] { showApplicationHelp(HelpContext); });
    buttons->addWidget(ButtonHelp);
    layout->addLayout(buttons);

    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    FileMenu = menuBar->addMenu(QString());
    FileMenu->setObjectName("FileMenu");
    OpenConfiguration1 = FileMenu->addAction(QString());
    OpenConfiguration1->setObjectName("OpenConfiguration1");
    connect(OpenConfiguration1, &QAction::triggered, this, &TSelectChansForm::OpenSettings);
    SaveSettingsAs1 = FileMenu->addAction(QString());
    SaveSettingsAs1->setObjectName("SaveSettingsAs1");
    connect(SaveSettingsAs1, &QAction::triggered, this, &TSelectChansForm::SaveSettings);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Axis items are checkable so PreparePopup can tick the axis shared by every selected row.
    // Each item passes its axis code to ChooseAxis, and the wind rose item passes WindSpeed, which
    // ChooseAxis maps per channel.
    const auto axisItem = [&](const char* name, uint8_t code) {
        QAction* action = PopupMenu1->addAction(QString());
        action->setObjectName(name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, code] { ChooseAxis(code); });
        return action;
    };
    LeftAxis1 = axisItem("LeftAxis1", AxisCode::Left);
    RightAxis1 = axisItem("RightAxis1", AxisCode::Right);
    EventChart1 = axisItem("EventChart1", AxisCode::Event);
    WindRose1 = axisItem("WindRose1", AxisCode::WindSpeed);
    NotPlotted1 = axisItem("NotPlotted1", AxisCode::NotPlotted);
    PopupMenu1->addSeparator();
    ChangeColour1 = PopupMenu1->addAction(QString());
    ChangeColour1->setObjectName("ChangeColour1");
    connect(ChangeColour1, &QAction::triggered, this, &TSelectChansForm::ChangeColour);
    ShowPoints1 = PopupMenu1->addAction(QString());
    ShowPoints1->setObjectName("ShowPoints1");
    ShowPoints1->setCheckable(true);
    connect(ShowPoints1, &QAction::triggered, this, &TSelectChansForm::ToggleShowPoints);
}

// Time and date pickers with up-down arrows, whole seconds.
void TSelectChansForm::makeTimeSpanRow(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    LabelBottom = new QLabel(this);
    LabelBottom->setObjectName("LabelBottom");
    Labelto = new QLabel(this);
    Labelto->setObjectName("Labelto");
    // The time pickers show whole seconds, and the date pickers use the locale's short date
    // format.
    const auto timePicker = [this](const char* name) {
        auto* picker = new QTimeEdit(this);
        picker->setObjectName(name);
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return picker;
    };
    const auto datePicker = [this](const char* name) {
        auto* picker = new QDateEdit(this);
        picker->setObjectName(name);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        return picker;
    };
    StartTimePicker = timePicker("StartTimePicker");
    StartDatePicker = datePicker("StartDatePicker");
    EndTimePicker = timePicker("EndTimePicker");
    EndDatePicker = datePicker("EndDatePicker");
    // TimeSpanControls gives the order across the row, and showTimeSpanRow shows or hides the same
    // list.
    for (QWidget* widget : TimeSpanControls())
        row->addWidget(widget);
    row->addStretch();
    layout->addLayout(row);
    // Both halves of each picker pair call the same slot, so changing either the date or the time
    // re-checks the whole moment.
    connect(StartTimePicker, &QTimeEdit::timeChanged, this, &TSelectChansForm::startPicked);
    connect(StartDatePicker, &QDateEdit::dateChanged, this, &TSelectChansForm::startPicked);
    connect(EndTimePicker, &QTimeEdit::timeChanged, this, &TSelectChansForm::endPicked);
    connect(EndDatePicker, &QDateEdit::dateChanged, this, &TSelectChansForm::endPicked);
}

void TSelectChansForm::setHelpContexts()
{
    // The two start pickers share one help context and the two end pickers share another.
    const std::pair<QWidget*, int> contexts[] = {
        {EditLeftAxisRange, 1530}, {ButtonEditLeft, 1520},  {EditRightAxisRange, 1550}, {ButtonEditRight, 1540},
        {StartTimePicker, 1570},   {StartDatePicker, 1570}, {EndTimePicker, 1560},      {EndDatePicker, 1560},
        {ButtonClose, 1170},       {ButtonHelp, 1180},      {GridChans, 1490}};
    for (auto [control, context] : contexts)
        platform::ui::setHelpContext(control, context);
}

void TSelectChansForm::setCaptions()
{
    setWindowTitle(langText(578));
    setAxisUpLabel_->setText(langText(585));
    LabelBottom->setText(langText(587));
    Labelto->setText(langText(966));
    ButtonHelp->setText(langText(925));
    leftAxisLabel_->setText(langText(579) + ":");
    rightAxisLabel_->setText(langText(582) + ":");
    ButtonEditLeft->setText(langText(576));
    ButtonEditRight->setText(langText(576));
    ButtonApply->setText(langText(897));
    ButtonClose->setText(langText(905));
    ButtonSetDefault->setText(langText(584));
    FileMenu->setTitle(langText(622));
    OpenConfiguration1->setText(langText(581));
    SaveSettingsAs1->setText(langText(583));
    LeftAxis1->setText(langText(579));
    RightAxis1->setText(langText(582));
    EventChart1->setText(langText(577));
    WindRose1->setText(langText(574));
    NotPlotted1->setText(langText(580));
    ChangeColour1->setText(langText(575));
    ShowPoints1->setText(langText(586));
    // Column titles go in grid row 0.
    for (auto [column, id] : {std::pair{ColChannel, 903}, std::pair{ColRange, 959}, std::pair{ColAxis, 899},
                              std::pair{ColColour, 245}, std::pair{ColShowPoints, 586}})
        GridChans->SetCell(column, 0, langText(id));
}

void TSelectChansForm::Execute(QCustomPlot* mainChart, int* rightRangeIndex, int* leftRangeIndex,
                               const QString& setupFileName, bool* changed, TFormGraphView* graphWindow,
                               TDATFile1000* datFile, CustomRangeList* ranges,
                               std::vector<ChanGraphSettings>* settings, int rows)
{
    keepArguments(mainChart, rightRangeIndex, leftRangeIndex, changed, ranges, settings);
    mode_ = DatGraph;
    graphWindow_ = graphWindow;
    datFile_ = datFile;
    setupFileName_ = setupFileName;
    // Only the first rows entries are copied, capped at the settings' size. copyWorkingBack later
    // writes them over the same leading entries.
    working_.assign(settings->begin(), settings->begin() + std::min<size_t>(size_t(rows), settings->size()));
    // The File menu and Set as Default appear when a setup file is named or the logger is known,
    // because a saved setup records the logger name.
    const bool setupFiles = !setupFileName_.isEmpty() || datFile_->LoggerName != langText(UnknownLoggerNameText);
    FileMenu->menuAction()->setVisible(setupFiles);
    ButtonSetDefault->setVisible(setupFiles);
    showSetupName();
    // The time span row only appears when the graph's time axis is not in elapsed time. The
    // pickers then start at the chart's current horizontal range, which becomes the span to check
    // new picks against.
    showTimeSpanRow(!graphWindow->Appearance.ElapsedTime);
    if (timeSpanShown()) {
        spanStart_ = mainChart->xAxis->range().lower;
        spanEnd_ = mainChart->xAxis->range().upper;
        showTime(StartDatePicker, StartTimePicker, spanStart_);
        showTime(EndDatePicker, EndTimePicker, spanEnd_);
    }
    run();
}

void TSelectChansForm::Execute(QCustomPlot* mainChart, int* rightRangeIndex, int* leftRangeIndex, bool* changed,
                               OnlineGraphReadings& onlineGraph, const TMarlot& logger, CustomRangeList* ranges,
                               std::vector<ChanGraphSettings>* settings, int rows)
{
    keepArguments(mainChart, rightRangeIndex, leftRangeIndex, changed, ranges, settings);
    mode_ = OnlineGraph;
    onlineGraph_ = &onlineGraph;
    // Starts with rows default entries, with a negative count taken as none. Rows left over when
    // fewer channels qualify keep their defaults.
    working_.assign(size_t(std::max(rows, 0)), ChanGraphSettings{});
    rowChannels_.clear();
    // The logger's last channel is never listed. A channel with range 0, or beyond the settings,
    // is skipped, and so is every channel when the logger has no channel array. rowChannels_
    // records each row's channel index so Apply can write it back.
    for (int n = 0; n < logger.NoChannels - 1 && rowChannels_.size() < working_.size(); ++n) {
        if (!logger.Channels || logger.Channels[size_t(n)].Range == 0 || size_t(n) >= settings->size())
            continue;
        working_[rowChannels_.size()] = (*settings)[size_t(n)];
        rowChannels_.push_back(n);
    }
    FileMenu->menuAction()->setVisible(false);
    ButtonSetDefault->setVisible(false);
    showTimeSpanRow(false);
    run();
}

void TSelectChansForm::keepArguments(QCustomPlot* mainChart, int* rightRangeIndex, int* leftRangeIndex,
                                     bool* changed, CustomRangeList* ranges, std::vector<ChanGraphSettings>* settings)
{
    // Captions are set on each run, so they follow the current language.
    setCaptions();
    mainChart_ = mainChart;
    rightRangeIndex_ = rightRangeIndex;
    leftRangeIndex_ = leftRangeIndex;
    changed_ = changed;
    ranges_ = ranges;
    settings_ = settings;
    // Restores the dialog's stored position and size; closeEvent saves them under the same name.
    ReadFormPositions(this, "SelectChansForm");
}

void TSelectChansForm::run()
{
    fillGrid();
    // A fresh run has no pending changes, so Apply stays disabled until an edit enables it.
    rangeChanged_ = false;
    ButtonApply->setEnabled(false);
    ButtonClose->setFocus();
    // Blocks until the dialog closes. All editing happens in the slots while it runs.
    platform::ui::execModal(*this);
}

void TSelectChansForm::fillGrid()
{
    GridChans->SetRowCount(int(working_.size()) + 1);
    for (int row = 1; row < GridChans->RowCount(); ++row) {
        const ChanGraphSettings& settings = entry(row);
        const datchannelmodel& channel = settings.Channel;
        GridChans->SetCell(ColChannel, row, channel.Name);
        // Shows the channel's full range, from raw reading 0 to its maximum raw value, converted
        // through the channel's range and followed by its units.
        GridChans->SetCell(ColRange, row,
                           rangeEndText(channel, 0) + " " + langText(966) + " "
                               + rangeEndText(channel, channel.MaxVal) + " " + channelUnits(channel));
        GridChans->SetCell(ColAxis, row, AxisText(settings.AxisCode));
        GridChans->SetCell(ColColour, row, QString());
        // The cell text stays empty; the colour goes in ColourRole for the delegate to paint.
        GridChans->item(row - 1, ColColour)->setData(ColourRole, colourOfStored(settings.Colour));
        GridChans->SetCell(ColShowPoints, row, langText(settings.ShowPoints ? 973 : 950));
    }
    // Fills or clears the axis range boxes to match the axes that the working rows now use.
    GridChans->SizeColumnsToText();
    updateAxisControls();
}

QString TSelectChansForm::AxisText(uint8_t code)
{
    switch (code) {
    case AxisCode::NotPlotted:
        return "<" + langText(580) + ">";
    case AxisCode::Left:
        return langText(579);
    case AxisCode::Right:
        return langText(582);
    case AxisCode::Event:
        return langText(577);
    case AxisCode::WindDirection:
        return QStringLiteral("Wind Direction");
    case AxisCode::WindSpeed:
        return langText(574);
    default:
        return QStringLiteral("Oh dear!");
    }
}

QString TSelectChansForm::RangeText(const UserEnteredRangeStruct& range)
{
    // Both ends get the larger decimal count, so they line up. For example, Min 0 and Max 2.5 give
    // 1 decimal: "0.0", then text 966, then "2.5".
    const int decimals = std::max(decimalsOf(range.Min), decimalsOf(range.Max));
    const QLocale locale;
    QString text = locale.toString(range.Min, 'f', decimals) + " " + langText(966) + " "
                   + locale.toString(range.Max, 'f', decimals);
    if (!range.Units.isEmpty())
        text += " " + range.Units;
    return text;
}

bool TSelectChansForm::axisInUse(uint8_t code) const
{
    return std::any_of(working_.begin(), working_.end(), [code](const auto& e) { return e.AxisCode == code; });
}

void TSelectChansForm::updateAxisControls()
{
    const auto update = [this](uint8_t code, QLabel* label, QLineEdit* edit, QPushButton* button, const int* index) {
        const bool used = axisInUse(code);
        // A null or out-of-range index leaves the box empty even when the axis is in use.
        const bool indexFits = index && *index >= 0 && *index < int(ranges_->size());
        edit->setText(used && indexFits ? RangeText(*(*ranges_)[size_t(*index)]) : QString());
        label->setEnabled(used);
        edit->setEnabled(used);
        button->setEnabled(used);
    };
    update(AxisCode::Left, leftAxisLabel_, EditLeftAxisRange, ButtonEditLeft, leftRangeIndex_);
    update(AxisCode::Right, rightAxisLabel_, EditRightAxisRange, ButtonEditRight, rightRangeIndex_);
}

bool TSelectChansForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridChans->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // rowAt gives -1 below the last row. The menu then acts on the existing selection.
        const int row = GridChans->rowAt(menuEvent->pos().y());
        // Right clicking a row that is already selected keeps a multi-row selection; any other row
        // becomes the only selection. SelectedRows counts from 1, hence row + 1.
        if (row >= 0 && !GridChans->SelectedRows().contains(row + 1))
            GridChans->selectRow(row);
        popUpAt(menuEvent->globalPos());
        // Returning true consumes the event, so no other context menu handling runs for the
        // viewport.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectChansForm::popUpAt(const QPoint& globalPos)
{
    // With nothing selected there is nothing for the menu to act on, so it does not open.
    if (GridChans->SelectedRows().isEmpty())
        return;
    PreparePopup();
    // popup does not block; the chosen item's slot runs later.
    PopupMenu1->popup(globalPos);
}

void TSelectChansForm::gridDoubleClicked(int row, int column)
{
    if (column == ColAxis)
        popUpAt(QCursor::pos());
    else if (column == ColColour)
        changeRowColour(row + 1);
    else if (column == ColShowPoints) {
        // Selects the row alone so that PreparePopup reads its current point setting and
        // ToggleShowPoints flips only that row.
        GridChans->selectRow(row);
        PreparePopup();
        ToggleShowPoints();
    }
}

void TSelectChansForm::PreparePopup()
{
    // Every item starts enabled and ticked, and each selected row can only turn them off.
    // Afterwards an item is ticked only when all selected rows share that axis, so a selection on
    // Left and Right ticks neither.
    for (QAction* item : {LeftAxis1, RightAxis1, EventChart1, WindRose1, NotPlotted1}) {
        item->setEnabled(true);
        item->setChecked(true);
    }
    const QList<int> rows = GridChans->SelectedRows();
    for (int row : rows) {
        const ChanGraphSettings& settings = entry(row);
        const char type = settings.Channel.Type;
        // Event Chart stays enabled only when every selected channel is an event channel, and Wind
        // Rose only when each is a wind speed or wind direction channel.
        if (type != RangeTypeEvent)
            EventChart1->setEnabled(false);
        if (type != RangeTypeWindSpeed && type != RangeTypeWindDirection)
            WindRose1->setEnabled(false);
        const uint8_t code = settings.AxisCode;
        const std::pair<QAction*, bool> keeps[] = {
            {NotPlotted1, code == AxisCode::NotPlotted},
            {LeftAxis1, code == AxisCode::Left},
            {RightAxis1, code == AxisCode::Right},
            {EventChart1, code == AxisCode::Event},
            {WindRose1, code == AxisCode::WindDirection || code == AxisCode::WindSpeed}};
        for (auto [item, kept] : keeps)
            if (!kept)
                item->setChecked(false);
        // If any selected row is on the event chart or wind rose, it cannot move to a value axis,
        // so Left and Right are disabled for the whole selection.
        if (code == AxisCode::Event || code == AxisCode::WindDirection || code == AxisCode::WindSpeed) {
            LeftAxis1->setEnabled(false);
            RightAxis1->setEnabled(false);
        }
    }
    if (!rows.isEmpty())
        ShowPoints1->setChecked(entry(rows.last()).ShowPoints);
}

void TSelectChansForm::ChooseAxis(uint8_t code)
{
    // Checked before the rows change, so the code can tell when this choice puts an axis into use
    // for the first time.
    const bool leftWasUsed = axisInUse(AxisCode::Left);
    const bool rightWasUsed = axisInUse(AxisCode::Right);
    const bool windRose = code == AxisCode::WindDirection || code == AxisCode::WindSpeed;
    for (int row : GridChans->SelectedRows()) {
        ChanGraphSettings& settings = entry(row);
        // A wind rose choice gives wind direction channels the WindDirection code and every other
        // channel WindSpeed. The axis cell shows the WindDirection text for all of them.
        settings.AxisCode = windRose && settings.Channel.Type == RangeTypeWindDirection ? AxisCode::WindDirection
                            : windRose                                                  ? AxisCode::WindSpeed
                                                                                        : code;
        GridChans->SetCell(ColAxis, row, AxisText(windRose ? AxisCode::WindDirection : code));
    }
    // Only an axis that was unused before gets a default range, built from the channels just moved
    // onto it; an axis already in use keeps its range.
    if (!leftWasUsed && code == AxisCode::Left)
        setDefaultRange(leftRangeIndex_);
    else if (!rightWasUsed && code == AxisCode::Right)
        setDefaultRange(rightRangeIndex_);
    updateAxisControls();
    ButtonApply->setEnabled(true);
    GridChans->SizeColumnsToText();
}

// The selected channels' full ranges together, from 0 at least down and up, under their units when they share
// them.
void TSelectChansForm::setDefaultRange(int* rangeIndex)
{
    // Both limits start at 0, so the range always includes 0. For example, channels spanning
    // -10..50 and 0..100 in the same units give -10..100 in those units.
    float minimum = 0;
    float maximum = 0;
    QString units;
    bool mixed = false;
    for (int row : GridChans->SelectedRows()) {
        const datchannelmodel& channel = entry(row).Channel;
        minimum = std::min(minimum, float(channelBottom(channel)));
        maximum = std::max(maximum, float(channelTop(channel)));
        const QString rowUnits = channelUnits(channel);
        // A channel whose units differ from those taken so far marks the units as mixed, and the
        // new range then has no units.
        if (units.isEmpty() || units == rowUnits)
            units = rowUnits;
        else
            mixed = true;
    }
    if (mixed)
        units.clear();
    // An existing custom range that matches is reused, with its index stored. Otherwise the range
    // is appended and the axis points at the new last entry.
    if (!FindCustomRange(*ranges_, minimum, maximum, units, rangeIndex)) {
        ranges_->push_back(std::make_unique<UserEnteredRangeStruct>(UserEnteredRangeStruct{minimum, maximum, units}));
        *rangeIndex = int(ranges_->size()) - 1;
    }
    // Makes the next Apply push the new range onto the axis.
    rangeChanged_ = true;
}

void TSelectChansForm::changeRowColour(int row)
{
    const QColor chosen = platform::ui::getColour(this, colourOfStored(entry(row).Colour));
    // An invalid colour means the colour dialog was cancelled, so nothing changes.
    if (!chosen.isValid())
        return;
    entry(row).Colour = storedColourOf(chosen);
    GridChans->item(row - 1, ColColour)->setData(ColourRole, chosen);
    ButtonApply->setEnabled(true);
}

void TSelectChansForm::ChangeColour()
{
    const QList<int> rows = GridChans->SelectedRows();
    if (rows.isEmpty())
        return;
    // The dialog starts from the first selected row's colour, and the choice is then given to
    // every selected row.
    const QColor chosen = platform::ui::getColour(this, colourOfStored(entry(rows.first()).Colour));
    if (!chosen.isValid())
        return;
    for (int row : rows) {
        entry(row).Colour = storedColourOf(chosen);
        GridChans->item(row - 1, ColColour)->setData(ColourRole, chosen);
    }
    ButtonApply->setEnabled(true);
}

void TSelectChansForm::ToggleShowPoints()
{
    // A triggered menu item has toggled its check already; a double click toggles it here.
    if (sender() != ShowPoints1)
        ShowPoints1->setChecked(!ShowPoints1->isChecked());
    const bool shown = ShowPoints1->isChecked();
    for (int row : GridChans->SelectedRows()) {
        entry(row).ShowPoints = shown;
        GridChans->SetCell(ColShowPoints, row, langText(shown ? 973 : 950));
    }
    ButtonApply->setEnabled(true);
}

void TSelectChansForm::ButtonApplyClick()
{
    // The settings are written back first, because the replot that follows draws from them.
    copyWorkingBack();
    // Axis ranges are only reapplied after a range was picked or edited, so other edits leave any
    // axis zoom alone.
    if (rangeChanged_) {
        applyAxes();
        rangeChanged_ = false;
    }
    if (mode_ == OnlineGraph)
        onlineGraph_->AddReadings();
    else
        graphWindow_->PlotKeepingTimeWindow();
    // Comes after the replot, so the time window is set on the redrawn chart.
    if (timeSpanShown())
        applyTimeSpan();
    GridChans->SizeColumnsToText();
    ButtonApply->setEnabled(false);
}

// The online graph's rows go back to the channels they were listed from when the dialog opened, so a channel
// switched on or off meanwhile moves no row onto another channel.
void TSelectChansForm::copyWorkingBack()
{
    if (mode_ == DatGraph) {
        // Copies over the same leading entries that Execute copied from.
        std::copy(working_.begin(), working_.end(), settings_->begin());
        return;
    }
    for (size_t row = 0; row < rowChannels_.size(); ++row)
        if (size_t(rowChannels_[row]) < settings_->size())
            (*settings_)[size_t(rowChannels_[row])] = working_[row];
}

// Each value axis in use shown with the custom range chosen for it.
void TSelectChansForm::applyAxes()
{
    for (auto [code, axis, index] : {std::tuple{AxisCode::Left, mainChart_->yAxis, leftRangeIndex_},
                                     std::tuple{AxisCode::Right, mainChart_->yAxis2, rightRangeIndex_}}) {
        const bool used = axisInUse(code);
        axis->setVisible(used);
        // An axis nobody uses is hidden. An out-of-range index leaves the axis range and label as
        // they were.
        if (!used || *index < 0 || *index >= int(ranges_->size()))
            continue;
        const UserEnteredRangeStruct& range = *(*ranges_)[size_t(*index)];
        axis->setRange(range.Min, range.Max);
        axis->setLabel(range.Units);
    }
    if (mode_ == DatGraph)
        graphWindow_->ScaleValueAxes();
}

void TSelectChansForm::EditAxisRange(int axis)
{
    // For the right axis only, changed starts from whether edits are waiting for Apply.
    if (axis == TRangeEditorForm::RightAxis)
        *changed_ = ButtonApply->isEnabled();
    bool rangeEdited = false;
    {
        TRangeEditorForm dialog(this);
        DialogInGlobal inGlobal(RangeEditorForm, dialog);
        dialog.Execute(ranges_, axis, &rangeEdited, rightRangeIndex_, leftRangeIndex_);
    }
    *changed_ = *changed_ || rangeEdited;
    // A range edit flags the axes for reapplying, and so does a change already reported.
    rangeChanged_ = *changed_;
    // A confirmed range edit is applied at once. This also applies every other pending edit in the
    // working copy.
    if (rangeEdited)
        ButtonApplyClick();
    updateAxisControls();
}

void TSelectChansForm::ButtonCloseClick()
{
    // Closing clears the caller's changed flag. Apply has already carried out any changes the
    // caller needs to see.
    if (changed_)
        *changed_ = false;
    // Closing runs closeEvent, which saves the position, and ends the modal run begun in run.
    close();
}

void TSelectChansForm::showSetupName()
{
    // The title shows only the setup file's name, without its folder.
    setWindowTitle(setupFileName_.isEmpty() ? langText(578)
                                            : langText(578) + " - " + QFileInfo(setupFileName_).fileName());
}

QString TSelectChansForm::chooseSetupFile(bool saving)
{
    platform::ui::DialogRequest request;
    request.kind = saving ? platform::ui::DialogRequest::SaveFile : platform::ui::DialogRequest::OpenFile;
    request.folder = Core->SetupPath;
    request.filter = QStringLiteral(" (*.gsd)");
    request.defaultSuffix = QStringLiteral("gsd");
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    // A cancelled file dialog gives an empty name, which the callers take as "do nothing".
    return answer.accepted ? answer.path : QString();
}

void TSelectChansForm::SaveSettings()
{
    const QString chosen = chooseSetupFile(true);
    if (!chosen.isEmpty())
        SaveGraphSetup(chosen);
}

// The axes as drawn now, and each channel's pending axis and point marks; a hidden axis keeps what the file
// held for it. The dialog names the file once it holds them.
bool TSelectChansForm::SaveGraphSetup(const QString& fileName)
{
    platform::IniFile setup(fileName);
    setup.writeString("General", "Name", datFile_->LoggerName);
    // Each value axis writes whether it is shown. Only a shown axis writes its range and label, so
    // a hidden axis's earlier Min, Max and Units stay in the file.
    for (auto [section, axis] : {std::pair{"Left Axis", mainChart_->yAxis}, std::pair{"Right Axis", mainChart_->yAxis2}}) {
        setup.writeBool(section, "Used", axis->visible());
        if (!axis->visible())
            continue;
        setup.writeFloat(section, "Min", axis->range().lower);
        setup.writeFloat(section, "Max", axis->range().upper);
        setup.writeString(section, "Units", axis->label());
    }
    // Each channel uses a section named after it, so two channels with the same name share one
    // section and the later row's values stay.
    for (const ChanGraphSettings& settings : working_) {
        setup.writeInteger(settings.Channel.Name, "Axis", settings.AxisCode);
        setup.writeBool(settings.Channel.Name, "ShowPoints", settings.ShowPoints);
    }
    const auto write = [&setup](QString& reason) { return setup.updateFile(&reason); };
    const auto ask = [this](const QString& text, int flags) { return graphWindow_->ErrorBox(text, flags); };
    // On a failed write, writeOrAsk uses the graph window's error box to ask the user. A false
    // result leaves the setup name unchanged.
    if (!settingswrite::writeOrAsk(fileName, write, {}, ask))
        return false;
    setupFileName_ = fileName;
    showSetupName();
    return true;
}

void TSelectChansForm::OpenSettings()
{
    const QString chosen = chooseSetupFile(false);
    // The load fills the working copy directly. A cancelled choice or a failed load leaves the
    // dialog and graph unchanged.
    if (chosen.isEmpty() || !graphWindow_->LoadGraphSetup(chosen, working_))
        return;
    setupFileName_ = chosen;
    showSetupName();
    fillGrid();
    // Unlike other edits, a loaded setup takes effect at once: it is written back, the axes are
    // matched to it and the graph is replotted without Apply.
    copyWorkingBack();
    graphWindow_->MatchAxisRanges();
    graphWindow_->PlotKeepingTimeWindow();
}

// The store names the default file only once the file holds the setup.
void TSelectChansForm::SetAsDefault()
{
    // The default setup always goes to Default.gsd in the setup folder, replacing any earlier
    // default.
    const QString fileName = Core->SetupPath + "/Default.gsd";
    if (!SaveGraphSetup(fileName))
        return;
    settingswrite::storeOrAsk([this, &fileName] {
        platform::Registry registry;
        // The file and logger name are only recorded when the graphing key opens.
        if (registry.openKey(GraphingKey, true)) {
            registry.writeString("GraphSetupFile", fileName);
            registry.writeString("GraphSetupName", datFile_->LoggerName);
        }
    });
}

QList<QWidget*> TSelectChansForm::TimeSpanControls() const
{
    return {LabelBottom, StartTimePicker, StartDatePicker, Labelto, EndTimePicker, EndDatePicker};
}

void TSelectChansForm::showTimeSpanRow(bool shown)
{
    // Recorded so that Apply and Execute know whether the time pickers are in play.
    timeSpanShown_ = shown;
    for (QWidget* widget : TimeSpanControls())
        widget->setVisible(shown);
}

// A start within the run and before the end is taken; any other jumps back.
void TSelectChansForm::startPicked()
{
    const double start = pickedTime(StartDatePicker, StartTimePicker);
    if (start >= graphWindow_->RunStart && start <= graphWindow_->RunEnd && start < spanEnd_) {
        spanStart_ = start;
        ButtonApply->setEnabled(true);
    } else {
        showTime(StartDatePicker, StartTimePicker, spanStart_);
    }
}

void TSelectChansForm::endPicked()
{
    const double end = pickedTime(EndDatePicker, EndTimePicker);
    // The end must lie within the run and after the accepted start. For example, with a span of
    // 10:30 to 11:00, an end of 10:15 is refused and the pickers go back to 11:00.
    if (end >= graphWindow_->RunStart && end <= graphWindow_->RunEnd && end > spanStart_) {
        spanEnd_ = end;
        ButtonApply->setEnabled(true);
    } else {
        showTime(EndDatePicker, EndTimePicker, spanEnd_);
    }
}

void TSelectChansForm::applyTimeSpan()
{
    const QCPRange shown = mainChart_->xAxis->range();
    // The graph window is only asked to show a new span when the pickers differ from the chart's
    // current horizontal range.
    if (spanStart_ != shown.lower || spanEnd_ != shown.upper)
        graphWindow_->ShowTimeWindow(spanStart_, spanEnd_);
}

void TSelectChansForm::closeEvent(QCloseEvent* event)
{
    // Saved on every close, however the dialog is closed, under the name that keepArguments reads.
    WriteFormPositions(this, "SelectChansForm");
    QDialog::closeEvent(event);
}
