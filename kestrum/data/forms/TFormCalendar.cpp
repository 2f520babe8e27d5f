/*
 * Runs the calendar chooser. Choose resets the results and controls and enters the modal loop.
 * FormActivate, queued into that loop, scans the data folder into one entry per run, and
 * BuildMonths makes a month grid for each month from the earliest start to the latest end. Mouse
 * presses and releases on the grids set their selections, and SelectionChanged turns them into
 * SelStart and SelEnd and lists the entries with data on both end days. Use or a browsed file
 * fills the result fields and accepts; every close goes through done, which saves the window's
 * place and drops the months and entries.
 */
#include "TFormCalendar.h"

#include "kestrum/core/forms/FormPositions.h"
#include "TMonthGrid.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DataFolder.h"
#include "kestrum/data/DatHeaderNames.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

TFormCalendar* FormCalendar = nullptr;

namespace {

// The side panel's designed width. The file list gets this width less the panel layout's left and
// right margins as its minimum.
constexpr int SidePanelWidth = 219;
// Pixels between month grids side by side and around the month area's edges; rows are spaced 9
// pixels apart in LayOutMonths.
constexpr int MonthGap = 5;
// The prefix for the saved place and size: read in the constructor, written on every close.
constexpr const char* PositionsPrefix = "CalForm";
// A moment whose date and time texts are as wide as any: two-digit fields, the widest digits.
const platform::DayTime WidestMoment = platform::encodeDate(2088, 12, 28) + platform::encodeTime(22, 58, 58);

// Ids of the texts fetched through langText for captions and labels.
enum TextId {
    TextCaption = 438,
    TextAnalyzing = 439,
    TextBrowse = 442,
    TextSelectedFiles = 443,
    TextDontUseCalendar = 445,
    TextFileSize = 447,
    TextClickAndDrag = 452,
    TextFullDay = 453,
    TextStartsAndEnds = 454,
    TextStartEnd = 455,
    TextReadingsPerChan = 461,
    TextUse = 467,
    TextUsedChannels = 173,
    TextLogInterval = 844,
    TextLogMode = 845,
    TextSerialNo = 882,
    TextTrigger = 889,
    TextStart = 964,
    TextStop = 965,
};

// A 25-pixel square in the given colour beside "= " and the text. The square paints its palette's
// Window colour only because autoFillBackground is set. Everything is parented to the returned
// widget, which belongs to parent.
QWidget* colourKey(QRgb colour, int textId, QWidget* parent)
{
    auto* key = new QWidget(parent);
    auto* layout = new QHBoxLayout(key);
    auto* square = new QFrame(key);
    square->setFixedSize(25, 25);
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    square->setPalette(palette);
    layout->addWidget(square);
    layout->addWidget(new QLabel(QStringLiteral("= ") + langText(textId), key));
    return key;
}

// Lays the list's lines out no wider than the list shows them, so that a long name is shortened in its middle
// where the list would otherwise cut its end off.
class WithinViewWidth : public QStyledItemDelegate {
public:
    explicit WithinViewWidth(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A viewport 180 pixels wide and a hint of 300 give 180. The item is then laid out at the
        // visible width, and the list's ElideMiddle mode shortens its text.
        size.setWidth(std::min(size.width(), view_->viewport()->width()));
        return size;
    }

private:
    QAbstractItemView* view_;
};

// The least width at which the label's wrapped text takes no more than the height given.
int leastWidthWithin(const QLabel& label, int height)
{
    int fits = label.sizeHint().width(); // on one line
    int tooNarrow = 0;
    // A binary search in which fits is always a width whose wrapped height fits and tooNarrow one
    // that does not (0 counted so); it stops when the two are adjacent. With fits 400 it tries
    // 200, then 100 or 300, in about nine steps.
    while (fits - tooNarrow > 1) {
        const int width = (fits + tooNarrow) / 2;
        (label.heightForWidth(width) <= height ? fits : tooNarrow) = width;
    }
    return fits;
}

} // namespace

