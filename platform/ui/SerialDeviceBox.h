#pragma once
// A box for choosing a serial device: the devices present to pick from (by-id names shown by their stable
// names), or any path typed in, such as a pseudo-terminal.

#include <QComboBox>

namespace platform::ui {

class SerialDeviceBox : public QComboBox {
    Q_OBJECT
public:
    explicit SerialDeviceBox(QWidget* parent = nullptr);

    void listDevices(); // the devices present now; the text shown stays
    void setDevice(const QString& path);
    QString device() const; // the chosen device's path, or the text typed in
};

} // namespace platform::ui
