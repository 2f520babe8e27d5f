/*
 * Lists a graph's thresholds in a five-column table and lets the user add, edit and delete them.
 * Execute stores pointers to the caller's chart, threshold array and count, and every other method
 * works through these, so Execute must run before ButtonHandler or FillGrid. Each change edits the
 * caller's array and count in place, rebuilds the grid from them and replots the chart. Add and
 * Edit open TFormEditThreshold on a single slot, registered through DialogInGlobal while it is
 * open.
 */
#include "TFormThresholds.h"

#include "DialogInGlobal.h"
#include "TFormEditThreshold.h"

#include "kestrum/core/services/TLangs.h"
#include "platform/FloatText.h"
#include "platform/ui/ModalDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

TFormThresholds* FormThresholds = nullptr;

namespace {

constexpr int ClientWidth = 384;
constexpr int ClientHeight = 258;
constexpr int ColumnWidth = 75;
constexpr int RowHeight = 18;
// This order matches both the header labels set in Execute and the texts array in FillGrid.
enum Column { NameColumn, ValueColumn, AxisColumn, ColourColumn, PlottedColumn, ColumnCount };

QString axisName(int vertAxis)
{
    // Axis 0 and axis 1 have names, and any other value shows "Error!".
    switch (vertAxis) {
    case 0:
        return langText(934);
    case 1:
        return langText(961);
    default:
        return QStringLiteral("Error!");
    }
}

} // namespace

TFormThresholds::TFormThresholds(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormThresholds");
    resize(ClientWidth, ClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QHBoxLayout;
    const auto tool = [&](const char* name, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(hint);
        button->setToolTip(hint);
        toolbar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonHandler(button); });
        return button;
    };
    SpeedButtonAdd = tool("SpeedButtonAdd", QStringLiteral("Add Entry"));
    SpeedButtonEdit = tool("SpeedButtonEdit", QStringLiteral("Edit Entry"));
    SpeedButtonDelete = tool("SpeedButtonDelete", QStringLiteral("Delete Entry"));
    toolbar->addStretch();
    ButtonClose = new QPushButton(this);
    ButtonClose->setObjectName("ButtonClose");
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    toolbar->addWidget(ButtonClose);
    layout->addLayout(toolbar);

    GridThreshs.makeWhenNeeded(this, [this, layout] {
        auto* grid = new QTableWidget(0, ColumnCount, this);
        grid->setObjectName("GridThreshs");
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(RowHeight);
        grid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        // The double click passes a null sender, which ButtonHandler turns into Edit or Add.
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { ButtonHandler(nullptr); });
        layout->addWidget(grid, 1);
        return grid;
    });
}

void TFormThresholds::Execute(QCustomPlot* chart, ThresholdArray& thresholds, double runStart, double runEnd,
                              int& count)
{
    chart_ = chart;
    thresholds_ = &thresholds;
    runStart_ = runStart;
    runEnd_ = runEnd;
    count_ = &count;
    setWindowTitle(langText(891));
    ButtonClose->setText(langText(905));
    GridThreshs->setHorizontalHeaderLabels(
        {langText(949), langText(701), langText(899), langText(906), langText(506) + "?"});
    FillGrid();
    platform::ui::execModal(*this);
}

void TFormThresholds::FillGrid()
{
    // The row count follows the count, not the array size, so slots past the count are never
    // shown.
    GridThreshs->setRowCount(*count_);
    for (int i = 0; i < *count_; ++i) {
        const GraphThreshold& threshold = (*thresholds_)[size_t(i)];
        // The colour column has no text; its cell background shows the colour instead. The plotted
        // column shows a word only for active thresholds.
        const QString texts[ColumnCount] = {threshold.Title, platform::floatToStr(threshold.Level),
                                            axisName(threshold.VertAxis), QString(),
                                            threshold.Active ? langText(973) : QString()};
        for (int column = 0; column < ColumnCount; ++column)
            GridThreshs->setItem(i, column, new QTableWidgetItem(texts[column]));
        GridThreshs->item(i, ColourColumn)->setBackground(threshold.Colour);
    }
    // An existing selection is kept; otherwise the first row is selected, so Edit and Delete have
    // a target.
    if (*count_ > 0 && selectedIndex() < 0)
        GridThreshs->selectRow(0);
}

int TFormThresholds::selectedIndex() const
{
    const QList<QTableWidgetItem*> selected = GridThreshs->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void TFormThresholds::ButtonHandler(QObject* sender)
{
    // With no selection, Delete passes -1 and does nothing. A null sender edits when the list has
    // entries and adds when it is empty, while Edit on an empty list does nothing.
    if (sender == SpeedButtonDelete) {
        deleteEntry(selectedIndex());
    } else if ((sender == SpeedButtonEdit || sender == nullptr) && *count_ > 0) {
        editEntry(selectedIndex());
    } else if (sender == SpeedButtonAdd || sender == nullptr) {
        addEntry();
    }
}

void TFormThresholds::deleteEntry(int index)
{
    if (index < 0 || index >= *count_)
        return;
    (*thresholds_)[size_t(index)].RemoveLine();
    for (int i = index; i + 1 < *count_; ++i)
        (*thresholds_)[size_t(i)] = (*thresholds_)[size_t(i + 1)];
    (*thresholds_)[size_t(*count_ - 1)] = GraphThreshold{};
    --*count_;
    FillGrid();
    chart_->replot();
}

void TFormThresholds::editEntry(int index)
{
    if (index < 0 || index >= *count_)
        return;
    TFormEditThreshold dialog(this);
    DialogInGlobal inGlobal(FormEditThreshold, dialog);
    // Passing true opens the existing slot for editing. The grid is refilled and the chart
    // replotted whatever the dialog's outcome.
    dialog.Execute(chart_, *thresholds_, true, runStart_, runEnd_, index);
    FillGrid();
    chart_->replot();
}

// The array has room for MaxThresholds; a list that is full takes no more.
void TFormThresholds::addEntry()
{
    if (*count_ >= MaxThresholds)
        return;
    TFormEditThreshold dialog(this);
    DialogInGlobal inGlobal(FormEditThreshold, dialog);
    // The new threshold goes into slot count, and the count grows only when the dialog returns
    // true.
    if (!dialog.Execute(chart_, *thresholds_, false, runStart_, runEnd_, *count_))
        return;
    ++*count_;
    FillGrid();
    chart_->replot();
}
