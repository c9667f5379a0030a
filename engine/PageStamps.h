#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sg {

class TPageLayout;

// Objects that print data or stored records put on a page besides its characters: bar codes and
// QR codes (and the parameter routines they share). Each is drawn on the page's canvas at the
// cursor or at a place given in millimetres, counts as content of the page, and reports what it
// cannot draw by throwing, so that the job hears of it and prints on.

// Parameter text of a command, split into numbered fields (from 1) by single separators, so that
// empty fields keep their place; a separator at the end adds no field. Mode 0 separates by the
// byte 2, TAB, blank, "," and ";"; mode 1 by the same less the blank; mode 2 by the byte 2 and
// TAB only.
std::string GetParam(std::string_view text, int n, int mode);
// Field n exists and holds a character above a blank.
bool HasParam(std::string_view text, int n, int mode);
// Field n of mode 1 as a whole number; -1 when it is missing, empty or not a whole number.
int GetParamInt(std::string_view text, int n);
// Field n as a real number with "." as decimal mark, whatever the locale; none when it is
// missing, empty or not a number.
std::optional<double> GetParamReal(std::string_view text, int n, int mode);

// The bar-code command: data; type words; width and height in mm; option words; x and y in mm;
// angle in degrees (fields of mode 1).
void PrintBarcode(TPageLayout& page, std::string_view text);

// The QR-code command: data; encoding word; size in mm; x and y in mm; caption (fields of mode 2).
void PrintQRCode(TPageLayout& page, std::string_view text);

}  // namespace sg
