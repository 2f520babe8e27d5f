// The settings lock: its password dialog in its three modes, the password as stored, and the main window's
// lock commands and button moving the lock between its states.

#include "FileSizeLimit.h"
#include "SecurityFixture.h"
#include "kestrum/core/PasswordDigest.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "platform/Registry.h"
#include "platform/ui/HelpContext.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <optional>

namespace {

// These texts are compared whole against what the fixture's messages list collects.
const QString Incorrect = "The password you typed is incorrect";
const QString Differ = "The new and confirmed passwords do not match. Please type them again.";

class SettingsLockTest : public SecurityFixture {
protected:
    // Answers the next password dialog: the boxes typed, then OK, then Cancel when OK did not close it.
    void answerPassword(const QString& current, const QString& newPassword = {}, const QString& confirm = {})
    {
        // The strings are captured by value because the lambda runs later, when the dialog opens,
        // after answerPassword has returned.
        whenModal([=](QDialog& dialog) {
            FormPassword->EditEnterPassword->setText(current);
            FormPassword->EditNewPassword->setText(newPassword);
            FormPassword->EditConfirmPassword->setText(confirm);
            FormPassword->ButtonOKClick();
            // When OK refuses the input, the dialog stays up. Cancel then closes it so the modal
            // call returns instead of waiting forever.
            if (dialog.isVisible())
                FormPassword->ButtonCancelClick();
        });
    }
    // Empty when no password has been written under TCore::SettingsKey, which several tests check
    // for.
    static QString storedPassword()
    {
        platform::Registry registry;
        registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey));
        return registry.readString("Password");
    }
    // The answer has to be queued before the click, because UnprotectedClick opens the modal
    // dialog and blocks until the queued act closes it.
    void unlock(const QString& password)
    {
        answerPassword(password);
        FormMain->UnprotectedClick();
    }
    // Whether the PasswordProtection menu's action is visible stands for whether the main window
    // shows the lock at all.
    static bool lockShown() { return FormMain->PasswordProtection->menuAction()->isVisible(); }
};

TEST_F(SettingsLockTest, TheDefaultPasswordUnlocksAndAfterAChangeOnlyTheNewOneDoes)
{
    FormPassword->ProtectionState = TFormPassword::Locked;
    // No password is stored yet, so the default from Kestrum.ini opens the lock.
    unlock("9081726");
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Unlocked);
    EXPECT_TRUE(messages.isEmpty());

    answerPassword("9081726", "N3wSecret", "N3wSecret");
    FormMain->ChangePasswordClick();
    // The new password is kept as a "sha512:" digest, and its plain text is found neither in the
    // store nor in Kestrum.ini.
    EXPECT_TRUE(storedPassword().startsWith("sha512:"));
    EXPECT_FALSE(storedPassword().contains("N3wSecret"));
    EXPECT_FALSE(readFile("Kestrum.ini").contains("N3wSecret"));

    FormMain->ProtectedClick();
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked);
    // Once a password is stored the default no longer opens the lock, and the comparison is case
    // sensitive. Each refusal adds one Incorrect message, which makes two.
    for (const char* refused : {"9081726", "n3wsecret"}) {
        unlock(refused);
        EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked) << refused;
    }
    EXPECT_EQ(messages, QStringList({Incorrect, Incorrect}));
    unlock("N3wSecret");
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Unlocked);
}

// A changed password is stored at once. A store that cannot take it is told with its file and the reason;
// after Cancel the new password opens the lock for the rest of the session, and Retry stores it once there is
// room.
TEST_F(SettingsLockTest, AChangedPasswordTheStoreCannotTakeIsToldAndStillOpensTheLock)
{
    FormPassword->ProtectionState = TFormPassword::Unlocked;
    // The optional holds a FileSizeLimit of 0, so every write to the settings store fails with
    // "File too large" until reset() lifts the limit.
    std::optional<FileSizeLimit> fullDisk(std::in_place, 0);
    // Cancel is the answer to the Retry/Cancel error box.
    answer = MsgBoxStyle::IDCANCEL;
    answerPassword("9081726", "N3wSecret", "N3wSecret");
    FormMain->ChangePasswordClick();
    EXPECT_EQ(messages, QStringList{"Cannot write settings file \"" + platform::Registry::storeFile()
                                    + "\". File too large\n\nThe new password opens the lock until Kestrum ends."});
    EXPECT_EQ(messageFlags, QList<int>{MsgBoxStyle::MB_RETRYCANCEL | MsgBoxStyle::MB_ICONERROR});
    // Nothing reached the store, yet the lock below refuses the default and accepts the new
    // password, because the new one is held in memory.
    EXPECT_TRUE(storedPassword().isEmpty());
    FormMain->ProtectedClick();
    unlock("9081726");
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked);
    unlock("N3wSecret");
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Unlocked);

    // The answerer lifts the limit before answering Retry, so the second attempt at writing
    // succeeds. fullDisk is captured by reference.
    TMsgBox::setAnswererForTesting([&](const QString&, const QString&, int) {
        fullDisk.reset(); // room is made
        return MsgBoxStyle::IDRETRY;
    });
    // The current password is the one held in memory since the failed store.
    answerPassword("N3wSecret", "0ther", "0ther");
    FormMain->ChangePasswordClick();
    EXPECT_TRUE(passworddigest::matches(storedPassword(), "0ther"));
}

