#pragma once
// The prompt for a run's identifying text before logging starts by hand. It opens with the logger's current
// run text; OK takes the typed text, Don't Ask stops the prompt from coming again.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormRunText : public QDialog {
    Q_OBJECT
public:
    // The dialog's results, as the caller tests them.
    enum Result { ResultOK = 1, ResultCancel = 2, ResultDontAsk = 5 };
    static constexpr int MaxRunTextLength = 40;

    explicit TFormRunText(QWidget* parent = nullptr);

    void reject() override; // Escape answers as Cancel does

    QLabel* LabelRunText;
    QLineEdit* EditRunText;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonDontAsk;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
};
