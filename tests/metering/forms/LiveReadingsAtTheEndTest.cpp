// The online graph metering the simulated logger when its readings would be dropped: by a failed line, by
// Disconnect, by the program's exit or by the graph's close box, the user is asked whether to save the readings
// the graph holds before it closes, and Yes saves every one of them through the graph's own Save. Where the
// action can be called off, Cancel and a Save that is cancelled or fails call it off and keep the readings. The
// system's request to end the program asks nothing and ends it from any of these boxes.

#include "SimContactFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/Startup.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/forms/ReadingsQuestion.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "platform/ui/Dialogs.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/IntervalTimer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <utility>

namespace {

using testing_env::spinUntil;

const QString UnsavedReadingsQuestion =
    "The online graph holds readings that have not been saved. Do you want to save them?";

// The reading sets of a saved one-run DAT file, from its record count and its miniheader's length; -1 when the
// rest of the file is not whole sets.
int readingSets(const QByteArray& file)
{
    const int records = uchar(file.at(10));
    const int miniheaderAt = 20 + 16 * records;
    const int data = int(file.size()) - miniheaderAt - uchar(file.at(miniheaderAt + 2));
    return data % (2 * records) == 0 ? data / (2 * records) : -1;
}

class LiveReadingsAtTheEndTest : public SimContactFixture {
protected:
    void configureLogger(SimLogger& logger) override { logger.useAllChannels(); }

    void SetUp() override
    {
        SimContactFixture::SetUp();
        if (HasFatalFailure())
            return;
        savedFile = testing_env::tempDir() + "/metered.dat";
        QFile::remove(savedFile);
        platform::ui::setDialogAnswererForTesting([this](const platform::ui::DialogRequest& request) {
            saveTitles << request.title;
            readingsAtSave = FormMeterGraph->Graph.ReadingCount;
            const QString path = dialogAnswers.isEmpty() ? savedFile : dialogAnswers.takeFirst();
            return platform::ui::DialogAnswer{!path.isEmpty(), path, {}, 0};
        });
        connectDirectly();
        ASSERT_TRUE(spinUntil([] { return exchangeDone(); })) << messages.join('\n').toStdString();
        FormMain->MeterOpen = 1;
        FormMain->MeterTimer->setInterval(50);
        FormMain->Meter1Click();
        ASSERT_TRUE(spinUntil([] { return FormMeterGraph->isVisible() && FormMeterGraph->Graph.ReadingCount >= 3; }));
        messages.clear();
        messageFlags.clear();
    }

    // Disconnect with the confirmation asked or not, every box answered alike; true once the contact has ended.
    bool disconnect(bool confirmations, int boxAnswer)
    {
        Core->Confirmations = confirmations;
        answer = boxAnswer;
        FormMain->ButtonDisconnect->click();
        return spinUntil(idle);
    }

    // Asked once, last; Save wrote every reading the graph held; the graph has closed and the contact ended.
    void expectAskedOnceAndEverythingSaved()
    {
        ASSERT_EQ(messages.count(UnsavedReadingsQuestion), 1) << messages.join('\n').toStdString();
        EXPECT_EQ(messages.last(), UnsavedReadingsQuestion);
        EXPECT_EQ(saveTitles, QStringList{"Save Metered Run"});
        QFile file(savedFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "Yes runs the graph's Save";
        EXPECT_GE(readingsAtSave, 3);
        EXPECT_EQ(readingSets(file.readAll()), readingsAtSave);
        EXPECT_FALSE(FormMeterGraph->isVisible());
        EXPECT_FALSE(FormMain->MeterTimer->isEnabled());
    }

    // The question is answered by whileOpen, which runs the event loop as the question's box does; every other
    // box as before. Lasts to the end of the test.
    void answerQuestionWith(std::function<int()> whileOpen)
    {
        questionOpen = std::move(whileOpen);
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int flags) {
            messages << text;
            messageFlags << flags;
            return text == UnsavedReadingsQuestion && questionOpen ? questionOpen() : answer;
        });
    }

