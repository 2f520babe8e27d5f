/*
 * Lets the user set an axis's range, either by choosing from the shared custom-range list or by
 * typing a new one. Execute stores pointers to the list, the changed flag and the left and right
 * range indexes, sorts the list, fills both combo boxes and runs modally; axisIndex() gives the
 * stored index this dialog edits. OK either takes the chosen range or finds or inserts the typed
 * one, then stores the list. Cancel, Escape and closing the window go through reject, which clears
 * the changed flag. Event filters switch the radio buttons to follow where the user clicks.
 */
#include "TRangeEditorForm.h"

#include "DialogInGlobal.h"
#include "TFormDeleteRange.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

TRangeEditorForm* RangeEditorForm = nullptr;

namespace {

constexpr int HelpContext = 1440;
constexpr int MaxBoundLength = 8;
constexpr int MaxUnitsLength = 20;

// A number as typed, with the locale's decimal separator and no digit grouping: "1.500" is not 1500 where the
// point groups thousands.
bool readNumber(const QString& text, double& value)
{
    QLocale locale;
    // With this option, text that contains group separators fails to parse instead of having them
    // dropped.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = locale.toDouble(text.trimmed(), &ok);
    // Text that parses to infinity or NaN is still refused.
    return ok && std::isfinite(value);
}

int itemOf(const QComboBox* combo, const QString& text)
{
    // The match is exact and case-sensitive, and -1 means not found.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return i;
    return -1;
}

} // namespace

TRangeEditorForm::TRangeEditorForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowContextHelpButtonHint)
{
    setObjectName("RangeEditorForm");
    makeControls();
    setHelpContexts();
}

void TRangeEditorForm::makeControls()
{
    GroupBoxAxisRange = new QGroupBox(this);
    GroupBoxAxisRange->setObjectName("GroupBoxAxisRange");
    // The widget type comes from the pointer's type, and each control is created inside the group
    // box.
    const auto make = [this]<class Widget>(Widget*& widget, const char* name) {
        widget = new Widget(GroupBoxAxisRange);
        widget->setObjectName(name);
    };
    make(RadioExisting, "RadioExisting");
    make(RangeCombo, "RangeCombo");
    make(ButtonEditList, "ButtonEditList");
    make(RadioNew, "RadioNew");
    make(LabelMin, "LabelMin");
    make(RangeFromEdit, "RangeFromEdit");
    make(Labelto1, "Labelto1");
    make(LabelMax, "LabelMax");
    make(RangeToEdit, "RangeToEdit");
    make(UnitsLabel, "UnitsLabel");
    make(ComboBoxUnits, "ComboBoxUnits");
    RadioExisting->setChecked(true);
    RangeFromEdit->setMaxLength(MaxBoundLength);
    RangeToEdit->setMaxLength(MaxBoundLength);
    ComboBoxUnits->setEditable(true);
    // Typed units are not added to the list. OK reads them from currentText.
    ComboBoxUnits->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxUnits->lineEdit()->setMaxLength(MaxUnitsLength);

    auto* grid = new QGridLayout(GroupBoxAxisRange);
    grid->addWidget(RadioExisting, 0, 0, 1, 4);
    grid->addWidget(RangeCombo, 1, 0, 1, 4);
    grid->addWidget(ButtonEditList, 1, 4);
    grid->addWidget(RadioNew, 2, 0, 1, 4);
    grid->addWidget(LabelMin, 3, 0);
    grid->addWidget(LabelMax, 3, 2);
    grid->addWidget(UnitsLabel, 3, 3);
    grid->addWidget(RangeFromEdit, 4, 0);
    grid->addWidget(Labelto1, 4, 1);
    grid->addWidget(RangeToEdit, 4, 2);
    grid->addWidget(ComboBoxUnits, 4, 3, 1, 2);

    const auto button = [this](QPushButton*& widget, const char* name) {
        widget = new QPushButton(this);
        widget->setObjectName(name);
        widget->setAutoDefault(false); // Enter means OK only in the Max box
    };
    button(ButtonAccept, "ButtonAccept");
    button(ButtonCancel, "ButtonCancel");
    button(ButtonHelp, "ButtonHelp");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ButtonAccept, ButtonCancel, ButtonHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBoxAxisRange);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ButtonAccept, &QPushButton::clicked, this, &TRangeEditorForm::ButtonAcceptClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TRangeEditorForm::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { showApplicationHelp(HelpContext); });
    connect(ButtonEditList, &QPushButton::clicked, this, &TRangeEditorForm::ButtonEditListClick);
    // Enter in the Max box works as OK.
    connect(RangeToEdit, &QLineEdit::returnPressed, this, &TRangeEditorForm::ButtonAcceptClick);
    // Only a change to the range list or to the Min text marks the dialog changed directly;
    // takeNewRange marks it for a typed range.
    connect(RangeCombo, &QComboBox::currentIndexChanged, this, &TRangeEditorForm::setChanged);
    connect(RangeFromEdit, &QLineEdit::textChanged, this, &TRangeEditorForm::setChanged);
    // Filtering the view's Show event catches the drop-down opening, which a press on the combo
    // alone would miss.
    for (QObject* existing : {static_cast<QObject*>(RangeCombo), static_cast<QObject*>(RangeCombo->view())})
        existing->installEventFilter(this);
    // Both the units combo and its line edit are watched, because a click in the text area reaches
    // the line edit rather than the combo.
    for (QWidget* typed : {static_cast<QWidget*>(RangeFromEdit), static_cast<QWidget*>(RangeToEdit),
                           static_cast<QWidget*>(ComboBoxUnits), static_cast<QWidget*>(ComboBoxUnits->lineEdit())})
        typed->installEventFilter(this);
}

