/*
 * Edits a graph's look on a working copy of the caller's GraphAppearance. On OK it copies the copy
 * back and pushes the title, grid lines and line width into the main and event charts. Execute
 * stores the charts, appearance, mode and out-pointers, resets captions, then control values, and
 * runs the dialog. Online graphs show the scroll-style group in place of the plot-style group and
 * channel selector. Colours are picked per target from a combo whose entries depend on the
 * gradient box. Cancel discards the working copy, except for the animation toggle.
 */
#include "TFormGraphSetup.h"
#include "StoredColour.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>
#include <qcustomplot.h>

TFormGraphSetup* FormGraphSetup = nullptr;

namespace {

constexpr int HelpContext = 2170;
// Page width is kept as a fraction of a day; this converts that fraction to and from the picker's
// milliseconds.
constexpr double MsPerDay = 86400000.0;

QSlider* trackBar(QWidget* parent, int minimum, int maximum, int tickInterval)
{
    auto* track = new QSlider(Qt::Horizontal, parent);
    track->setRange(minimum, maximum);
    track->setTickInterval(tickInterval);
    track->setTickPosition(QSlider::TicksBelow);
    return track;
}

// The title text element at the top of a chart's layout, when it has one.
QCPTextElement* chartTitle(QCustomPlot* chart)
{
    // elements(false) looks only at the layout's top level, and the first text element found there
    // is taken as the title.
    for (QCPLayoutElement* element : chart->plotLayout()->elements(false))
        if (auto* title = qobject_cast<QCPTextElement*>(element))
            return title;
    return nullptr;
}

} // namespace

TFormGraphSetup::TFormGraphSetup(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("FormGraphSetup");
    makeControls();
}