TFormCalendar::TFormCalendar(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(langText(TextCaption));
    resize(947, 819);
    CreateControls();
    // Read after CreateControls and the default size of 947 by 819, so a saved value replaces the
    // default and a missing one leaves it.
    ReadFormPositions(this, QString::fromLatin1(PositionsPrefix));
}

TFormCalendar::~TFormCalendar() = default;

void TFormCalendar::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* panel1 = new QWidget(this);
    // This fixed height of 65 is the height the click-and-drag text must wrap within below.
    panel1->setFixedHeight(65);
    auto* keys = new QHBoxLayout(panel1);
    keys->addWidget(colourKey(TMonthGrid::StartEndMark, TextStartEnd, panel1));
    keys->addWidget(colourKey(TMonthGrid::FullDayMark, TextFullDay, panel1));
    keys->addWidget(colourKey(TMonthGrid::StartAndEndMark, TextStartsAndEnds, panel1));
    auto* clickAndDrag = new QLabel(langText(TextClickAndDrag), panel1);
    clickAndDrag->setWordWrap(true);
    const QMargins margins = keys->contentsMargins();
    // The label's minimum width is the least width at which its wrapped text fits the panel's
    // inner height, so the row never squeezes it into more lines than the panel shows.
    clickAndDrag->setMinimumWidth(leastWidthWithin(*clickAndDrag, panel1->height() - margins.top() - margins.bottom()));
    keys->addWidget(clickAndDrag, 1);
    layout->addWidget(panel1);

    auto* body = new QHBoxLayout;
    ScrollBox1 = new QScrollArea(this);
    // Has no parent of its own; setWidget gives it to the scroll area, which then owns it.
    monthArea_ = new QWidget;
    ScrollBox1->setWidget(monthArea_);
    // A child of the scroll box, not of its layout, so it floats over the months; Choose and
    // resizeEvent size it to the viewport.
    PanelProgress = new QWidget(ScrollBox1);
    auto* progressLayout = new QVBoxLayout(PanelProgress);
    progressLayout->addStretch();
    progressLayout->addWidget(new QLabel(langText(TextAnalyzing), PanelProgress), 0, Qt::AlignHCenter);
    ProgressBar1 = new QProgressBar(PanelProgress);
    ProgressBar1->setRange(0, 100);
    progressLayout->addWidget(ProgressBar1);
    // The filter sees each resize of the scroll box and reflows the months when the number per row
    // changes.
    ScrollBox1->installEventFilter(this);
    // Stretch 1 gives the scroll box all the width the side panel does not take.
    body->addWidget(ScrollBox1, 1);
    sidePanel_ = CreateSidePanel();
    body->addWidget(sidePanel_);
    layout->addLayout(body, 1);
}

