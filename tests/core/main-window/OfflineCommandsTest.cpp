// Offline, the commands the model queues run through the offline processor at once; what it hands on reaches
// the program's windows: the debug window's trace with the comms window's task, and the message boxes.

#include "MainWindowFixture.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"

#include <QPlainTextEdit>

namespace {

class OfflineCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        FormMain->EnterOfflineState();
    }
};

TEST_F(OfflineCommandsTest, AreTracedWithTheTaskWhileTheDebugWindowIsShown)
{
    FormComms->TaskWord = 10;
    MarlotModel->QueueCommand('G', 0, nullptr, true);
    EXPECT_FALSE(FormDebug->RichDebug->toPlainText().contains("Processing offline command")) << "hidden: no trace";
    EXPECT_EQ(FormComms->TaskWord, 0) << "the task's step ran";

    FormDebug->show();
    FormComms->TaskWord = 10;
    MarlotModel->QueueCommand('G', 0, nullptr, true);
    const QString trace = FormDebug->RichDebug->toPlainText();
    EXPECT_TRUE(trace.contains("Processing offline command:\t(** 0x03) G \t(4 cmd bytes, 0 data bytes)\t"
                               "TASK_UPDATE_CHANNEL_INFO"))
        << trace.toStdString();
    FormDebug->close();
}

TEST_F(OfflineCommandsTest, AnInappropriateCommandIsShownInABox)
{
    MarlotModel->QueueCommand('Z', 0, nullptr, true);
    EXPECT_EQ(messages, QStringList{"An inappropriate command has been sent to the Pseudo-Marlot ('Z')"});
    EXPECT_EQ(Core->ConnectionMode, 1);
}

} // namespace