void TFormGraphSetup::makeControls()
{
    auto* layout = new QGridLayout(this);
    // Gives every check box this dialog as parent and an object name. Their captions come later,
    // from setCaptions.
    const auto check = [this](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(name);
        return box;
    };

    auto* general = new QGroupBox(langText(535), this);
    auto* generalLayout = new QGridLayout(general);
    CheckBoxLeftGrid = check("CheckBoxLeftGrid");
    CheckBoxRightGrid = check("CheckBoxRightGrid");
    CheckBoxVertGrid = check("CheckBoxVertGrid");
    AnimCheckBox = check("AnimCheckBox");
    CheckBoxShowLegend = check("CheckBoxShowLegend");
    ComboBoxAlign = new QComboBox(this);
    ComboBoxAlign->setObjectName("ComboBoxAlign");
    ComboBoxLineWidth = new QComboBox(this);
    ComboBoxLineWidth->setObjectName("ComboBoxLineWidth");
    int row = 0;
    for (QCheckBox* box : {CheckBoxLeftGrid, CheckBoxRightGrid, CheckBoxVertGrid, AnimCheckBox, CheckBoxShowLegend})
        generalLayout->addWidget(box, row++, 0, 1, 2);
    generalLayout->addWidget(new QLabel(langText(553), this), row, 0);
    generalLayout->addWidget(ComboBoxAlign, row++, 1);
    generalLayout->addWidget(new QLabel(langText(547), this), row, 0);
    generalLayout->addWidget(ComboBoxLineWidth, row++, 1);
    layout->addWidget(general, 0, 0, 2, 1);

    auto* titleGroup = new QGroupBox(langText(542), this);
    auto* titleLayout = new QVBoxLayout(titleGroup);
    MemoTitle = new QPlainTextEdit(this);
    MemoTitle->setObjectName("MemoTitle");
    MemoTitle->setLineWrapMode(QPlainTextEdit::NoWrap);
    titleLayout->addWidget(MemoTitle);
    layout->addWidget(titleGroup, 0, 1);

    auto* view3D = new QGroupBox(langText(525), this);
    auto* view3DLayout = new QGridLayout(view3D);
    CheckBox3D = check("CheckBox3D");
    // The elevation slider (0 to 60) and rotation slider (0 to 30) hold 360 minus the stored
    // angle. The width slider (1 to 30) holds the 3D percent directly.
    ElevationTrack = trackBar(this, 0, 60, 5);
    ElevationTrack->setObjectName("ElevationTrack");
    RotationTrack = trackBar(this, 0, 30, 5);
    RotationTrack->setObjectName("RotationTrack");
    WidthTrack = trackBar(this, 1, 30, 2);
    WidthTrack->setObjectName("WidthTrack");
    elevationLabel_ = new QLabel(langText(534), this);
    rotationLabel_ = new QLabel(langText(556), this);
    widthLabel_ = new QLabel(langText(563), this);
    view3DLayout->addWidget(CheckBox3D, 0, 0, 1, 2);
    view3DLayout->addWidget(elevationLabel_, 1, 0);
    view3DLayout->addWidget(ElevationTrack, 1, 1);
    view3DLayout->addWidget(rotationLabel_, 2, 0);
    view3DLayout->addWidget(RotationTrack, 2, 1);
    view3DLayout->addWidget(widthLabel_, 3, 0);
    view3DLayout->addWidget(WidthTrack, 3, 1);
    layout->addWidget(view3D, 1, 1);
    // Connected to clicked, not toggled, so only user clicks reach it. showValues therefore calls
    // enable3DControls itself after setChecked.
    connect(CheckBox3D, &QCheckBox::clicked, this, &TFormGraphSetup::enable3DControls);

    auto* colours = new QGroupBox(langText(906), this);
    auto* coloursLayout = new QGridLayout(colours);
    GradBox = check("GradBox");
    ColorComboBox = new QComboBox(this);
    ColorComboBox->setObjectName("ColorComboBox");
    ColorPanel = new QFrame(this);
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ColorPanel->setAutoFillBackground(true);
    ColorPanel->setMinimumSize(40, 20);
    ColorPanel->installEventFilter(this);
    coloursLayout->addWidget(GradBox, 0, 0, 1, 2);
    coloursLayout->addWidget(ColorComboBox, 1, 0, 1, 2);
    coloursLayout->addWidget(ColorPanel, 2, 0);
    coloursLayout->addWidget(new QLabel(langText(530), this), 2, 1);
    layout->addWidget(colours, 2, 0);
    // Also clicked only: switching the gradient rebuilds the target list. Picking a target in the
    // combo repaints the panel with that target's colour.
    connect(GradBox, &QCheckBox::clicked, this, &TFormGraphSetup::fillColourTargets);
    connect(ColorComboBox, &QComboBox::currentIndexChanged, this, &TFormGraphSetup::showTargetColour);

    PlotGroup = new QGroupBox(langText(541), this);
    auto* plotLayout = new QVBoxLayout(PlotGroup);
    for (int style = 0; style < 4; ++style) {
        PlotStyleButtons[style] = new QRadioButton(this);
        plotLayout->addWidget(PlotStyleButtons[style]);
        // Style 0 has no point limit, so the spin box and its label are enabled only for the other
        // three styles.
        connect(PlotStyleButtons[style], &QRadioButton::clicked, this, [this, style] {
            CSpinEditMaxPoints->setEnabled(style != 0);
            maxPointsLabel_->setEnabled(style != 0);
        });
    }
    maxPointsLabel_ = new QLabel(langText(549), this);
    CSpinEditMaxPoints = new platform::ui::SpinEdit(this);
    CSpinEditMaxPoints->setObjectName("CSpinEditMaxPoints");
    CSpinEditMaxPoints->setLimits(100, 2000);
    CSpinEditMaxPoints->setSingleStep(100);
    plotLayout->addWidget(maxPointsLabel_);
    plotLayout->addWidget(CSpinEditMaxPoints);
    layout->addWidget(PlotGroup, 2, 1);

    GroupBoxScrollStyle = new QGroupBox(langText(557), this);
    auto* scrollLayout = new QVBoxLayout(GroupBoxScrollStyle);
    RadioButtonAuto = new QRadioButton(langText(528), this);
    RadioButtonScroll = new QRadioButton(langText(531), this);
    RadioButtonPage = new QRadioButton(langText(956), this);
    DateTimePickerPageWidth = new QTimeEdit(this);
    DateTimePickerPageWidth->setObjectName("DateTimePickerPageWidth");
    DateTimePickerPageWidth->setDisplayFormat("HH:mm:ss");
    for (QWidget* control : {static_cast<QWidget*>(RadioButtonAuto), static_cast<QWidget*>(RadioButtonScroll),
                             static_cast<QWidget*>(RadioButtonPage)})
        scrollLayout->addWidget(control);
    scrollLayout->addWidget(new QLabel(langText(552), this));
    scrollLayout->addWidget(DateTimePickerPageWidth);
    layout->addWidget(GroupBoxScrollStyle, 3, 1);
    // toggled also fires on a programmatic setChecked, so the picker follows Auto in showValues
    // too. Under Auto the page width is not used.
    connect(RadioButtonAuto, &QRadioButton::toggled, this,
            [this](bool on) { DateTimePickerPageWidth->setEnabled(!on); });

    auto* options = new QGroupBox(langText(790), this);
    auto* optionsLayout = new QGridLayout(options);
    TrackBarLabels = trackBar(this, 2, 16, 2);
    TrackBarLabels->setObjectName("TrackBarLabels");
    CheckBoxShowChanSelect = check("CheckBoxShowChanSelect");
    CheckBoxElapsed = check("CheckBoxElapsed");
    optionsLayout->addWidget(new QLabel(langText(543), this), 0, 0, 1, 3);
    optionsLayout->addWidget(new QLabel(langText(546), this), 1, 0);
    optionsLayout->addWidget(TrackBarLabels, 1, 1);
    optionsLayout->addWidget(new QLabel(langText(550), this), 1, 2);
    optionsLayout->addWidget(CheckBoxShowChanSelect, 2, 0, 1, 3);
    optionsLayout->addWidget(CheckBoxElapsed, 3, 0, 1, 3);
    layout->addWidget(options, 3, 0);
    // Any move of the labels slider, including the one showValues makes, marks the graph changed.
    // Execute clears the flag afterwards.
    connect(TrackBarLabels, &QSlider::valueChanged, this, [this] { *changed_ = true; });
    connect(CheckBoxElapsed, &QCheckBox::clicked, this, [this] { *changed_ = true; });
    // The animation toggle goes straight into the caller's appearance, not working_, so it holds
    // even if the dialog is cancelled. ButtonOKClick copies it into working_ so the copy back does
    // not undo it.
    connect(AnimCheckBox, &QCheckBox::clicked, this, [this](bool on) { look_->AnimatedZoom = on; });

    auto* buttons = new QHBoxLayout;
    ButtonOK = new QPushButton(this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonHelp = new QPushButton(this);
    ButtonHelp->setObjectName("ButtonHelp");
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormGraphSetup::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { showApplicationHelp(HelpContext); });

    const std::pair<QWidget*, int> contexts[] = {
        {this, HelpContext},          {CheckBoxLeftGrid, 2310},   {CheckBoxRightGrid, 2400},
        {CheckBoxVertGrid, 2430},     {AnimCheckBox, 2200},       {CheckBoxShowLegend, 2320},
        {ComboBoxAlign, 2380},        {ComboBoxLineWidth, 2330},  {CheckBox3D, 2180},
        {ElevationTrack, 2270},       {RotationTrack, 2410},      {WidthTrack, 2440},
        {GradBox, 2280},              {ColorPanel, 2290},         {CSpinEditMaxPoints, 2350},
        {RadioButtonAuto, 2210},      {RadioButtonScroll, 2250},  {RadioButtonPage, 2360},
        {DateTimePickerPageWidth, 2370}, {ButtonOK, 1190},        {ButtonCancel, 1160},
        {ButtonHelp, 1180}};
    // Each pair gives one control its context help id.
    for (const auto& [control, context] : contexts)
        platform::ui::setHelpContext(control, context);
}

