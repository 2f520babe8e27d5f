/*
 * Builds the naming dialog's widgets and layout, then FormCreate fills every caption from the
 * language texts and attaches the help contexts. Each time the dialog is shown, the name box is
 * cleared and focused. OK and the close box both rely on NameGiven, which refuses an empty box
 * with an error message. OK also asks before taking a name that Core reports as already existing.
 * The serial-number button copies MarlotModel's serial number into the box.
 */
#include "TFormType.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "platform/ui/HelpContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TextNameExists = 322;
constexpr int TextEnterSomeText = 323;
constexpr int TextEnterName = 702;
constexpr int TextCaption = 703;
constexpr int TextIntro = 704;
constexpr int TextUseSerialNumber = 705;
constexpr int TextHelp = 925;
constexpr int TextOK = 954;

constexpr int DialogHelpContext = 3850;
constexpr int EditHelpContext = 3090;
constexpr int OKHelpContext = 1190;
constexpr int HelpButtonHelpContext = 1180;
constexpr int HelpTopic = 3080;

} // namespace

TFormType::TFormType(QWidget* parent)
    : QDialog(parent)
    , LabelIntro(new QLabel(this))
    , LabelName(new QLabel(this))
    , EditType(new QLineEdit(this))
    , ButtonOK(new QPushButton(this))
    , ButtonHelp(new QPushButton(this))
    , ButtonSerialNo(new QPushButton(this))
{
    LabelIntro->setWordWrap(true);
    LabelName->setBuddy(EditType);
    // This also cuts text put in by setText, so a serial number longer than 16 characters is
    // truncated in the box.
    EditType->setMaxLength(MaxNameLength);
    // Making OK the default means Enter in the name box runs ButtonOKClick and its checks.
    ButtonOK->setDefault(true);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(LabelName);
    nameRow->addWidget(EditType);
    nameRow->addWidget(ButtonSerialNo);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ButtonOK);
    buttonRow->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelIntro);
    layout->addLayout(nameRow);
    layout->addLayout(buttonRow);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormType::ButtonOKClick);
    connect(ButtonSerialNo, &QPushButton::clicked, this, &TFormType::ButtonSerialNoClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormType::ButtonHelpClick);
    FormCreate();
}

void TFormType::FormCreate()
{
    setWindowTitle(langText(TextCaption));
    LabelIntro->setText(langText(TextIntro));
    LabelName->setText(langText(TextEnterName));
    ButtonOK->setText(langText(TextOK));
    ButtonHelp->setText(langText(TextHelp));
    ButtonSerialNo->setText(langText(TextUseSerialNumber));
    platform::ui::setHelpContext(this, DialogHelpContext);
    platform::ui::setHelpContext(EditType, EditHelpContext);
    platform::ui::setHelpContext(ButtonOK, OKHelpContext);
    platform::ui::setHelpContext(ButtonHelp, HelpButtonHelpContext);
}

void TFormType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormType::FormShow()
{
    // Clearing on every show means a dialog that is shown again never offers the previous name.
    EditType->clear();
    EditType->setFocus();
}

void TFormType::ButtonSerialNoClick()
{
    // SerialNo is a fixed char array that may not end in a NUL. qstrnlen stops at the array's
    // size, so a full array is read only up to its end.
    EditType->setText(QString::fromLatin1(MarlotModel->SerialNo, qstrnlen(MarlotModel->SerialNo, sizeof MarlotModel->SerialNo)));
}

// A name that a known logger type already bears is taken only when the user agrees to overwrite that type.
void TFormType::ButtonOKClick()
{
    if (!NameGiven())
        return;
    // The question is asked only when the name already exists. Any answer but Yes keeps the dialog
    // open, with focus back in the box.
    if (Core->TypeNameExists(EditType->text())
        && MsgBox->Show(langText(TextNameExists), MsgBoxStyle::MB_ICONQUESTION | MsgBoxStyle::MB_YESNO)
               != MsgBoxStyle::IDYES) {
        EditType->setFocus();
        return;
    }
    accept();
}

void TFormType::ButtonHelpClick() { showApplicationHelp(HelpTopic); }

// The program's end closes it whatever it holds: the name is then not taken.
void TFormType::reject()
{
    // Because of short-circuiting, NameGiven, and with it its error message, runs only when the
    // program is not ending.
    if (Core->Activity.ending() || NameGiven())
        QDialog::reject();
}

bool TFormType::NameGiven()
{
    // Only emptiness is refused; a name made only of blanks passes.
    if (!EditType->text().isEmpty())
        return true;
    MsgBox->Show(langText(TextEnterSomeText), MsgBoxStyle::MB_ICONERROR);
    EditType->setFocus();
    return false;
}
