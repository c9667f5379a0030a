#pragma once

#include "platform/fonts/TFontMetrics.h"

namespace sg {

// Which character sets a face serves. Windows reads this from the OS/2 code page ranges
// (ulCodePageRange1), one bit per charset, and so do we.

// The bit of ulCodePageRange1 that stands for a charset (ANSI 0, EASTEUROPE 1, RUSSIAN 2 ...,
// SYMBOL 31); -1 for a charset that has none (DEFAULT_CHARSET must be resolved first).
int CodePageBitOfCharset(int charset);

// Whether the face serves the charset. A face whose OS/2 table predates the code page ranges
// serves the symbol charset when its cmap is the symbol one, else ANSI alone.
bool FaceSupportsCharset(const TFontMetrics& metrics, int charset);

// The charset a face reports when it does not serve the one asked for: the first it serves in
// bit order (ANSI first), or ANSI when it names none.
int FirstSupportedCharset(const TFontMetrics& metrics);

}  // namespace sg
