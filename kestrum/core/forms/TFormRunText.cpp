/*
 * Builds the prompt for a run's text. The constructor lays out a label, a line edit capped at
 * MaxRunTextLength and three buttons, each of which ends the dialog with its own Result code, and
 * FormCreate then sets the translated texts and help topics. Each time the dialog is shown,
 * FormShow loads the logger model's stored run text into the edit. reject and event handle Escape
 * and the title bar's help button so they give a Result code or a help topic.
 */
#include "TFormRunText.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Cp1252.h"
#include "platform/ui/HelpContext.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
// Help topic numbers for setHelpContext; the dialog's own number serves when no control has focus.
constexpr int DialogHelpContext = 3850;
constexpr int EditHelpContext = 1090;
constexpr int OKHelpContext = 1190;
constexpr int CancelHelpContext = 1160;
constexpr int DontAskHelpContext = 970;
} // namespace

TFormRunText::TFormRunText(QWidget* parent)
    : QDialog(parent)
{
    // Puts the help button in the title bar; event below turns its click into opening the help at
    // a topic.
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    LabelRunText = new QLabel(this);
    EditRunText = new QLineEdit(this);
    EditRunText->setMaxLength(MaxRunTextLength);
    LabelRunText->setBuddy(EditRunText);
    auto* buttons = new QDialogButtonBox(this);
    // The button texts stay empty here; FormCreate fills them from the language texts.
    ButtonOK = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ButtonCancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ButtonDontAsk = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    ButtonOK->setDefault(true);
    // The buttons call done with these codes rather than accept or reject, so the caller gets 1, 2
    // or 5 and can tell Don't Ask from the others.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(ButtonDontAsk, &QPushButton::clicked, this, [this] { done(ResultDontAsk); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelRunText);
    layout->addWidget(EditRunText);
    layout->addWidget(buttons);
    FormCreate();
}

void TFormRunText::FormCreate()
{
    setWindowTitle(langText(814));
    LabelRunText->setText(langText(813));
    ButtonOK->setText(langText(954));
    ButtonCancel->setText(langText(902));
    ButtonDontAsk->setText(langText(812));
    platform::ui::setHelpContext(this, DialogHelpContext);
    platform::ui::setHelpContext(EditRunText, EditHelpContext);
    platform::ui::setHelpContext(ButtonOK, OKHelpContext);
    platform::ui::setHelpContext(ButtonCancel, CancelHelpContext);
    platform::ui::setHelpContext(ButtonDontAsk, DontAskHelpContext);
}

void TFormRunText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormRunText::FormShow()
{
    const char* runText = MarlotModel->RunText;
    // RunText is a fixed char array that may have no terminating zero, so qstrnlen stops at the
    // array's size; the bytes are read as Windows-1252.
    EditRunText->setText(platform::fromCp1252(QByteArrayView(runText, qstrnlen(runText, sizeof MarlotModel->RunText))));
    // Focusing the edit lets the user type at once, and makes the edit's topic the one the help
    // button opens.
    EditRunText->setFocus();
}

// QDialog's close button also ends in reject, so closing the window gives ResultCancel rather than
// 0.
void TFormRunText::reject() { done(ResultCancel); }

// The title bar's help button opens the help at the focused control's topic.
bool TFormRunText::event(QEvent* event)
{
    if (event->type() == QEvent::EnterWhatsThisMode) {
        // Leaves What's This mode at once, so no question-mark cursor is left waiting for a click.
        QWhatsThis::leaveWhatsThisMode();
        showApplicationHelp(platform::ui::helpContext(focusWidget() ? focusWidget() : this));
        return true;
    }
    return QDialog::event(event);
}
