#pragma once

#include "base/drawing/TFont.h"
#include "platform/metafile/CanvasTypes.h"

namespace sg {

// The LOGFONT a canvas takes for a font as settings describe it, the way a TFont makes its
// handle: the face, the height in the font's pixels (set its resolution to the canvas's first),
// bold as weight 700, the styles, the charset and the pitch. The colour goes to the canvas's
// text colour separately.
TLogFont ToLogFont(const TFont& font);

}  // namespace sg
