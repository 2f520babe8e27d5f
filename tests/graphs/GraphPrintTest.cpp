// The graph window's printed page, recorded by a printer at a printer's resolution: it shows the charts as the
// window does, every text whole (legend, axes, time labels, title, notes) and the lines as wide as on screen.

#include "GraphFixtures.h"
#include "GraphWindowFixture.h"
#include "RecordedPrinter.h"

#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/ChartOutput.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/ReadingsTableModel.h"
#include "kestrum/graphs/forms/StoredColour.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "platform/ui/CellGrid.h"

#include <QRegularExpression>
#include <optional>
#include <set>

using namespace graphfixtures;

namespace {

// Two channels rising and falling over a run of readings a minute apart.
datbuilder::DatFile risingAndFalling()
{
    std::vector<std::vector<uint16_t>> sets;
    for (uint16_t i = 0; i < 120; ++i)
        sets.push_back({uint16_t(i * 8), uint16_t(960 - i * 8)});
    return file({channel(0), channel(1)}, {run(sets)});
}

class GraphPrintTest : public GraphWindowTest {};

} // namespace

TEST_F(GraphPrintTest, ThePageShowsTheChartsAsTheWindowDoes)
{
    TFormGraphView& view = open(risingAndFalling());
    const QCPRange times = view.Chart1->xAxis->range();
    const QCPRange values = view.Chart1->yAxis->range();
    const QString noteText = QStringLiteral("Door opened for loading");
    view.GraphNotes->Notes.push_back({view.Chart1, times.center(), values.center(),
                                      times.lower + times.size() / 4, values.lower + values.size() / 4, noteText,
                                      view.Chart1->yAxis});
    view.Chart1->replot();

    testing_env::RecordedPrinter page(1200);
    ASSERT_TRUE(printChartsStacked(page, view.PrintedCharts()));

    QStringList cut;
    std::set<QString> numbers;
    int timeLabels = 0;
    bool noteShown = false;
    for (const testing_env::RecordedPrinter::Text& text : page.texts) {
        if (!text.whole())
            cut << QStringLiteral("\"%1\" covers %2 px of %3").arg(text.text).arg(text.rect.width()).arg(text.clip.width());
        bool isNumber = false;
        text.text.toDouble(&isNumber);
        if (isNumber)
            numbers.insert(text.text);
        if (text.text.contains(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d"))))
            ++timeLabels;
        noteShown |= text.text == noteText;
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_GE(numbers.size(), 3u) << "the value axis' labels";
    EXPECT_GE(timeLabels, 2) << "the time axis' labels";
    EXPECT_TRUE(noteShown);

    // A line on screen a pixel wide or more is on paper at least as wide as that pixel on screen.
    for (const DecimatedGraph* series : view.ChannelSeries) {
        double widestInches = 0;
        for (const auto& marks : {page.strokes, page.fills})
            for (const testing_env::RecordedPrinter::Mark& mark : marks)
                if (mark.colour == series->pen().color())
                    widestInches = std::max(widestInches, mark.width / page.resolution());
        const double screenInches = std::max(1.0, series->pen().widthF()) / view.Chart1->logicalDpiX();
        EXPECT_GE(widestInches, 0.9 * screenInches) << series->name().toStdString();
    }
}

// The window is wider than the page and was widened after the cursor was placed: on the page the cursor stands
// at the reading it stands at in the window.
TEST_F(GraphPrintTest, ThePageDrawsTheCursorAtTheReadingTheWindowDrawsItAt)
{
    constexpr int Peak = 40;
    std::vector<std::vector<uint16_t>> sets(120, {100});
    sets[Peak] = {900};
    TFormGraphView& view = open(file({channel(0)}, {run(sets)}));
    view.SpeedButtonCursor->click();
    ASSERT_NE(view.ReadingsWindow, nullptr);
    const int opened = view.Chart1->width();
    view.resize(911, 700);
    ASSERT_TRUE(testing_env::spinUntil([&] { return view.Chart1->width() != opened; }));
    view.ReadingsWindow->GridData->selectRow(ReadingsTableModel::HeadingRows + Peak);
    const double peakTime = view.DatFile->Runs[0].Start + Peak / 1440.0;
    ASSERT_TRUE(view.CursorTime);
    ASSERT_NEAR(*view.CursorTime, peakTime, 1e-9);
    // Widened after the cursor was placed, as a user may before printing.
    const int narrow = view.Chart1->width();
    view.resize(1450, 700);
    ASSERT_TRUE(testing_env::spinUntil([&] { return view.Chart1->width() != narrow; }));

    testing_env::RecordedPrinter page(1200);
    ASSERT_TRUE(printChartsStacked(page, view.PrintedCharts()));

    const QColor seriesColour = view.ChannelSeries.front()->pen().color();
    const QColor back = colourOfStored(view.Appearance.PanelColour);
    const QColor cursorColour(255 - back.red(), 255 - back.green(), 255 - back.blue());
    std::optional<QPointF> peak;
    std::vector<double> cursorColumns;
    for (const testing_env::RecordedPrinter::Line& line : page.lines) {
        // The series' slopes; its legend's line and its axis' lines and ticks, in its colour, lie straight.
        if (line.colour == seriesColour && line.ends.dx() != 0 && line.ends.dy() != 0)
            for (const QPointF& end : {line.ends.p1(), line.ends.p2()})
                if (!peak || end.y() < peak->y())
                    peak = end;
        if (line.colour == cursorColour && line.ends.dx() == 0)
            cursorColumns.push_back(line.ends.x1());
    }
    ASSERT_TRUE(peak.has_value()) << "the series is on the page";
    ASSERT_EQ(cursorColumns.size(), 1u) << "the cursor is on the page once";
    EXPECT_NEAR(cursorColumns.front(), peak->x(), 1.0) << "the cursor stands at the peak's reading";
}