void TRangeEditorForm::setHelpContexts()
{
    const std::pair<QWidget*, int> contexts[] = {
        {RadioExisting, 1460}, {RangeCombo, 1460},    {ButtonEditList, 1450}, {RadioNew, 1470},
        {LabelMin, 1470},      {RangeFromEdit, 1470}, {LabelMax, 1470},       {RangeToEdit, 1470},
        {UnitsLabel, 1470},    {ComboBoxUnits, 1470}, {ButtonAccept, 1190},   {ButtonCancel, 1160},
        {ButtonHelp, 1180}};
    for (const auto& [control, context] : contexts)
        platform::ui::setHelpContext(control, context);
}

void TRangeEditorForm::setCaptions()
{
    setWindowTitle(langText(433));
    GroupBoxAxisRange->setTitle(langText(434));
    ButtonEditList->setText(langText(435));
    RadioExisting->setText(langText(436));
    RadioNew->setText(langText(437));
    LabelMin->setText(langText(946));
    Labelto1->setText(langText(966));
    LabelMax->setText(langText(939));
    UnitsLabel->setText(langText(970));
    ButtonAccept->setText(langText(954));
    ButtonCancel->setText(langText(902));
    ButtonHelp->setText(langText(925));
}

void TRangeEditorForm::Execute(CustomRangeList* ranges, int axis, bool* changed, int* rightRangeIndex,
                               int* leftRangeIndex)
{
    setCaptions();
    ranges_ = ranges;
    axis_ = axis;
    changed_ = changed;
    rightRangeIndex_ = rightRangeIndex;
    leftRangeIndex_ = leftRangeIndex;
    SortCustomRanges(*ranges_, leftRangeIndex_, rightRangeIndex_);
    fillLists();
    adjustSize();
    // The dialog is centred on its screen after adjustSize, so rect() already has the final size.
    move(screen()->availableGeometry().center() - rect().center());
    platform::ui::execModal(*this);
}

// Every range in list order, each units text once; both show the axis's range.
void TRangeEditorForm::fillLists()
{
    // The blocker keeps clearing and refilling the range list from firing setChanged.
    const QSignalBlocker blocker(RangeCombo);
    RangeCombo->clear();
    ComboBoxUnits->clear();
    for (const auto& range : *ranges_) {
        RangeCombo->addItem(CustomRangeText(*range));
        if (itemOf(ComboBoxUnits, range->Units) < 0)
            ComboBoxUnits->addItem(range->Units);
    }
    const int index = *axisIndex();
    int shown = -1;
    QString units;
    // An axis index outside the list leaves both combos with no selection.
    if (index >= 0 && index < int(ranges_->size())) {
        const UserEnteredRangeStruct& range = *(*ranges_)[size_t(index)];
        FindCustomRange(*ranges_, range.Min, range.Max, range.Units, &shown);
        units = range.Units;
    }
    // A position past the last item clears the range selection. Units not found give -1, which
    // also clears the units selection.
    RangeCombo->setCurrentIndex(shown < RangeCombo->count() ? shown : -1);
    ComboBoxUnits->setCurrentIndex(itemOf(ComboBoxUnits, units));
}