    void TearDown() override
    {
        questionOpen = {};
        platform::ui::setDialogAnswererForTesting({});
        SimContactFixture::TearDown();
    }

    // The question's buttons each time it was asked.
    QList<int> questionButtons() const
    {
        QList<int> buttons;
        for (qsizetype n = 0; n < messages.size(); ++n)
            if (messages[n] == UnsavedReadingsQuestion)
                buttons << (messageFlags[n] & ~MsgBoxStyle::MB_ICONQUESTION);
        return buttons;
    }

    QString savedFile;
    QStringList saveTitles;
    QStringList dialogAnswers; // the save dialogs' answers in turn, empty for Cancel; then savedFile
    std::function<int()> questionOpen;
    int readingsAtSave = -1;
};

// What the save dialog answers: Cancel, or a file that cannot be made.
enum class FailedSave { Cancelled, Unwritable };

QString dialogAnswer(FailedSave save)
{
    return save == FailedSave::Cancelled ? QString() : testing_env::tempDir() + "/no such folder/metered.dat";
}

// After a line failure the question comes back only after a Yes whose save failed; a box answered without being
// shown (an unattended program) lets the readings go instead of asking for ever.
TEST(ReadingsQuestionTest, OnlyAFailedSaveAsksAgainWhereNothingCanBeCalledOff)
{
    struct Case {
        std::vector<int> answers;
        ReadingsQuestion::Outcome outcome;
    };
    const Case cases[] = {
        {{MsgBoxStyle::IDOK}, ReadingsQuestion::Outcome::LetGo},
        {{MsgBoxStyle::IDNO}, ReadingsQuestion::Outcome::LetGo},
        {{MsgBoxStyle::IDYES, MsgBoxStyle::IDNO}, ReadingsQuestion::Outcome::LetGo},
        {{MsgBoxStyle::IDYES, MsgBoxStyle::IDYES}, ReadingsQuestion::Outcome::Saved},
    };
    for (const Case& c : cases) {
        size_t asked = 0;
        int saves = 0;
        const auto answer = [&](const QString&, int) {
            ++asked;
            return asked <= c.answers.size() ? c.answers[asked - 1] : int(MsgBoxStyle::IDNO);
        };
        ReadingsQuestion question(answer,
                                  [&] { return ++saves == 2; }); // the first save fails
        EXPECT_EQ(question.Ask(false), c.outcome);
        EXPECT_EQ(asked, c.answers.size());
    }
}

TEST_F(LiveReadingsAtTheEndTest, AFailedLineAsksAfterItsMessageAndYesSavesTheReadings)
{
    answer = MsgBoxStyle::IDYES;
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::HangUp, 'H'}); });
    ASSERT_TRUE(spinUntil(idle)) << messages.join('\n').toStdString();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), "The Marlot on " + runner.devicePath() + " stopped answering, or the line to it failed.");
    expectAskedOnceAndEverythingSaved();
}

TEST_F(LiveReadingsAtTheEndTest, DisconnectAsksAfterItsConfirmationAndYesSavesTheReadings)
{
    ASSERT_TRUE(disconnect(true, MsgBoxStyle::IDYES)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.size(), 2);
    expectAskedOnceAndEverythingSaved();
}

// Asked before the comms stop, and not again when the contact's end closes the graph.
TEST_F(LiveReadingsAtTheEndTest, ExitAsksAfterItsConfirmationAndYesSavesTheReadings)
{
    TFormUsers users; // the closing window records a log-out when someone is logged in
    FormUsers = &users;
    const auto forgetUsers = qScopeGuard([] { FormUsers = nullptr; });
    Core->Confirmations = true;
    answer = MsgBoxStyle::IDYES;
    bool closed = false;
    QObject::connect(FormMain, &TFormMain::Closed, [&closed] { closed = true; });
    FormMain->close();
    ASSERT_TRUE(spinUntil([&closed] { return closed && idle(); })) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.first(), "Are you sure you want to exit Kestrum?");
    EXPECT_EQ(messages.size(), 2);
    expectAskedOnceAndEverythingSaved();
}

