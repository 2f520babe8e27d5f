/*
 * Tests the grid page planner and the grid printer against PDF output. planGridPages splits a
 * model into pages of row and column indexes, repeats heading rows and columns on each page and
 * gives each page a numbered footer. printGrid's page count is checked against both the plan and
 * the pages counted in the written PDF. A title, a date line and the page orientation change how
 * many rows fit on a page.
 */
#include "platform/ui/GridPrinter.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// rows x columns cells "r<row>c<column>" (row 0 holds the headings), each padded to the given width.
std::unique_ptr<QStandardItemModel> makeGrid(int rows, int columns, int cellChars = 4)
{
    // Cells are padded on the right with 'x' to cellChars, so wider cells push columns onto more
    // pages. For example, row 3, column 1 is "r3c1" at width 4 and "r3c1xx" at width 6.
    auto model = std::make_unique<QStandardItemModel>(rows, columns);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            model->setItem(row, column,
                           new QStandardItem(QString("r%1c%2").arg(row).arg(column).leftJustified(cellChars, 'x')));
    return model;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& name)
{
    // PDF output lets the tests print without a printer and count the pages afterwards.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(testing_env::tempDir() + "/" + name);
    return printer;
}

int pdfPageCount(const QString& path)
{
    QFile file(path);
    // An unreadable file gives -1, which never equals a plan's size, so the check fails.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts page objects by their "/Type /Page" entries; the [^s] keeps "/Pages" tree nodes out
    // of the count.
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// The rows after the repeated ones, page after page, must be every other row once and in order.
void expectEachRowOnceInOrder(const QList<GridPage>& pages, int repeated, int rowCount)
{
    QList<int> body;
    for (const auto& page : pages)
        body += page.rows.mid(repeated);
    QList<int> expected;
    for (int row = repeated; row < rowCount; ++row)
        expected.append(row);
    EXPECT_EQ(body, expected);
}

} // namespace

TEST(GridPrinter, LongTableRepeatsItsHeadingRowsOnEveryNumberedPage)
{
    const auto model = makeGrid(200, 3);
    auto printer = pdfPrinter("long.pdf");
    GridPrintOptions options;
    // With two heading rows, every page starts with rows 0 and 1, and the other rows follow.
    options.headingRows = 2;

    const auto pages = planGridPages(*model, options, *printer);
    ASSERT_GT(pages.size(), 2);
    for (int n = 0; n < pages.size(); ++n) {
        EXPECT_EQ(pages[n].rows.mid(0, 2), QList<int>({0, 1}));
        EXPECT_EQ(pages[n].columns, QList<int>({0, 1, 2}));
        // The default footer is "Page: n", numbered from 1.
        EXPECT_EQ(pages[n].footer, QString("Page: %1").arg(n + 1));
    }
    expectEachRowOnceInOrder(pages, 2, 200);

    // printGrid returns the number of pages it printed.
    EXPECT_EQ(printGrid(*printer, *model, options), pages.size());
    EXPECT_EQ(pdfPageCount(printer->outputFileName()), pages.size());
}

TEST(GridPrinter, TitleDateLineAndLandscapeChangeHowManyRowsFitAPage)
{
    const auto model = makeGrid(300, 2);
    auto printer = pdfPrinter("title.pdf");
    const auto plain = planGridPages(*model, {}, *printer);

    GridPrintOptions titled;
    titled.title = "Alarm Programs";
    titled.titleSpacingPt = 50;
    titled.dateLine = "12/12/26";
    titled.pageNumberFormat = "Page %1 of %2";
    const auto withTitle = planGridPages(*model, titled, *printer);
    // The title, its spacing and the date line take room at the top of the page, so fewer rows
    // fit.
    EXPECT_LT(withTitle[0].rows.size(), plain[0].rows.size());
    // In the format, %2 is the total page count, so the last page reads "Page k of k".
    EXPECT_EQ(withTitle.last().footer, QString("Page %1 of %1").arg(withTitle.size()));
    // The default options repeat one heading row.
    expectEachRowOnceInOrder(withTitle, 1, 300);

    printer->setPageOrientation(QPageLayout::Landscape);
    // A landscape page is shorter, so fewer rows fit on it.
    EXPECT_LT(planGridPages(*model, {}, *printer)[0].rows.size(), plain[0].rows.size());
}

TEST(GridPrinter, WideTableGoesAcrossPagesRepeatingHeadingColumns)
{
    // Twelve columns of 40-character cells are too wide for one page.
    const auto model = makeGrid(10, 12, 40);
    model->setHorizontalHeaderLabels({"Time"});
    auto printer = pdfPrinter("wide.pdf");
    GridPrintOptions options;
    options.headingColumns = 1;
    // modelHeader adds the model's header row, which appears as row -1 ahead of row 0 on each
    // page.
    options.modelHeader = true;

    const auto pages = planGridPages(*model, options, *printer);
    ASSERT_GT(pages.size(), 1);
    QList<int> columns;
    for (const auto& page : pages) {
        EXPECT_EQ(page.columns.first(), 0);
        EXPECT_GT(page.columns.size(), 1);
        EXPECT_EQ(page.rows.mid(0, 2), QList<int>({-1, 0}));
        // Gathers each page's non-heading columns to check that every column appears once and in
        // order.
        columns += page.columns.mid(1);
    }
    EXPECT_EQ(columns, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(printGrid(*printer, *model, options), pages.size());
    EXPECT_EQ(pdfPageCount(printer->outputFileName()), pages.size());
}

TEST(GridPrinter, HeadingsOnlyAndEmptyModelsPrintOnePage)
{
    // A model with no rows and a headings-only model each still plan and print one page.
    for (int rows : {0, 1}) {
        const auto model = makeGrid(rows, 3);
        auto printer = pdfPrinter(QString("empty%1.pdf").arg(rows));
        EXPECT_EQ(planGridPages(*model, {}, *printer).size(), 1);
        EXPECT_EQ(printGrid(*printer, *model), 1);
    }
}
