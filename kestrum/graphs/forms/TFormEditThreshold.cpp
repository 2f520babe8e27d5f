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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormEditThreshold* FormEditThreshold = nullptr;

namespace {

constexpr int ClientWidth = 272;
constexpr int ClientHeight = 155;
constexpr int HelpContext = 4400;
constexpr int MaxValueLength = 10;

} // namespace

TFormEditThreshold::TFormEditThreshold(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormEditThreshold");
    setFixedSize(ClientWidth, ClientHeight);
    const auto label = [this](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->move(x, y);
        return l;
    };
    label(langText(505), 8, 6);
    label(langText(880), 8, 30);
    label(langText(701) + ":", 8, 54);
    label(langText(899) + ":", 8, 78);
    label(langText(906) + ":", 8, 102);
    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditName->setMaxLength(GraphThreshold::MaxTitleLength);
    EditName->setGeometry(70, 28, 150, 21);
    EditValue = new QLineEdit(this);
    EditValue->setObjectName("EditValue");
    EditValue->setMaxLength(MaxValueLength);
    EditValue->setGeometry(70, 52, 100, 21);
    ComboBoxAxis = new QComboBox(this);
    ComboBoxAxis->setObjectName("ComboBoxAxis");
    ComboBoxAxis->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
    ComboBoxAxis->setGeometry(70, 76, 100, 21);
    PanelColor = new QFrame(this);
    PanelColor->setObjectName("PanelColor");
    PanelColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelColor->setAutoFillBackground(true);
    PanelColor->setGeometry(70, 100, 40, 19);
    PanelColor->installEventFilter(this);
    CheckBoxPlotted = new QCheckBox(langText(506), this);
    CheckBoxPlotted->setObjectName("CheckBoxPlotted");
    CheckBoxPlotted->move(180, 78);
    ButtonOK = new QPushButton(langText(954), this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(ClientWidth - 80, 4, 75, 25);
    ButtonCancel = new QPushButton(langText(902), this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setGeometry(ClientWidth - 80, 32, 75, 25);
    ButtonHelp = new QPushButton(langText(925), this);
    ButtonHelp->setObjectName("ButtonHelp");
    ButtonHelp->setGeometry(ClientWidth - 80, 60, 75, 25);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormEditThreshold::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { showApplicationHelp(HelpContext); });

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
        ComboBoxAxis->setCurrentIndex(threshold.VertAxis == 0 ? 0 : 1);
        CheckBoxPlotted->setChecked(threshold.Active);
        setPanelColour(threshold.Colour);
    } else {
        setWindowTitle(langText(2));
        EditName->clear();
        EditValue->clear();
        ComboBoxAxis->setCurrentIndex(0);
        CheckBoxPlotted->setChecked(true);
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
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEditThreshold::PanelColorClick()
{
    const QColor chosen = platform::ui::getColour(this, colour_);
    if (chosen.isValid())
        setPanelColour(chosen);
}

void TFormEditThreshold::ButtonOKClick()
{
    if (EditName->text().isEmpty() || EditValue->text().isEmpty())
        return;
    double level = 0;
    if (!platform::tryStrToFloat(EditValue->text(), level)) {
        platform::ui::Application::showException(platform::notAFloatText(EditValue->text()));
        return;
    }
    GraphThreshold& threshold = (*thresholds_)[size_t(index_)];
    threshold.Title = EditName->text();
    threshold.Level = level;
    threshold.VertAxis = ComboBoxAxis->currentIndex() == 0 ? 0 : 1;
    threshold.Colour = colour_;
    if (editing_) {
        threshold.Active = CheckBoxPlotted->isChecked();
        threshold.UpdateLine();
    } else {
        threshold.MakeLine(chart_, runStart_, runEnd_);
    }
    accept();
}