// The system's request to end while the exit asks about the readings ends the program, whatever the answer.
TEST_F(LiveReadingsAtTheEndTest, ASystemCloseWhileTheExitAsksAboutTheReadingsEndsTheProgram)
{
    TFormUsers users; // the closing window records a log-out when someone is logged in
    FormUsers = &users;
    const auto forgetUsers = qScopeGuard([] { FormUsers = nullptr; });
    Core->Confirmations = false;
    answerQuestionWith([] {
        FormMain->CloseOnSystemRequest();
        return int(MsgBoxStyle::IDCANCEL);
    });
    bool closed = false;
    QObject::connect(FormMain, &TFormMain::Closed, [&closed] { closed = true; });
    FormMain->close();
    ASSERT_TRUE(spinUntil([&closed] { return closed && idle(); })) << messages.join('\n').toStdString();
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
}

TEST_F(LiveReadingsAtTheEndTest, NoDropsTheReadingsWithoutTheSaveDialog)
{
    ASSERT_TRUE(disconnect(false, MsgBoxStyle::IDNO)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
    EXPECT_TRUE(saveTitles.isEmpty());
    EXPECT_FALSE(QFile::exists(savedFile));
    EXPECT_FALSE(FormMeterGraph->isVisible());
}

// Readings the user saved are not asked about again; a reading taken after the save is.
TEST_F(LiveReadingsAtTheEndTest, OnlyReadingsTakenSinceTheLastSaveAreAskedAbout)
{
    FormMain->MeterTimer->setInterval(60 * 60 * 1000); // no further reading during the test
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
    FormMeterGraph->SpeedButtonSaveDAT->click();
    ASSERT_TRUE(QFile::exists(savedFile));
    EXPECT_FALSE(FormMeterGraph->HoldsUnsavedReadings());

    const int saved = FormMeterGraph->Graph.ReadingCount;
    MarlotModel->QueueCommand('H', 0, nullptr, true);
    ASSERT_TRUE(spinUntil([saved] { return FormMeterGraph->Graph.ReadingCount > saved; }));
    EXPECT_TRUE(FormMeterGraph->HoldsUnsavedReadings());
    ASSERT_TRUE(disconnect(false, MsgBoxStyle::IDNO));
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
}

// Closing the graph with its close box: Yes saves every reading and the graph closes; No closes it without
// the dialog, and the later Disconnect has nothing left to ask about.
TEST_F(LiveReadingsAtTheEndTest, TheCloseBoxAsksAndYesSavesTheReadings)
{
    FormMeterGraph->close();
    EXPECT_EQ(questionButtons(), QList<int>{MsgBoxStyle::MB_YESNOCANCEL});
    expectAskedOnceAndEverythingSaved();
}

TEST_F(LiveReadingsAtTheEndTest, AfterNoAtTheCloseBoxDisconnectAsksNothing)
{
    answer = MsgBoxStyle::IDNO;
    FormMeterGraph->close();
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
    EXPECT_FALSE(FormMeterGraph->isVisible());
    EXPECT_FALSE(FormMeterGraph->HoldsUnsavedReadings());
    ASSERT_TRUE(disconnect(false, MsgBoxStyle::IDNO));
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
    EXPECT_TRUE(saveTitles.isEmpty());
}

// The ways an action that would drop the readings is called off: the graph stays open with every reading,
// the contact goes on and the graph keeps taking readings.
enum class Road { CloseBox, Disconnect, Exit };

struct CalledOffCase {
    const char* name;
    Road road;
    int answer;
    FailedSave save; // after Yes
};

class ReadingsKeptTest : public LiveReadingsAtTheEndTest, public testing::WithParamInterface<CalledOffCase> {};

TEST_P(ReadingsKeptTest, TheActionIsCalledOffAndTheReadingsStay)
{
    const CalledOffCase& kept = GetParam();
    answer = kept.answer;
    dialogAnswers = {dialogAnswer(kept.save)};
    Core->Confirmations = false;
    bool mainClosed = false;
    QObject::connect(FormMain, &TFormMain::Closed, [&mainClosed] { mainClosed = true; });
    const int before = FormMeterGraph->Graph.ReadingCount;
    switch (kept.road) {
    case Road::CloseBox: FormMeterGraph->close(); break;
    case Road::Disconnect: FormMain->ButtonDisconnect->click(); break;
    case Road::Exit: FormMain->close(); break;
    }
    EXPECT_EQ(questionButtons(), QList<int>{MsgBoxStyle::MB_YESNOCANCEL}) << messages.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(savedFile));
    ASSERT_TRUE(spinUntil([before] { return FormMeterGraph->Graph.ReadingCount >= before + 2; }))
        << "the graph goes on taking readings";
    EXPECT_TRUE(FormMeterGraph->isVisible());
    EXPECT_TRUE(FormMeterGraph->HoldsUnsavedReadings());
    EXPECT_EQ(Core->ConnectionMode, 2);
    EXPECT_FALSE(mainClosed);
}

