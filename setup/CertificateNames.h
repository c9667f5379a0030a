#pragma once

#include "pdfsign/TCertificateStore.h"

#include <ctime>
#include <string>

namespace sg {

// How the setup program names a certificate of the store. Texts are Windows-1250.

// "<common name> – <issuer's common name> – <friendly name> – <valid from>-<valid to>", the dates
// in the short date format, each name once (a certificate made for oneself names its owner
// thrice) and empty ones left out; "" for a certificate the store lists without reading it (no id
// string).
std::string CertificateLongName(const TCertificateInfo& certificate);
// The same for the certificate of the store that the id string names; "" when there is none.
std::string CertificateLongName(const std::string& idString, const TCertificateStore& store);

// The value of one part ("CN", "O", ...) of a one-line name such as "C = CZ, O = Firma, CN = Jan";
// "" when the name has no such part.
std::string NamePart(const std::string& oneLineName, const std::string& key);
// The serial number as the id string holds it ("01 A2 FF").
std::string CertificateSerialText(const TCertificateInfo& certificate);
// A time of the certificate as a date in the short date format (local time).
std::string CertificateDate(std::time_t time);

// The three lines the signing editor shows for a chosen certificate: the subject (common name,
// organisation, country), the store and serial number, the issuer and the validity. A fourth
// line says why the certificate cannot sign (expired, not yet valid, no usable key); empty when
// it can. now is the time to judge the validity by.
struct TCertificateDetail {
    std::string Lines;    // CR LF between the lines
    std::string Problem;  // "" when the certificate can sign
    bool Expired = false;
};
TCertificateDetail CertificateDetail(const TCertificateInfo& certificate, std::time_t now);

}  // namespace sg
