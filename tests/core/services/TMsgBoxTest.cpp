#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

using namespace MsgBoxStyle;

namespace {

// Records the calls the boxes make on the program, with "box" where the box itself comes up.
class RecordingContext : public MessageBoxContext {
public:
    bool automated = false;
    bool isUnattended = false;
    bool closing = false;
    bool connected = false;
    bool metering = false;
    QStringList calls;
    QStringList told;

    bool automatedSelected() const override { return automated; }
    bool unattended() const override { return isUnattended; }
    bool systemClosing() const override { return closing; }
    void tellUnattended(const QString& text) override { told << text; }
    bool loggerConnected() const override { return connected; }
    bool meteringActive() const override { return metering; }
    void stopRefreshTimer() override { calls << "stop refresh"; }
    void startRefreshTimer() override { calls << "start refresh"; }
    void stopMeterTimer() override { calls << "stop meter"; }
    void startMeterTimer() override { calls << "start meter"; }
};

struct ShownBox {
    QString text;
    QString caption;
    int flags;
};

class TMsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.setContext(&context);
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString& caption, int flags) {
            shown.push_back({text, caption, flags});
            context.calls << "box";
            return answer;
        });
    }
    void TearDown() override { TMsgBox::setAnswererForTesting({}); }

    RecordingContext context;
    TMsgBox box;
    std::vector<ShownBox> shown;
    int answer = IDNO;
};

TEST_F(TMsgBoxTest, ShowsTheTextWithTheProgramCaptionAndReturnsTheButton)
{
    EXPECT_EQ(box.Show("Disk full", 0x10000 | MB_ICONERROR | MB_YESNO), IDNO);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Disk full");
    EXPECT_EQ(shown[0].caption, "Corvane Kestrum Plus");
    EXPECT_EQ(shown[0].flags, MB_ICONERROR | MB_YESNO); // only the low 16 bits count
}

TEST_F(TMsgBoxTest, WhileAutomatedOnlyShowAlwaysShowsABox)
{
    context.automated = true;
    EXPECT_EQ(box.Show("a", MB_YESNO), IDOK);
    EXPECT_EQ(box.ShowPausingTimers("b", MB_YESNO), IDOK);
    EXPECT_TRUE(context.calls.isEmpty()) << "no box and no timer touched";
    EXPECT_EQ(box.ShowAlways("c", MB_YESNO), IDNO);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "c");
}

