/*
 * Shows an exported file either as plain text or split into a grid of columns. OpenExportedFile
 * asks for a file, proposing the export dialog's last destination. ViewFile reads the file as
 * Windows-1252, keeps it both as one text and as lines_, and switches to the text view. The grid
 * button then runs FillGrid, which splits lines_ using the layout found in the first line, fills
 * GridModel and freezes the heading columns. The grid widget itself is built only on first use
 * through GridViewer, and the window's place is saved under PositionsPrefix.
 */
#include "TFormView.h"

#include "ExportGridModel.h"
#include "kestrum/core/forms/FormPositions.h"
#include "TFormExport.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/ExportTextGrid.h"
#include "platform/Cp1252.h"
#include "platform/ui/DeferredIcon.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FrozenColumns.h"
#include "platform/ui/ModalInFront.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TFormView* FormView = nullptr;

namespace {

constexpr const char* PositionsPrefix = "ViewForm";
// Position of Text Files in ViewFilter, counted from 0. It is chosen when exports use long names;
// otherwise the export model number picks the filter entry directly.
constexpr int TextFilesFilterIndex = 5; // from 0: the sixth entry

enum TextId {
    TextCaption = 895,
    TextViewAsText = 893,
    TextViewInGrid = 894,
    TextFillingGrid = 676,
    TextViewFile = 675,
    TextFileViewer = 417,
};

// Entries are separated by ";;" and counted by order. SuperCalc and Dunmere share the pattern
// *.s*.
const QString ViewFilter = QStringLiteral(
    "Exported for Excel (*.x*);;Exported for Lotus (*.l*);;Exported for SuperCalc (*.s*);;"
    "Exported for Dunmere (*.s*);;Custom Export (*.z*);;Text Files (*.txt);;All Files (*)");

// A speed button's picture: the desktop theme's, or the style's own where the theme has none; made when first
// drawn.
QIcon speedButtonIcon(const QWidget* button, const char* themeName, QStyle::StandardPixmap fallback)
{
    // The QPointer clears itself if the button is deleted before the icon is first drawn, and then
    // the application style supplies the fallback.
    return platform::ui::deferredIcon([button = QPointer<const QWidget>(button), themeName, fallback] {
        const QStyle* style = button ? button->style() : QApplication::style();
        return QIcon::fromTheme(QString::fromLatin1(themeName), style->standardIcon(fallback));
    });
}

// Trailing \r is stripped so CRLF and LF files give the same lines, and one empty last piece left
// by a final newline is dropped. For example, "a\r\nb\r\n" gives ["a","b"], and an empty text
// gives no lines.
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TFormView::TFormView(QWidget* parent)
    : QWidget(parent)
{
    // Makes this parented widget a separate top-level window rather than a child drawn inside its
    // parent.
    setWindowFlag(Qt::Window);
    resize(638, 159);
    CreateControls();
    // Runs after resize and CreateControls, so a saved place overrides the default 638 x 159 size.
    ReadFormPositions(this, QString::fromLatin1(PositionsPrefix));
    setWindowTitle(langText(TextCaption));
}

TFormView::~TFormView() { WriteFormPositions(this, QString::fromLatin1(PositionsPrefix)); }

void TFormView::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    toolbar_ = new QWidget(this);
    auto* tools = new QHBoxLayout(toolbar_);
    SpeedButtonText = new QToolButton(toolbar_);
    SpeedButtonText->setText(QStringLiteral("Text"));
    SpeedButtonText->setIcon(speedButtonIcon(SpeedButtonText, "text-x-generic", QStyle::SP_FileDialogContentsView));
    SpeedButtonText->setToolTip(langText(TextViewAsText));
    SpeedButtonGrid = new QToolButton(toolbar_);
    SpeedButtonGrid->setText(QStringLiteral("Grid"));
    SpeedButtonGrid->setIcon(speedButtonIcon(SpeedButtonGrid, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView));
    SpeedButtonGrid->setToolTip(langText(TextViewInGrid));
    // A QButtonGroup is exclusive by default, so exactly one of Text and Grid stays checked.
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {SpeedButtonText, SpeedButtonGrid}) {
        button->setCheckable(true);
        group->addButton(button);
        tools->addWidget(button);
    }
    // Matches the initial state: the text view is shown and the grid does not exist yet.
    SpeedButtonText->setChecked(true);
    connect(SpeedButtonText, &QToolButton::clicked, this, &TFormView::SpeedButtonTextClick);
    connect(SpeedButtonGrid, &QToolButton::clicked, this, &TFormView::SpeedButtonGridClick);
    tools->addStretch();
    LabelFilling = new QLabel(langText(TextFillingGrid), toolbar_);
    ProgressBar1 = new QProgressBar(toolbar_);
    ProgressBar1->setRange(0, 100);
    tools->addWidget(LabelFilling);
    tools->addWidget(ProgressBar1);
    LabelFilling->hide();
    ProgressBar1->hide();
    layout->addWidget(toolbar_);

    RichViewer = new QPlainTextEdit(this);
    RichViewer->setReadOnly(true);
    RichViewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(RichViewer, 1);
    GridModel = new ExportGridModel(this);
    // Runs only on first use. The grid is added hidden with stretch 1, so it takes the text view's
    // space whenever it is shown in its place.
    GridViewer.makeWhenNeeded(this, [this, layout] {
        auto* grid = new QTableView(this);
        grid->setModel(GridModel);
        grid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        grid->horizontalHeader()->setSectionsMovable(true);
        grid->verticalHeader()->setDefaultSectionSize(RowHeight);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozenColumns_ = new platform::ui::FrozenColumns(grid);
        grid->hide();
        layout->addWidget(grid, 1);
        return grid;
    });
}