void TFormGraphSetup::setCaptions()
{
    // Online graphs get a different window title from the others.
    setWindowTitle(langText(mode_ == OnlineGraph ? 551 : 539));
    CheckBoxLeftGrid->setText(langText(544));
    CheckBoxRightGrid->setText(langText(555));
    CheckBoxVertGrid->setText(langText(562));
    AnimCheckBox->setText(langText(527));
    CheckBoxShowLegend->setText(langText(558));
    // Clearing the combos drops their selection, so setCaptions has to run before showValues
    // selects the entries.
    ComboBoxAlign->clear();
    ComboBoxAlign->addItems({langText(934), langText(961), langText(967), langText(901)});
    ComboBoxLineWidth->clear();
    ComboBoxLineWidth->addItems({langText(560), langText(559)});
    CheckBox3D->setText(langText(561));
    GradBox->setText(langText(538));
    const int styleTexts[4] = {526, 548, 401, 554};
    for (int style = 0; style < 4; ++style)
        PlotStyleButtons[style]->setText(langText(styleTexts[style]));
    CheckBoxShowChanSelect->setText(langText(532));
    CheckBoxElapsed->setText(langText(533));
    ButtonOK->setText(langText(954));
    ButtonCancel->setText(langText(902));
    ButtonHelp->setText(langText(925));
}

