#include "TextRoom.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace platform::ui {

namespace {

constexpr int EditSideMargin = 2; // the line edit's own margin inside its frame, each side
constexpr int CursorWidth = 1;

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
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, box).width());
}

void fitBoxTo(QComboBox* box, const QString& widest)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QSize text(box->fontMetrics().horizontalAdvance(widest) + CursorWidth + 2 * EditSideMargin,
                     box->fontMetrics().height());
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width());
}

int widthForAll(int designed, std::initializer_list<const QWidget*> controls)
{
    int width = designed;
    for (const QWidget* control : controls)
        width = std::max(width, control->sizeHint().width());
    return width;
}

} // namespace platform::ui
