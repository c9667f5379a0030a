#pragma once

#include <string>
#include <string_view>

namespace sg {

// The number texts of the numeric and spin edits. Separators come from the system's conventions
// (FormatSettings), never from the process locale; texts are Windows-1250.

// True when every character of text is "+", "-", a digit, "E", "e" or the decimal separator and
// the first 63 characters read as a number (value then holds it). A separator at the end reads as
// if a zero followed it ("12," is 12). Empty text is no number.
bool IsValidFloat(std::string_view text, double& value);
// n copies of c; empty for n <= 0.
std::string MakeStr(char c, int n);

// The text trimmed, the thousands separator removed (when it differs from the decimal separator),
// "." and "," turned into the decimal separator (each only when it is neither separator); empty
// becomes "0", a lone "-" becomes "-0".
std::string NormalizeNumberText(std::string_view text);

// value formatted by a picture of the forms: "0" digits always shown, "#" digits shown when not
// zero, "." the place of the decimal separator, a "," anywhere before it groups thousands ("," in
// ",0.00" gives "1 234,50"). Halves are rounded away from zero, as the pictures did.
std::string FormatFloat(std::string_view format, double value);
// Fixed notation with the given number of decimals and the decimal separator.
std::string FixedText(double value, int decimals);

// The range rule of the numeric edit: nothing applies when maxValue equals minValue; with
// maxValue above minValue the value is held to [minValue, maxValue]; with maxValue below
// minValue only minValue applies when maxValue is 0, only maxValue when minValue is 0, else
// nothing.
double LimitNumEditRange(double value, double minValue, double maxValue, bool& changed);

// "Hodnota mimo povolené rozmezí!\r\n[povoleno od %.*f do %.*f]" filled in.
std::string RangeErrorText(double minValue, double maxValue, int decimals);

}  // namespace sg