void TRangeEditorForm::setChanged()
{
    if (changed_)
        *changed_ = true;
}

// A click on the list or its drop-down means an existing range; a click in a box of the new range means that one.
bool TRangeEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    // The drop-down view counts only when it is shown; presses inside it are not treated as
    // clicks.
    const bool droppedDown = watched == RangeCombo->view() && event->type() == QEvent::Show;
    const bool clicked = watched != RangeCombo->view() && event->type() == QEvent::MouseButtonPress;
    if (droppedDown || (clicked && watched == RangeCombo))
        RadioExisting->setChecked(true);
    else if (clicked)
        RadioNew->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

void TRangeEditorForm::ButtonAcceptClick()
{
    if (RadioExisting->isChecked()) {
        // With Existing chosen but nothing selected, the index stays as it was, yet the list is
        // still stored and the dialog closes.
        if (RangeCombo->currentIndex() >= 0)
            *axisIndex() = RangeCombo->currentIndex();
    } else {
        double min = 0;
        double max = 0;
        // Unreadable bounds or a Max not above Min keep the dialog open. For example, 5 to 5 is
        // refused without any message.
        if (!readNewRange(min, max) || !(max > min))
            return;
        takeNewRange(min, max);
    }
    // The list is stored after either an existing or a new range is taken.
    settingswrite::storeOrAsk([this] { StoreCustomRanges(*ranges_); },
                              QStringLiteral("The ranges apply until Kestrum ends."));
    accept();
}

// Both bounds as numbers. A bound written with a separator this locale does not take is pointed out, the focus
// put in its box; any other text that is no number shows nothing.
bool TRangeEditorForm::readNewRange(double& min, double& max)
{
    const bool minRead = readNumber(RangeFromEdit->text(), min);
    const bool maxRead = readNumber(RangeToEdit->text(), max);
    if (minRead && maxRead)
        return true;
    for (auto [edit, read] : {std::pair{RangeFromEdit, minRead}, std::pair{RangeToEdit, maxRead}}) {
        // Only a failed box holding '.' or ',' is pointed out, and only the first such box. For
        // example, in a locale with a comma decimal, "1.5" fails because the point is a group
        // separator, and the message names ','. Text such as "abc" fails silently.
        if (read || !(edit->text().contains(u'.') || edit->text().contains(u',')))
            continue;
        MsgBox->Show(langText(54) + "'" + QLocale().decimalPoint() + "'" + langText(53), MsgBoxStyle::MB_ICONERROR);
        edit->setFocus();
        break;
    }
    return false;
}

// An equal range already in the list is taken as it is; otherwise the new one joins the list in its sorted place.
void TRangeEditorForm::takeNewRange(double min, double max)
{
    const QString units = ComboBoxUnits->currentText();
    // When an equal range exists, FindCustomRange points the axis index at it and nothing is
    // added.
    if (!FindCustomRange(*ranges_, min, max, units, axisIndex())) {
        ranges_->push_back(std::make_unique<UserEnteredRangeStruct>(UserEnteredRangeStruct{min, max, units}));
        RangeFromEdit->clear();
        RangeToEdit->clear();
        *axisIndex() = int(ranges_->size()) - 1;
        SortCustomRanges(*ranges_, leftRangeIndex_, rightRangeIndex_);
        fillLists();
    }
    // The changed flag is set whether the range was found or added.
    setChanged();
}

void TRangeEditorForm::ButtonEditListClick()
{
    {
        TFormDeleteRange dialog(this);
        DialogInGlobal inGlobal(FormDeleteRange, dialog);
        dialog.Execute(ranges_, leftRangeIndex_, rightRangeIndex_);
    }
    fillLists();
}

void TRangeEditorForm::reject()
{
    // Cancel reports no change, clearing whatever the combo or the Min box had set.
    if (changed_)
        *changed_ = false;
    QDialog::reject();
}
