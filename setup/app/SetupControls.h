#pragma once

#include "base/drawing/TFont.h"

#include <QFont>

class QWidget;

namespace sg {

// The numeric fields of the settings window: the desktop library's spin edit, set up as the
// window wants it (decimal values, right-aligned, checked against the range when left; the arrow
// keys do not step).

// A number field: decimals 0 for whole numbers; step is what the arrows add.
QWidget* CreateSpinEdit(QWidget* parent, const char* objectName, double min, double max, double step, int decimals);
double SpinValue(const QWidget* edit);
void SetSpinValue(QWidget* edit, double value);

// A stored font as Qt draws it, and back (size, styles and face; pitch, colour and character set
// stay as the stored font has them).
QFont ToQFont(const TFont& font);
void AssignQFont(TFont& font, const QFont& qfont);

}  // namespace sg
