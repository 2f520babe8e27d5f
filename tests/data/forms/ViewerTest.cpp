/*
 * Tests the file viewer form in three areas: splitting exported text lines into fields by the
 * heading's separator, showing a file as a grid whose date and time columns stay fixed, and
 * opening the file dialog at the last export's first file. The fixture's view helper writes text
 * to a temporary file, views it and switches to the grid, so checks that follow read the grid
 * model. The dialog tests read the requests the fixture records in dialogRequests, queue replies
 * in dialogAnswers and read what the form reports from messages.
 */
#include "DataFormsFixture.h"
#include "TestEnvironment.h"
#include "kestrum/data/ExportTextGrid.h"
#include "kestrum/data/forms/ExportGridModel.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

namespace {

class ViewerTest : public DataFormsFixture {
protected:
    // Every viewed text is saved as RUN.x01 under the temporary view folder. The grid button is
    // clicked only after ViewFile succeeds, so the grid model then holds the parsed text.
    void view(const QByteArray& text)
    {
        ASSERT_TRUE(FormView->ViewFile(writeFile(testing_env::tempDir() + "/view", "RUN.x01", text)));
        FormView->SpeedButtonGridClick();
    }
    // Dereferences the form's model without a check, so call it only after view().
    ExportGridModel& grid() { return *FormView->GridModel; }
};

} // namespace

TEST(ExportTextGridTest, SplitsLinesByTheHeadingsSeparator)
{
    struct Case {
        const char* heading;
        const char* line;
        int columns;
        QStringList fields;
    };
    const std::vector<Case> cases = {
        {R"("Date","Time","Value")", R"("1/2/03","04:05:06",40.0)", 3, {"1/2/03", "04:05:06", "40.0"}},
        {"\"Date\"\t\"Value\"", "1/2/03\t7", 2, {"1/2/03", "7"}},
        {R"("Date";"Value")", R"("a;b";c;d)", 2, {"a;b", "c"}},        // a quoted field keeps the separator
        {R"("Date","Value")", "a,b,c", 2, {"a", "b"}},                 // an unquoted one is split
        {R"("Date","Value","More")", "a", 3, {"a", "", ""}},            // short lines leave empty fields
        {R"("Date","Value")", R"("x""y",z)", 2, {"x", "y\""}},         // a doubled quote ends the field
        {"Date,Time,Value", "a,b", 1, {"a,b"}},                       // an unquoted heading: one column
        {R"("Date")", "a,b", 1, {"a,b"}},                             // nothing after the quote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // The layout comes from the heading alone. Its quoted names give the separator and the
        // column count, so an unquoted heading or a single quoted name gives one column, and the
        // whole line becomes one field.
        const ExportTextLayout layout = ExportTextLayoutOf(QString::fromLatin1(c.heading));
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(SplitExportLine(QString::fromLatin1(c.line), layout), c.fields);
    }

    const ExportTextLayout layout = ExportTextLayoutOf(u"\"Date\",\"Value\"");
    const QString longField = QString(2500, u'x') + ",tail";
    // A 2500-character first field is cut to 2000 characters. The rest of that field, the
    // separator and the tail are dropped, which leaves the second column empty.
    EXPECT_EQ(SplitExportLine(longField, layout), (QStringList{QString(2000, u'x'), ""}));
}

TEST_F(ViewerTest, GridFixesTheHeadingAndTheTimeColumns)
{
    // The hex escape is closed and "5" begins a new literal, so the byte 0xB0 is followed by the
    // digit 5 rather than being read as the escape \xB05.
    view("\"Date\",\"Time\",\"Value\"\r\n\"1/2/03\",\"04:05:06\",40.0\r\n\"1/2/03\",\"04:06:06\",\xB0" "5\r\n");
    EXPECT_TRUE(FormView->RichViewer->isHidden());
    EXPECT_FALSE(FormView->GridViewer->isHidden());
    // The heading line counts as a row, so two readings give three rows.
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(grid().columnCount(), 3);
    EXPECT_EQ(grid().FixedCols(), 2);
    EXPECT_EQ(grid().Cell(2, 2), QString::fromUtf8("°5")); // read as Windows-1252

    // An "Elapse time" column after Date and Time is fixed as well.
    view("\"Date\",\"Time\",\"Elapse time\",\"Value\"\r\n1,2,3,4\r\n");
    EXPECT_EQ(grid().FixedCols(), 3);

    // A single combined "Date Time" heading fixes one column, and that column takes the form's
    // first-column width.
    view("\"Date Time\",\"Value\"\r\n1,2\r\n");
    EXPECT_EQ(grid().FixedCols(), 1);
    EXPECT_EQ(FormView->GridViewer->horizontalHeader()->sectionSize(0), TFormView::FirstColumnWidth);

    // Without a quoted heading each line is a single field, so row 1 holds the second line whole.
    view("plain text, no heading\r\nsecond line\r\n");
    EXPECT_EQ(grid().columnCount(), 1);
    EXPECT_EQ(grid().FixedCols(), 0);
    EXPECT_EQ(grid().Cell(1, 0), "second line");

    FormView->SpeedButtonTextClick();
    EXPECT_FALSE(FormView->RichViewer->isHidden());
    EXPECT_TRUE(FormView->GridViewer->isHidden());
}

