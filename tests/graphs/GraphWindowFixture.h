#pragma once
// The graph window offscreen over a DAT file written for the test: message boxes and file dialogs answered,
// the graph settings emptied first.

#include "DialogAnswers.h"
#include "GraphFixtures.h"
#include "TestEnvironment.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/GraphingKey.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <qcustomplot.h>

class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Langs = &langs_;
        MsgBox = &msgBox_;
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int) {
            messages << text;
            return MsgBoxStyle::IDOK;
        });
        testing_env::answerDialogsWith(answerPath, &requests);
        platform::Registry registry;
        registry.deleteKey(GraphingKey);
        registry.deleteKey(PositionsKey);
    }

    void TearDown() override
    {
        window.reset();
        platform::ui::setDialogAnswererForTesting({});
        platform::ui::setPrinterAnswererForTesting({});
        TMsgBox::setAnswererForTesting({});
        MsgBox = nullptr;
        Langs = nullptr;
    }

    // Opens the file in a new graph window, laid out at a fixed size.
    TFormGraphView& open(const datbuilder::DatFile& file)
    {
        answerPath = testing_env::writeTempFile(QUuid::createUuid().toString(QUuid::Id128) + ".dat", file.bytes());
        window = std::make_unique<TFormGraphView>(nullptr);
        window->resize(1600, 900);
        window->OpenAndPlot("none");
        QCoreApplication::processEvents();
        return *window;
    }

    static std::vector<uint8_t> codes(const TFormGraphView& view)
    {
        std::vector<uint8_t> result;
        for (const ChanGraphSettings& entry : view.ChanSettings)
            result.push_back(entry.AxisCode);
        return result;
    }

    // A mouse drag on a chart, from and to pixel positions.
    static void drag(QCustomPlot* chart, QPoint from, QPoint to, Qt::MouseButton button)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &press);
        QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &release);
    }

    // Runs the channels dialog from the graph window's Chans/Axes button; act works on it while it is shown.
    static void withChannelsDialog(TFormGraphView& view, const std::function<void(TSelectChansForm&)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            acted = true;
            TSelectChansForm* dialog = SelectChansForm;
            act(*dialog);
            if (dialog->isVisible())
                dialog->ButtonCloseClick();
        });
        view.SpeedButtonChannelSetup->click();
        ASSERT_TRUE(acted);
    }

    // Selects the grid's data rows (from 1) and chooses an axis for them.
    static void chooseAxis(TSelectChansForm& dialog, std::initializer_list<int> rows, uint8_t code)
    {
        dialog.GridChans->clearSelection();
        for (int row : rows)
            dialog.GridChans->selectionModel()->select(dialog.GridChans->model()->index(row - 1, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.PreparePopup();
        dialog.ChooseAxis(code);
    }

    QStringList messages;
    std::vector<platform::ui::DialogRequest> requests;
    QString answerPath;
    std::unique_ptr<TFormGraphView> window;

private:
    TLangs langs_;
    TMsgBox msgBox_;
};
