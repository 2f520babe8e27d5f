#pragma once
// The modem's settings: the serial device the modem is attached to and the string that initialises it
// before each call. OK stores them at once; they apply from the next call.

#include <QDialog>

class QLineEdit;
class QPushButton;
struct ModemSettings;
namespace platform::ui { class SerialDeviceBox; }

class TFormModemSettings : public QDialog {
    Q_OBJECT
public:
    TFormModemSettings(ModemSettings& settings, QWidget* parent = nullptr);

    void ButtonOKClick();

    platform::ui::SerialDeviceBox* ComboDevice;
    QLineEdit* EditInit;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    ModemSettings& settings_;
};
