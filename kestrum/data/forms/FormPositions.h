#pragma once
// A window's place and size under the Positions key as <prefix>Top, <prefix>Left, <prefix>Height and
// <prefix>Width: read with the key opened without creating it (each value only when present), written with the
// key created when missing; failures while writing are ignored.

#include <QString>

class QWidget;

void ReadFormPositions(QWidget* form, const QString& prefix);
void WriteFormPositions(const QWidget* form, const QString& prefix);