QWidget* TFormCalendar::CreateSidePanel()
{
    auto* panel = new QWidget(this);
    // The designed width, or more where the file's details need it in this font.
    panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(langText(TextSelectedFiles), panel));
    ListBoxDATs = new QListWidget(panel);
    // With the Ignored horizontal policy, a long name's wide hint never widens the panel, while
    // the minimum width keeps the list at the designed width.
    ListBoxDATs->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    ListBoxDATs->setMinimumWidth(SidePanelWidth - layout->contentsMargins().left() - layout->contentsMargins().right());
    // No horizontal scroll bar, middle eliding and the delegate's capped widths together make a
    // long name shorten in its middle instead of scrolling.
    ListBoxDATs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxDATs->setTextElideMode(Qt::ElideMiddle);
    ListBoxDATs->setItemDelegate(new WithinViewWidth(ListBoxDATs));
    layout->addWidget(ListBoxDATs, 1);
    connect(ListBoxDATs, &QListWidget::itemClicked, this, &TFormCalendar::ListBoxDATsClick);
    ButtonUse = new QPushButton(langText(TextUse), panel);
    layout->addWidget(ButtonUse);
    connect(ButtonUse, &QPushButton::clicked, this, &TFormCalendar::ButtonUseClick);

    GroupBoxInfo = new QGroupBox(panel);
    auto* info = new QFormLayout(GroupBoxInfo);
    // Room for the widest date and time, so that showing a file's details does not widen the panel.
    const int valueWidth = fontMetrics().horizontalAdvance(platform::dateTimeToString(WidestMoment));
    // Each value label gets the widest date-time width as its minimum, and the new label is stored
    // into the member passed by reference.
    const auto addInfo = [&](const QString& caption, QLabel*& value) {
        value = new QLabel(GroupBoxInfo);
        value->setMinimumWidth(valueWidth);
        info->addRow(caption, value);
    };
    addInfo(langText(TextStart), LabelStart);
    addInfo(langText(TextStop), LabelStop);
    addInfo(langText(TextLogInterval), LabelInterval);
    // Only these two captions get a colon appended; the others are used as the texts give them.
    addInfo(langText(TextLogMode) + u':', LabelLogMode);
    addInfo(langText(TextTrigger), LabelTrigger);
    addInfo(langText(TextUsedChannels) + u':', LabelChans);
    addInfo(langText(TextReadingsPerChan), LabelReadings);
    addInfo(langText(TextFileSize), LabelSize);
    addInfo(langText(TextSerialNo), LabelSN);
    layout->addWidget(GroupBoxInfo);

    ButtonBrowse = new QPushButton(langText(TextBrowse), panel);
    layout->addWidget(ButtonBrowse);
    connect(ButtonBrowse, &QPushButton::clicked, this, &TFormCalendar::ButtonBrowseClick);
    CheckBoxDontUseCal = new QCheckBox(langText(TextDontUseCalendar), panel);
    layout->addWidget(CheckBoxDontUseCal);
    return panel;
}

QWidget* TFormCalendar::MonthArea() const { return monthArea_; }

bool TFormCalendar::Choose(QString& filePath, platform::DayTime& start, platform::DayTime& end, int& runIndex)
{
    // Everything is reset before the modal loop, so a second showing starts with no entries,
    // months, selection or result.
    Entries.clear();
    Months.clear();
    resultPath_.clear();
    resultStart_ = resultEnd_ = 0;
    resultRun_ = 0;
    // Starts true. Only FormActivate finding no files, or a result lacking a path or either end,
    // makes it false.
    ChooseResult = true;
    // The progress panel covers the viewport until the scan is done.
    PanelProgress->setGeometry(ScrollBox1->viewport()->rect());
    PanelProgress->show();
    ProgressBar1->setValue(0);
    CheckBoxDontUseCal->setChecked(false);
    ListBoxDATs->clear();
    ClearFileInfo();

    // The scan runs once the window shows, inside its modal loop.
    QMetaObject::invokeMethod(this, &TFormCalendar::FormActivate, Qt::QueuedConnection);
    exec();

    // Use fills all three fields from the selection, and Browse fills them from a loaded file's
    // first run. Closing any other way leaves them empty or 0, so the result is false.
    if (resultPath_.isEmpty() || resultStart_ == 0 || resultEnd_ == 0)
        ChooseResult = false;
    filePath = resultPath_;
    start = resultStart_;
    end = resultEnd_;
    runIndex = resultRun_;
    // Read after exec, so the box's state at closing decides; the next Choose unchecks it again.
    if (FormMain)
        FormMain->UseCalendar = !CheckBoxDontUseCal->isChecked();
    return ChooseResult;
}

