#pragma once
// The settings lock: its state (kept in the store across runs) and the one dialog through which its password
// is entered, changed or set. The password is kept as a salted digest; until one is chosen or stored the
// default password of the program-wide security settings holds.

#include <QDialog>
#include <cstdint>
#include <optional>

namespace platform {
class Registry;
}

class QLabel;
class QLineEdit;
class QPushButton;

class TFormPassword : public QDialog {
    Q_OBJECT
public:
    enum : std::uint8_t { LockOff = 0, Locked = 1, Unlocked = 2 };
    enum Mode { EnterMode = 0, ChangeMode = 1, NewMode = 2 };

    explicit TFormPassword(QWidget* parent = nullptr);
    ~TFormPassword() override; // saves the state

    bool AskProtectionPassword();    // true when the password was accepted
    bool SetNewProtectionPassword(); // true when a new password was chosen; the preferences' write stores it
    void ChangeProtectionPassword();

    // Whether typed is the password; nothing (after a message) when no password is stored and the default is
    // missing from the settings. A password still stored in the clear is rewritten as a digest once it matches.
    // The password chosen in this run opens the lock from then on, whether or not the store could take it.
    std::optional<bool> PasswordMatches(const QString& typed);
    void StorePassword(const QString& password); // a changed password is written at once, a new one later
    void LoadProtectionState();
    void SaveProtectionState();
    // The main window's lock menu and button as the state has them; the status window's update calls this.
    void UpdateLockIndicators();

    void ButtonOKClick();
    void ButtonCancelClick();

    std::uint8_t ProtectionState = LockOff;
    bool Accepted = false; // the last showing ended with an accepted OK
    int DialogMode = EnterMode;

    QLabel* LabelEnterPassword;
    QLineEdit* EditEnterPassword;
    QLabel* LabelNewPassword;
    QLineEdit* EditNewPassword;
    QLabel* LabelConfirmPassword;
    QLineEdit* EditConfirmPassword;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    void CreateControls();
    bool ShowInMode(Mode mode);
    void PrepareMode(Mode mode);
    void MoveNewBoxes(int dy);
    void CentreOnMainWindow();
    bool CurrentPasswordAccepted();
    bool NewPasswordsAgree();
    void WriteChosenPassword(platform::Registry& registry) const;

    std::optional<QString> chosenPasswordDigest_; // the password chosen in this run
};

extern TFormPassword* FormPassword;
