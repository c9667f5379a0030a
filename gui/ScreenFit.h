#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace sg {

// Keeping windows on the screen. A window's place is its inner rectangle (QWidget::geometry(),
// what QWidget::setGeometry() takes); the frame that the window manager puts around it (title bar,
// borders) is what it adds on each side, known only once the window manager has framed the
// window.

// The strip of the screen that a window moved in from beyond an edge keeps beside it, where the
// screen has room for it.
constexpr int kEdgeMargin = 24;

// The inner rectangle nearest to inner whose window, frame included, lies wholly within area: a
// window larger than the area shrinks to it, never below minimum; one that is still larger keeps
// its top left corner (the title bar) in the area. A window that has to come in from beyond an
// edge stops kEdgeMargin short of it (less where the area is too small for that).
QRect FitIntoArea(QRect inner, const QMargins& frame, const QRect& area, const QSize& minimum);

// FitIntoArea on the available area of the screen that the place opens on (the one under its
// centre, else the window's own), with the window's frame as far as it is known and its minimum
// size.
QRect FitOnScreen(const QWidget& window, const QRect& inner);

// Whether the window is one to keep on the screen: a top-level window or dialog of the program's
// own that the window manager places. Not a menu, a tool tip or a window the window manager leaves
// alone, and never one embedded in another program's window (a tray icon in the tray's slot),
// whose place is in that window: moved as if on the screen, it would leave the slot.
bool KeptOnScreen(const QWidget& window);

// Moves the window's current place onto its screen now, and once more when the window manager has
// framed it, which adds the frame to its size. For a window that shows or has just shown and that
// KeptOnScreen; a maximised, minimised or full-screen window is left to the window manager.
void KeepOnScreen(QWidget& window);

}  // namespace sg
