/*
 * Shows one DAT file in a window of tabbed grids: header facts, channels, runs, readings,
 * statistics, and a Special page that stays hidden unless the file's SpecialCode is 2 or 3.
 * ShowSummary opens the file, makes one time-window slot per run and calls BuildSummary, which
 * fills every model except the readings. The readings grid is filled by a FillDataGrid worker only
 * when its tab is chosen, and FillThread links page change, cancel, termination, close and the
 * destructor. Each grid is made from a factory registered in createControls. On close,
 * writeRunTexts writes the editable run texts back to the file, and storedRunTexts_ tells an edit
 * from none.
 */
#include "TFormDATView.h"

#include "kestrum/core/forms/FormPositions.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DataGridModel.h"
#include "kestrum/data/FillDataGrid.h"
#include "kestrum/data/RunStatistics.h"
#include "kestrum/data/CoefficientsAndMkt.h"
#include "kestrum/data/SummaryPages.h"
#include "platform/FloatText.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/CellGridModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalInFront.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using platform::ui::CellGrid;
using platform::ui::CellGridModel;

// Starts as null, and nothing in this file assigns it.
TFormDATView* FormDATView = nullptr;

namespace {

// Key prefix under which ReadFormPositions and WriteFormPositions keep this window's place.
const QString PositionsPrefix = QStringLiteral("DATSummary");
// Opened read-only by chooseFile, only to find the folder the file dialog starts in.
const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

// Ids of translated texts, looked up with langText.
constexpr int SummaryText = 167;
constexpr int ChannelsText = 149;
constexpr int RunsText = 411;
constexpr int DataText = 150;
constexpr int StatisticsText = 163;
constexpr int PrintText = 958;
constexpr int CopyText = 912;
constexpr int CancelFillText = 491;

// Extra width passed to the column sizing calls; the Special page uses the wider margin.
constexpr int SizingMargin = 2;
constexpr int SpecialSizingMargin = 5;
// gridRunTexts cuts each run text to this length, so writing and comparing both use the cut text.
constexpr int MaxRunTextLength = 40;
// The only editable column of the Runs grid; row 0 holds its headings.
constexpr int RunTextColumn = 3;
// writeHeadings forces the Channels model to this column count before it sets the headings.
constexpr int ChannelColumns = 9;
constexpr int StatisticsRows = 13;

// The grid takes the texts' size and cells.
void assign(CellGridModel& model, const CellTexts& texts)
{
    // The size is set before the cells so that every setCell lands inside the model, and rows or
    // columns left from an earlier file are dropped.
    model.setColumnCount(texts.columns);
    model.setRowCount(texts.rows);
    for (int row = 0; row < texts.rows; ++row)
        for (int column = 0; column < texts.columns; ++column)
            model.setCell(column, row, texts.at(column, row));
}

// Makes a grid with one fixed column and no editing on the given page. If the page already has a
// layout, the grid is appended to it, so on the Special page it sits under PanelSpecial.
CellGrid* makeGrid(QWidget* page, QAbstractItemModel* model, int fixedRows, int fixedColumnWidth)
{
    auto* grid = new CellGrid(page);
    grid->setModel(model);
    grid->setFixedRows(fixedRows);
    grid->setFixedColumnWidth(fixedColumnWidth);
    grid->setFixedColumns(1);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

// Selected cells look like any other cell.
CellGrid* hideSelection(CellGrid* grid)
{
    // Highlight takes the base colour and highlighted text takes the text colour, so a selection
    // is not drawn.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    grid->setPalette(palette);
    return grid;
}

QWidget* addPage(QTabWidget* pages, int textId)
{
    auto* page = new QWidget(pages);
    pages->addTab(page, langText(textId));
    return page;
}

} // namespace

// DatFile exists from the start but holds no file until ShowSummary opens one; the headings go in
// before any file is read.
TFormDATView::TFormDATView(QWidget* owner)
    : QWidget(owner, Qt::Window)
    , DatFile(std::make_unique<TDATFile1000>())
{
    createControls();
    writeHeadings();
    setWindowTitle(langText(SummaryText));
    setMinimumSize(465, 300);
}

// DataCells is a child of this window and is freed only after this body has run, so a fill that
// reads it has to be stopped here first.
TFormDATView::~TFormDATView() { stopOwnFill(); }

void TFormDATView::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelToolbar = new QWidget(this);
    PanelToolbar->setFixedHeight(31);
    auto* toolbar = new QHBoxLayout(PanelToolbar);
    toolbar->setContentsMargins(2, 2, 2, 2);
    SpeedButtonPrintGraph = new QToolButton(PanelToolbar);
    SpeedButtonPrintGraph->setText(langText(PrintText));
    SpeedButtonPrintGraph->setToolTip(QStringLiteral("Print"));
    SpeedButtonCopy = new QToolButton(PanelToolbar);
    SpeedButtonCopy->setText(langText(CopyText));
    SpeedButtonCopy->setToolTip(QStringLiteral("Copy to clipboard"));
    ButtonCancel = new QPushButton(langText(CancelFillText), PanelToolbar);
    ButtonCancel->setEnabled(false);
    toolbar->addWidget(SpeedButtonPrintGraph);
    toolbar->addWidget(SpeedButtonCopy);
    toolbar->addWidget(ButtonCancel);
    toolbar->addStretch();
    layout->addWidget(PanelToolbar);

