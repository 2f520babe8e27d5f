#pragma once
// A window's place and size under the Positions key as <prefix>Top, <prefix>Left, <prefix>Height and
// <prefix>Width, or its place alone: read with the key opened without creating it (each value only when
// present: a window without stored values keeps the place the window manager gives it and the size its layout
// gives it, and a place that lies on no screen now is left out), written with the key created when missing and
// only for a window that was shown; failures while writing are ignored. Every window that keeps its place uses
// these.

#include <QString>

class QWidget;

enum class StoredPlace { PlaceAndSize, PlaceOnly };

void ReadFormPositions(QWidget* form, const QString& prefix);
void WriteFormPositions(const QWidget* form, const QString& prefix, StoredPlace what = StoredPlace::PlaceAndSize);
