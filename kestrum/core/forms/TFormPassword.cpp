/*
 * The settings-lock dialog: a single window whose three password rows are shown, hidden and moved
 * for each mode (enter the current password, change it, set a new one) before every modal showing.
 * OK checks the current password first against a digest chosen in this run, then against the
 * settings store. An unset stored value falls back to the program-wide default, and a clear-text
 * value is rewritten as a digest once it matches. A chosen password is kept as a digest in memory.
 * The change mode writes it at once, while the other path leaves it to SaveProtectionState, which
 * the destructor runs along with the lock state that the constructor read.
 */
#include "TFormPassword.h"

#include "PasswordBox.h"
#include "TFormMain.h"
#include "kestrum/core/PasswordDigest.h"
#include "kestrum/core/SecuritySettings.h"
#include "kestrum/core/TCore.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/Registry.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/TextRoom.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <utility>

TFormPassword* FormPassword = nullptr;

namespace {

constexpr int DialogWidth = 330;
constexpr int FullHeight = 124;
// Height for the enter and new modes. Each of them shows only the rows it needs: one row in the
// enter mode, two in the new mode.
constexpr int ShortHeight = 100;
// Row pitch, and also how far the new-password rows move up in the new mode. Rows sit at tops 10,
// 45 and 80; in the new mode the new and confirm rows move to 10 and 45.
constexpr int NewBoxesShift = 35;
constexpr int FirstRowTop = 10;
constexpr int LabelLeft = 8, LabelWidth = 132, LabelHeight = 17;
constexpr int EditWidth = 100, EditHeight = 21;
constexpr int ButtonGap = 10, ButtonWidth = 72, ButtonHeight = 25;
constexpr int RightMargin = 8;
// Passed to makePasswordBox for all three boxes.
constexpr int MaxPasswordLength = 15;
constexpr int OKHelpContext = 1190;
constexpr int CancelHelpContext = 1160;

constexpr int TextChangeCaption = 324;
constexpr int TextEnterCaption = 325;
constexpr int TextPasswordsDiffer = 326;
constexpr int TextPasswordIncorrect = 327;
constexpr int TextConfirmLabel = 706;
constexpr int TextEnterLabel = 707;
constexpr int TextNewPassword = 708;
constexpr int TextProtectionCaption = 710;
constexpr int TextCancel = 902;
constexpr int TextOK = 954;

// Value names under the settings key; the lock state and the password or its digest are stored in
// them.
const QString ProtectionStateValue = QStringLiteral("ProtectionState");
const QString PasswordValue = QStringLiteral("Password");

// Every read and write of this dialog goes through this one key, opened with the flag set to true.
bool openSettingsKey(platform::Registry& registry)
{
    return registry.openKey(QString::fromLatin1(TCore::SettingsKey), true);
}

} // namespace

// The controls must exist before the connects, and LoadProtectionState then sets the state that
// UpdateLockIndicators and the preferences read.
TFormPassword::TFormPassword(QWidget* parent)
    : QDialog(parent)
{
    CreateControls();
    connect(ButtonOK, &QPushButton::clicked, this, &TFormPassword::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormPassword::ButtonCancelClick);
    LoadProtectionState();
}

// Any lock change or password chosen in this run reaches the store only here or through another
// SaveProtectionState call.
TFormPassword::~TFormPassword() { SaveProtectionState(); }