    // Tabs are added in this order, so the data page lands at index 3. PageControl1Change relies
    // on DataPageIndex matching that index.
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);
    TabSheetSummary = addPage(PageControl1, SummaryText);
    TabSheetChannels = addPage(PageControl1, ChannelsText);
    TabSheetRuns = addPage(PageControl1, RunsText);
    TabSheetData = addPage(PageControl1, DataText);
    TabSheetStats = addPage(PageControl1, StatisticsText);
    // Added without a title and hidden; BuildSummary shows it and gives it a title only for
    // SpecialCode 2 or 3.
    TabSheetSpecial = new QWidget(PageControl1);
    PageControl1->addTab(TabSheetSpecial, QString());
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetSpecial), false);

    // Sizes are given as columns, then rows, which matches the order assign uses when it resizes.
    SummaryCells = new CellGridModel(2, 8, this);
    ChannelCells = new CellGridModel(ChannelColumns, 2, this);
    RunCells = new CellGridModel(6, 2, this);
    DataCells = new DataGridModel(this);
    StatsCells = new CellGridModel(2, StatisticsRows, this);
    SpecialCells = new CellGridModel(2, 4, this);

    // Each factory reads the tab pages and models made above, so it must be registered after them.
    GridSummary.makeWhenNeeded(this, [this] {
        return hideSelection(makeGrid(TabSheetSummary, SummaryCells, 1, CellGrid::DefaultColumnWidth));
    });
    GridChannels.makeWhenNeeded(this, [this] {
        return hideSelection(makeGrid(TabSheetChannels, ChannelCells, 1, CellGrid::DefaultColumnWidth));
    });
    // Of these grids, only the Runs grid and the Special grid can enter editing. Which Runs cells
    // may be edited is narrowed by setEditableCells below.
    GridRuns.makeWhenNeeded(this, [this] {
        CellGrid* grid = hideSelection(makeGrid(TabSheetRuns, RunCells, 1, CellGrid::DefaultColumnWidth));
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
        return grid;
    });
    // The readings grid keeps its selection colours, shows DataGridModel::HeadingRows fixed rows
    // and uses a 120-pixel fixed column.
    GridData.makeWhenNeeded(this, [this] {
        CellGrid* grid = makeGrid(TabSheetData, DataCells, DataGridModel::HeadingRows, 120);
        grid->horizontalHeader()->setSectionsMovable(true);
        return grid;
    });
    GridStats.makeWhenNeeded(this, [this] {
        CellGrid* grid = hideSelection(makeGrid(TabSheetStats, StatsCells, 2, CellGrid::DefaultColumnWidth));
        grid->horizontalHeader()->setSectionsMovable(true);
        return grid;
    });
    PanelSpecial = new QWidget(TabSheetSpecial);
    PanelSpecial->setFixedHeight(33);
    // The layout made here is the one makeGrid later reuses for GridSpecial, which places the grid
    // below the button panel.
    auto* specialLayout = new QVBoxLayout(TabSheetSpecial);
    specialLayout->addWidget(PanelSpecial);
    ButtonCalcTk = new QPushButton(QStringLiteral("Calculate MKT Values"), PanelSpecial);
    (new QHBoxLayout(PanelSpecial))->addWidget(ButtonCalcTk);
    // Hidden until PrepareMktPage shows it; ShowCoefficients hides it again.
    PanelSpecial->hide();
    GridSpecial.makeWhenNeeded(this, [this] { return hideSelection(makeGrid(TabSheetSpecial, SpecialCells, 1, 64)); });

    // Row 0 holds headings, so only the run texts below it can be edited.
    RunCells->setEditableCells([](int column, int row) { return column == RunTextColumn && row >= 1; });

    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormDATView::PageControl1Change);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormDATView::ButtonCancelClick);
    connect(SpeedButtonPrintGraph, &QToolButton::clicked, this, &TFormDATView::SpeedButtonPrintGraphClick);
    connect(SpeedButtonCopy, &QToolButton::clicked, this, &TFormDATView::SpeedButtonCopyClick);
    connect(ButtonCalcTk, &QPushButton::clicked, this, &TFormDATView::ButtonCalcTkClick);
}