void TFormGraphSetup::Execute(QCustomPlot* mainChart, QCustomPlot* eventChart, GraphAppearance& look, Mode mode,
                              bool& changed, int* scrollStyle, double* pageWidth)
{
    mainChart_ = mainChart;
    eventChart_ = eventChart;
    look_ = &look;
    working_ = look;
    mode_ = mode;
    // changed_ must be stored before showValues, because setting the labels slider there fires the
    // lambda that writes through this pointer.
    changed_ = &changed;
    scrollStyle_ = scrollStyle;
    pageWidth_ = pageWidth;
    setCaptions();
    showValues();
    // Cleared after showValues, so the value changes it caused do not count as a user change.
    changed = false;
    platform::ui::execModal(*this);
}

void TFormGraphSetup::showValues()
{
    // The grid boxes read the main chart itself, not working_, because grid visibility is held
    // only by the charts.
    CheckBoxLeftGrid->setChecked(mainChart_->yAxis->grid()->visible());
    CheckBoxRightGrid->setChecked(mainChart_->yAxis2->grid()->visible());
    CheckBoxVertGrid->setChecked(mainChart_->xAxis->grid()->visible());
    // Widths 1 and 2 map to the two entries at index 0 and 1.
    ComboBoxLineWidth->setCurrentIndex(working_.LineWidth - 1); // another width leaves no selection
    CheckBoxShowLegend->setChecked(working_.ShowLegend);
    ComboBoxAlign->setCurrentIndex(working_.LegendAlignment);

    const bool online = mode_ == OnlineGraph;
    GroupBoxScrollStyle->setVisible(online);
    PlotGroup->setVisible(!online);
    CheckBoxShowChanSelect->setVisible(!online);
    if (online) {
        // A null scroll-style pointer shows Auto.
        const int style = scrollStyle_ ? *scrollStyle_ : ScrollAuto;
        (style == ScrollContinuous ? RadioButtonScroll : style == ScrollPage ? RadioButtonPage : RadioButtonAuto)
            ->setChecked(true);
        DateTimePickerPageWidth->setEnabled(!RadioButtonAuto->isChecked());
        const double width = pageWidth_ ? *pageWidth_ : 0.0;
        // Whole days are dropped and the rest is rounded to milliseconds: 0.25 gives 06:00:00 and
        // 1.5 gives 12:00:00. A remainder that rounds up to a full day wraps to 00:00:00.
        DateTimePickerPageWidth->setTime(QTime::fromMSecsSinceStartOfDay(
            int(std::llround((width - std::floor(width)) * MsPerDay)) % int(MsPerDay)));
    } else {
        CSpinEditMaxPoints->setValue(working_.Maxpoints);
        // An out-of-range style is clamped into 0 to 3, so exactly one radio button is checked.
        PlotStyleButtons[std::clamp(working_.PlotStyle, 0, 3)]->setChecked(true);
        CSpinEditMaxPoints->setEnabled(working_.PlotStyle != 0);
        maxPointsLabel_->setEnabled(working_.PlotStyle != 0);
        CheckBoxShowChanSelect->setChecked(working_.ShowSelectChansOnPlot);
    }

    CheckBox3D->setChecked(working_.View3D);
    enable3DControls();
    // A stored elevation of 345 shows as slider value 15. QSlider clamps an angle whose difference
    // falls outside the slider's range.
    ElevationTrack->setValue(360 - working_.Elevation);
    RotationTrack->setValue(360 - working_.Rotation);
    WidthTrack->setValue(working_.Chart3DPercent);
    GradBox->setChecked(working_.GradientVisible);
    AnimCheckBox->setChecked(working_.AnimatedZoom);
    TrackBarLabels->setValue(working_.NoOfLabelsOnTimeAxis);
    CheckBoxElapsed->setChecked(working_.ElapsedTime);
    // Called directly because setChecked on GradBox does not emit clicked. It also paints the
    // panel for the first target.
    fillColourTargets();
    const QCPTextElement* title = chartTitle(mainChart_);
    // If the chart has no title element, the memo starts empty.
    MemoTitle->setPlainText(title ? title->text() : QString());
}

