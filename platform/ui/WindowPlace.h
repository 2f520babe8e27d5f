#pragma once
// A window's place and size kept in the settings store under a program's key as <prefix>Top, <prefix>Left,
// <prefix>Height and <prefix>Width, or its place alone. The place is the frame's (where the window manager draws
// the title bar), the size the inside's, so a window read back stands where it stood when it was written. Read
// with the key opened without creating it, each value only when present: a window without stored values keeps
// the place the window manager gives it and the size its layout gives it, and a place that lies on no screen now
// is left out. Written with the key created when missing, and only for a window that was shown; failures while
// writing are ignored.

#include <QString>

class QWidget;

namespace platform::ui {

enum class StoredPlace { PlaceAndSize, PlaceOnly };

void readWindowPlace(QWidget& window, const QString& key, const QString& prefix);
void writeWindowPlace(const QWidget& window, const QString& key, const QString& prefix,
                      StoredPlace what = StoredPlace::PlaceAndSize);

} // namespace platform::ui
