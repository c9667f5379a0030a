#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The pieces of a mail's header and envelope. Texts are Windows-1250; whatever comes in (print
// data, settings), a CR or LF never leaves these routines, so that no value can start a header
// line or an SMTP command of its own.

// The text without CR and LF (each becomes nothing), the other control characters as blanks.
std::string HeaderSafe(std::string_view text);

// An unstructured header value (a subject) as RFC 2047 encoded words in windows-1250 where it
// holds anything but printable ASCII or is too long for one line; folded so that no line of the
// header exceeds 78 characters. nameLength is the length of "Subject: " before it.
std::string EncodeHeaderText(std::string_view text, std::size_t nameLength);

// The items of an address list: split at "," outside double quotes, each trimmed; empty items
// are left out.
std::vector<std::string> SplitAddressList(std::string_view list);

// The address of one item: the text between "<" and ">" when it has them, else the item; trimmed.
std::string AddressPart(std::string_view item);

// An address list for a header: each item as "name <address>" with a name that is not plain
// ASCII in encoded words, or as the bare address; items joined by ", ".
std::string FormatAddressHeader(std::string_view list);

}  // namespace sg
