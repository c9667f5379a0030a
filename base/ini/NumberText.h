#pragma once

#include <string>
#include <string_view>

namespace sg {

// Numbers as settings files hold them. None of these looks at the process locale.

// A whole number: optional blanks before it, an optional sign, then decimal digits, or "$" or
// "0x" and hexadecimal digits. Decimal text must fit 32 bits; hexadecimal text may use all 32
// bits and wraps to a negative number above 0x7FFFFFFF ("$FFFFFFFF" is -1). False for anything
// else, trailing text and an empty text included.
bool TextToInt(std::string_view text, int& value);

// A floating-point number: optional blanks around it, an optional sign, digits with one decimal
// separator, an optional exponent ("E" or "e", optional sign, digits). Both the given separator
// and "." are accepted as the decimal separator, so that files written under either convention
// read alike. False when the text is not a finite number.
bool TextToFloat(std::string_view text, double& value, char decimalSeparator);

// The shortest general form with up to 15 significant digits: fixed notation for values from
// 0.0001 up to 15 integer digits ("0,5", "123", "1234,5678"), else scientific with an unsigned
// positive exponent ("1E20", "1,5E-7"). Not a number is "NAN", infinities "INF" and "-INF".
std::string FloatToText(double value, char decimalSeparator);

}  // namespace sg