void TFormCalendar::FormActivate()
{
    // Scanned stops a second scan in the same showing, and FormClose clears it. The visibility
    // check skips a queued call that arrives when the window is not shown.
    if (Scanned || !isVisible())
        return;
    // Lets the window and its progress panel paint before the scan holds the event loop.
    QCoreApplication::processEvents();
    folder_ = DataFilePath();
    ScanDataFolder(folder_);
    // Only a scan that found entries builds the months and uncovers them.
    if (!Entries.empty()) {
        BuildMonths();
        PanelProgress->hide();
        Scanned = true;
        return;
    }
    if (MsgBox)
        MsgBox->Show(QStringLiteral("No valid DAT Files could be found in your Data File Folder. Please select a "
                                    "valid folder in Preferences - Folders."),
                     MsgBoxStyle::MB_ICONINFORMATION);
    ChooseResult = false;
    // Queued so that the reject runs after this call returns to the modal loop. Choose then
    // returns false.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Every DAT file of the folder, in name order, loaded once; the progress bar counts the files.
void TFormCalendar::ScanDataFolder(const QString& folder)
{
    folder_ = folder;
    Entries.clear();
    // Only *.dat names among the folder's files, sorted by name. An empty folder gives no entries,
    // and FormActivate reports it.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i < names.size(); ++i) {
        TDATFile1000 file;
        // A file that fails to open adds no entries but still counts toward the progress.
        if (file.Open(DataFolderFile(names[i]), false, false)) {
            // A one-run file keeps its plain name. A two-run file gives "x.dat (Run 1)" and "x.dat
            // (Run 2)", which SplitRunName turns back into "x.dat" with run index 0 or 1.
            const bool severalRuns = file.Runs.size() >= 2;
            for (std::size_t run = 0; run < file.Runs.size(); ++run) {
                const QString name =
                    severalRuns ? names[i] + QStringLiteral(" (Run %1)").arg(run + 1) : names[i];
                Entries.push_back({name, file.Runs[run].Start, file.Runs[run].End, static_cast<int>(run)});
            }
        }
        // The loop only runs when names is not empty, so there is no division by zero. Three files
        // give 33, 66 and 100.
        ProgressBar1->setValue(static_cast<int>((i + 1) * 100 / names.size()));
    }
}

QString TFormCalendar::DataFolderFile(const QString& name) const
{
    // Names from the list always resolve against the folder scanned in this showing.
    return platform::includeTrailingSlash(folder_) + name;
}

void TFormCalendar::BuildMonths()
{
    Months.clear();
    if (Entries.empty())
        return;
    // first becomes the earliest start and last the latest end over all entries.
    platform::DayTime first = Entries.front().Start;
    platform::DayTime last = Entries.front().End;
    for (const DATFileStruct& entry : Entries) {
        first = std::min(first, entry.Start);
        last = std::max(last, entry.End);
    }
    const platform::DayTimeParts from = platform::decodeDateTime(first);
    const platform::DayTimeParts to = platform::decodeDateTime(last);
    // Months counted as year*12+month. From month 11 of one year to month 2 of the next: (12+2) -
    // 11 + 1 = 4 grids.
    const int monthCount = (to.year * 12 + to.month) - (from.year * 12 + from.month) + 1;
    for (int j = 0; j < monthCount; ++j) {
        // The month j steps on from the first. With from.month 11 and j 2: month (11+2-1)%12+1 =
        // 1, year from.year + (12/12) = from.year + 1.
        const int month = (from.month + j - 1) % 12 + 1;
        const int year = from.year + (from.month + j - 1) / 12;
        auto grid = std::make_unique<TMonthGrid>(this, year, month);
        grid->MarkEntries(Entries);
        grid->FillDays();
        grid->Label->show();
        Months.push_back(std::move(grid));
    }
    // Laid out only once all grids exist. The scroll goes to the bottom, where the latest months
    // sit.
    MonthsPerRow = ComputeMonthsPerRow();
    LayOutMonths();
    ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->maximum());
}