void TFormDATView::writeHeadings()
{
    // The statistics headings replace the whole model. For runs and channels only row 0 is
    // written, and the later assign calls in BuildSummary replace those models in full.
    assign(*StatsCells, statisticsHeadings());
    const CellTexts runs = runHeadings();
    for (int column = 0; column < runs.columns; ++column)
        RunCells->setCell(column, 0, runs.at(column, 0));
    const CellTexts channels = channelHeadings();
    ChannelCells->setColumnCount(ChannelColumns);
    for (int column = 0; column < channels.columns; ++column)
        ChannelCells->setCell(column, 0, channels.at(column, 0));
}

void TFormDATView::ShowSummary(const QString& fileName, const SummaryThresholds* thresholdSeries,
                               const SummaryChannelColours* chanSettings, int runIndex, QProgressBar* progressBar,
                               platform::DayTime windowEnd, platform::DayTime windowStart)
{
    // The stored place is read again on every call, not only when the window is made.
    ReadFormPositions(this, PositionsPrefix);
    ProgressBar = progressBar;
    ChanSettings = chanSettings;
    // "none" opens the file dialog; if the user cancels, the path is empty and the window keeps
    // what it showed before.
    const QString path = fileName == QLatin1String("none") ? chooseFile() : fileName;
    if (path.isEmpty())
        return;
    setWindowTitle(langText(SummaryText) + QStringLiteral(": ") + path);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The fill reads the model, so it ends before the model is loaded again.
    stopOwnFill();
    // The readings are cleared even when the file then fails to open. In that case FileName and
    // the other pages keep the previous file.
    DataCells->clear();
    if (DatFile->Open(path, true)) {
        FileName = path;
        RunIndex = runIndex;
        // Every slot starts at 0, and BuildSummary fills only the slot of the run shown. These
        // vectors are the window that PageControl1Change hands to the fill.
        WindowStart.assign(DatFile->Runs.size(), 0);
        WindowEnd.assign(DatFile->Runs.size(), 0);
        DataCells->setChannelColours(ChanSettings);
        ThresholdSeries = thresholdSeries;
        // The Summary tab is index 0, not DataPageIndex, so switching to it here never starts a
        // fill.
        PageControl1->setCurrentWidget(TabSheetSummary);
        PageControl1->setEnabled(true);
        BuildSummary(windowStart, windowEnd);
        // Lets the window repaint with the new contents before it is raised.
        QCoreApplication::processEvents();
        platform::ui::bringForward(*this);
    }
    QGuiApplication::restoreOverrideCursor();
}

QString TFormDATView::chooseFile()
{
    platform::Registry registry;
    // If the key cannot be opened, the folder is empty and the dialog picks its own start.
    const QString folder = registry.openKeyReadOnly(SettingsKey) ? registry.readString("DataFilePath") : QString();
    platform::ui::DialogRequest request;
    request.kind = platform::ui::DialogRequest::OpenFile;
    request.title = QStringLiteral("Select DAT file to examine");
    request.folder = folder;
    request.filter = QStringLiteral("1000 Series Marlot DAT File (*.DAT *.dat)");
    request.defaultSuffix = QStringLiteral("dat");
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    // Empty when the dialog is cancelled.
    return answer.accepted ? answer.path : QString();
}

// A negative RunIndex, or one past the file's runs, turns off statistics, the readings fill and
// the MKT calculation.
bool TFormDATView::hasRun() const { return RunIndex >= 0 && size_t(RunIndex) < DatFile->Runs.size(); }