void TFormGraphSetup::enable3DControls()
{
    const bool on = CheckBox3D->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(ElevationTrack), static_cast<QWidget*>(RotationTrack),
                             static_cast<QWidget*>(WidthTrack), static_cast<QWidget*>(elevationLabel_),
                             static_cast<QWidget*>(rotationLabel_), static_cast<QWidget*>(widthLabel_)})
        control->setEnabled(on);
}

void TFormGraphSetup::fillColourTargets()
{
    // Blocks currentIndexChanged while the combo is cleared and refilled. showTargetColour is
    // called once at the end instead.
    const QSignalBlocker blocker(ColorComboBox);
    ColorComboBox->clear();
    // With the gradient on, the targets are start, end, plot background and legend. Without it,
    // they are plot background, panel and legend. Each item's data is its ColourTarget.
    if (GradBox->isChecked()) {
        ColorComboBox->addItem(langText(536), GradientStart);
        ColorComboBox->addItem(langText(537), GradientEnd);
        ColorComboBox->addItem(langText(540), PlotBack);
    } else {
        ColorComboBox->addItem(langText(540), PlotBack);
        ColorComboBox->addItem(langText(529), Panel);
    }
    ColorComboBox->addItem(langText(545), Legend);
    ColorComboBox->setCurrentIndex(0);
    showTargetColour();
}

// Returns a reference into working_, so a picked colour lands in the working copy and Cancel
// discards it.
uint32_t& TFormGraphSetup::workingColour(ColourTarget target)
{
    switch (target) {
    case GradientStart:
        return working_.GradientStartColour;
    case GradientEnd:
        return working_.GradientEndColour;
    case Panel:
        return working_.PanelColour;
    case Legend:
        return working_.LegendColour;
    case PlotBack:
    // Data that matches none of the other targets falls back to the background colour.
    default:
        return working_.BackColour;
    }
}

void TFormGraphSetup::showTargetColour()
{
    const auto target = ColourTarget(ColorComboBox->currentData().toInt());
    QPalette palette = ColorPanel->palette();
    // colourOfStored turns the stored 0x00BBGGRR word into a QColor; for example, 0x000000FF is
    // pure red.
    palette.setColor(QPalette::Window, colourOfStored(workingColour(target)));
    ColorPanel->setPalette(palette);
}

