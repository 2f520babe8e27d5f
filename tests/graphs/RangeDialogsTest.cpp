/*
 * Exercises the range editor and the delete-range dialog through a modal answerer that hands each
 * open dialog to a per-test callback in place of its own event loop, then the channels dialog's
 * Edit buttons on a two-axis graph window. The range tests check where a new range lands in the
 * sorted list, which bounds each locale refuses and with which message, how clicks choose between
 * the two radios, and which help topic each control reports. The button tests check that a chosen
 * range reaches its axis at once and that deleting ranges leaves each axis index on the same
 * range, refusing ranges still in use.
 */
#include "GraphWindowFixture.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/graphs/forms/TFormDeleteRange.h"
#include "kestrum/graphs/forms/TRangeEditorForm.h"
#include "platform/Launcher.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

using namespace graphfixtures;

namespace {

using Ranges = std::vector<UserEnteredRangeStruct>;

// Keeps list order, so a comparison checks both the texts and where each range was sorted.
QStringList textsOf(const CustomRangeList& list)
{
    QStringList texts;
    for (const auto& entry : list)
        texts << CustomRangeText(*entry);
    return texts;
}

// Expected texts are written with " to ", which is replaced by language text 966 so they match
// what the dialogs show.
QString rangeText(const char* text)
{
    return QString(text).replace(" to ", " " + langText(966) + " ");
}

// The range dialog and the delete dialog answered by the test's functions; the graph window's fixture answers
// message boxes. The locale is put back as the test found it.
class RangeDialogsTest : public GraphWindowTest {
protected:
    void SetUp() override
    {
        GraphWindowTest::SetUp();
        // A range or delete dialog with a callback set is handed to it and never runs exec; the
        // callback's own button clicks close it, and the result they leave is returned. Any other
        // dialog, or one with no callback, runs exec as usual.
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) {
            if (auto* rangeDialog = qobject_cast<TRangeEditorForm*>(&dialog); rangeDialog && onRangeDialog)
                onRangeDialog(*rangeDialog);
            else if (auto* deleteDialog = qobject_cast<TFormDeleteRange*>(&dialog); deleteDialog && onDeleteDialog)
                onDeleteDialog(*deleteDialog);
            else
                return dialog.exec(); // the channels dialog runs as the graph window's fixture drives it
            return dialog.result();
        });
    }

    void TearDown() override
    {
        // The answerer captures this fixture, so it is cleared before the fixture goes away.
        platform::ui::setModalAnswererForTesting({});
        // locale_ was default-constructed with the fixture, so it holds the default locale from
        // before any case changed it.
        QLocale::setDefault(locale_);
        GraphWindowTest::TearDown();
    }

    // Chooses the new-range radio and fills the bounds and units the way a user would; units go in
    // as edit text because the units combo is typed into.
    static void typeNewRange(TRangeEditorForm& dialog, const QString& min, const QString& max, const QString& units)
    {
        dialog.RadioNew->setChecked(true);
        dialog.RangeFromEdit->setText(min);
        dialog.RangeToEdit->setText(max);
        dialog.ComboBoxUnits->setEditText(units);
    }

    // Only a press is sent, straight to the widget, without a release; the tests rely on the press
    // alone to move the radio.
    static void click(QWidget* widget)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
    }

    // Gives -1 when the key can't be opened or the count was never written, so "nothing stored"
    // differs from a stored count.
    static int storedCount()
    {
        platform::Registry registry;
        return registry.openKeyReadOnly(GraphingKey) ? registry.readInteger("NoOfCustomRanges", -1) : -1;
    }

    // An empty callback lets that kind of dialog run normally.
    std::function<void(TRangeEditorForm&)> onRangeDialog;
    std::function<void(TFormDeleteRange&)> onDeleteDialog;

private:
    QLocale locale_;
};

