#pragma once

#include <string>
#include <string_view>

namespace sg {

// The identification text under which a signing setting names its certificate: the subject's
// common name (Windows-1250), the byte 3, the subject's unique identifier, the byte 3, the serial
// number as upper-case hex byte pairs separated by blanks ("01 A2 FF"), the byte 3.
//
// The unique identifier is written as hex pairs too, not as raw bytes: raw bytes may hold CR, LF,
// NUL or "#", which would break the settings record the text is stored in. It is empty for
// nearly every certificate, where both forms agree.

// "01 A2 FF" for the bytes 01 A2 FF; "" for none.
std::string CertificateSerialNumberToString(std::string_view bytes);
// The identification text of a DER-encoded certificate; FormatError when it does not decode.
std::string GetCertificateIDString(std::string_view certificateDer);
// Equal after trimming blanks at both ends (letter case counts).
bool IsEqualCertificateIdString(std::string_view a, std::string_view b);

}  // namespace sg
