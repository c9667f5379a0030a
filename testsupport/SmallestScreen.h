#pragma once

#include <gtest/gtest.h>

#include <QMargins>
#include <QSize>
#include <QWidget>

#include <string>

namespace sg::test {

// The smallest screen the programs' windows are made for: 640 x 512 logical pixels, what a 1280 x
// 1024 screen gives where Qt draws at twice the scale (QT_SCALE_FACTOR=2).
inline const QSize kSmallestScreen(640, 512);
// What a window manager puts around a window there: borders and a title bar.
inline const QMargins kFrameRoom(4, 28, 4, 4);

// Whether the window can be made small enough for the smallest screen, its frame included: its
// minimum size (set, or what its layout needs) leaves room for the frame. A window the programs
// keep on the screen (gui/TScreenKeeper) is then shrunk to the screen where it opens larger, and
// shows what it holds (a page larger than the window scrolls).
inline ::testing::AssertionResult FitsTheSmallestScreen(const QWidget& window) {
    const QSize room = kSmallestScreen.shrunkBy(kFrameRoom);
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    if (minimum.width() <= room.width() && minimum.height() <= room.height()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.metaObject()->className() << " \""
                                         << window.windowTitle().toStdString() << "\" needs at least "
                                         << minimum.width() << " x " << minimum.height()
                                         << ", the smallest screen leaves " << room.width() << " x " << room.height();
}

}  // namespace sg::test
