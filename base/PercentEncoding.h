#pragma once

#include <string>
#include <string_view>

namespace sg {

// The bytes as URL text: every byte outside printable ASCII (blanks, control bytes, UTF-8
// sequences) and every byte listed in alsoEncoded becomes "%XX".
std::string PercentEncoded(std::string_view bytes, std::string_view alsoEncoded = {});

}  // namespace sg
