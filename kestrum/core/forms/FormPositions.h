#pragma once
// A window's place and size, or its place alone, under Kestrum's Positions key (platform/ui/WindowPlace says how
// they are kept). Every window of Kestrum that keeps its place uses these.

#include "platform/ui/WindowPlace.h"

#include <QString>

class QWidget;

using platform::ui::StoredPlace;

void ReadFormPositions(QWidget* form, const QString& prefix);
void WriteFormPositions(const QWidget* form, const QString& prefix, StoredPlace what = StoredPlace::PlaceAndSize);