void TFormDATView::BuildSummary(platform::DayTime windowStart, platform::DayTime windowEnd)
{
    // Statistics need a valid run. Otherwise StatsCells keeps whatever it held before.
    if (hasRun()) {
        // The requested bounds go through statisticsWindow and the result is kept for this run, so
        // the readings fill later uses the same window as the statistics.
        const StatisticsWindow window = statisticsWindow(DatFile->Runs[size_t(RunIndex)], windowStart, windowEnd);
        WindowStart[size_t(RunIndex)] = window.start;
        WindowEnd[size_t(RunIndex)] = window.end;
        std::vector<ThresholdLine> thresholds;
        // ThresholdSeries may be null, which gives no threshold lines; otherwise it is read afresh
        // on each build.
        for (int j = 0; ThresholdSeries && j < ThresholdSeries->count(); ++j)
            thresholds.push_back({ThresholdSeries->name(j), ThresholdSeries->level(j)});
        assign(*StatsCells, runStatistics(*DatFile, RunIndex, window, thresholds, [this](int percent) { showProgress(percent); }));
    }
    assign(*SummaryCells, summaryFacts(*DatFile));
    assign(*ChannelCells, channelRows(*DatFile));
    assign(*RunCells, runRows(*DatFile));
    // Taken from the texts just loaded, so it reflects what the file holds. writeRunTexts compares
    // against it to spot an edit.
    storedRunTexts_ = gridRunTexts();

    // Hidden first, so a file without a special page does not keep the previous file's page.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetSpecial), false);
    if (DatFile->SpecialCode == 2 || DatFile->SpecialCode == 3) {
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheetSpecial), true);
        if (DatFile->SpecialCode == 2)
            ShowCoefficients();
        else
            PrepareMktPage();
    }
    // Using the grids here makes them if they are not made yet, so sizing works on a built grid.
    for (CellGrid* grid : {GridStats, GridChannels, GridRuns})
        grid->sizeColumnsToContents(SizingMargin, false);
    for (CellGrid* grid : {GridSummary, GridStats, GridChannels, GridRuns})
        grid->widenFixedColumnsToContents(SizingMargin);
    // The bar goes back to 0 once the statistics are done.
    showProgress(0);
}

void TFormDATView::ShowCoefficients()
{
    // Undoes whatever PrepareMktPage set up for an earlier file: the panel, the editable cells,
    // the edit triggers and the result footer.
    PanelSpecial->hide();
    SpecialCells->setEditableCells({});
    GridSpecial->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSpecial->setFooterRows(0);
    assign(*SpecialCells, coefficientPage(*DatFile));
    PageControl1->setTabText(PageControl1->indexOf(TabSheetSpecial), QStringLiteral("Brenlow"));
    GridSpecial->sizeColumnsToContents(SpecialSizingMargin, true);
}

void TFormDATView::PrepareMktPage()
{
    PanelSpecial->show();
    GridSpecial->setFooterRows(0);
    // Rows 1 to 3 of column 1 hold the three constants, which are the only editable cells.
    SpecialCells->setEditableCells([](int column, int row) { return column == 1 && row >= 1 && row <= 3; });
    GridSpecial->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    // assign replaces the whole model, which also drops result rows from an earlier calculation.
    assign(*SpecialCells, mktConstantsPage(readMktConstants()));
    PageControl1->setTabText(PageControl1->indexOf(TabSheetSpecial), QStringLiteral("Pharmaceutical"));
    GridSpecial->sizeColumnsToContents(SpecialSizingMargin, true);
}

void TFormDATView::ButtonCalcTkClick()
{
    // Each of the three constants must be filled in before anything is calculated.
    if (SpecialCells->cell(1, 1).isEmpty() || SpecialCells->cell(1, 2).isEmpty() || SpecialCells->cell(1, 3).isEmpty())
        return;
    CalculateMkt();
}

