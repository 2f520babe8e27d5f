/*
 * Adds or changes one entry of the phone list's tree widget, FormPhoneList->ListViewPhone. FillNew
 * or FillExisting set Adding and Index and load the controls; ShowNew and ShowExisting then run
 * the dialog modally. On OK the description and number are checked, and either a new item is
 * inserted at Index or the item already at Index is rewritten. Writing the list to its file is
 * left to the list dialog. The network check box and the serial field keep each other in step,
 * with the Updating flag stopping them from triggering each other.
 */
#include "TFormPhoneEdit.h"

#include "TFormComms.h"
#include "TFormPhoneList.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/HelpContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <utility>

TFormPhoneEdit* FormPhoneEdit = nullptr;

namespace {

// Indices passed to langText for the dialog's caption, labels, buttons and error text.
constexpr int TextEditExisting = 328;
constexpr int TextEditNew = 329;
constexpr int TextDescriptionAndNumber = 330;
constexpr int TextDescription = 711;
constexpr int TextCaption = 712;
constexpr int TextNetwork = 713;
constexpr int TextPhoneNo = 714;
constexpr int TextSerialNo = 715;
constexpr int TextCancel = 902;
constexpr int TextHelp = 925;
constexpr int TextOK = 954;

// Contexts given to setHelpContext for the dialog and each control; HelpContext is also the page
// the Help button opens.
constexpr int HelpContext = 3850;
constexpr int NumberHelpContext = 3140;
constexpr int DescriptionHelpContext = 3110;
constexpr int NetworkHelpContext = 830;
constexpr int SerialHelpContext = 930;
constexpr int OKHelpContext = 1190;
constexpr int CancelHelpContext = 1160;
constexpr int HelpButtonHelpContext = 1180;
// Most characters EditNumber and EditSerialNo accept.
constexpr int NumberLength = 40;
constexpr int SerialLength = 4;

// TAB, CR and LF would split the entry's line in the phone list file.
QString withoutLineBreaks(QString text)
{
    // Each character is replaced by a space rather than removed, so "Home\tOffice" becomes "Home
    // Office".
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace

TFormPhoneEdit::TFormPhoneEdit(QWidget* parent)
    : QDialog(parent)
{
    CreateControls();
    connect(ButtonOK, &QPushButton::clicked, this, &TFormPhoneEdit::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormPhoneEdit::ButtonHelpClick);
    connect(EditSerialNo, &QLineEdit::textChanged, this, &TFormPhoneEdit::EditSerialNoChange);
    platform::ui::onClick(CheckBoxNetwork, this, &TFormPhoneEdit::CheckBoxNetworkClick);
}

void TFormPhoneEdit::CreateControls()
{
    setWindowTitle(langText(TextCaption));
    LabelDescription = new QLabel(langText(TextDescription), this);
    EditDescription = new QLineEdit(this);
    LabelPhoneNo = new QLabel(langText(TextPhoneNo), this);
    EditNumber = new QLineEdit(this);
    EditNumber->setMaxLength(NumberLength);
    CheckBoxNetwork = new QCheckBox(langText(TextNetwork), this);
    LabelSerialNo = new QLabel(langText(TextSerialNo), this);
    EditSerialNo = new QLineEdit(this);
    EditSerialNo->setMaxLength(SerialLength);
    // Only digits are taken, typed or pasted.
    EditSerialNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditSerialNo));
    LabelDescription->setBuddy(EditDescription);
    LabelPhoneNo->setBuddy(EditNumber);
    LabelSerialNo->setBuddy(EditSerialNo);
    ButtonOK = new QPushButton(langText(TextOK), this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(langText(TextCancel), this);
    ButtonHelp = new QPushButton(langText(TextHelp), this);

    // Pairs of control and help context, set in one loop.
    const std::pair<QWidget*, int> helpContexts[] = {
        {this, HelpContext},           {EditNumber, NumberHelpContext}, {EditDescription, DescriptionHelpContext},
        {CheckBoxNetwork, NetworkHelpContext}, {EditSerialNo, SerialHelpContext}, {ButtonOK, OKHelpContext},
        {ButtonCancel, CancelHelpContext},     {ButtonHelp, HelpButtonHelpContext}};
    for (const auto& [control, context] : helpContexts)
        platform::ui::setHelpContext(control, context);

    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelDescription, 0, 0);
    layout->addWidget(EditDescription, 0, 1);
    layout->addWidget(LabelPhoneNo, 1, 0);
    layout->addWidget(EditNumber, 1, 1);
    layout->addWidget(CheckBoxNetwork, 2, 1);
    layout->addWidget(LabelSerialNo, 3, 0);
    layout->addWidget(EditSerialNo, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    layout->addLayout(buttons, 4, 0, 1, 2);
}

void TFormPhoneEdit::FillNew(uint32_t index)
{
    Adding = true;
    // Index is where OK will insert the new item; the list's Add passes its item count, so the
    // entry goes at the end.
    Index = index;
    EditDescription->clear();
    EditNumber->clear();
    EditSerialNo->clear();
    // This comes after the clear for the same reason: clearing a non-empty serial fires
    // EditSerialNoChange, which ticks the box.
    CheckBoxNetwork->setChecked(false);
    setWindowTitle(langText(TextEditNew));
}

void TFormPhoneEdit::FillExisting(uint32_t index)
{
    Adding = false;
    Index = index;
    // Index must name an existing top-level item of the list.
    const QTreeWidgetItem* entry = FormPhoneList->ListViewPhone->topLevelItem(int(index));
    EditDescription->setText(entry->text(TFormPhoneList::DescriptionColumn));
    EditNumber->setText(entry->text(TFormPhoneList::NumberColumn));
    const QString serial = TFormPhoneList::SerialOf(entry);
    // Setting the text fires EditSerialNoChange, which ticks the network box.
    EditSerialNo->setText(serial);
    // The box is set after the serial text so it ends up matching the entry: ticked only when the
    // entry has a serial.
    CheckBoxNetwork->setChecked(!serial.isEmpty());
    setWindowTitle(langText(TextEditExisting));
}

void TFormPhoneEdit::ShowNew(uint32_t index)
{
    FillNew(index);
    exec();
}

void TFormPhoneEdit::ShowExisting(uint32_t index)
{
    FillExisting(index);
    exec();
}

void TFormPhoneEdit::ButtonOKClick()
{
    const QString description = withoutLineBreaks(EditDescription->text());
    const QString number = withoutLineBreaks(EditNumber->text());
    // The check is made after line breaks have become spaces.
    if (description.isEmpty() || number.isEmpty()) {
        MsgBox->Show(langText(TextDescriptionAndNumber), MsgBoxStyle::MB_ICONERROR);
        return;
    }
    QTreeWidget* list = FormPhoneList->ListViewPhone;
    QTreeWidgetItem* entry = nullptr;
    if (Adding) {
        entry = new QTreeWidgetItem;
        list->insertTopLevelItem(int(Index), entry);
    } else {
        entry = list->topLevelItem(int(Index));
        // The old serial is blanked first, so an unticked box leaves the edited entry without a
        // serial.
        entry->setText(TFormPhoneList::SerialColumn, QString());
    }
    entry->setText(TFormPhoneList::DescriptionColumn, description);
    entry->setText(TFormPhoneList::NumberColumn, number);
    if (CheckBoxNetwork->isChecked())
        entry->setText(TFormPhoneList::SerialColumn, QString::number(EditSerialNo->text().toInt()));
    accept();
}

void TFormPhoneEdit::ButtonHelpClick() { FormComms->showHelp(HelpContext); }

// Typing a serial marks the entry as a networked logger's.
void TFormPhoneEdit::EditSerialNoChange()
{
    // Clearing the serial from CheckBoxNetworkClick fires textChanged; with Updating set, this
    // returns instead of ticking the box again.
    if (Updating)
        return;
    Updating = true;
    CheckBoxNetwork->setChecked(true);
    Updating = false;
}

void TFormPhoneEdit::CheckBoxNetworkClick()
{
    if (Updating)
        return;
    Updating = true;
    // Unticking empties the serial field, so a serial is never kept for an entry that is not
    // networked.
    if (!CheckBoxNetwork->isChecked())
        EditSerialNo->clear();
    Updating = false;
}
