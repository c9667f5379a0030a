#pragma once

// How GoogleTest shows Qt's geometry types in a failure: as numbers, not as bytes.

#include <QRect>
#include <QSize>

#include <ostream>

inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }
