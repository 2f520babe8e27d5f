/*
 * Walks a shown window's widget tree and collects, as readable lines, every place where text has
 * less room than it needs, where siblings overlap, and where contents need a sideways scroll.
 * findCutText builds a Walker that visits visible widgets depth first. checkWidget picks a
 * measurement for each widget kind, mostly from the widget's style and font metrics; the program's
 * CellGrid is also grabbed and compared pixel by pixel. OnPurpose entries waive the overlap and
 * sideways checks for the exact widgets they name. For the duration of the walk it changes tab
 * pages, header offsets and section sizes, and spin values, and puts each one back afterwards.
 */
#include "TextFitWalker.h"

#include "PixelProbe.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/TextContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cmath>

namespace text_fit {

// The widest text a box of this kind can hold: its spin range with prefix, suffix and decimals, its input
// mask filled in, or its validator's range; empty when nothing limits it.
QString widestValue(const QWidget* box);

namespace {

// Bounds this large mean "no limit" (a spin edit with equal limits, a validator left at its default).
constexpr double Unlimited = 1e9;
// Rows of a grid looked at: enough for every row a window shows at its default size.
constexpr int RowsLooked = 300;
// The least contrast between a cell's text and its background that reads clearly (the ratio of their relative
// luminances; 1 is none, 21 black on white).
constexpr double ReadableContrast = 3.0;
// The lines a header section draws at its right end, in pixels.
constexpr int EdgeLines = 2;
// The least contrast with its background that makes a pixel part of a letter rather than its smoothed edge.
constexpr double InkContrast = 1.5;

// Removes every ampersand, so the mnemonic marker in "&Save" does not show up in reports.
QString plainText(const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    return shown;
}

// Class name, then "#objectName" when there is one, then up to 40 characters of a label's,
// button's or group box's text in quotes: QPushButton#ok "Save".
QString describe(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u'#' + widget->objectName();
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        text = box->title();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(plainText(text).left(40));
    return name;
}

// Adds the parent's description unless the parent is the window that is being walked.
QString placeOf(const QWidget* widget, const QWidget* window)
{
    QString place = describe(widget);
    if (widget->parentWidget() && widget->parentWidget() != window)
        place += QStringLiteral(" in ") + describe(widget->parentWidget());
    return place;
}

// The part of the widget its parents let be seen, in the widget's own coordinates. A scrolled viewport does
// not cut: what lies outside it is reached by scrolling.
QRect shownRect(const QWidget* widget, const QWidget* window)
{
    QRect shown = widget->rect();
    QPoint offset;
    // The loop climbs toward the window and adds up the widget's offset inside each ancestor, so
    // that ancestor's rect can be moved into the widget's coordinates and cut against. Example: a
    // 60 px wide widget at x 10 in a 50 px wide parent keeps (0, 0, 40, h).
    for (const QWidget* w = widget; w != window && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        const QWidget* parent = w->parentWidget();
        // Stops when the parent is a scroll area's viewport, so nothing above that viewport cuts
        // the widget.
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())
            && static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
            break;
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    // Measured as the text is drawn: the mnemonic ampersand takes no width.
    return metrics.size(Qt::TextShowMnemonic, text).width();
}

// Holds the allowances by reference, so the vector passed in has to outlive the walker; problems
// fills up as the walk goes.
class Walker {
public:
    Walker(QWidget* window, const std::vector<OnPurpose>& allowances) : window_(window), allowances_(allowances) {}

    QStringList problems;

    void walk(QWidget* widget)
    {
        // A widget hidden relative to the window is skipped together with everything below it.
        if (!widget->isVisibleTo(window_))
            return;
        checkWidget(widget);
        // A tab widget's own children (its bar and page stack) are not walked; walkPages visits
        // every page instead.
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            walkPages(tabs);
            return;
        }
        // Item views are scroll areas too, but this test comes first, so nothing inside their
        // viewports is walked.
        if (isCompound(widget))
            return;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            walkChildren(area->viewport());
            return;
        }
        walkChildren(widget);
    }

private:
    QWidget* window_;
    const std::vector<OnPurpose>& allowances_;