// Scrolled to its last column and down, the grid still shows its date and time columns at its left edge, level
// with the readings beside them.
TEST_F(ViewerTest, FixedColumnsStayInPlaceWhenTheGridScrollsSideways)
{
    QByteArray text = "\"Date\",\"Time\"";
    for (int column = 2; column < 32; ++column)
        text += ",\"Value " + QByteArray::number(column) + "\"";
    text += "\r\n";
    for (int row = 1; row < 60; ++row) {
        text += "\"1/2/03\",\"04:05:" + QByteArray::number(row) + "\"";
        for (int column = 2; column < 32; ++column)
            text += "," + QByteArray::number(row * 100 + column);
        text += "\r\n";
    }
    // The 32 columns cannot fit in 500 pixels, so the grid must scroll sideways.
    FormView->resize(500, 300);
    view(text);
    QTableView* grid = FormView->GridViewer;
    // Processing events lets the layout settle so the scroll bar gets a nonzero maximum before it
    // is set.
    QApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(20);
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);

    // The cell drawn at a point of the grid, whichever view draws it.
    const auto cellAt = [grid](QPoint point) {
        QWidget* under = grid->childAt(point);
        // childAt returns a view's viewport, so the table view is its parent, and the point is
        // mapped into that viewport for indexAt.
        auto* view = under ? qobject_cast<QTableView*>(under->parentWidget()) : nullptr;
        return view ? view->indexAt(under->mapFrom(grid, point)) : QModelIndex();
    };
    const QRect cells = grid->viewport()->geometry();
    // The probe sits 2 pixels in from the left edge and 5 pixels into the third visible row, clear
    // of the grid lines.
    const QPoint left(cells.left() + 2, cells.top() + 2 * TFormView::RowHeight + 5);
    const QModelIndex date = cellAt(left);
    const QModelIndex time = cellAt(left + QPoint(TFormView::ColumnWidth, 0));
    // The heading has Date, Time and Value 2 to 31, so column 31 is the last one.
    const QModelIndex last = cellAt(QPoint(cells.right() - 2, left.y()));
    EXPECT_EQ(date.column(), 0);
    EXPECT_EQ(time.column(), 1);
    EXPECT_EQ(last.column(), 31);
    EXPECT_GE(date.row(), 20);
    EXPECT_EQ(time.row(), date.row());
    EXPECT_EQ(last.row(), date.row());
}

TEST_F(ViewerTest, TextAndGridButtonsShowPictures)
{
    EXPECT_FALSE(FormView->SpeedButtonText->icon().isNull());
    EXPECT_FALSE(FormView->SpeedButtonGrid->icon().isNull());
}

TEST_F(ViewerTest, OpenDialogStartsAtTheLastExportsFirstFile)
{
    struct Case {
        int model;
        bool longNames;
        int filterIndex;
        const char* fileName;
    };
    const std::vector<Case> cases = {
        {0, false, 0, "RUN.x01"}, {3, false, 3, "RUN.s01"}, {4, false, 4, "RUN.c01"},
        {5, false, 5, "RUN.z01"}, {0, true, 5, "RUN (Readings) Page 001.txt"},
        {3, true, 5, "RUN.s01"},
    };
    // The saved name gives the folder /exports and the base RUN. Traced: model 3 gives RUN.s01
    // with filter 3, and long names with model 0 give "RUN (Readings) Page 001.txt" with filter 5.
    FormExport->SaveDialogFileName = "/exports/RUN.A";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        FormExport->ExportModel = c.model;
        FormExport->ExportLongNames = c.longNames;
        // Cleared on each pass so that the size check counts only this case's dialog.
        dialogRequests.clear();
        FormView->OpenExportedFile();
        ASSERT_EQ(dialogRequests.size(), 1u);
        EXPECT_EQ(dialogRequests[0].folder, "/exports");
        EXPECT_EQ(dialogRequests[0].fileName, c.fileName);
        EXPECT_EQ(dialogRequests[0].filterIndex, c.filterIndex);
        // Only the first six characters of the chosen filter are compared: "Export" for models 0
        // to 3, "Custom" for 4, and "Text F" for 5 or whenever long names are on.
        EXPECT_EQ(dialogRequests[0].filter.split(";;").value(c.filterIndex).left(6),
                  c.longNames ? "Text F" : QStringList({"Export", "Export", "Export", "Export", "Custom", "Text F"})
                                               .value(c.model));
    }
    EXPECT_FALSE(FormView->isVisible()); // every dialog was cancelled

    // With no saved name the dialog falls back to ExportPath and suggests no file name.
    FormExport->SaveDialogFileName.clear();
    FormExport->ExportPath = "/exports/default";
    dialogRequests.clear();
    FormView->OpenExportedFile();
    EXPECT_EQ(dialogRequests[0].folder, "/exports/default");
    EXPECT_EQ(dialogRequests[0].fileName, "");
}

TEST_F(ViewerTest, OpensTheChosenFileOrSaysWhyNot)
{
    const QString path = writeFile(testing_env::tempDir() + "/view", "shown.txt", "one\r\ntwo\r\n");
    // An accepted answer naming the file, which OpenExportedFile then shows.
    dialogAnswers.push_back({true, path, {}, 0});
    FormView->OpenExportedFile();
    EXPECT_TRUE(FormView->isVisible());
    EXPECT_EQ(FormView->windowTitle(), "File Viewer - " + path);
    // The CRLF line ends of the file show as plain newlines.
    EXPECT_EQ(FormView->RichViewer->toPlainText(), "one\ntwo\n");

    // A missing file makes ViewFile return false and hide the form, and it reports one message
    // naming the file.
    EXPECT_FALSE(FormView->ViewFile(testing_env::tempDir() + "/view/missing.txt"));
    EXPECT_FALSE(FormView->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("missing.txt"));
}