void TFormView::OpenExportedFile()
{
    QString folder;
    QString name;
    // An empty folder part, meaning nothing has been exported yet, falls back to ExportPath.
    SplitPath(FormExport->SaveDialogFileName, &folder, &name);
    platform::ui::DialogRequest request;
    request.kind = platform::ui::DialogRequest::OpenFile;
    request.title = langText(TextViewFile);
    request.filter = ViewFilter;
    request.filterIndex = FormExport->ExportLongNames ? TextFilesFilterIndex : FormExport->ExportModel;
    request.folder = folder.isEmpty() ? FormExport->ExportPath : folder;
    // The proposed name comes from FirstExportedFile rather than the destination typed by the
    // user, because the translation library decides the real file name.
    if (!name.isEmpty())
        SplitPath(FormExport->FirstExportedFile(), nullptr, &request.fileName);
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    // A cancelled dialog or an empty path leaves the window unchanged.
    if (answer.accepted && !answer.path.isEmpty())
        ViewFile(answer.path);
}

bool TFormView::ViewFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message appears only when MsgBox exists. The window is hidden in either case.
        if (MsgBox)
            MsgBox->ShowAlways(path + QStringLiteral(": ") + file.errorString(), MsgBoxStyle::MB_ICONERROR);
        hide();
        return false;
    }
    const QString text = platform::fromCp1252(file.readAll());
    lines_ = splitLines(text);
    // Every new file opens in the text view, so the previous file's grid is never shown for it.
    // The grid is rebuilt only when the Grid button is clicked again.
    GridViewer->hide();
    RichViewer->show();
    RichViewer->setPlainText(text);
    setWindowTitle(langText(TextFileViewer) + QStringLiteral(" - ") + path);
    SpeedButtonText->setChecked(true);
    platform::ui::bringForward(*this);
    return true;
}

void TFormView::SpeedButtonTextClick()
{
    // Clicking the view already shown does nothing. For the grid, this means each switch from text
    // to grid re-splits lines_.
    if (!RichViewer->isHidden())
        return;
    RichViewer->show();
    GridViewer->hide();
}

void TFormView::SpeedButtonGridClick()
{
    if (!GridViewer->isHidden())
        return;
    RichViewer->hide();
    FillGrid();
}

void TFormView::FillGrid()
{
    LabelFilling->show();
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the label, the bar and the wait cursor appear before the splitting loop holds the event
    // loop.
    QApplication::processEvents();

    // The layout is decided from the first line alone; an empty file passes an empty string.
    const ExportTextLayout layout = ExportTextLayoutOf(lines_.isEmpty() ? QString() : lines_.first());
    std::vector<QStringList> rows;
    rows.reserve(lines_.size());
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const int percent = static_cast<int>(i * 100 / lines_.size());
        if (percent != ProgressBar1->value())
            ProgressBar1->setValue(percent);
        rows.push_back(SplitExportLine(lines_[i], layout));
    }
    // Frozen columns: 1 for a separated layout, 2 when the second heading cell is "Time", 3 when
    // the third is "Elapse time". value() gives an empty string for a missing cell, so short
    // headings simply skip these tests.
    int fixedColumns = layout.hasSeparator() ? 1 : 0;
    const QStringList heading = rows.empty() ? QStringList() : rows.front();
    const bool timeColumn = heading.value(1) == QStringLiteral("Time");
    if (timeColumn)
        fixedColumns = 2;
    if (heading.value(2) == QStringLiteral("Elapse time"))
        fixedColumns = 3;
    GridModel->SetCells(std::move(rows), layout.columns, fixedColumns);
    // The designed width, or wider where the first column's texts need it in this font.
    const int designedWidth = timeColumn ? ColumnWidth : FirstColumnWidth;
    const QAbstractItemView* cells = GridViewer.get();
    // Uses 75 px with a time column and 110 px otherwise, widened to the first column's size hint
    // when its texts need more.
    GridViewer->horizontalHeader()->resizeSection(0, std::max(designedWidth, cells->sizeHintForColumn(0)));
    frozenColumns_->setCount(fixedColumns);

    GridViewer->show();
    LabelFilling->hide();
    ProgressBar1->hide();
    // Pairs with setOverrideCursor above; override cursors stack, so every set needs exactly one
    // restore.
    QApplication::restoreOverrideCursor();
}