INSTANTIATE_TEST_SUITE_P(
    LiveReadings, ReadingsKeptTest,
    testing::Values(
        CalledOffCase{"CloseBoxCancel", Road::CloseBox, MsgBoxStyle::IDCANCEL, FailedSave::Cancelled},
        CalledOffCase{"CloseBoxSaveCancelled", Road::CloseBox, MsgBoxStyle::IDYES, FailedSave::Cancelled},
        CalledOffCase{"DisconnectCancel", Road::Disconnect, MsgBoxStyle::IDCANCEL, FailedSave::Cancelled},
        CalledOffCase{"DisconnectSaveFails", Road::Disconnect, MsgBoxStyle::IDYES, FailedSave::Unwritable},
        CalledOffCase{"ExitCancel", Road::Exit, MsgBoxStyle::IDCANCEL, FailedSave::Cancelled},
        CalledOffCase{"ExitSaveFails", Road::Exit, MsgBoxStyle::IDYES, FailedSave::Unwritable}),
    [](const testing::TestParamInfo<CalledOffCase>& info) { return std::string(info.param.name); });

// A failed line cannot be called off: a Save that is cancelled or fails asks again, and the next Save writes
// every reading.
class FailedLineTest : public LiveReadingsAtTheEndTest, public testing::WithParamInterface<FailedSave> {};

TEST_P(FailedLineTest, ACancelledOrFailedSaveAsksAgain)
{
    dialogAnswers = {dialogAnswer(GetParam())};
    answer = MsgBoxStyle::IDYES;
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::HangUp, 'H'}); });
    ASSERT_TRUE(spinUntil(idle)) << messages.join('\n').toStdString();
    EXPECT_EQ(questionButtons(), (QList<int>{MsgBoxStyle::MB_YESNO, MsgBoxStyle::MB_YESNO}));
    EXPECT_EQ(saveTitles.size(), 2);
    QFile file(savedFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(readingSets(file.readAll()), readingsAtSave);
    EXPECT_FALSE(FormMeterGraph->isVisible());
}

INSTANTIATE_TEST_SUITE_P(LiveReadings, FailedLineTest, testing::Values(FailedSave::Cancelled, FailedSave::Unwritable));

