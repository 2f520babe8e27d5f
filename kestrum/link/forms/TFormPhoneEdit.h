#pragma once
// The phone list's entry dialog: a new entry at a given place, or an existing entry changed in place.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormPhoneEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormPhoneEdit(QWidget* parent = nullptr);

    // Fill the dialog and show it modally.
    void ShowNew(uint32_t index);
    void ShowExisting(uint32_t index);
    // The filling alone, for ShowNew and ShowExisting.
    void FillNew(uint32_t index);
    void FillExisting(uint32_t index);

    // Handlers.
    void ButtonOKClick();
    void ButtonHelpClick();
    void EditSerialNoChange();
    void CheckBoxNetworkClick();

    bool Updating = false; // guards the serial and network handlers against each other
    bool Adding = false;   // a new entry is being made
    uint32_t Index = 0;    // the entry's place in the list

    // Controls.
    QLabel* LabelDescription;
    QLineEdit* EditDescription;
    QLabel* LabelPhoneNo;
    QLineEdit* EditNumber;
    QCheckBox* CheckBoxNetwork;
    QLabel* LabelSerialNo;
    QLineEdit* EditSerialNo;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

private:
    void CreateControls();
};

extern TFormPhoneEdit* FormPhoneEdit;
