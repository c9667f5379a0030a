#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace sg {

// What a new signature of a PDF looks like and says. Texts are Windows-1250.
struct TPdfSignatureRequest {
    enum class TType { Invisible, Visible, Certification };
    enum class TPages { First, Last, All, One };

    TType Type = TType::Invisible;
    TPages Pages = TPages::First;
    int PageIndex = 0;  // with TPages::One, from 0
    // The widget's place in percent of the page, X from the left edge, Y from the top edge: 0, 0
    // is the upper-left corner, 100, 100 the lower-right one. Negative: the upper-right corner.
    int X = -1, Y = -1;
    std::string Name, Reason, Location, ContactInfo;
    std::string FontName;  // PostScript name of one of the standard fonts; empty: Helvetica
    // A JPEG 2000 picture (a JP2 file or a bare code stream) drawn behind a visible signature's
    // text, stretched over the widget; empty: a plain background. See JpxImageSize.
    std::string BackgroundJpx;
    std::time_t SigningTime = 0;
    std::size_t Reserve = 24576;  // bytes kept for the CMS signature

    // The widget's size in PDF units.
    static constexpr double kWidth = 180, kHeight = 54;
};

}  // namespace sg
