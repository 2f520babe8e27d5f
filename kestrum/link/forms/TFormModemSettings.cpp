/*
 * Edits the caller's ModemSettings in a small form: a serial device box and an initialisation
 * string, both filled from the settings passed in. OK builds the new values on a copy and asks the
 * settings store to write them. Only after that write succeeds are the values copied into the
 * caller's settings and the dialog closed. Cancel rejects and leaves the caller's settings as they
 * were.
 */
#include "TFormModemSettings.h"

#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/ModemSettings.h"
#include "platform/ui/SerialDeviceBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFormModemSettings::TFormModemSettings(ModemSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setWindowTitle(QStringLiteral("Modem Settings"));
    ComboDevice = new platform::ui::SerialDeviceBox(this);
    ComboDevice->setDevice(settings.Device);
    EditInit = new QLineEdit(settings.InitString, this);
    // The minimum width is the line edit's own size hint.
    EditInit->setMinimumWidth(EditInit->sizeHint().width()); // an everyday initialisation string stays whole

    auto* buttons = new QDialogButtonBox(this);
    ButtonOK = buttons->addButton(langText(954), QDialogButtonBox::AcceptRole);
    ButtonCancel = buttons->addButton(langText(902), QDialogButtonBox::RejectRole);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormModemSettings::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Modem device:"), ComboDevice);
    layout->addRow(QStringLiteral("Initialisation string:"), EditInit);
    layout->addRow(buttons);
}

// Settings the store cannot take are not used either: the dialog stays open with them.
void TFormModemSettings::ButtonOKClick()
{
    // Starting from a copy keeps every other field of the settings and leaves settings_ untouched
    // when storeOrAsk reports that the write was not taken.
    ModemSettings chosen = settings_;
    chosen.Device = ComboDevice->device();
    // Leading and trailing spaces are dropped before the string is stored.
    chosen.InitString = EditInit->text().trimmed();
    if (!settingswrite::storeOrAsk([&chosen] { chosen.Write(); }))
        return;
    settings_ = chosen;
    accept();
}
