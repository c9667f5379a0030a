#pragma once

namespace sg {

// The page sizes a page knows by code, in whole points, portrait.
struct TPDFPageSize {
    const char* Name;  // UTF-8, as the setup program shows it
    int Width;
    int Height;
};

inline constexpr int kPDFPageSizeCount = 19;

// Codes 1 to 19; nullptr for 0 (the default, which keeps the size) and every other code.
const TPDFPageSize* PDFPageSize(int code);

}  // namespace sg
