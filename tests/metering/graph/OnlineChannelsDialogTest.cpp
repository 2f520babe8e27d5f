// The channels and axes dialog for the online graph, run by a stand-in for the graph over the series model of a
// logger made in the test.

#include "MeterGraphFixtures.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/graphs/forms/OnlineGraphReadings.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/metering/MeterGraphModel.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "platform/ui/ModalDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace metergraphtest;

namespace {

// The online graph as the dialog sees it: Apply asks for the readings again.
class StandInGraph : public OnlineGraphReadings {
public:
    void AddReadings() override { ++readingsAdded; }
    int readingsAdded = 0;
};

class OnlineChannelsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Langs = &langs_;
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) {
            act(static_cast<TSelectChansForm&>(dialog));
            return int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        platform::ui::setModalAnswererForTesting({});
        Langs = nullptr;
    }

    void run(std::initializer_list<uint8_t> ranges, int rows)
    {
        setUpLogger(logger, ranges);
        model.Init(logger);
        chart.xAxis->setRange(Start, Start + Minute);
        TSelectChansForm dialog;
        bool changed = true;
        dialog.Execute(&chart, &model.RightRangeIndex, &model.LeftRangeIndex, &changed, graph, logger,
                       &model.CustomRanges, &model.ChanSettings, rows);
        EXPECT_FALSE(changed);
    }

    static void chooseAxis(TSelectChansForm& dialog, int row, uint8_t code)
    {
        dialog.GridChans->selectRow(row - 1);
        dialog.PreparePopup();
        dialog.ChooseAxis(code);
    }

    std::vector<uint8_t> codes() const
    {
        std::vector<uint8_t> result;
        for (const ChanGraphSettings& entry : model.ChanSettings)
            result.push_back(entry.AxisCode);
        return result;
    }

    TMarlot logger;
    MeterGraphModel model;
    StandInGraph graph;
    QCustomPlot chart;
    std::function<void(TSelectChansForm&)> act;

private:
    TLangs langs_;
};

TEST_F(OnlineChannelsDialogTest, RowsListTheChannelsWithARangeAndApplyReturnsEachToItsChannel)
{
    act = [this](TSelectChansForm& dialog) {
        EXPECT_FALSE(dialog.FileMenu->menuAction()->isVisible());
        EXPECT_FALSE(dialog.ButtonSetDefault->isVisible());
        for (QWidget* widget : dialog.TimeSpanControls())
            EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_TRUE(dialog.ButtonHelp->isVisible());
        ASSERT_EQ(dialog.GridChans->RowCount(), 4);
        EXPECT_EQ(dialog.GridChans->Cells(0, 1), "Ch1");
        EXPECT_EQ(dialog.GridChans->Cells(0, 2), "Ch3");
        EXPECT_EQ(dialog.GridChans->Cells(0, 3), "Ch4");
        EXPECT_EQ(dialog.GridChans->Cells(1, 2), "0.0 " + langText(966) + " 100.0 %RH");
        EXPECT_EQ(dialog.GridChans->Cells(2, 3), langText(577));

        // The right axis given up and taken again gets the channel's range as its default.
        chooseAxis(dialog, 2, AxisCode::NotPlotted);
        EXPECT_FALSE(dialog.EditRightAxisRange->isEnabled());
        chooseAxis(dialog, 2, AxisCode::Right);
        EXPECT_EQ(dialog.EditRightAxisRange->text(), "0 " + langText(966) + " 100 %RH");
        chooseAxis(dialog, 1, AxisCode::NotPlotted);
        EXPECT_EQ(graph.readingsAdded, 0);
        dialog.ButtonApplyClick();
        EXPECT_EQ(graph.readingsAdded, 1);
        EXPECT_EQ(codes(), (std::vector<uint8_t>{0, 0, 2, 3}));
        dialog.ButtonCloseClick();
    };
    run({DegC, 0, Humidity, Events}, 3);
    EXPECT_EQ(model.ChanSettings[1].Channel.Range, 0); // the channel without a range was left alone
    EXPECT_TRUE(chart.yAxis2->visible());
    EXPECT_EQ(chart.yAxis2->label(), "%RH");
    EXPECT_DOUBLE_EQ(chart.yAxis2->range().upper, 100);
    EXPECT_FALSE(chart.yAxis->visible());
    // The time axis is the online graph's own.
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, Start);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, Start + Minute);
}

// More rows than channels with a range leave empty rows that go back to no channel; Close drops the changes.
TEST_F(OnlineChannelsDialogTest, SpareRowsStayEmptyAndCloseDropsWhatWasNotApplied)
{
    act = [this](TSelectChansForm& dialog) {
        ASSERT_EQ(dialog.GridChans->RowCount(), 4);
        EXPECT_EQ(dialog.GridChans->Cells(0, 3), QString());
        chooseAxis(dialog, 3, AxisCode::Left);
        chooseAxis(dialog, 1, AxisCode::NotPlotted);
        dialog.ButtonApplyClick();
        chooseAxis(dialog, 2, AxisCode::NotPlotted);
        dialog.ButtonCloseClick();
    };
    run({DegC, DegC2}, 3);
    EXPECT_EQ(graph.readingsAdded, 1);
    EXPECT_EQ(codes(), (std::vector<uint8_t>{0, 1}));
}

} // namespace