    bool allowed(const QWidget* widget, Allowance allowance) const
    {
        // Matches the exact widget only: an allowance on a parent does not cover its children.
        return std::any_of(allowances_.begin(), allowances_.end(), [widget, allowance](const OnPurpose& e) {
            return e.widget == widget && e.allowance == allowance;
        });
    }

    // Widgets whose children are their own parts, placed by the widget itself.
    static bool isCompound(const QWidget* widget)
    {
        // Their inner parts, such as a spin box's line edit or a view's headers, are covered by
        // the widget's own check.
        return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
            || qobject_cast<const QTabBar*>(widget) || qobject_cast<const QCalendarWidget*>(widget)
            || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QMenuBar*>(widget)
            || qobject_cast<const QAbstractItemView*>(widget);
    }

    void report(const QWidget* widget, const QString& what)
    {
        // Produces lines such as: QLabel "Name" in QGroupBox "Details": text needs 80 x 16 px, has
        // 60 x 16.
        problems << QStringLiteral("%1: %2").arg(placeOf(widget, window_), what);
    }

    void walkChildren(QWidget* parent)
    {
        std::vector<QWidget*> shown;
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Child windows (dialogs, menus parented here) are left out; hidden children are still
            // passed to walk, which drops them, but only visible ones enter the overlap check.
            if (!widget || widget->isWindow())
                continue;
            if (widget->isVisibleTo(window_))
                shown.push_back(widget);
            walk(widget);
        }
        checkOverlaps(parent, shown);
    }

    void walkPages(QTabWidget* tabs)
    {
        const int current = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            // A page that is not current is hidden from the window, so each page is made current
            // and its events processed, letting its layout place its widgets before they are
            // measured; the page that was current is restored at the end.
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            walk(tabs->widget(page));
        }
        tabs->setCurrentIndex(current);
        QCoreApplication::processEvents();
    }

    // Tab widgets and main windows lay out parts that touch by design (a tab bar over the page frame).
    void checkOverlaps(const QWidget* parent, const std::vector<QWidget*>& shown)
    {
        // Children of tab widgets and tool bars are not checked for overlaps.
        if (qobject_cast<const QTabWidget*>(parent) || qobject_cast<const QToolBar*>(parent))
            return;
        // Each pair of visible siblings is checked once, by geometry in the parent's coordinates,
        // and the later one is reported. Example: (0, 0, 100, 20) and (90, 10, 50, 20) have 10 x
        // 10 px in common. An allowance on either widget lets the pair pass.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const QRect overlap = shown[i]->geometry() & shown[j]->geometry();
                if (!overlap.isEmpty() && !allowed(shown[i], Allowance::Covers) && !allowed(shown[j], Allowance::Covers))
                    report(shown[j], QStringLiteral("lies over %1 (%2 x %3 px in common)")
                                         .arg(describe(shown[i]))
                                         .arg(overlap.width())
                                         .arg(overlap.height()));
            }
    }

    void checkWidget(QWidget* widget)
    {
        // Only one text check applies: the chain goes from specific to general, spin boxes before
        // line edits, and editable combo boxes are left out.
        if (auto* label = qobject_cast<QLabel*>(widget))
            checkLabel(label);
        else if (auto* push = qobject_cast<QPushButton*>(widget))
            checkButtonText(push, QStyle::SE_PushButtonContents);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            checkButtonText(check, QStyle::SE_CheckBoxContents);
        else if (auto* radio = qobject_cast<QRadioButton*>(widget))
            checkButtonText(radio, QStyle::SE_RadioButtonContents);
        else if (auto* tool = qobject_cast<QToolButton*>(widget))
            checkToolButton(tool);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            checkGroupTitle(group);
        else if (auto* bar = qobject_cast<QTabBar*>(widget))
            checkTabs(bar);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            checkBox(spin, spin->findChild<QLineEdit*>(), spin->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            checkBox(edit, edit, edit->displayText());
        else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable())
            checkClosedCombo(combo);
        // CellGrid is tested first, so a widget of that class gets checkCellGrid and none of the
        // other checks in this chain.
        if (auto* grid = qobject_cast<platform::ui::CellGrid*>(widget))
            checkCellGrid(grid);
        else if (auto* table = qobject_cast<QTableView*>(widget))
            checkGrid(table, table->horizontalHeader());
        else if (auto* tree = qobject_cast<QTreeView*>(widget))
            checkGrid(tree, tree->header());
        // A tab widget's bar is not walked as a child, so it is checked from here.
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            checkTabs(tabs->tabBar());
        if (auto* area = qobject_cast<QScrollArea*>(widget))
            checkSideways(area);
    }

    // A scroll area whose contents run past it sideways hides their right part.
    void checkSideways(const QScrollArea* area)
    {
        const QScrollBar* bar = area->horizontalScrollBar();
        // The bar's maximum is how many pixels lie out of sight; a bar that is hidden or has a
        // maximum of 0 means everything fits.
        if (bar->isVisibleTo(window_) && bar->maximum() > 0 && !allowed(area, Allowance::ScrollsSideways))
            report(area, QStringLiteral("its contents need %1 px more than it shows, a sideways scroll bar hides them")
                             .arg(bar->maximum()));
    }

    void checkNeed(const QWidget* widget, QSize need, QSize room, const QString& what)
    {
        // A pixel of a descender lost to rounding is not something a user sees.
        if (need.width() > room.width() || need.height() > room.height() + 2)
            report(widget, QStringLiteral("%1 needs %2 x %3 px, has %4 x %5")
                               .arg(what)
                               .arg(need.width())
                               .arg(need.height())
                               .arg(room.width())
                               .arg(room.height()));
    }

    void checkLabel(QLabel* label)
    {
        // Labels that are empty or show a pixmap are skipped.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return;
        const QRect shown = shownRect(label, window_);
        QSize need = label->sizeHint();
        // A word-wrapped label can always wrap narrower, so its need becomes only the height it
        // takes at its shown width, with the width set to 0.
        if (label->wordWrap())
            need = QSize(0, label->heightForWidth(shown.width()));
        checkNeed(label, need, shown.size(), QStringLiteral("text"));
    }

    void checkButtonText(QAbstractButton* button, QStyle::SubElement contents)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // The option copies what the button paints with, so the style works out the contents rect
        // as it does for this button, auto-default margin included.
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect room = button->style()->subElementRect(contents, &option, button) & shownRect(button, window_);
        QSize need = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        // An icon adds its width and another 4 px to the need.
        if (!button->icon().isNull())
            need.rwidth() += button->iconSize().width() + 4;
        checkNeed(button, need, room.size(), QStringLiteral("text"));
    }

    void checkToolButton(QToolButton* button)
    {
        // A button that shows only its icon, with an icon actually set, has no text to check.
        if (button->text().isEmpty() || (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull()))
            return;
        // The room is the button's shown part less 2 px on each side; only the text-beside-icon
        // style also makes room for the icon.
        const QRect room = shownRect(button, window_).adjusted(2, 2, -2, -2);
        QSize need = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
            need.rwidth() += button->iconSize().width() + 4;
        checkNeed(button, need, room.size(), QStringLiteral("text"));
    }

    void checkGroupTitle(QGroupBox* box)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        // The title's rect, joined with the checkbox's rect when the box is checkable, must lie
        // inside the shown part in both directions, though the report gives only x.
        QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (box->isCheckable())
            title |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        const QRect shown = shownRect(box, window_);
        if (!shown.contains(title))
            report(box, QStringLiteral("title runs from x %1 to %2, the box shows %3 to %4")
                            .arg(title.left())
                            .arg(title.right())
                            .arg(shown.left())
                            .arg(shown.right()));
    }

    void checkTabs(QTabBar* bar)
    {
        if (!bar->isVisibleTo(window_) || bar->count() == 0)
            return;
        const QRect shown = shownRect(bar, window_);
        // North and south bars lay their tabs out sideways and are compared by width; the others
        // are compared by height. The bar's size hint holds every tab at full size.
        const bool across = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth
                         || bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
        const int need = across ? bar->sizeHint().width() : bar->sizeHint().height();
        const int room = across ? shown.width() : shown.height();
        if (need > room)
            report(bar, QStringLiteral("tabs need %1 px to show every title, the bar has %2").arg(need).arg(room));
    }

    void checkBox(QWidget* box, const QLineEdit* edit, const QString& current)
    {
        // A box without a line edit that can be found is skipped.
        if (!edit)
            return;
        // The widest value the box may hold and its current text are compared by advance, and the
        // longer one is measured; a date edit has no widest value, so only its current text
        // counts.
        const QString widest = widestValue(box);
        const QFontMetrics metrics(edit->font());
        const QString longer = metrics.horizontalAdvance(widest) > metrics.horizontalAdvance(current) ? widest : current;
        if (longer.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.state |= QStyle::State_Sunken;
        // The contents rect is asked of the style with the edit's own frame, then its text margins
        // are taken off and it is cut to the edit's shown part.
        QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        room = room.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0); // the edit's own side margin
        room &= shownRect(edit, window_);
        const int need = metrics.horizontalAdvance(longer) + 1; // and the cursor after it
        // Example: "-1000.00" at 52 px needs 53, which does not fit a 50 px room.
        if (need > room.width())
            report(box, QStringLiteral("\"%1\" needs %2 px, the box shows %3").arg(longer).arg(need).arg(room.width()));
    }

    // A drop-down list shows its chosen item in the box while it is closed.
    void checkClosedCombo(QComboBox* combo)
    {
        if (combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Only non-editable combo boxes come here; the need is the current text, plus the icon's
        // width and 4 px when the item has an icon.
        room = room.adjusted(1, 0, -1, 0) & shownRect(combo, window_); // the label's own side margin
        int need = QFontMetrics(combo->font()).horizontalAdvance(option.currentText);
        if (!option.currentIcon.isNull())
            need += option.iconSize.width() + 4;
        if (need > room.width())
            report(combo, QStringLiteral("\"%1\" needs %2 px, the closed box shows %3")
                              .arg(option.currentText)
                              .arg(need)
                              .arg(room.width()));
    }

    // The program's string grid draws its heading rows in its header and its footer rows below the view: those
    // cells are looked at as the headers draw them. Every cell on screen is looked at as drawn: one whose model
    // gives it a colour shows that colour, and every text stands out from its background.
    void checkCellGrid(platform::ui::CellGrid* grid)
    {
        // Headings are left out of the usual header-data check here, because this grid draws them
        // from its own rows; they are checked below as drawn.
        checkGrid(grid, grid->horizontalHeader(), false);
        if (!grid->model())
            return;
        // Every visible horizontal header the grid owns directly is checked in turn.
        for (QHeaderView* header : grid->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
            if (header->orientation() == Qt::Horizontal && header->isVisibleTo(window_))
                checkHeadingsAsDrawn(grid, header);
        checkCellsAsDrawn(grid);
    }

    // A heading column is whole when the header draws it in its own width as it draws it with room to spare:
    // nothing is clipped or shortened, and no ink reaches past the column's edge lines.
    void checkHeadingsAsDrawn(const platform::ui::CellGrid* grid, QHeaderView* header)
    {
        // The header's signals are blocked, so nothing that follows sectionResized or offset
        // changes reacts to the trial sizes.
        const QSignalBlocker quiet(header);
        const int offset = header->offset();
        for (int column = 0; column < header->count(); ++column) {
            const int size = header->sectionSize(column);
            if (header->isSectionHidden(column) || size <= EdgeLines)
                continue;
            // The header is scrolled so that the column starts at its left edge and grabbed, then
            // widened to twice its size plus a line height, capped at the viewport, and grabbed
            // again. The size actually granted is read back before the column's own size is
            // restored. Example: 60 px with a 15 px font becomes 135, or 100 in a 100 px viewport.
            header->setOffset(header->sectionPosition(column));
            const QImage narrow = header->grab().toImage();
            header->resizeSection(column, std::min(2 * size + header->fontMetrics().height(), header->viewport()->width()));
            const QImage wide = header->grab().toImage();
            const int wideSize = header->sectionSize(column);
            header->resizeSection(column, size);
            // Unless the wide drawing gains more than the edge lines, there is nothing to compare.
            if (wideSize > size + EdgeLines && !drawnAlike(narrow, wide, size, wideSize))
                report(grid, QStringLiteral("heading column %1 (%2) is cut in its %3 px")
                                 .arg(column)
                                 .arg(headingTexts(*grid, column).join(QStringLiteral(", ")))
                                 .arg(size));
        }
        header->setOffset(offset);
    }

    // The two drawings of a section, each from the header's left: alike before the narrow one's edge lines;
    // where the wide one has ink over the narrow one's edge lines, the narrow one shows it over them, not the
    // bare lines (as the wide one's own edge lines show them); and past the narrow one's end the wide one has
    // no ink on its background (its inside before its own edge lines, row by row).
    static bool drawnAlike(const QImage& narrow, const QImage& wide, int size, int wideSize)
    {
        // The last pixel before the wide section's edge lines gives each row's background. With
        // size 60 and wideSize 135: x 0 to 57 must match exactly; at x 58 and 59, wide ink where
        // the narrow drawing shows the wide one's own edge pixels (x 133, 134) means cut text; x
        // 60 to 131 of the wide drawing must hold no ink.
        const int blankAt = wideSize - EdgeLines - 1;
        for (int y = 0; y < std::min(narrow.height(), wide.height()); ++y) {
            const QRgb blank = wide.pixel(blankAt, y);
            for (int x = 0; x < size - EdgeLines; ++x)
                if (narrow.pixel(x, y) != wide.pixel(x, y))
                    return false;
            for (int x = size - EdgeLines; x < size; ++x)
                if (isInk(wide.pixel(x, y), blank) && narrow.pixel(x, y) == wide.pixel(wideSize - size + x, y))
                    return false;
            for (int x = size; x < blankAt; ++x)
                if (isInk(wide.pixel(x, y), blank))
                    return false;
        }
        return true;
    }

    // A pixel of a letter, not the faint edge smoothing leaves beside one.
    static bool isInk(QRgb pixel, QRgb background)
    {
        // A contrast of at least 1.5 against the row's background counts as ink.
        return platform::ui::contrastRatio(QColor(pixel), QColor(background)) >= InkContrast;
    }

    static QStringList headingTexts(const platform::ui::CellGrid& grid, int column)
    {
        // Only non-empty texts are kept, each up to 40 characters and quoted, for the report.
        QStringList texts;
        for (int row : headingRows(grid))
            if (const QString text = grid.model()->index(row, column).data().toString(); !text.isEmpty())
                texts << u'"' + text.left(40) + u'"';
        return texts;
    }

    // The fixed rows at the top and the footer rows at the bottom.
    static std::vector<int> headingRows(const platform::ui::CellGrid& grid)
    {
        const int rows = grid.model()->rowCount();
        std::vector<int> headings;
        // The fixed rows are capped at the row count; the footer rows start no earlier than the
        // fixed rows end, so a row is never listed twice. Example: 5 rows, 2 fixed, 4 footer gives
        // 0, 1, 2, 3, 4.
        for (int row = 0; row < std::min(grid.fixedRows(), rows); ++row)
            headings.push_back(row);
        for (int row = std::max(grid.fixedRows(), rows - grid.footerRows()); row < rows; ++row)
            headings.push_back(row);
        return headings;
    }

    // The cells on screen, read off the grid as it paints itself: the heading rows in the header, the others
    // in the view.
    void checkCellsAsDrawn(platform::ui::CellGrid* grid)
    {
        // A single grab of the whole grid; the header's and viewport's positions in the grid place
        // each cell in that image.
        const QImage image = grid->grab().toImage();
        const QAbstractItemModel* model = grid->model();
        const QHeaderView* header = grid->horizontalHeader();
        const QPoint headerAt = header->isVisibleTo(window_) ? header->geometry().topLeft() : QPoint();
        const QPoint viewAt = grid->viewport()->geometry().topLeft();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int left = header->sectionViewportPosition(column);
            // The fixed rows are drawn in the header, one row height each from its top, and are
            // checked only when the whole section fits in the header's viewport.
            const bool headingShown = left >= 0 && left + header->sectionSize(column) <= header->viewport()->width();
            for (int row = 0; row < grid->fixedRows() && headingShown && header->isVisibleTo(window_); ++row)
                checkDrawnCell(grid, image, model->index(row, column),
                               QRect(headerAt.x() + left, headerAt.y() + row * grid->rowHeight(),
                                     header->sectionSize(column), grid->rowHeight()));
            for (int row = grid->fixedRows(); row < model->rowCount(); ++row) {
                const QRect cell = grid->visualRect(model->index(row, column));
                // The other rows are checked only when their cell lies wholly inside the viewport.
                if (cell.isValid() && grid->viewport()->rect().contains(cell))
                    checkDrawnCell(grid, image, model->index(row, column), cell.translated(viewAt));
            }
        }
    }

    void checkDrawnCell(const QWidget* grid, const QImage& image, const QModelIndex& index, const QRect& cell)
    {
        // One pixel is left off each border so that grid lines do not count; the background is the
        // colour most of the cell shows.
        const QRect inside = cell.adjusted(1, 1, -1, -1) & image.rect();
        if (inside.isEmpty())
            return;
        const QColor background = testing_env::dominantColour(image, inside);
        const QVariant colour = index.data(Qt::BackgroundRole);
        // A valid background colour from the model has to be shown exactly.
        if (colour.canConvert<QColor>() && colour.value<QColor>().isValid() && background != colour.value<QColor>())
            report(grid, QStringLiteral("cell (%1, %2) shows %3, its colour is %4")
                             .arg(index.row())
                             .arg(index.column())
                             .arg(background.name(), colour.value<QColor>().name()));
        if (index.data().toString().isEmpty())
            return;
        // The strongest contrast of any pixel against the background stands for the text. Grey
        // text reaching only 2.5 against white is reported as 2.5:1, needing 3.0:1.
        double contrast = 1;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                contrast = std::max(contrast, platform::ui::contrastRatio(background, image.pixelColor(x, y)));
        if (contrast < ReadableContrast)
            report(grid, QStringLiteral("cell (%1, %2) \"%3\" stands out %4:1 from its background %5, it needs %6:1")
                             .arg(index.row())
                             .arg(index.column())
                             .arg(index.data().toString().left(40))
                             .arg(contrast, 0, 'f', 1)
                             .arg(background.name())
                             .arg(ReadableContrast, 0, 'f', 1));
    }

    void checkGrid(QAbstractItemView* view, const QHeaderView* header, bool headingsFromHeaderData = true)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        // The total width of all columns is compared with the viewport unless the view is allowed
        // to scroll sideways.
        if (header->isVisibleTo(window_) && header->length() > view->viewport()->width()
            && !allowed(view, Allowance::ScrollsSideways))
            report(view, QStringLiteral("columns need %1 px, the view shows %2 without scrolling")
                             .arg(header->length())
                             .arg(view->viewport()->width()));
        for (int column = 0; column < model->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            if (headingsFromHeaderData && header->isVisibleTo(window_))
                checkHeading(header, column);
            // Only the first RowsLooked rows of each visible column are measured.
            const int rows = std::min(model->rowCount(), RowsLooked);
            for (int row = 0; row < rows; ++row)
                checkCell(view, model->index(row, column));
        }
    }

    void checkHeading(const QHeaderView* header, int column)
    {
        const QString text = header->model()->headerData(column, Qt::Horizontal).toString();
        if (text.isEmpty())
            return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Text plus a margin on each side; a sort indicator on this column adds its mark and
        // another margin. Text 50 px with margin 4 needs 58; with a 16 px mark, 78.
        int need = textWidth(QFontMetrics(header->font()), text) + 2 * margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
            need += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        if (need > header->sectionSize(column))
            report(header, QStringLiteral("heading \"%1\" needs %2 px, the column has %3")
                               .arg(text)
                               .arg(need)
                               .arg(header->sectionSize(column)));
    }

    void checkCell(const QAbstractItemView* view, const QModelIndex& index)
    {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return;
        const QRect cell = view->visualRect(index);
        if (!cell.isValid())
            return;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.features |= QStyleOptionViewItem::HasDisplay;
        // The delegate's size hint with the view's font is the need; only its width is compared.
        const QSize need = view->itemDelegateForIndex(index)->sizeHint(option, index);
        // The last pixel of a cell is mostly a glyph's own side bearing: losing it shows nothing.
        if (need.width() > cell.width() + 1)
            report(view, QStringLiteral("cell (%1, %2) \"%3\" needs %4 px, the column has %5")
                             .arg(index.row())
                             .arg(index.column())
                             .arg(text.left(40))
                             .arg(need.width())
                             .arg(cell.width()));
    }
};

