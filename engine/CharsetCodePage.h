#pragma once

namespace sg {

// Font character set and Windows code page, as the character-table test print needs them.
// -1 when the value is not in the table; where a value appears twice, the last pair wins
// (code page 0 gives the character set 255).
int GetWindowsCodePageFromFontCodePage(int charset);
int GetFontCharsetFromWindowsCodePage(int codePage);

}  // namespace sg
