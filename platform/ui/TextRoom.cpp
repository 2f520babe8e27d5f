#include "TextRoom.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace platform::ui {

namespace {

constexpr int EditSideMargin = 2; // the line edit's own margin inside its frame, each side
constexpr int CursorWidth = 1;
// A title bar holds the window's icon, its caption in a bold font and the buttons minimise, maximise and
// close, each about as wide as the bar is tall; one more such width keeps the caption off their edges.
constexpr int TitleBarSquares = 5;
constexpr int TitleBarPadding = 3; // above and below the caption's line

// A text too long for half the screen scrolls in its box instead of widening the box's window off the screen.
void setMinimumWidthWithinScreen(QWidget* box, int width)
{
    const QScreen* screen = box->screen();
    box->setMinimumWidth(screen ? std::min(width, screen->availableGeometry().width() / 2) : width);
}

} // namespace

void fitBoxTo(QLineEdit* box, const QString& widest)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = box->textMargins();
    const QSize text(box->fontMetrics().horizontalAdvance(widest) + CursorWidth + 2 * EditSideMargin + margins.left()
                         + margins.right(),
                     box->fontMetrics().height());
    setMinimumWidthWithinScreen(box, box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, box).width());
}

void fitBoxTo(QComboBox* box, const QString& widest)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QSize text(box->fontMetrics().horizontalAdvance(widest) + CursorWidth + 2 * EditSideMargin,
                     box->fontMetrics().height());
    setMinimumWidthWithinScreen(box, box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width());
}

// A message box is sized to its text with only a little room for its caption, which a window manager then
// cuts short on a narrow box. A fixed-width spacer under the box's rows widens it to what the title bar needs.
void fitCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int square = title.height() + 2 * TitleBarPadding;
    const QMargins margins = grid->contentsMargins();
    const int width = title.horizontalAdvance(box.windowTitle()) + TitleBarSquares * square - margins.left()
                      - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int widthForAll(int designed, std::initializer_list<const QWidget*> controls)
{
    int width = designed;
    for (const QWidget* control : controls)
        width = std::max(width, control->sizeHint().width());
    return width;
}

} // namespace platform::ui