TEST_F(RangeDialogsTest, ANewRangeIsTakenFromTheListWhenEqualElseAddedInItsSortedPlaceAndTheListStored)
{
    struct Case {
        const char* min;
        const char* max;
        const char* units;
        QStringList list;
        int left;
        int right;
    };
    // The starting list sorts as 0..100 C then 4..20 mA, so left and right, both 0, point at mA,
    // which moves to index 1. Typing 0..100 C matches an existing range and leaves two entries.
    // Typing -5..50.5 C, spaces trimmed, goes first and pushes mA to 2. Typing 0..1 with no units
    // also goes first.
    const Case cases[] = {
        {"0", "100", "C", {rangeText("0 to 100 C"), rangeText("4 to 20 mA")}, 0, 1},
        {"-5", " 50.5 ", "C", {rangeText("-5 to 50.5 C"), rangeText("0 to 100 C"), rangeText("4 to 20 mA")}, 0, 2},
        {"0", "1", "", {rangeText("0 to 1"), rangeText("0 to 100 C"), rangeText("4 to 20 mA")}, 0, 2},
    };
    for (const Case& c : cases) {
        // Each case starts again from the unsorted two-range list.
        CustomRangeList list = rangeList({{4, 20, "mA"}, {0, 100, "C"}});
        int left = 0;
        int right = 0;
        bool changed = false;
        onRangeDialog = [&](TRangeEditorForm& dialog) {
            EXPECT_EQ(dialog.RangeCombo->currentIndex(), 1) << "the left range, sorted behind C";
            typeNewRange(dialog, c.min, c.max, c.units);
            dialog.ButtonAccept->click();
            EXPECT_FALSE(dialog.isVisible());
            // A typed range that was added leaves Min empty afterwards; only the case that matched
            // an existing range may keep its text.
            EXPECT_TRUE(dialog.RangeFromEdit->text().isEmpty() || c.list.size() == 2);
        };
        TRangeEditorForm dialog;
        // The right index comes before the left one; editing the left axis must still move the
        // right index along with its range when the list is sorted.
        dialog.Execute(&list, TRangeEditorForm::LeftAxis, &changed, &right, &left);
        EXPECT_EQ(textsOf(list), c.list) << c.min;
        EXPECT_EQ(left, c.left) << c.min;
        EXPECT_EQ(right, c.right) << c.min << ": the right axis keeps 4..20 mA";
        EXPECT_TRUE(changed) << c.min;
        EXPECT_EQ(storedCount(), c.list.size()) << c.min;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RangeDialogsTest, OkKeepsTheDialogOpenOnAnUnreadableBoundOrAnEmptySpan)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        QLocale locale;
        const char* min;
        const char* max;
        const char* message;
        const char* focus; // the box that takes the focus after the message
    };
    // A '.' under the German locale or a ',' under C gets a message and focuses the box at fault.
    // Text that is not a number, empty bounds, equal bounds, or Min above Max keep the dialog open
    // without a message.
    const Case cases[] = {
        {german, "1.5", "3", "Please use a ',' as the decimal separator.", "RangeFromEdit"},
        {german, "1", "2.500", "Please use a ',' as the decimal separator.", "RangeToEdit"},
        {QLocale::c(), "1", "2,5", "Please use a '.' as the decimal separator.", "RangeToEdit"},
        {QLocale::c(), "abc", "2", "", ""},
        {QLocale::c(), "", "", "", ""},
        {QLocale::c(), "5", "5", "", ""},
        {german, "3", "1,5", "", ""},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        messages.clear();
        CustomRangeList list = rangeList({{0, 100, "C"}});
        int left = 0;
        int right = 0;
        bool changed = false;
        onRangeDialog = [&](TRangeEditorForm& dialog) {
            dialog.activateWindow();
            typeNewRange(dialog, c.min, c.max, "C");
            dialog.ButtonAccept->click();
            EXPECT_TRUE(dialog.isVisible()) << c.min << " " << c.max;
            EXPECT_EQ(messages, c.message[0] ? QStringList{c.message} : QStringList{}) << c.min << " " << c.max;
            if (c.focus[0])
                EXPECT_EQ(dialog.focusWidget()->objectName(), c.focus) << c.min << " " << c.max;
            // Setting empty text into an empty Min fires no change, so only that case leaves
            // changed false.
            EXPECT_EQ(changed, c.min[0] != 0) << "typed into Min";
            dialog.ButtonCancel->click();
        };
        TRangeEditorForm dialog;
        dialog.Execute(&list, TRangeEditorForm::LeftAxis, &changed, &right, &left);
        // Cancel also leaves the list at one range and writes nothing to the registry.
        EXPECT_FALSE(changed) << "Cancel clears it";
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(storedCount(), -1) << "nothing is stored";
    }

    // With the comma the German locale reads the bound.
    QLocale::setDefault(german);
    CustomRangeList list = rangeList({{0, 100, "C"}});
    int left = 0;
    bool changed = false;
    onRangeDialog = [&](TRangeEditorForm& dialog) {
        typeNewRange(dialog, "1,5", "3", "C");
        dialog.ButtonAccept->click();
    };
    TRangeEditorForm dialog;
    // One variable serves as both indices; the comma is read as 1.5 under the German locale.
    dialog.Execute(&list, TRangeEditorForm::LeftAxis, &changed, &left, &left);
    EXPECT_EQ(list[size_t(left)]->Min, 1.5);
}

