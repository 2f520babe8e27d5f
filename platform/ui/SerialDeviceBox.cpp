/*
 * An editable combo box lists the serial devices found, showing each by its label and keeping its
 * path as item data. Text that matches no label is read back as a typed path. listDevices fills
 * the list again but keeps the current choice by reading it with device() before clearing and
 * restoring it with setDevice() afterwards.
 */
#include "SerialDeviceBox.h"

#include "platform/SerialDevices.h"
#include "platform/ui/TextRoom.h"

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
    fitBoxTo(this, currentText()); // a typed-in path is seen whole, not its last characters
}

QString SerialDeviceBox::device() const
{
    // A listed label typed in full maps back to its path.
    const int listed = findText(currentText());
    return listed >= 0 ? itemData(listed).toString() : currentText().trimmed();
}

} // namespace platform::ui
