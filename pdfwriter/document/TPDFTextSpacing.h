#pragma once

namespace sg {

// The text spacing operators in force: character spacing ("Tc") and word spacing ("Tw") in
// text space, horizontal scaling ("Tz") in percent. A page keeps one per graphics state, so that
// after "Q" it knows what the viewer has restored.
struct TPDFTextSpacing {
    double CharSpacing = 0;
    double WordSpacing = 0;
    double HorizontalScaling = 100;
};

}  // namespace sg