TEST_F(RangeDialogsTest, ClicksChooseTheRadioPickingAnotherRangeSetsChangedAndEnterInMaxIsOk)
{
    // Sorted as 0..100 C, 4..20 mA, 0..5 V, 0..10 V.
    CustomRangeList list = rangeList({{0, 10, "V"}, {4, 20, "mA"}, {0, 100, "C"}, {0, 5, "V"}});
    // Right is 0, so the right axis starts on 0..10 V, which sorts to index 3. Left is 2, so it
    // points at 0..100 C, which sorts to 0.
    int left = 2;
    int right = 0;
    bool changed = false;
    // The current setting is kept and put back at the end of the test.
    const bool animated = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); // the list shows at once
    onRangeDialog = [&](TRangeEditorForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), langText(433));
        EXPECT_EQ(dialog.ButtonEditList->text(), langText(435));
        EXPECT_TRUE(dialog.RadioExisting->isChecked());
        ASSERT_EQ(dialog.RangeCombo->count(), 4);
        EXPECT_EQ(dialog.RangeCombo->itemText(0), rangeText("0 to 100 C"));
        EXPECT_EQ(dialog.RangeCombo->currentText(), rangeText("0 to 10 V"));
        QStringList units;
        for (int i = 0; i < dialog.ComboBoxUnits->count(); ++i)
            units << dialog.ComboBoxUnits->itemText(i);
        // Units list each distinct unit of the ranges once, sorted, and start on the selected
        // range's unit.
        EXPECT_EQ(units, (QStringList{"C", "mA", "V"}));
        EXPECT_EQ(dialog.ComboBoxUnits->currentText(), "V");
        EXPECT_FALSE(changed);

        // A press in a bound or units box chooses the new radio; a press on the range combo
        // chooses the existing one.
        const std::pair<QWidget*, QRadioButton*> clicks[] = {
            {dialog.RangeFromEdit, dialog.RadioNew},   {dialog.RangeCombo, dialog.RadioExisting},
            {dialog.RangeToEdit, dialog.RadioNew},     {dialog.RangeCombo, dialog.RadioExisting},
            {dialog.ComboBoxUnits->lineEdit(), dialog.RadioNew}};
        for (auto [widget, radio] : clicks) {
            click(widget);
            EXPECT_TRUE(radio->isChecked()) << widget->objectName().toStdString();
        }
        dialog.RangeCombo->hidePopup(); // the click dropped it down
        click(dialog.RangeFromEdit);
        dialog.RangeCombo->showPopup();
        // Dropping the list down in code, with no press, also chooses the existing radio.
        EXPECT_TRUE(dialog.RadioExisting->isChecked()) << "dropping the list down";
        dialog.RangeCombo->hidePopup();
        EXPECT_FALSE(changed);

        // Picking another range sets changed without anything typed.
        dialog.RangeCombo->setCurrentIndex(1);
        EXPECT_TRUE(changed);
        dialog.RangeToEdit->setText("7");
        // Return in Max acts as OK. Because the existing radio is chosen, the typed 7 is ignored
        // and the right axis gets index 1, 4..20 mA.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.RangeToEdit, &enter);
        EXPECT_FALSE(dialog.isVisible());
    };
    TRangeEditorForm dialog;
    dialog.Execute(&list, TRangeEditorForm::RightAxis, &changed, &right, &left);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(textsOf(list)[right], rangeText("4 to 20 mA"));
    EXPECT_EQ(textsOf(list)[left], rangeText("0 to 100 C"));
    // Accepting an existing range stores the whole list again, all four entries.
    EXPECT_EQ(storedCount(), 4);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, animated);
}

