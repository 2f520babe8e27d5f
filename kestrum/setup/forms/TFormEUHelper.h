#pragma once
// The EU range helper: two known points, an input on the channel's EU hardware range and the value it should
// show, give the straight line that becomes the EU range (minimum, span, decimals, units) of every channel
// selected in the edit-channel dialog. It changes that dialog's working copy only.

#include "kestrum/link/channelmodel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormEUHelper : public QDialog {
    Q_OBJECT
public:
    explicit TFormEUHelper(QWidget* parent = nullptr);
    ~TFormEUHelper() override;

    // Leaving an input box: the value is checked against the hardware range and snapped to a reading.
    void EditInputExit(QLineEdit* box);
    // Leaving an output box: any number is taken as typed.
    void EditOutputExit(QLineEdit* box);
    void ButtonOKClick();
    void ButtonHelpClick();

    // The EU range a line through the two points gives: the first number of decimals from 4 down at which the
    // minimum and span fit the logger's fields; fits is false when none does.
    struct EURangeFit {
        bool fits = false;
        int minimum = 0;
        int span = 0;
        int decimals = 0;
    };
    static EURangeFit FitEURange(double euMin, double euMax, uint16_t hardwareFullScale);

    QLabel* LabelIntro = nullptr;
    QLabel* LabelInput = nullptr;
    QLabel* LabelOutput = nullptr;
    QLabel* LabelUnits = nullptr;
    QLabel* LabelDisplay1 = nullptr;
    QLineEdit* EditInput1 = nullptr;
    QLabel* LabelHWUnits1 = nullptr;
    QLabel* LabelAs1 = nullptr;
    QLineEdit* EditOutput1 = nullptr;
    QLineEdit* EditUnits1 = nullptr;
    QLabel* LabelDisplay2 = nullptr;
    QLineEdit* EditInput2 = nullptr;
    QLabel* LabelHWUnits2 = nullptr;
    QLabel* LabelAs2 = nullptr;
    QLineEdit* EditOutput2 = nullptr;
    QLineEdit* EditUnits2 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonHelp = nullptr;

    QLineEdit* LastEdit = nullptr;
    double Input1Value = 0;
    double Input2Value = 0;
    double Output1Value = 0;
    double Output2Value = 0;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void FormShow();
    // The first selected record of the edit-channel dialog's working copy, and its hardware range's full scale.
    channelmodel firstRecord() const;
    uint16_t hardwareFullScale(const channelmodel& record) const;
    // The box's number; a text that is none is reported and the focus put back.
    bool readNumber(QLineEdit* box, double& value);
    int showMessage(const QString& text, int flags);
};

extern TFormEUHelper* FormEUHelper;