void TFormDATView::CalculateMkt()
{
    // Cuts back to the heading and constant rows, so earlier results are gone even if this
    // calculation stops early.
    SpecialCells->setRowCount(4);
    GridSpecial->setFooterRows(0);
    double dH = 0;
    double R = 0;
    for (auto [row, value] : {std::pair{1, &dH}, std::pair{2, &R}}) {
        const QString text = SpecialCells->cell(1, row);
        // The first constant that is not a number shows an error and ends the calculation.
        if (!platform::tryStrToFloat(text, *value)) {
            platform::ui::Application::showException(platform::notAFloatText(text));
            return;
        }
    }
    bool whole = false;
    // Text that is not a whole number gives m = 0, which makes the check below stop silently.
    int m = SpecialCells->cell(1, 3).trimmed().toInt(&whole);
    if (!whole)
        m = 0;
    if (m == 0 || dH == 0 || R == 0 || !hasRun())
        return;
    // The constants are stored before the calculation runs; the text passed here goes to the user
    // if they cannot be stored.
    settingswrite::storeOrAsk([&] { writeMktConstants(dH, R, m); },
                              QStringLiteral("The constants apply until Kestrum ends."));
    const std::vector<MktResult> results = meanKineticTemperatures(*DatFile, RunIndex, dH, R, m);
    // Results follow the constants from row 4 on. For example, three results fill rows 4 to 6,
    // giving 7 rows and 3 footer rows.
    for (size_t c = 0; c < results.size(); ++c) {
        const int row = 4 + int(c);
        SpecialCells->setRowCount(row + 1);
        GridSpecial->setFooterRows(int(c) + 1);
        SpecialCells->setCell(0, row, mktRowHeading(results[c].channel));
        SpecialCells->setCell(1, row, mktText(results[c].tk));
    }
    GridSpecial->sizeColumnsToContents(SpecialSizingMargin, true);
}

void TFormDATView::PageControl1Change(int index)
{
    // A fill starts only when the data tab is chosen, no fill is running, the readings are not
    // already complete and the run is valid.
    if (index != DataPageIndex || FillThread || DataCells->lastCellFilled() || !hasRun())
        return;
    ButtonCancel->setEnabled(true);
    ButtonCancel->setFocus();
    DataCells->prepare(DatFile.get(), RunIndex);
    // These callbacks let the worker show progress, size columns and report its end through this
    // window.
    FillDataGrid::MainThreadSteps steps;
    steps.showProgress = [this](int percent) { showProgress(percent); };
    steps.sizeColumns = [this](int rows) { GridData->sizeColumnsToContents(SizingMargin, true, rows); };
    steps.terminated = [this] { FillTerminated(); };
    // The worker reads this run's window as BuildSummary stored it. FillThread stays set until
    // FillTerminated clears it.
    FillThread = new FillDataGrid(std::move(steps), DataCells, DatFile.get(), RunIndex,
                                  WindowStart[size_t(RunIndex)], WindowEnd[size_t(RunIndex)]);
    FillThread->start();
}

void TFormDATView::ButtonCancelClick()
{
    // Only asks the worker to stop. FillThread keeps its value until FillTerminated runs.
    if (FillThread)
        FillThread->requestInterruption();
    showProgress(0);
    ButtonCancel->setEnabled(false);
}

void TFormDATView::FillTerminated()
{
    // The button is only touched while the window is shown.
    if (isVisible())
        ButtonCancel->setEnabled(false);
    // Clearing it allows a new fill the next time the data tab is chosen, as long as the readings
    // are still incomplete.
    FillThread = nullptr;
}

// A running fill counts as this window's only when it writes into this window's DataCells.
bool TFormDATView::ownsRunningFill() const { return FillThread && FillThread->grid() == DataCells; }

void TFormDATView::stopOwnFill()
{
    if (!ownsRunningFill())
        return;
    // stopAndDelete gets a copy of the pointer, and FillThread is cleared only afterwards.
    FillDataGrid* fill = FillThread;
    FillDataGrid::stopAndDelete(fill);
    FillThread = nullptr;
}

void TFormDATView::showProgress(int percent)
{
    // The bar is optional; it stays null until ShowSummary supplies one.
    if (ProgressBar)
        ProgressBar->setValue(percent);
}

CellGrid* TFormDATView::activeGrid() const
{
    QWidget* page = PageControl1->currentWidget();
    // A grid belongs to the page it was made on, so its parent widget tells which grid is on the
    // current tab. If none matches, the result is null.
    for (CellGrid* grid : {GridSummary, GridChannels, GridRuns, GridData, GridStats, GridSpecial})
        if (grid->parentWidget() == page)
            return grid;
    return nullptr;
}