// A second copy asks while the question is open (its box runs the event loop): the question about the window
// and the restore are answered at once, but the contact request waits for the question to close and is then
// handled and answered.
TEST_F(LiveReadingsAtTheEndTest, ASecondCopysContactRequestWaitsWhileTheQuestionIsOpen)
{
    const QString lockName = "online graph question " + QString::number(QCoreApplication::applicationPid());
    SingleInstance first(lockName);
    ASSERT_TRUE(first.claim());
    Startup::takeRequestsOfOtherCopies(first);
    QList<int> handled;
    first.setWindowFinder([](const QString&) { return true; });
    first.setDispatcher([&handled](int message) { handled << message; });
    QLocalSocket secondCopy;
    QList<int> handledUnderTheQuestion{-1};
    answerQuestionWith([&] {
        secondCopy.connectToServer(SingleInstance::socketPath(lockName));
        secondCopy.write("FIND Kestrum\n" + QByteArray::number(WM_RESTORE_APP) + "\n"
                         + QByteArray::number(WM_EXTERNAL_AUTOMATION) + "\n");
        spinUntil([&secondCopy] { return secondCopy.bytesAvailable() >= 4; });
        handledUnderTheQuestion = handled;
        return MsgBoxStyle::IDCANCEL;
    });
    FormMeterGraph->close();
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
    EXPECT_EQ(handledUnderTheQuestion, QList<int>{WM_RESTORE_APP});
    ASSERT_TRUE(spinUntil([&] { return secondCopy.bytesAvailable() >= 8; }));
    EXPECT_EQ(handled, (QList<int>{WM_RESTORE_APP, WM_EXTERNAL_AUTOMATION}));
    EXPECT_EQ(secondCopy.readAll(), "1\n1\n3\n1\n") << "the request is told that it waits, then taken up";
}

// The line fails while the user is asked at Disconnect: the contact goes idle only once the question is
// answered, so the Save that Yes runs writes every reading, and nobody is asked twice.
TEST_F(LiveReadingsAtTheEndTest, ALineThatFailsUnderTheDisconnectQuestionGoesIdleAfterTheAnswer)
{
    Core->Confirmations = false;
    const QString failure = "The Marlot on " + runner.devicePath() + " stopped answering, or the line to it failed.";
    answerQuestionWith([&] {
        if (messages.count(UnsavedReadingsQuestion) > 1)
            return MsgBoxStyle::IDYES;
        runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::HangUp, 0}); });
        MarlotModel->QueueCommand('A', 0, nullptr, true);
        // The link's retries run out late on a busy machine; the question must stay open until they have.
        EXPECT_TRUE(spinUntil([&] { return messages.contains(failure) && !FormComms->Link.ThreadRunning(); }, 120000));
        EXPECT_TRUE(FormMeterGraph->isVisible()) << "nothing is closed under the question";
        return MsgBoxStyle::IDYES;
    });
    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil(idle)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages, (QStringList{UnsavedReadingsQuestion, failure}));
    QFile file(savedFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GE(readingsAtSave, 3);
    EXPECT_EQ(readingSets(file.readAll()), readingsAtSave);
    EXPECT_FALSE(FormMeterGraph->isVisible());
}

// The system asks the program to end (a logout, SIGTERM) while one of the online graph's boxes is open. Each
// box runs its own message loop, as the program's boxes do: the main window's close ends the program's loop,
// which ends every box's loop at once, and a box shown after that returns at once unanswered.
enum class Box { FailureMessage, Question, SaveDialog, SaveFailedBox };
enum class Start { LineFailure, CloseBox, Disconnect, SaveButton };

struct SystemCloseCase {
    const char* name;
    Start start;
    Box endsAt; // before it the question is answered Yes, and the save dialog names an unwritable file
};

