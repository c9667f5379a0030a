#include "gui/controls/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background, double minRatio) {
    if (ContrastRatio(text, background) >= minRatio) return text;
    // Black reaches more than white on a background lighter than the middle grey, and the other
    // way round; whichever reaches more is the direction to go.
    const QColor goal = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
                            ? QColor(Qt::black)
                            : QColor(Qt::white);
    for (int step = 1; step < 20; ++step) {
        const QColor mixed = Mix(text, goal, step / 20.0);
        if (ContrastRatio(mixed, background) >= minRatio) return mixed;
    }
    return goal;
}

}  // namespace sg