// Turns an input mask into sample text: letter and any-character placeholders become M, digit and
// binary ones become 0, hex ones F, case switches are dropped, a backslash keeps the next
// character as written, and a semicolon ends the mask. Example: ">AA-999;_" becomes "MM-000".
QString filledMask(const QString& mask)
{
    QString text;
    bool literal = false;
    for (QChar c : mask) {
        if (literal) {
            text += c;
            literal = false;
            continue;
        }
        switch (c.unicode()) {
        case ';':
            return text;
        case '\\':
            literal = true;
            break;
        case '>': case '<': case '!':
            break;
        case 'A': case 'a': case 'N': case 'n': case 'X': case 'x':
            text += u'M';
            break;
        case '9': case '0': case 'D': case 'd': case '#': case 'B': case 'b':
            text += u'0';
            break;
        case 'H': case 'h':
            text += u'F';
            break;
        default:
            text += c;
        }
    }
    return text;
}

// Both bounds have to lie within plus or minus Unlimited: 0 to 100 is limited, while
// QIntValidator's default full int range is not.
bool limited(double bottom, double top) { return std::abs(bottom) < Unlimited && std::abs(top) < Unlimited; }

QString wider(const QFontMetrics& metrics, const QString& a, const QString& b)
{
    // On equal width the first text wins.
    return metrics.horizontalAdvance(a) >= metrics.horizontalAdvance(b) ? a : b;
}

