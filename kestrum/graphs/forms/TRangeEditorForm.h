#pragma once

#include <QDialog>

class TRangeEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TRangeEditorForm(QWidget* parent = nullptr);
};

extern TRangeEditorForm* RangeEditorForm;
