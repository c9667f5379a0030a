// How the setup program names a certificate in its lists: each name once, the parts apart.
#include "setup/CertificateNames.h"

#include "base/text/Ansi.h"
#include "testsupport/AnsiLiterals.h"

#include <gtest/gtest.h>

#include <ctime>

namespace sg {
namespace {

using test::U;

// Builds a local time at 12:00 on the given date. tm_year counts from 1900 and tm_mon from 0, so
// Noon(2026, 12, 14) sets 126 and 11. tm_isdst -1 lets mktime decide daylight saving, and noon
// keeps an hour's shift from moving the date.
std::time_t Noon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The cases leave out the issuer when its CN equals the common name, and the friendly name when it
// repeats it. They show the issuer's CN alone when it has one, and the whole issuer string when it
// has none.
TEST(CertificateNames, TheLongNameShowsEachNameOnceAndApart) {
    const struct {
        const char* what;
        const char* commonName;
        const char* issuer;
        const char* friendlyName;
        const char* shown;
    } cases[] = {
        {"made for oneself", "Jana Dvořáková", "CN = Jana Dvořáková", "Jana Dvořáková",
         "Jana Dvořáková – 14.12.2026-14.12.2027"},
        {"issued by an authority", "Jana Dvořáková", "C = CZ, O = Certifikační autorita, CN = Test CA",
         "Jana Dvořáková", "Jana Dvořáková – Test CA – 14.12.2026-14.12.2027"},
        {"a friendly name of its own", "Jan Novák", "CN = Spoolgate Test CA", "Podpis Jan",
         "Jan Novák – Spoolgate Test CA – Podpis Jan – 14.12.2026-14.12.2027"},
        {"an issuer without a common name", "Jan Novák", "C = CZ, O = Firma", "",
         "Jan Novák – C = CZ, O = Firma – 14.12.2026-14.12.2027"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCertificateInfo certificate;
        // The serial and the \x03 separators in IdString appear in none of the expected names.
        certificate.IdString = U(c.commonName) + "\x03\x03" + "01 A2 FF\x03";
        certificate.CommonName = U(c.commonName);
        certificate.Issuer = U(c.issuer);
        certificate.FriendlyName = U(c.friendlyName);
        certificate.NotBefore = Noon(2026, 12, 14);
        certificate.NotAfter = Noon(2027, 12, 14);
        // The result is 8-bit text, so it goes back to UTF-8 to compare with the literal.
        EXPECT_EQ(AnsiToUtf8(CertificateLongName(certificate)), c.shown);
    }
    // One the store lists without having read it has no name to show.
    EXPECT_EQ(CertificateLongName(TCertificateInfo{}), "");
}

}  // namespace
}  // namespace sg
