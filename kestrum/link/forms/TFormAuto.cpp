#include "TFormAuto.h"

#include "kestrum/core/forms/TFormMain.h"

#include <QLineEdit>

TFormAuto* FormAuto = nullptr;

// The main window's automated panel shows the stored setup file.
TFormAuto::TFormAuto(QWidget* parent)
    : QWidget(parent)
{
    ReadAutoContactSettings();
    if (FormMain)
        FormMain->EditSetupFile->setText(SetupFile);
}

TFormAuto::~TFormAuto() { WriteAutoContactSettings(); }

void TFormAuto::LogSecondInstance() {}