// As many months as the scroll box shows side by side beside its vertical scroll bar, so that none is cut
// whatever width the side panel takes for the details it shows.
int TFormCalendar::ComputeMonthsPerRow() const
{
    const int room = ScrollBox1->width() - 2 * ScrollBox1->frameWidth()
                   - ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox1) - MonthGap;
    // n months need n times (GridWidth + MonthGap) after the leading gap; a box narrower than one
    // grid still gets one per row.
    return std::max(1, room / (TMonthGrid::GridWidth + MonthGap));
}

void TFormCalendar::LayOutMonths()
{
    int bottom = 0;
    for (std::size_t j = 0; j < Months.size(); ++j) {
        TMonthGrid& month = *Months[j];
        const int labelHeight = month.Label->height();
        // Month j goes to column j % MonthsPerRow and row j / MonthsPerRow. With 3 per row, the
        // fifth month (j 4) is in column 1 of row 1.
        const int left = static_cast<int>(j % MonthsPerRow) * (TMonthGrid::GridWidth + MonthGap) + MonthGap;
        // Each row takes a label, a grid and 9 pixels. The label sits 2 pixels above its grid.
        const int top = static_cast<int>(j / MonthsPerRow) * (labelHeight + TMonthGrid::GridHeight + 9) +
                        labelHeight + 9;
        month.Grid->move(left, top);
        month.Label->move(left, top - labelHeight - 2);
        bottom = std::max(bottom, top + TMonthGrid::GridHeight);
    }
    // The area ends below the lowest grid, so the scroll box scrolls exactly as far as the months
    // go.
    monthArea_->resize(MonthsPerRow * (TMonthGrid::GridWidth + MonthGap) + MonthGap, bottom + MonthGap);
}

void TFormCalendar::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Keeps the progress panel over the whole viewport as the dialog changes size.
    PanelProgress->setGeometry(ScrollBox1->viewport()->rect());
}

bool TFormCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox1 && event->type() == QEvent::Resize)
        ReflowMonths();
    // Passed on, so the scroll box still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

// The months laid out anew when the scroll box shows a different number of them side by side, the same part
// of the year kept in view.
void TFormCalendar::ReflowMonths()
{
    // Also skipped before the months exist, so resizes during setup or the scan do nothing.
    if (Months.empty() || ComputeMonthsPerRow() == MonthsPerRow)
        return;
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // The scroll position is kept as a fraction of its range: value 300 of a maximum of 600
    // becomes half of the new maximum.
    const int oldRange = bar->maximum();
    const int oldPosition = bar->value();
    bar->setValue(0);
    MonthsPerRow = ComputeMonthsPerRow();
    LayOutMonths();
    // A range of 0 means nothing was scrollable, and skipping it avoids dividing by zero. The
    // qint64 product cannot overflow int.
    if (oldRange > 0)
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * oldPosition / oldRange));
}

void TFormCalendar::ClearSelections()
{
    // Only grids that hold a selection are cleared.
    for (const auto& month : Months)
        if (month->HasSelection())
            month->ClearSelection();
}

void TFormCalendar::MonthMouseDown(TMonthGrid* month, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Without Shift, a press starts a fresh selection. With Shift, the other months keep theirs,
    // so days can be selected across months.
    if (!(event->modifiers() & Qt::ShiftModifier))
        ClearSelections();
    int col = 0;
    int row = 0;
    TMonthGrid::CellAt(event, col, row);
    // The pressed cell anchors this month's selection; the release sets its other end.
    month->SetAnchor(col, row);
}

void TFormCalendar::MonthMouseUp(TMonthGrid* month, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    int col = 0;
    int row = 0;
    TMonthGrid::CellAt(event, col, row);
    month->SetDrag(col, row);
    // The period and list are worked out on release only, not while dragging.
    SelectionChanged();
}

