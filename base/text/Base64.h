#pragma once

#include <string>
#include <string_view>

namespace sg {

// The bytes in Base64 (RFC 4648, with padding, on one line).
std::string Base64Encode(std::string_view bytes);
// Appends the Base64 text of bytes to out.
void AppendBase64(std::string& out, std::string_view bytes);

}  // namespace sg