// Unattended no box waits for an answer, not even one that must be seen: each answers OK, and the errors and
// warnings among them are told to the contact's log. While Automated is only selected the same holds for the
// ordinary boxes.
TEST_F(TMsgBoxTest, UnattendedNoBoxIsShownAndEveryErrorIsTold)
{
    context.isUnattended = true;
    EXPECT_EQ(box.Show("no room", MB_ICONERROR), IDOK);
    EXPECT_EQ(box.ShowAlways("cannot write", MB_ICONERROR), IDOK);
    EXPECT_EQ(box.ShowAlways("cannot save", "Graph", MB_ICONWARNING | MB_YESNOCANCEL), IDOK);
    EXPECT_EQ(box.ShowPausingTimers("port gone", MB_ICONERROR), IDOK);
    EXPECT_EQ(box.Show("Save changes?", MB_ICONQUESTION | MB_YESNO), IDOK);
    EXPECT_EQ(box.ShowAlways("Completed.", MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(context.calls.isEmpty()) << "no timer touched";
    EXPECT_EQ(context.told, (QStringList{"no room", "cannot write", "cannot save", "port gone"}));
    // What the user's own work ends with is shown all the same: the user who started it is there.
    box.ShowUsersWork("Export Completed", MB_ICONINFORMATION);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Export Completed");
    shown.clear();

    context.isUnattended = false;
    context.automated = true;
    context.told.clear();
    EXPECT_EQ(box.Show("no room", MB_ICONERROR), IDOK);
    EXPECT_EQ(box.ShowAlways("final warning", MB_ICONWARNING), IDNO);
    EXPECT_EQ(context.told, QStringList{"no room"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "final warning");
}

// Once the system has asked the program to end nobody answers a box: each answers OK at once, and only an
// unattended contact's log is told; otherwise what went wrong goes to standard error.
TEST_F(TMsgBoxTest, AtASystemCloseNoBoxWaits)
{
    context.closing = true;
    EXPECT_EQ(box.ShowAlways("cannot write \"runs.dat\"", MB_ICONWARNING | MB_YESNO), IDOK);
    EXPECT_EQ(box.Show("Save changes?", MB_ICONQUESTION | MB_YESNOCANCEL), IDOK);
    EXPECT_EQ(box.ShowUsersWork("Export Completed", MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(context.told.isEmpty()) << "the contact's log is for contacts";

    context.isUnattended = true;
    EXPECT_EQ(box.ShowAlways("no room", MB_ICONERROR), IDOK);
    EXPECT_EQ(context.told, QStringList{"no room"});
}

TEST_F(TMsgBoxTest, PausingTimersRestartsOnlyWhatStillRuns)
{
    struct Case {
        bool connected;
        bool metering;
        QStringList calls;
    };
    const QStringList paused{"stop refresh", "stop meter", "box"};
    const std::vector<Case> cases{
        {false, false, paused},
        {true, false, paused + QStringList{"start refresh"}},
        {false, true, paused + QStringList{"start meter"}},
        {true, true, paused + QStringList{"start refresh", "start meter"}},
    };
    for (const Case& c : cases) {
        context.calls.clear();
        context.connected = c.connected;
        context.metering = c.metering;
        EXPECT_EQ(box.ShowPausingTimers("Link failed", MB_ICONERROR), IDNO);
        EXPECT_EQ(context.calls, c.calls) << "connected " << c.connected << ", metering " << c.metering;
    }
}

TEST_F(TMsgBoxTest, WithoutAContextNothingIsAutomated)
{
    box.setContext(nullptr);
    EXPECT_EQ(box.ShowPausingTimers("x", MB_OK), IDNO);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TMsgBoxTest, ConfirmExitAsksAYesNoQuestionThatAutomatedAnswersWithNeither)
{
    Langs = new TLangs;
    answer = IDYES;
    EXPECT_EQ(box.ConfirmExit(), IDYES);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Are you sure you want to exit Kestrum?");
    EXPECT_EQ(shown[0].flags, MB_ICONQUESTION | MB_YESNO);

    context.automated = true;
    const int automatedAnswer = box.ConfirmExit();
    EXPECT_NE(automatedAnswer, IDYES);
    EXPECT_NE(automatedAnswer, IDNO);
    EXPECT_EQ(shown.size(), 1u);
    delete Langs;
    Langs = nullptr;
}

// The real box: its buttons, icon and default button, and the result of the button pressed.
TEST(TMsgBoxDialog, MapsStyleFlagsToButtonsAndButtonsToResults)
{
    struct Case {
        int flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press; // NoButton: the close box
        int result;
    };
    const std::vector<Case> cases{
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Warning,
         QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question,
         QMessageBox::Yes, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::NoIcon,
         QMessageBox::No, IDNO},
        {MB_YESNOCANCEL | MB_ICONERROR, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
         QMessageBox::Critical, QMessageBox::NoButton, IDCANCEL},
        {MB_OK, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::NoButton, IDOK},
        {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::NoIcon,
         QMessageBox::Retry, IDRETRY},
    };
    TMsgBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            buttons = dialog->standardButtons();
            defaultButton = dialog->standardButton(dialog->defaultButton());
            icon = dialog->icon();
            caption = dialog->windowTitle();
            text = dialog->text();
            if (c.press == QMessageBox::NoButton)
                dialog->close();
            else
                dialog->button(c.press)->click();
        });
        EXPECT_EQ(box.ShowAlways("Line one\r\nLine two", c.flags), c.result);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(defaultButton, c.defaultButton);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(caption, "Corvane Kestrum Plus");
        EXPECT_EQ(text, "Line one\nLine two");
    }
}

// A window manager draws the caption in a bold font beside the window's icon and its three buttons, each about
// as wide as the title bar is tall: a box with a short text is still wide enough for all of them.
TEST(TMsgBoxDialog, ANarrowBoxIsAsWideAsItsCaptionNeeds)
{
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QFont titleFont = dialog->font();
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        needed = title.horizontalAdvance(dialog->windowTitle()) + 4 * title.height();
        width = dialog->width();
        dialog->close();
    });
    TMsgBox().ShowAlways("Export Completed", MB_ICONINFORMATION);
    EXPECT_GE(width, needed);
}

} // namespace