void TFormCalendar::SelectionChanged()
{
    // Rebuilt from every grid each time, so earlier ends never linger.
    SelStart = 0;
    SelEnd = 0;
    ListBoxDATs->clear();
    for (const auto& month : Months)
        for (int row = 0; row < TMonthGrid::Size; ++row)
            for (int col = 0; col < TMonthGrid::Size; ++col) {
                if (!month->Selected[row][col])
                    continue;
                // The max with 1 maps any DayAt below 1 to the month's first day; day n is
                // FirstDay plus n - 1.
                const platform::DayTime day = month->FirstDay() + std::max(month->DayAt(col, row), 1) - 1;
                // SelStart is the first selected cell met, with months taken in order and cells
                // row by row.
                if (SelStart == 0)
                    SelStart = day;
                // SelEnd is one day past the latest selected day, so whole days are covered:
                // selecting days 3 to 5 gives a start at day 3 and an end at day 6.
                if (day + 1 > SelEnd)
                    SelEnd = day + 1;
            }
    for (const DATFileStruct& entry : Entries) {
        // Listed when the entry has data within the first selected day and within the last one. A
        // run from day 2 noon to day 4 noon with days 3 to 5 selected passes the first test but
        // fails the second (day 5 is not before day 4 noon).
        const bool dataOnFirstDay = SelStart + 1 > entry.Start && SelStart < entry.End;
        const bool dataOnLastDay = SelEnd > entry.Start && SelEnd - 1 < entry.End;
        // Each name is added once, even if several entries share it.
        if (dataOnFirstDay && dataOnLastDay && ListBoxDATs->findItems(entry.Name, Qt::MatchExactly).isEmpty()) {
            ListBoxDATs->addItem(entry.Name);
            ListBoxDATs->item(ListBoxDATs->count() - 1)->setToolTip(entry.Name);
        }
    }
    if (ListBoxDATs->count() == 0) {
        ClearFileInfo();
        return;
    }
    // The first entry is selected and shown, so Use works without a click.
    ListBoxDATs->setCurrentRow(0);
    ShowFileInfo(ListBoxDATs->item(0)->text());
}

void TFormCalendar::ListBoxDATsClick()
{
    if (ListBoxDATs->currentItem())
        ShowFileInfo(ListBoxDATs->currentItem()->text());
}

// The suffix is the one at the end: the file's own name may hold " (Run " too.
int TFormCalendar::SplitRunName(QString& name)
{
    // The \z anchor makes only a suffix at the very end count: "a (Run 2).dat (Run 3)" gives "a
    // (Run 2).dat" and 2.
    static const QRegularExpression RunSuffix(QStringLiteral(" \\(Run ([0-9]+)\\)\\z"));
    const QRegularExpressionMatch suffix = RunSuffix.match(name);
    if (!suffix.hasMatch())
        return 0;
    name.truncate(suffix.capturedStart());
    // "(Run 0)" gives -1, which ShowFileInfo rejects as out of range.
    return suffix.captured(1).toInt() - 1;
}

void TFormCalendar::ShowFileInfo(const QString& entryName)
{
    QString fileName = entryName;
    const int run = SplitRunName(fileName);
    TDATFile1000 file;
    // The file is loaded again for its details. A failed load, or a run index outside the file's
    // runs, clears the box.
    if (!file.Open(DataFolderFile(fileName), false) || run < 0 || run >= static_cast<int>(file.Runs.size())) {
        ClearFileInfo();
        return;
    }
    const DATRunStruct& r = file.Runs[run];
    // The full entry name is kept for Use, whatever the title shows.
    shownEntry_ = entryName;
    SetInfoTitle(entryName);
    LabelStart->setText(platform::dateTimeToString(r.Start));
    LabelStop->setText(platform::dateTimeToString(r.End));
    LabelInterval->setText(platform::timeToString(r.LogInterval));
    LabelLogMode->setText(LogModeName(file.LogMode));
    LabelTrigger->setText(TriggerName(file.Trigger));
    LabelChans->setText(QString::number(file.ChannelsLogged));
    LabelReadings->setText(QString::number(r.ReadingsPerChannel));
    LabelSize->setText(QString::number(file.FileSize));
    LabelSN->setText(QString::number(file.SerialSequence));
}