TEST_F(SettingsLockTest, AChangeWithAWrongCurrentPasswordStopsAtTheMessage)
{
    // With the current password wrong, the change shows one Incorrect message. The queued Cancel
    // then ends it, with nothing stored and Accepted left false.
    answerPassword("1234567", "N3wSecret", "N3wSecret");
    FormPassword->ChangeProtectionPassword();
    EXPECT_EQ(messages, QStringList{Incorrect});
    EXPECT_TRUE(storedPassword().isEmpty());
    EXPECT_FALSE(FormPassword->Accepted);
}

TEST_F(SettingsLockTest, NewAndConfirmBoxesMustAgree)
{
    // Each case gives the two boxes, the messages expected and a pointer to the member that should
    // hold focus after OK.
    const struct {
        const char* newPassword;
        const char* confirm;
        QStringList messages;
        QLineEdit* TFormPassword::*focus;
    } cases[] = {
        {"", "abc", {}, &TFormPassword::EditNewPassword},
        {"abc", "", {}, &TFormPassword::EditConfirmPassword},
        {"abc", "abd", {Differ}, &TFormPassword::EditNewPassword},
    };
    for (const auto& c : cases) {
        messages.clear();
        QWidget* focus = nullptr;
        whenModal([&](QDialog& dialog) {
            FormPassword->EditNewPassword->setText(c.newPassword);
            FormPassword->EditConfirmPassword->setText(c.confirm);
            FormPassword->ButtonOKClick();
            focus = dialog.focusWidget();
            EXPECT_EQ(FormPassword->EditConfirmPassword->text(), c.confirm) << "the boxes keep what was typed";
            FormPassword->ButtonCancelClick();
        });
        // The dialog was cancelled after each refusal, so setting a new password reports false.
        EXPECT_FALSE(FormPassword->SetNewProtectionPassword());
        EXPECT_EQ(messages, c.messages) << c.newPassword << "/" << c.confirm;
        EXPECT_EQ(focus, FormPassword->*c.focus) << c.newPassword << "/" << c.confirm;
    }
    EXPECT_TRUE(storedPassword().isEmpty());

    // The fresh mode stores "abc" without checking any current password, and "abc" then opens the
    // lock.
    answerPassword("", "abc", "abc");
    EXPECT_TRUE(FormPassword->SetNewProtectionPassword());
    FormPassword->ProtectionState = TFormPassword::Locked;
    unlock("abc");
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Unlocked);
}

