#pragma once

#include <string>
#include <string_view>

namespace sg {

// The bytes as URL text: every byte outside printable ASCII (blanks, control bytes, UTF-8
// sequences) and every byte listed in alsoEncoded becomes "%XX".
std::string PercentEncoded(std::string_view bytes, std::string_view alsoEncoded = {});
// A value inside a URL's query: everything but letters, digits and "-._~" encoded.
std::string QueryValueEncoded(std::string_view bytes);
// "file://" and the absolute path, encoded where a URL's path needs it.
std::string FileUrl(std::string_view path);

}  // namespace sg
