#pragma once
// "Enter Note Text": asks the text of a new note and, when the chart titles both value axes, which of them the
// note belongs to. One dialog made at start-up serves every graph window; the axis choice carries over.

#include <QDialog>

struct TNote;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormEnterNote : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnterNote(QWidget* parent = nullptr);

    // Sets the note's Text (empty when cancelled) and its Axis.
    void Execute(QCustomPlot* chart, TNote& note);

    static constexpr int HeightWithAxisChoice = 136;
    static constexpr int HeightWithoutAxisChoice = 104;

    QLabel* LabelNoteText = nullptr;
    QLineEdit* EditNoteText = nullptr;
    QLabel* LabelLinkToAxis = nullptr;
    QRadioButton* RadioButtonLeft = nullptr;
    QRadioButton* RadioButtonRight = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    void placeButtons(int height);
};

extern TFormEnterNote* FormEnterNote;
