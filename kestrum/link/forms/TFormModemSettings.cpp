#include "TFormModemSettings.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/ModemSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Serial devices present now, by name only: none is opened.
QStringList serialDevices()
{
    QStringList devices;
    const QDir dev(QStringLiteral("/dev"));
    for (const QString& name : dev.entryList({QStringLiteral("ttyACM*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyS*")}, QDir::System, QDir::Name))
        devices += dev.filePath(name);
    return devices;
}

} // namespace

TFormModemSettings::TFormModemSettings(ModemSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setWindowTitle(QStringLiteral("Modem Settings"));
    ComboDevice = new QComboBox(this);
    ComboDevice->setEditable(true);
    ComboDevice->addItems(serialDevices());
    ComboDevice->setCurrentText(settings.Device);
    EditInit = new QLineEdit(settings.InitString, this);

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

void TFormModemSettings::ButtonOKClick()
{
    settings_.Device = ComboDevice->currentText().trimmed();
    settings_.InitString = EditInit->text().trimmed();
    settings_.Write();
    accept();
}