// The texts a spin box shows at both ends of its range, read off the box itself (prefix, suffix, decimals
// and special text as it draws them), its value put back after.
template <class Spin, class Value>
QString spinEnds(Spin* spin, Value bottom, Value top)
{
    if (!limited(double(bottom), double(top)))
        return {};
    // The box's signals are blocked while its ends are tried, so the program never sees the trial
    // values; the kept value is set back before returning.
    const QSignalBlocker quiet(spin);
    const Value kept = spin->value();
    spin->setValue(bottom);
    const QString low = spin->text();
    spin->setValue(top);
    const QString high = spin->text();
    spin->setValue(kept);
    return wider(spin->fontMetrics(), low, high);
}

} // namespace

QString widestValue(const QWidget* box)
{
    // The cast is needed because spin boxes are measured by setting their values and putting them
    // back.
    auto* mutableBox = const_cast<QWidget*>(box);
    if (auto* spin = qobject_cast<QSpinBox*>(mutableBox))
        return spinEnds(spin, spin->minimum(), spin->maximum());
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(mutableBox))
        return spinEnds(spin, spin->minimum(), spin->maximum());
    const auto* edit = qobject_cast<const QLineEdit*>(box);
    if (!edit)
        return {};
    // An input mask takes precedence over any validator; a double validator counts only with at
    // most 20 decimals. Example: 0 to 99.5 with 2 decimals compares "0.00" and "99.50".
    if (!edit->inputMask().isEmpty())
        return filledMask(edit->inputMask());
    const QFontMetrics metrics(edit->font());
    if (const auto* whole = qobject_cast<const QIntValidator*>(edit->validator());
        whole && limited(whole->bottom(), whole->top()))
        return wider(metrics, QString::number(whole->bottom()), QString::number(whole->top()));
    if (const auto* real = qobject_cast<const QDoubleValidator*>(edit->validator());
        real && limited(real->bottom(), real->top()) && real->decimals() <= 20)
        return wider(metrics, QString::number(real->bottom(), 'f', real->decimals()),
                     QString::number(real->top(), 'f', real->decimals()));
    return {};
}

// Pending events are processed first, so layouts and shown windows are settled before anything is
// measured; an empty list means every text fits.
QStringList findCutText(QWidget* window, const std::vector<OnPurpose>& allowances)
{
    QCoreApplication::processEvents();
    Walker walker(window, allowances);
    walker.walk(window);
    return walker.problems;
}

} // namespace text_fit
