/*
 * Sets its captions on each run, and shows the axis choice only when both value axes of the chart
 * have labels. It sizes the dialog to match, runs it modally, then writes the text and axis into
 * the caller's note. The radio buttons are never reset, so the last axis choice stays selected for
 * the next note.
 */
#include "TFormEnterNote.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/graphs/TNote.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <qcustomplot.h>

TFormEnterNote* FormEnterNote = nullptr;

namespace {

constexpr int ClientWidth = 330;

} // namespace

TFormEnterNote::TFormEnterNote(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormEnterNote");
    LabelNoteText = new QLabel(this);
    // Positions are fixed pixel geometry; the dialog height is chosen later in Execute.
    LabelNoteText->setGeometry(8, 12, 70, 16);
    EditNoteText = new QLineEdit(this);
    EditNoteText->setObjectName("EditNoteText");
    EditNoteText->setMaxLength(TNote::MaxTextLength);
    EditNoteText->setGeometry(80, 8, ClientWidth - 88, 22);
    LabelLinkToAxis = new QLabel(this);
    LabelLinkToAxis->setGeometry(8, 40, 70, 16);
    RadioButtonLeft = new QRadioButton(this);
    RadioButtonLeft->setObjectName("RadioButtonLeft");
    RadioButtonLeft->setGeometry(80, 38, ClientWidth - 88, 20);
    RadioButtonLeft->setChecked(true);
    RadioButtonRight = new QRadioButton(this);
    RadioButtonRight->setObjectName("RadioButtonRight");
    RadioButtonRight->setGeometry(80, 60, ClientWidth - 88, 20);
    ButtonOK = new QPushButton(this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName("ButtonCancel");
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::setHelpContext(RadioButtonLeft, 2100);
    platform::ui::setHelpContext(RadioButtonRight, 2110);
    platform::ui::setHelpContext(EditNoteText, 2120);
    platform::ui::setHelpContext(ButtonOK, 1190);
    platform::ui::setHelpContext(ButtonCancel, 1160);
}

// Keeps OK and Cancel 32 pixels above the bottom edge, whichever of the two heights is in use.
void TFormEnterNote::placeButtons(int height)
{
    ButtonOK->setGeometry(ClientWidth - 170, height - 32, 75, 25);
    ButtonCancel->setGeometry(ClientWidth - 85, height - 32, 75, 25);
}

void TFormEnterNote::Execute(QCustomPlot* chart, TNote& note)
{
    // All captions are set here, not in the constructor, so each run takes the current language's
    // texts.
    setWindowTitle(langText(507));
    LabelNoteText->setText(langText(509));
    LabelLinkToAxis->setText(langText(508));
    ButtonOK->setText(langText(954));
    ButtonCancel->setText(langText(902));

    const QString leftTitle = chart->yAxis->label();
    const QString rightTitle = chart->yAxis2->label();
    // An axis with an empty label counts as untitled.
    const bool bothTitled = !leftTitle.isEmpty() && !rightTitle.isEmpty();
    RadioButtonLeft->setText(langText(934) + ": " + leftTitle);
    RadioButtonRight->setText(langText(961) + ": " + rightTitle);
    for (QWidget* choice : {static_cast<QWidget*>(LabelLinkToAxis), static_cast<QWidget*>(RadioButtonLeft),
                            static_cast<QWidget*>(RadioButtonRight)})
        choice->setVisible(bothTitled);
    // The hidden label and radio buttons would leave a gap, so the shorter height removes it and
    // the buttons move up with it.
    const int height = bothTitled ? HeightWithAxisChoice : HeightWithoutAxisChoice;
    setFixedSize(ClientWidth, height);
    placeButtons(height);

    EditNoteText->clear();
    EditNoteText->setFocus();
    if (platform::ui::execModal(*this) != QDialog::Accepted)
        EditNoteText->clear(); // Cancel or Escape: no note

    // Text is written even after a cancel, so an empty Text is how the caller learns nothing was
    // entered. Axis is still set.
    note.Text = EditNoteText->text();
    // With both axes titled, the radio buttons decide. Otherwise the note goes to the titled axis:
    // a left label that is empty and a right one that is set give yAxis2. When neither axis has a
    // label, it goes to yAxis.
    if (bothTitled)
        note.Axis = RadioButtonRight->isChecked() ? chart->yAxis2 : chart->yAxis;
    else
        note.Axis = rightTitle.isEmpty() ? chart->yAxis : chart->yAxis2;
}