// The entry's name as the info box's title, shortened in its middle where the whole name would widen the side
// panel: the panel keeps its width, and the months theirs.
void TFormCalendar::SetInfoTitle(const QString& entryName)
{
    // Cleared first, so panelWidth is the panel's width with no title at all.
    GroupBoxInfo->setTitle({});
    GroupBoxInfo->setToolTip(entryName);
    const int panelWidth = sidePanel_->sizeHint().width();
    const auto keepsPanelWidth = [&](const QString& title) {
        GroupBoxInfo->setTitle(title);
        return sidePanel_->sizeHint().width() <= panelWidth;
    };
    if (keepsPanelWidth(entryName))
        return;
    const QFontMetrics metrics(GroupBoxInfo->font());
    // A binary search over pixel widths for the widest middle-elided title that keeps the panel's
    // width. tooWide starts at the full text width, already known not to fit.
    int fits = 0;
    int tooWide = metrics.horizontalAdvance(entryName);
    while (tooWide - fits > 1) {
        const int width = (fits + tooWide) / 2;
        (keepsPanelWidth(metrics.elidedText(entryName, Qt::ElideMiddle, width)) ? fits : tooWide) = width;
    }
    GroupBoxInfo->setTitle(metrics.elidedText(entryName, Qt::ElideMiddle, fits));
}

void TFormCalendar::ClearFileInfo()
{
    // An empty shownEntry_ makes Use do nothing.
    shownEntry_.clear();
    GroupBoxInfo->setTitle({});
    GroupBoxInfo->setToolTip({});
    for (QLabel* label : {LabelStart, LabelStop, LabelInterval, LabelLogMode, LabelTrigger, LabelChans,
                          LabelReadings, LabelSize, LabelSN})
        label->clear();
}

void TFormCalendar::ButtonUseClick()
{
    QString name = shownEntry_;
    if (ListBoxDATs->count() == 0 || name.isEmpty())
        return; // nothing shown to use
    // The run suffix is stripped so the path names the file itself. The period is the selected
    // days, not the run's bounds.
    resultRun_ = SplitRunName(name);
    resultPath_ = DataFolderFile(name);
    resultStart_ = SelStart;
    resultEnd_ = SelEnd;
    accept();
}

void TFormCalendar::ButtonBrowseClick()
{
    platform::ui::DialogRequest request;
    request.kind = platform::ui::DialogRequest::OpenFile;
    request.title = QStringLiteral("Choose DAT File");
    request.folder = DataFilePath();
    request.filter = QStringLiteral("1000 Series Marlot DAT File (*.DAT *.dat)");
    request.defaultSuffix = QStringLiteral("dat");
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    if (!answer.accepted || answer.path.isEmpty())
        return;
    resultPath_ = answer.path;
    // Stored before loading, so it holds even when the load fails and the dialog stays open.
    if (FormMain)
        FormMain->UseCalendar = !CheckBoxDontUseCal->isChecked();
    TDATFile1000 file;
    // On failure resultPath_ stays set but the ends stay 0, so closing now still makes Choose
    // return false.
    if (!file.Open(resultPath_, true) || file.Runs.empty())
        return; // the loader has shown why
    // A browsed file uses the whole span of its first run, with run index 0.
    resultStart_ = file.Runs.front().Start;
    resultEnd_ = file.Runs.front().End;
    resultRun_ = 0;
    accept();
}

void TFormCalendar::done(int result)
{
    // accept, reject and closing the window all end here, so the place is saved and the state
    // dropped on every close.
    FormClose();
    QDialog::done(result);
}

void TFormCalendar::FormClose()
{
    WriteFormPositions(this, QString::fromLatin1(PositionsPrefix));
    // Dropping the grids and entries and clearing Scanned makes the next Choose scan the folder
    // anew.
    Months.clear();
    Entries.clear();
    Scanned = false;
}
