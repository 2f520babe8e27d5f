#pragma once
// Icons whose pictures are made the first time one is drawn or asked for. The style's standard pictures are
// decoded from image files, every size at once; the many long-lived windows made at start-up then decode
// theirs when they are first shown instead. Until then the icon counts as not null.

#include <QIcon>
#include <QStyle>
#include <functional>

class QWidget;

namespace platform::ui {

QIcon deferredIcon(std::function<QIcon()> make);
// The standard picture of the style widget has when the picture is first needed.
QIcon deferredStandardIcon(const QWidget* widget, QStyle::StandardPixmap picture);

} // namespace platform::ui