TEST_F(RangeDialogsTest, HelpOpensTheHelpFileAndEachControlNamesItsTopic)
{
    // The help file must exist on disk to be launched.
    const QString help = testing_env::writeTempFile("RangeDialogHelp.hlp", "help");
    setApplicationHelpFile(help);
    std::vector<platform::LaunchRequest> launched;
    // Launches are recorded, not performed, and each reports success.
    platform::setLauncherForTesting([&](const platform::LaunchRequest& request) {
        launched.push_back(request);
        return true;
    });
    CustomRangeList list = rangeList({{0, 100, "C"}});
    int left = 0;
    bool changed = false;
    onRangeDialog = [&](TRangeEditorForm& dialog) {
        const std::pair<QWidget*, int> contexts[] = {
            {dialog.RadioExisting, 1460}, {dialog.RangeCombo, 1460},    {dialog.ButtonEditList, 1450},
            {dialog.RadioNew, 1470},      {dialog.RangeFromEdit, 1470}, {dialog.RangeToEdit, 1470},
            {dialog.ComboBoxUnits, 1470}, {dialog.ButtonAccept, 1190},  {dialog.ButtonCancel, 1160},
            {dialog.ButtonHelp, 1180}};
        for (auto [control, context] : contexts)
            EXPECT_EQ(platform::ui::helpContext(control), context) << control->objectName().toStdString();
        // Help launches the file, and Edit List opens the delete dialog, which onDeleteDialog
        // answers, before Cancel closes the range dialog.
        dialog.ButtonHelp->click();
        dialog.ButtonEditList->click();
        dialog.ButtonCancel->click();
    };
    onDeleteDialog = [&](TFormDeleteRange& dialog) {
        EXPECT_EQ(platform::ui::helpContext(dialog.ListBoxRanges), 1210);
        EXPECT_EQ(platform::ui::helpContext(dialog.ButtonDelete), 1200);
        EXPECT_EQ(dialog.size(), QSize(278, 303));
        dialog.ButtonOK->click();
    };
    TRangeEditorForm dialog;
    dialog.Execute(&list, TRangeEditorForm::LeftAxis, &changed, &left, &left);
    platform::setLauncherForTesting({});
    setApplicationHelpFile({});
    // Only the Help button launched anything; the delete dialog's controls report topics without
    // launching.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].target, help);
}

// A C channel on the left axis and a mA channel on the right.
class RangeButtonsTest : public RangeDialogsTest {
protected:
    TFormGraphView& openTwoAxes()
    {
        TFormGraphView& view = open(file({channel(0, 31, "C"), channel(1, 31, "mA")}, {flatRun(5, 2)}));
        // Axis codes 1 and 2 put the C channel on the left axis and the mA channel on the right.
        EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 2}));
        return view;
    }
};

TEST_F(RangeButtonsTest, EditAppliesTheRangeChosenForItsAxisAtOnce)
{
    TFormGraphView& view = openTwoAxes();
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        EXPECT_EQ(dialog.ButtonEditLeft->text(), langText(576));
        EXPECT_TRUE(dialog.ButtonEditLeft->isEnabled());
        onRangeDialog = [&](TRangeEditorForm& rangeDialog) {
            // While the range dialog is open, the global points at it.
            EXPECT_EQ(RangeEditorForm, &rangeDialog);
            typeNewRange(rangeDialog, "0", "50", "C");
            rangeDialog.ButtonAccept->click();
        };
        dialog.ButtonEditLeft->click();
        EXPECT_EQ(dialog.EditLeftAxisRange->text(), rangeText("0 to 50 C"));
        EXPECT_FALSE(dialog.ButtonApply->isEnabled()) << "applied at once";

        // Cancel in the range dialog changes nothing.
        onRangeDialog = [&](TRangeEditorForm& rangeDialog) {
            typeNewRange(rangeDialog, "1", "2", "mA");
            rangeDialog.ButtonCancel->click();
        };
        dialog.ButtonEditRight->click();
        // The right axis keeps its starting range of -20..80 mA.
        EXPECT_EQ(dialog.EditRightAxisRange->text(), rangeText("-20 to 80 mA"));

        // With no channel left on the right axis, its Edit button is disabled.
        chooseAxis(dialog, {2}, AxisCode::NotPlotted);
        EXPECT_FALSE(dialog.ButtonEditRight->isEnabled());
    });
    EXPECT_EQ(RangeEditorForm, nullptr) << "the global points back at the start-up window";
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().upper, 50);
    EXPECT_EQ(view.Chart1->yAxis->label(), "C");
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis2->range().lower, -20);
}