void TFormDATView::SpeedButtonPrintGraphClick()
{
    std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum"));
    CellGrid* grid = activeGrid();
    // Nothing prints if no printer was chosen or the current page has no grid.
    if (!printer || !grid)
        return;
    platform::ui::GridPrintOptions options;
    options.pageNumberFormat = QStringLiteral("Page: %1");
    options.borders = true;
    // Only a statistics printout carries the current date.
    if (grid == GridStats)
        options.dateLine = platform::dateToString(platform::now());
    grid->print(*printer, options);
}

void TFormDATView::SpeedButtonCopyClick()
{
    if (CellGrid* grid = activeGrid())
        grid->copyToClipboard();
}

void TFormDATView::closeEvent(QCloseEvent* event)
{
    // When the user chooses to keep the window open, the close is refused before the position is
    // saved or the fill is told to stop.
    if (!writeRunTexts()) {
        event->ignore();
        return;
    }
    WriteFormPositions(this, PositionsPrefix, StoredPlace::PlaceOnly);
    // The fill is asked to stop but not waited for.
    if (FillThread) {
        FillThread->requestInterruption();
        showProgress(0);
    }
    QWidget::closeEvent(event);
}

QStringList TFormDATView::gridRunTexts() const
{
    QStringList texts;
    // Row 0 is skipped because it holds headings. A 50-character text, for example, is kept as its
    // first 40 characters.
    for (int row = 1; row < RunCells->rowCount(); ++row)
        texts.append(RunCells->cell(RunTextColumn, row).left(MaxRunTextLength));
    return texts;
}

// Every close writes the texts of the Runs grid back, edited or not. Edited texts that cannot be written are
// not lost without a word: the user keeps the window open to try again (false), or gives the edit up. When
// nobody can answer, or the system asks for the end while the question shows, the close goes on: the texts are
// tried once more, since nobody will try again, and a failure is told where the user looks.
bool TFormDATView::writeRunTexts()
{
    // No file was ever opened, so there is nothing to write.
    if (FileName.isEmpty())
        return true;
    const QStringList texts = gridRunTexts();
    QString failure;
    // The close goes ahead when the write succeeds, when it fails but nothing was edited, or when
    // there is no message box to ask with.
    if (storeRunTexts(texts, failure) || texts == storedRunTexts_ || !MsgBox)
        return true;
    if (MsgBox->nobodyAnswers()) {
        tellUnwrittenRunTexts(failure);
        return true;
    }
    const QString question = unwrittenRunTextsText(failure)
                             + QStringLiteral("\n\nDo you want to keep the Summary open to try again? No closes it "
                                              "and the edited run texts are lost.");
    const int answer = MsgBox->ShowAlways(question, MsgBoxStyle::MB_ICONWARNING | MsgBoxStyle::MB_YESNO);
    // The question was answered without the user, so the texts get one more try.
    if (MsgBox->nobodyAnswers()) {
        if (!storeRunTexts(texts, failure))
            tellUnwrittenRunTexts(failure);
        return true;
    }
    // Yes keeps the window open with the edits in place.
    if (answer == MsgBoxStyle::IDYES)
        return false;
    // No puts the stored texts back into the grid, so the dropped edit does not remain on screen.
    for (int run = 0; run < storedRunTexts_.size(); ++run)
        RunCells->setCell(RunTextColumn, run + 1, storedRunTexts_[run]);
    return true;
}

bool TFormDATView::storeRunTexts(const QStringList& texts, QString& failure)
{
    // A separate writer is used, so DatFile and the file it holds open are not disturbed.
    TDATFile1000 writer;
    if (!writer.WriteRunTexts(FileName, texts)) {
        failure = writer.FailureText();
        return false;
    }
    // After a successful write the new texts become the baseline, so a later close sees no edit.
    storedRunTexts_ = texts;
    return true;
}

QString TFormDATView::unwrittenRunTextsText(const QString& failure) const
{
    return QStringLiteral("The run texts could not be written to \"%1\". %2")
        .arg(QDir::toNativeSeparators(FileName), failure);
}

// Shows nothing while nobody answers: the failure goes to standard error, or to the automated contact's log.
void TFormDATView::tellUnwrittenRunTexts(const QString& failure) const
{
    MsgBox->ShowAlways(unwrittenRunTextsText(failure), MsgBoxStyle::MB_ICONWARNING);
}