// Placed by hand: the new-password mode moves the lower boxes up into the place of the current-password box.
// The label column, the buttons and the window widen where this font needs more than the designed pixels.
void TFormPassword::CreateControls()
{
    setWindowTitle(langText(TextProtectionCaption));
    // Builds each label and box pair, masking the box and capping its length.
    const auto row = [this](QLabel*& label, QLineEdit*& edit, const QString& text) {
        label = new QLabel(text, this);
        edit = new QLineEdit(this);
        makePasswordBox(edit, MaxPasswordLength);
    };
    row(LabelEnterPassword, EditEnterPassword, langText(TextEnterLabel));
    // Only this label gets a colon appended; the other two texts are used as they stand.
    row(LabelNewPassword, EditNewPassword, langText(TextNewPassword) + u':');
    row(LabelConfirmPassword, EditConfirmPassword, langText(TextConfirmLabel));
    ButtonOK = new QPushButton(langText(TextOK), this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(langText(TextCancel), this);

    using platform::ui::widthForAll;
    const int labelWidth = widthForAll(LabelWidth, {LabelEnterPassword, LabelNewPassword, LabelConfirmPassword});
    // With the designed widths the label column is 132, the boxes start at 140 and the buttons at
    // 140 + 100 + 10 = 250.
    const int editLeft = LabelLeft + labelWidth;
    const int buttonLeft = editLeft + EditWidth + ButtonGap;
    const int buttonWidth = widthForAll(ButtonWidth, {ButtonOK, ButtonCancel});
    int top = FirstRowTop;
    for (auto [label, edit] : {std::pair{LabelEnterPassword, EditEnterPassword},
                               std::pair{LabelNewPassword, EditNewPassword},
                               std::pair{LabelConfirmPassword, EditConfirmPassword}}) {
        // The label sits 3 pixels below its box's top so that its text lines up with the box's
        // text.
        label->setGeometry(LabelLeft, top + 3, labelWidth, LabelHeight);
        edit->setGeometry(editLeft, top, EditWidth, EditHeight);
        top += NewBoxesShift;
    }
    // The buttons stay at fixed tops beside the first two rows, whichever rows are visible.
    ButtonOK->setGeometry(buttonLeft, 8, buttonWidth, ButtonHeight);
    ButtonCancel->setGeometry(buttonLeft, 40, buttonWidth, ButtonHeight);
    // With the designed sizes, 250 + 72 + 8 = 330 equals DialogWidth, so the window widens only
    // when the labels or buttons have grown.
    setFixedSize(std::max(DialogWidth, buttonLeft + buttonWidth + RightMargin), FullHeight);
}

bool TFormPassword::AskProtectionPassword() { return ShowInMode(EnterMode); }

bool TFormPassword::SetNewProtectionPassword() { return ShowInMode(NewMode); }

// The result is dropped, because a changed password has already been written by the time OK closes
// the dialog.
void TFormPassword::ChangeProtectionPassword() { ShowInMode(ChangeMode); }

bool TFormPassword::ShowInMode(Mode mode)
{
    PrepareMode(mode);
    platform::ui::setHelpContext(ButtonOK, OKHelpContext);
    platform::ui::setHelpContext(ButtonCancel, CancelHelpContext);
    CentreOnMainWindow();
    // Cleared before exec, so a close through the window frame reads as not accepted.
    Accepted = false;
    exec();
    // Undoes PrepareMode's upward move, so the next showing starts from the full layout. Without
    // this undo the rows would drift 35 pixels higher at every new-mode showing.
    if (mode == NewMode) {
        MoveNewBoxes(NewBoxesShift);
        setFixedHeight(FullHeight);
    }
    return Accepted;
}

void TFormPassword::PrepareMode(Mode mode)
{
    DialogMode = mode;
    // The enter mode shows only the current row, the new mode only the new and confirm rows, and
    // the change mode all three.
    const bool asksCurrent = mode != NewMode;
    const bool asksNew = mode != EnterMode;
    setWindowTitle(langText(mode == EnterMode    ? TextEnterCaption
                            : mode == ChangeMode ? TextChangeCaption
                                                 : TextNewPassword));
    for (QWidget* control : std::initializer_list<QWidget*>{LabelEnterPassword, EditEnterPassword})
        control->setVisible(asksCurrent);
    for (QWidget* control : std::initializer_list<QWidget*>{LabelNewPassword, EditNewPassword, LabelConfirmPassword,
                                                            EditConfirmPassword})
        control->setVisible(asksNew);
    // Typed text never carries over from an earlier showing.
    for (QLineEdit* box : {EditEnterPassword, EditNewPassword, EditConfirmPassword})
        box->clear();
    if (mode == NewMode)
        MoveNewBoxes(-NewBoxesShift);
    // Only the change mode needs all three rows, so it alone gets the full height.
    setFixedHeight(mode == ChangeMode ? FullHeight : ShortHeight);
    (asksCurrent ? EditEnterPassword : EditNewPassword)->setFocus();
}

// The move is relative, so every negative shift must be balanced by a positive one.
void TFormPassword::MoveNewBoxes(int dy)
{
    for (QWidget* control : std::initializer_list<QWidget*>{LabelNewPassword, EditNewPassword, LabelConfirmPassword,
                                                            EditConfirmPassword})
        control->move(control->x(), control->y() + dy);
}

// Halves truncate toward zero, as the window's own arithmetic did.
void TFormPassword::CentreOnMainWindow()
{
    // Without a main window the dialog stays where it was.
    if (!FormMain)
        return;
    const QRect main = FormMain->frameGeometry();
    // For example, a frame at left 100 and width 801 with a dialog width of 330 gives 100 + 400 −
    // 165 = 335.
    move(main.left() + main.width() / 2 - width() / 2, main.top() + main.height() / 2 - height() / 2);
}

void TFormPassword::ButtonOKClick()
{
    // Reset first, so that every refused check below leaves the dialog open and not accepted.
    Accepted = false;
    // The new mode has no current password to check, and the enter mode has no new one to store.
    if (DialogMode != NewMode && !CurrentPasswordAccepted())
        return;
    if (DialogMode != EnterMode) {
        if (!NewPasswordsAgree())
            return;
        StorePassword(EditNewPassword->text());
    }
    Accepted = true;
    accept();
}

bool TFormPassword::CurrentPasswordAccepted()
{
    const std::optional<bool> matches = PasswordMatches(EditEnterPassword->text());
    // A missing answer shows no message here but still refuses and puts the focus back on the box.
    if (matches && !*matches)
        MsgBox->Show(langText(TextPasswordIncorrect), MsgBoxStyle::MB_ICONERROR);
    if (!matches || !*matches) {
        EditEnterPassword->setFocus();
        return false;
    }
    return true;
}

// An empty box takes the focus without a message.
bool TFormPassword::NewPasswordsAgree()
{
    // The order is: an empty new box, then a match, then an empty confirm box, then a mismatch
    // message with the focus on the new box.
    if (EditNewPassword->text().isEmpty()) {
        EditNewPassword->setFocus();
        return false;
    }
    if (EditNewPassword->text() == EditConfirmPassword->text())
        return true;
    if (EditConfirmPassword->text().isEmpty()) {
        EditConfirmPassword->setFocus();
        return false;
    }
    MsgBox->Show(langText(TextPasswordsDiffer), MsgBoxStyle::MB_ICONERROR);
    EditNewPassword->setFocus();
    return false;
}

void TFormPassword::ButtonCancelClick()
{
    Accepted = false;
    reject();
}

std::optional<bool> TFormPassword::PasswordMatches(const QString& typed)
{
    // The password chosen in this run wins over the store, so it opens the lock even when the
    // write failed.
    if (chosenPasswordDigest_)
        return passworddigest::matches(*chosenPasswordDigest_, typed);
    platform::Registry registry;
    // An unreadable store refuses every password.
    if (!openSettingsKey(registry))
        return false;
    if (!registry.valueExists(PasswordValue)) {
        const std::optional<QString> defaultPassword = securitysettings::defaultProtectionPassword();
        return defaultPassword ? std::optional<bool>(typed == *defaultPassword) : std::nullopt;
    }
    const QString stored = registry.readString(PasswordValue);
    if (passworddigest::isDigest(stored))
        return passworddigest::matches(stored, typed);
    // A clear-text value must match exactly. When it does, it is replaced by its digest, so later
    // checks take the digest path.
    if (typed != stored)
        return false;
    registry.writeString(PasswordValue, passworddigest::make(typed));
    return true;
}

// A new lock's password is stored with the lock's state, in the preferences' write; a changed one at once.
void TFormPassword::StorePassword(const QString& password)
{
    // The digest is kept before any write, so the rest of this run uses it whatever the store
    // does.
    chosenPasswordDigest_ = passworddigest::make(password);
    // The enter mode never gets here; the new mode's password waits for SaveProtectionState.
    if (DialogMode != ChangeMode)
        return;
    // The key is opened afresh inside the callable handed to storeOrAsk.
    settingswrite::storeOrAsk(
        [this] {
            platform::Registry registry;
            if (openSettingsKey(registry))
                WriteChosenPassword(registry);
        },
        QStringLiteral("The new password opens the lock until Kestrum ends."));
}

void TFormPassword::WriteChosenPassword(platform::Registry& registry) const
{
    // When no password was chosen this run, the stored value, or its absence and thus the default,
    // stays as it is.
    if (chosenPasswordDigest_)
        registry.writeString(PasswordValue, *chosenPasswordDigest_);
}

void TFormPassword::LoadProtectionState()
{
    platform::Registry registry;
    if (openSettingsKey(registry))
        ProtectionState = std::uint8_t(registry.readInteger(ProtectionStateValue, LockOff));
}

// The state goes with the password chosen in this run, in one write, so that a lock is never stored as on
// while its password is not.
void TFormPassword::SaveProtectionState()
{
    platform::Registry registry;
    // No key means no write, of neither the state nor the chosen password.
    if (!openSettingsKey(registry))
        return;
    registry.writeInteger(ProtectionStateValue, ProtectionState);
    WriteChosenPassword(registry);
}

void TFormPassword::UpdateLockIndicators()
{
    if (!FormMain)
        return;
    // LockOff hides the lock menu and panel. Locked ticks Protected and the button, and Unlocked
    // ticks Unprotected.
    const bool shown = ProtectionState != LockOff;
    FormMain->PasswordProtection->menuAction()->setVisible(shown);
    FormMain->PanelPassword->setVisible(shown);
    FormMain->Protected->setChecked(ProtectionState == Locked);
    FormMain->Unprotected->setChecked(ProtectionState == Unlocked);
    FormMain->SpeedButtonPassword->setChecked(ProtectionState == Locked);
}