TEST_F(RangeButtonsTest, DeletingARangeKeepsBothAxesOnTheirRangesAndRefusesOneInUse)
{
    TFormGraphView& view = openTwoAxes();
    // Left points at 0..100 C and right at -20..80 mA, so these two lines are refused.
    view.CustomRanges = rangeList({{-20, 80, "C"}, {0, 100, "C"}, {-20, 80, "mA"}, {0, 1, "V"}});
    view.LeftRangeIndex = 1;
    view.RightRangeIndex = 2;
    const auto deleteLine = [](TFormDeleteRange& dialog, int line) {
        dialog.ListBoxRanges->setCurrentRow(line);
        dialog.ButtonDelete->click();
    };
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        onRangeDialog = [&](TRangeEditorForm& rangeDialog) {
            rangeDialog.ButtonEditList->click();
            // By now the delete dialog has removed -20..80 C; the combo keeps 0..100 C selected
            // even though its index dropped from 1 to 0.
            EXPECT_EQ(rangeDialog.RangeCombo->count(), 3);
            EXPECT_EQ(rangeDialog.RangeCombo->currentText(), rangeText("0 to 100 C"));
            rangeDialog.ButtonCancel->click();
        };
        onDeleteDialog = [&](TFormDeleteRange& deleteDialog) {
            EXPECT_EQ(FormDeleteRange, &deleteDialog);
            EXPECT_EQ(deleteDialog.windowTitle(), langText(492));
            ASSERT_EQ(deleteDialog.ListBoxRanges->count(), 4);
            EXPECT_EQ(deleteDialog.ListBoxRanges->item(1)->text(), rangeText("0 to 100 C"));
            // With no line selected nothing is deleted and no message is shown; messages ends at
            // two.
            deleteDialog.ButtonDelete->click(); // no line selected
            for (int inUse : {1, 2}) {
                deleteLine(deleteDialog, inUse);
                EXPECT_EQ(messages.value(messages.size() - 1), "Can't delete range: Range in use.");
            }
            EXPECT_EQ(messages.size(), 2);
            EXPECT_EQ(deleteDialog.ListBoxRanges->count(), 4);
            deleteLine(deleteDialog, 0);
            EXPECT_EQ(deleteDialog.ListBoxRanges->count(), 3);
            EXPECT_EQ(view.LeftRangeIndex, 0);
            EXPECT_EQ(view.RightRangeIndex, 1);
            deleteDialog.ButtonOK->click();
        };
        dialog.ButtonEditLeft->click();
        EXPECT_EQ(dialog.EditLeftAxisRange->text(), rangeText("0 to 100 C"));

        // An unused axis's range may go; its index, left past the end, names the first range next time.
        chooseAxis(dialog, {2}, AxisCode::NotPlotted);
        // The list is now 0..100 C, -20..80 mA, 0..1 V, so index 2 is 0..1 V, which may go because
        // nothing is plotted on the right axis.
        view.RightRangeIndex = 2;
        onRangeDialog = [&](TRangeEditorForm& rangeDialog) {
            rangeDialog.ButtonEditList->click();
            rangeDialog.ButtonCancel->click();
        };
        onDeleteDialog = [&](TFormDeleteRange& deleteDialog) {
            deleteLine(deleteDialog, 2);
            EXPECT_EQ(deleteDialog.ListBoxRanges->count(), 2);
            deleteDialog.ButtonOK->click();
        };
        dialog.ButtonEditLeft->click();
        // Deleting leaves the unused index at 2, past the end of the two remaining ranges.
        EXPECT_EQ(view.RightRangeIndex, 2);
        onRangeDialog = [&](TRangeEditorForm& rangeDialog) { rangeDialog.ButtonCancel->click(); };
        dialog.ButtonEditLeft->click();
        // Opening the range dialog once more moves the past-the-end index back to the first range.
        EXPECT_EQ(view.RightRangeIndex, 0);
    });
    EXPECT_EQ(FormDeleteRange, nullptr);
    // The two ranges that survive: 0..100 C, still on the left axis, and -20..80 mA.
    EXPECT_EQ(textsOf(view.CustomRanges), (QStringList{rangeText("0 to 100 C"), rangeText("-20 to 80 mA")}));
    EXPECT_EQ(messages.size(), 2);
}

} // namespace
