#pragma once

#include <string>
#include <string_view>

namespace sg {

// The Windows code page of a font's character set, as the text output converts 8-bit text:
// DEFAULT_CHARSET (1) stands for the system's default charset; 238 gives 1250, 204 1251,
// 161 1253, 128 932 ... and every charset without a page of its own 1252.
int CharsetToCodePage(int charset, int defaultCharset);

// 8-bit text of a code page as UTF-16. Bytes the page leaves undefined stand for themselves, as
// the system's own conversion gives them; only a page the system cannot convert at all leaves
// the result empty.
std::u16string CodePageToUtf16(int codePage, std::string_view text);

}  // namespace sg
