#include "SerialDeviceBox.h"

#include "platform/SerialDevices.h"

namespace platform::ui {

SerialDeviceBox::SerialDeviceBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    listDevices();
}

void SerialDeviceBox::listDevices()
{
    const QString shown = device();
    clear();
    for (const SerialDevice& found : serialDevices())
        addItem(found.label, found.path);
    setDevice(shown);
}

void SerialDeviceBox::setDevice(const QString& path)
{
    const int listed = findData(path);
    setCurrentIndex(listed);
    if (listed < 0)
        setEditText(path);
}

QString SerialDeviceBox::device() const
{
    const int listed = findText(currentText());
    return listed >= 0 ? itemData(listed).toString() : currentText().trimmed();
}

} // namespace platform::ui
