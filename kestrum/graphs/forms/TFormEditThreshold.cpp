/*
 * Fills a fixed-size form from one element of a threshold array, or from blank defaults when
 * adding, and on OK writes the form back into that same element. Execute stores the chart, array,
 * mode, run bounds and index for ButtonOKClick. The colour is kept in colour_ and shown as the
 * background of a framed panel, which opens a colour chooser when clicked. Empty or unparsable
 * input leaves the dialog open, and only a completed OK accepts it.
 */
#include "TFormEditThreshold.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/FloatText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormEditThreshold* FormEditThreshold = nullptr;

namespace {

constexpr int ClientWidth = 272;
constexpr int ClientHeight = 155;
constexpr int HelpContext = 4400;
constexpr int MaxValueLength = 10;
constexpr int NameWidth = 150;
constexpr int ColourWidth = 40;
constexpr int ColourHeight = 19;

} // namespace

TFormEditThreshold::TFormEditThreshold(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormEditThreshold");
    auto* fields = new QGridLayout;
    // The heading spans all three grid columns. The four field labels take column 0 of rows 1 to
    // 4, beside their controls.
    fields->addWidget(new QLabel(langText(505), this), 0, 0, 1, 3);
    const QString labels[] = {langText(880), langText(701) + ":", langText(899) + ":", langText(906) + ":"};
    for (int row = 0; row < 4; ++row)
        fields->addWidget(new QLabel(labels[row], this), row + 1, 0);
    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditName->setMaxLength(GraphThreshold::MaxTitleLength);
    EditName->setMinimumWidth(NameWidth);
    fields->addWidget(EditName, 1, 1, 1, 2);
    EditValue = new QLineEdit(this);
    EditValue->setObjectName("EditValue");
    EditValue->setMaxLength(MaxValueLength);
    fields->addWidget(EditValue, 2, 1);
    ComboBoxAxis = new QComboBox(this);
    ComboBoxAxis->setObjectName("ComboBoxAxis");
    // The axis names are fixed texts, not language texts. Index 0 means the left axis.
    ComboBoxAxis->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
    fields->addWidget(ComboBoxAxis, 3, 1);
    CheckBoxPlotted = new QCheckBox(langText(506), this);
    CheckBoxPlotted->setObjectName("CheckBoxPlotted");
    fields->addWidget(CheckBoxPlotted, 3, 2);
    PanelColor = new QFrame(this);
    PanelColor->setObjectName("PanelColor");
    PanelColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelColor->setAutoFillBackground(true);
    PanelColor->setFixedSize(ColourWidth, ColourHeight);
    // The panel is a plain frame with no clicked signal, so this dialog's eventFilter watches it
    // for mouse releases.
    PanelColor->installEventFilter(this);
    fields->addWidget(PanelColor, 4, 1);
    // An empty stretch row below the fields keeps them packed at the top when the dialog is taller
    // than they need.
    fields->setRowStretch(5, 1);

    auto* buttons = new QVBoxLayout;
    ButtonOK = new QPushButton(langText(954), this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(langText(902), this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonHelp = new QPushButton(langText(925), this);
    ButtonHelp->setObjectName("ButtonHelp");
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    // The stretch keeps the three buttons together at the top of their column.
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    // The designed client area, or more where this font needs it.
    setFixedSize(layout->sizeHint().expandedTo(QSize(ClientWidth, ClientHeight)));
    connect(ButtonOK, &QPushButton::clicked, this, &TFormEditThreshold::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { showApplicationHelp(HelpContext); });

    // The dialog's own help id is the same one the Help button opens.
    platform::ui::setHelpContext(this, HelpContext);
    platform::ui::setHelpContext(EditName, 4430);
    platform::ui::setHelpContext(EditValue, 4450);
    platform::ui::setHelpContext(ComboBoxAxis, 4410);
    platform::ui::setHelpContext(PanelColor, 4420);
    platform::ui::setHelpContext(CheckBoxPlotted, 4440);
    platform::ui::setHelpContext(ButtonOK, 1190);
    platform::ui::setHelpContext(ButtonCancel, 1160);
    platform::ui::setHelpContext(ButtonHelp, 1180);
}

// index must address an existing element in both modes, because ButtonOKClick writes through
// operator[] at that index, and editing also reads from it here.
bool TFormEditThreshold::Execute(QCustomPlot* chart, ThresholdArray& thresholds, bool editing, double runStart,
                                 double runEnd, int index)
{
    chart_ = chart;
    thresholds_ = &thresholds;
    editing_ = editing;
    runStart_ = runStart;
    runEnd_ = runEnd;
    index_ = index;
    if (editing) {
        const GraphThreshold& threshold = thresholds[size_t(index)];
        setWindowTitle(langText(180));
        EditName->setText(threshold.Title);
        EditValue->setText(platform::floatToStr(threshold.Level));
        // VertAxis 0 selects Left; any other stored value selects Right.
        ComboBoxAxis->setCurrentIndex(threshold.VertAxis == 0 ? 0 : 1);
        CheckBoxPlotted->setChecked(threshold.Active);
        // setPanelColour also sets colour_, which OK stores, so the panel and the saved colour
        // start out equal.
        setPanelColour(threshold.Colour);
    } else {
        setWindowTitle(langText(2));
        EditName->clear();
        EditValue->clear();
        ComboBoxAxis->setCurrentIndex(0);
        CheckBoxPlotted->setChecked(true);
        // A new threshold starts unnamed, with no level, on the left axis, plotted and black.
        setPanelColour(Qt::black);
    }
    return platform::ui::execModal(*this) == QDialog::Accepted;
}

void TFormEditThreshold::setPanelColour(const QColor& colour)
{
    colour_ = colour;
    QPalette palette = PanelColor->palette();
    palette.setColor(QPalette::Window, colour);
    PanelColor->setPalette(palette);
}

bool TFormEditThreshold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelColor && event->type() == QEvent::MouseButtonRelease) {
        PanelColorClick();
        // Returning true consumes the release, so the frame does not handle it further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEditThreshold::PanelColorClick()
{
    const QColor chosen = platform::ui::getColour(this, colour_);
    // Only a valid colour replaces the current one, so backing out of the chooser keeps the old
    // colour.
    if (chosen.isValid())
        setPanelColour(chosen);
}

void TFormEditThreshold::ButtonOKClick()
{
    // If either field is empty, OK does nothing and the dialog stays open with no message.
    if (EditName->text().isEmpty() || EditValue->text().isEmpty())
        return;
    double level = 0;
    // A value the platform parser rejects shows its error text and also leaves the dialog open,
    // with nothing written.
    if (!platform::tryStrToFloat(EditValue->text(), level)) {
        platform::ui::Application::showException(platform::notAFloatText(EditValue->text()));
        return;
    }
    // Every field is written into the element at index_ before the mode is checked, so adding and
    // editing share these assignments.
    GraphThreshold& threshold = (*thresholds_)[size_t(index_)];
    threshold.Title = EditName->text();
    threshold.Level = level;
    threshold.VertAxis = ComboBoxAxis->currentIndex() == 0 ? 0 : 1;
    threshold.Colour = colour_;
    // When editing, the Plotted box sets Active and UpdateLine is called on the changed element.
    // When adding, MakeLine is given the chart and the run's start and end.
    if (editing_) {
        threshold.Active = CheckBoxPlotted->isChecked();
        threshold.UpdateLine();
    } else {
        threshold.MakeLine(chart_, runStart_, runEnd_);
    }
    accept();
}