TEST_F(SettingsLockTest, EachModeHasItsCaptionBoxesAndHeight)
{
    struct Seen {
        QString caption;
        int height = 0;
        bool currentShown = false;
        bool newShown = false;
        int newTop = 0;
    };
    // look queues a handler that records the dialog as it stands and then cancels. It has to be
    // queued before the call that opens the dialog.
    const auto look = [](Seen& seen) {
        whenModal([&seen](QDialog& dialog) {
            seen = {dialog.windowTitle(), dialog.height(), FormPassword->EditEnterPassword->isVisible(),
                    FormPassword->EditNewPassword->isVisible(), FormPassword->EditNewPassword->y()};
            FormPassword->ButtonCancelClick();
        });
    };
    Seen enter, change, fresh;
    look(enter);
    FormPassword->AskProtectionPassword();
    look(change);
    FormPassword->ChangeProtectionPassword();
    look(fresh);
    FormPassword->SetNewProtectionPassword();

    EXPECT_EQ(platform::ui::helpContext(FormPassword->ButtonOK), 1190);
    EXPECT_EQ(platform::ui::helpContext(FormPassword->ButtonCancel), 1160);
    EXPECT_EQ(enter.caption, "Enter Protection Password");
    EXPECT_EQ(enter.height, 100);
    EXPECT_TRUE(enter.currentShown);
    EXPECT_FALSE(enter.newShown);
    EXPECT_EQ(change.caption, "Change Protection Password");
    EXPECT_EQ(change.height, 124);
    EXPECT_TRUE(change.currentShown && change.newShown);
    EXPECT_EQ(fresh.caption, "New Password");
    EXPECT_EQ(fresh.height, 100);
    EXPECT_FALSE(fresh.currentShown);
    // In fresh mode the new-password box moves up 35 pixels into the place of the hidden current
    // box. Once the dialog closes, the box and the form's height of 124 are back to their
    // change-mode values.
    EXPECT_EQ(fresh.newTop, change.newTop - 35);
    EXPECT_EQ(FormPassword->EditNewPassword->y(), change.newTop) << "moved back after the showing";
    EXPECT_EQ(FormPassword->height(), 124);
}

TEST_F(SettingsLockTest, APasswordStoredInTheClearIsAcceptedOnceThenRewritten)
{
    // The plain value is written straight into the store. The first successful check replaces it
    // with a digest, and the same text is still accepted against that digest. Typing the digest's
    // prefix is refused.
    writeSetting("Password", "0ld-plain");
    answerPassword("0ld-plain");
    EXPECT_TRUE(FormPassword->AskProtectionPassword());
    EXPECT_TRUE(storedPassword().startsWith("sha512:"));
    answerPassword("0ld-plain");
    EXPECT_TRUE(FormPassword->AskProtectionPassword());
    answerPassword("sha512");
    EXPECT_FALSE(FormPassword->AskProtectionPassword());
}

TEST_F(SettingsLockTest, AMissingDefaultPasswordIsReportedAndNothingUnlocks)
{
    // With the default key left out of Kestrum.ini, even the former default is refused, and the
    // one message names the missing key.
    writeSecuritySettings("", AuditKeyHex);
    answerPassword("9081726");
    EXPECT_FALSE(FormPassword->AskProtectionPassword());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("DefaultProtectionPassword")) << messages[0].toStdString();
}

TEST_F(SettingsLockTest, TheLockButtonAndMenuFollowTheState)
{
    // In the LockOff state, updating the info window keeps the lock's menu and panel hidden.
    FormInfo->Update();
    EXPECT_FALSE(lockShown()) << "lock off";
    EXPECT_TRUE(FormMain->PanelPassword->isHidden());

    FormPassword->ProtectionState = TFormPassword::Unlocked;
    // Checking the button before the click models pressing it down. From Unlocked, that locks at
    // once and marks Protected.
    FormMain->SpeedButtonPassword->setChecked(true); // pressed: locks without a password
    FormMain->SpeedButtonPasswordClick();
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked);
    EXPECT_TRUE(lockShown());
    EXPECT_FALSE(FormMain->PanelPassword->isHidden());
    EXPECT_TRUE(FormMain->Protected->isChecked());
    EXPECT_FALSE(FormMain->Unprotected->isChecked());

    // Releasing the button asks for the password. A wrong answer keeps the lock and pushes the
    // button down again.
    FormMain->SpeedButtonPassword->setChecked(false); // released: asks
    answerPassword("wrong");
    FormMain->SpeedButtonPasswordClick();
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked);
    EXPECT_TRUE(FormMain->SpeedButtonPassword->isChecked()) << "down again while locked";

    FormMain->SpeedButtonPassword->setChecked(false);
    answerPassword("9081726");
    FormMain->SpeedButtonPasswordClick();
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Unlocked);
    EXPECT_FALSE(FormMain->SpeedButtonPassword->isChecked());
    EXPECT_TRUE(FormMain->Unprotected->isChecked());
}

TEST_F(SettingsLockTest, TheStateIsReadAtCreationAndWrittenAtTheEnd)
{
    // With no state stored, the constructor starts at LockOff.
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::LockOff) << "no value: lock off";
    FormPassword->ProtectionState = TFormPassword::Unlocked;
    // The destructor writes the state and the new form reads it back. The fixture's TearDown later
    // deletes this replacement through deleteForm.
    delete FormPassword;
    FormPassword = new TFormPassword;
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Unlocked);
}

} // namespace