bool TFormGraphSetup::eventFilter(QObject* watched, QEvent* event)
{
    // The colour panel is a frame with no clicked signal, so its mouse release stands in for a
    // click and is consumed.
    if (watched == ColorPanel && event->type() == QEvent::MouseButtonRelease) {
        ColorPanelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormGraphSetup::ColorPanelClick()
{
    const auto target = ColourTarget(ColorComboBox->currentData().toInt());
    const QColor chosen = platform::ui::getColour(this, colourOfStored(workingColour(target)));
    if (!chosen.isValid())
        return;
    // storedColourOf packs only red, green and blue back into the stored form, so alpha is not
    // kept.
    workingColour(target) = storedColourOf(chosen);
    showTargetColour();
}

int TFormGraphSetup::selectedPlotStyle() const
{
    for (int style = 0; style < 4; ++style)
        if (PlotStyleButtons[style]->isChecked())
            return style;
    // With no style button checked, style 0 is returned.
    return 0;
}

void TFormGraphSetup::ButtonOKClick()
{
    if (mode_ == OnlineGraph) {
        // Scroll gives Continuous, Auto gives Auto, and anything else gives Page. A null pointer
        // leaves the caller's style untouched.
        if (scrollStyle_)
            *scrollStyle_ = RadioButtonScroll->isChecked() ? ScrollContinuous
                            : RadioButtonAuto->isChecked() ? ScrollAuto
                                                           : ScrollPage;
        // The picker is disabled under Auto, so Auto keeps the previous page width. Otherwise
        // 06:00:00 is stored as 0.25.
        if (pageWidth_ && DateTimePickerPageWidth->isEnabled())
            *pageWidth_ = DateTimePickerPageWidth->time().msecsSinceStartOfDay() / MsPerDay;
    } else {
        // Only a change in point count or plot style sets the changed flag here; the other
        // settings never do.
        if (CSpinEditMaxPoints->value() != working_.Maxpoints || selectedPlotStyle() != working_.PlotStyle)
            *changed_ = true;
        working_.Maxpoints = CSpinEditMaxPoints->value();
        working_.PlotStyle = selectedPlotStyle();
        working_.ShowSelectChansOnPlot = CheckBoxShowChanSelect->isChecked();
    }
    working_.ShowLegend = CheckBoxShowLegend->isChecked();
    // If no alignment is selected, 0 is stored.
    working_.LegendAlignment = std::max(0, ComboBoxAlign->currentIndex());
    working_.View3D = CheckBox3D->isChecked();
    // With 3D off, the three 3D values keep what they were.
    if (working_.View3D) {
        working_.Chart3DPercent = WidthTrack->value();
        working_.Rotation = 360 - RotationTrack->value();
        working_.Elevation = 360 - ElevationTrack->value();
    }
    working_.GradientVisible = GradBox->isChecked();
    // If the stored width matched no entry and nothing was picked, that width is kept.
    if (ComboBoxLineWidth->currentIndex() >= 0)
        working_.LineWidth = ComboBoxLineWidth->currentIndex() + 1;
    working_.NoOfLabelsOnTimeAxis = TrackBarLabels->value();
    working_.ElapsedTime = CheckBoxElapsed->isChecked();
    // The working copy then replaces the caller's appearance, and only after that are the charts
    // updated from it.
    working_.AnimatedZoom = look_->AnimatedZoom;
    *look_ = working_;
    applyToCharts();
    accept();
}

// What the charts hold themselves: the title, the grid lines and the series' line width.
void TFormGraphSetup::applyToCharts()
{
    // Without a title element, the memo text goes nowhere. Empty text hides the title instead of
    // showing a blank one.
    if (QCPTextElement* title = chartTitle(mainChart_)) {
        title->setText(MemoTitle->toPlainText());
        title->setVisible(!MemoTitle->toPlainText().isEmpty());
    }
    // The vertical and left grids and the line width go to both charts; the right grid goes only
    // to the main chart.
    for (QCustomPlot* chart : {mainChart_, eventChart_}) {
        chart->xAxis->grid()->setVisible(CheckBoxVertGrid->isChecked());
        chart->yAxis->grid()->setVisible(CheckBoxLeftGrid->isChecked());
        for (int i = 0; i < chart->plottableCount(); ++i) {
            // Each pen keeps its colour and style; only its width is replaced.
            QPen pen = chart->plottable(i)->pen();
            pen.setWidth(working_.LineWidth);
            chart->plottable(i)->setPen(pen);
        }
    }
    mainChart_->yAxis2->grid()->setVisible(CheckBoxRightGrid->isChecked());
}
