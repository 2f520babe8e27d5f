#pragma once
// "Delete Axis Ranges": removes custom ranges from a graph's list, keeping both axis indices on their ranges. The
// range of an axis in use cannot go. The range dialog makes one per use.

#include "kestrum/graphs/UserEnteredRangeStruct.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class TFormDeleteRange : public QDialog {
    Q_OBJECT
public:
    explicit TFormDeleteRange(QWidget* parent = nullptr);

    // Lists the ranges and runs the dialog modally.
    void Execute(CustomRangeList* ranges, int* leftRangeIndex, int* rightRangeIndex);

    void ButtonDeleteClick();

    QListWidget* ListBoxRanges = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QPushButton* ButtonOK = nullptr;

private:
    bool axisRangeInUse(int line) const;

    CustomRangeList* ranges_ = nullptr;
    int* leftRangeIndex_ = nullptr;
    int* rightRangeIndex_ = nullptr;
};

// The dialog while one runs, else the one made at start-up.
extern TFormDeleteRange* FormDeleteRange;