class SystemCloseTest : public LiveReadingsAtTheEndTest, public testing::WithParamInterface<SystemCloseCase> {
protected:
    void SetUp() override
    {
        LiveReadingsAtTheEndTest::SetUp();
        if (HasFatalFailure())
            return;
        FormUsers = &users; // the closing window records a log-out when someone is logged in
        Core->Confirmations = false;
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int flags) {
            messages << text;
            const bool question = text == UnsavedReadingsQuestion;
            if (show(kindOf(text)))
                return question ? MsgBoxStyle::IDYES : MsgBoxStyle::IDOK;
            if (question && givenUp)
                return MsgBoxStyle::IDNO; // ends the test's wait for a question that comes back
            return (flags & 0xF) == MsgBoxStyle::MB_OK ? MsgBoxStyle::IDOK : MsgBoxStyle::IDCANCEL;
        });
        platform::ui::setDialogAnswererForTesting([this](const platform::ui::DialogRequest&) {
            const bool answered = show(Box::SaveDialog);
            saveAnswered = true;
            return platform::ui::DialogAnswer{answered, dialogAnswer(FailedSave::Unwritable), {}, 0};
        });
    }

    void TearDown() override
    {
        LiveReadingsAtTheEndTest::TearDown();
        FormUsers = nullptr;
    }

    Box kindOf(const QString& text) const
    {
        if (text == UnsavedReadingsQuestion)
            return Box::Question;
        return saveAnswered ? Box::SaveFailedBox : Box::FailureMessage;
    }

    // The box of the case is where the request to end arrives; true when the box was answered, false when it
    // closed unanswered.
    bool show(Box box)
    {
        if (box == Box::Question && ending)
            ++questionsWhileEnding;
        if (!ending && box != GetParam().endsAt)
            return true;
        if (!ending) {
            ending = true;
            QTimer::singleShot(0, FormMain, &TFormMain::CloseOnSystemRequest);
        }
        if (++boxesWhileEnding > 100 && !std::exchange(givenUp, true))
            ADD_FAILURE() << "boxes are shown again and again while the program ends";
        if (givenUp)
            return false;
        QEventLoop loop;
        loop.exec();
        return false;
    }

    // Runs the program's message loop, which ends as the start-up's does when the main window has closed.
    void runUntilTheProgramEnds(const std::function<void()>& start)
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QObject context;
        QObject::connect(FormMain, &TFormMain::Closed, &context, [this] {
            mainClosed = true;
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(0, &context, start);
        QTimer::singleShot(120000, &context, [] {
            ADD_FAILURE() << "the program did not end";
            QCoreApplication::exit(1);
        });
        QApplication::exec();
    }

    TFormUsers users;
    bool ending = false;
    bool mainClosed = false;
    bool saveAnswered = false;
    bool givenUp = false;
    int boxesWhileEnding = 0;
    int questionsWhileEnding = 0;
};

TEST_P(SystemCloseTest, TheProgramEndsFromTheBoxWithoutAskingAgain)
{
    runUntilTheProgramEnds([this] {
        switch (GetParam().start) {
        case Start::LineFailure:
            runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::HangUp, 'H'}); });
            break;
        case Start::CloseBox: FormMeterGraph->close(); break;
        case Start::Disconnect: FormMain->ButtonDisconnect->click(); break;
        case Start::SaveButton: FormMeterGraph->SpeedButtonSaveDAT->click(); break;
        }
    });
    EXPECT_TRUE(ending) << "the box did not show: " << messages.join('\n').toStdString();
    EXPECT_TRUE(mainClosed);
    EXPECT_EQ(questionsWhileEnding, 0) << "nobody is there to answer";
}

INSTANTIATE_TEST_SUITE_P(
    LiveReadings, SystemCloseTest,
    testing::Values(SystemCloseCase{"LineFailureMessage", Start::LineFailure, Box::FailureMessage},
                    SystemCloseCase{"LineFailureQuestion", Start::LineFailure, Box::Question},
                    SystemCloseCase{"SaveDialogOfTheLineFailureQuestion", Start::LineFailure, Box::SaveDialog},
                    SystemCloseCase{"FailedSaveOfTheLineFailureQuestion", Start::LineFailure, Box::SaveFailedBox},
                    SystemCloseCase{"CloseBoxQuestion", Start::CloseBox, Box::Question},
                    SystemCloseCase{"DisconnectQuestion", Start::Disconnect, Box::Question},
                    SystemCloseCase{"SaveButtonDialog", Start::SaveButton, Box::SaveDialog}),
    [](const testing::TestParamInfo<SystemCloseCase>& info) { return std::string(info.param.name); });

} // namespace
