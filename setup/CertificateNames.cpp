/*
 * Turns the store's certificate data into the texts the setup program shows: long names for lists,
 * and the detail lines of the signing editor. NamePart reads parts of a one-line name,
 * CertificateSerialText takes the serial out of the id string, and CertificateDate formats times
 * as local dates. CertificateDetail combines these, then judges validity against the time it is
 * given: expiry first, then "not yet valid", then the store's own refusal.
 */
#include "setup/CertificateNames.h"

#include "base/ini/DateText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "pdfsign/CertificateIds.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace sg {

std::string NamePart(const std::string& oneLineName, const std::string& key) {
    // X509_NAME_print_ex's one-line form: "key = value" pairs split by ", ".
    std::size_t at = 0;
    // at moves past each ", " by two. After the last part, which ends at size, at becomes size+2
    // and the loop stops. For "C = CZ, CN = Jan" and the key "CN", the second part yields "Jan".
    while (at <= oneLineName.size()) {
        std::size_t end = oneLineName.find(", ", at);
        if (end == std::string::npos) end = oneLineName.size();
        const std::string part = oneLineName.substr(at, end - at);
        const std::size_t eq = part.find('=');
        // Key and value are trimmed because the one-line form puts blanks around "=". The first
        // matching part wins.
        if (eq != std::string::npos && STrim(part.substr(0, eq)) == key) return STrim(part.substr(eq + 1));
        at = end + 2;
    }
    return {};
}

std::string CertificateDate(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
                                           std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                           std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    return DateToText(date);
}

std::string CertificateSerialText(const TCertificateInfo& certificate) {
    // The id string: common name, byte 3, unique identifier, byte 3, serial number, byte 3.
    const std::string& id = certificate.IdString;
    const std::size_t first = id.find('\x03');
    if (first == std::string::npos) return {};
    const std::size_t second = id.find('\x03', first + 1);
    if (second == std::string::npos) return {};
    const std::size_t third = id.find('\x03', second + 1);
    // With no third separator the rest of the string is taken. For the id "Jan\x03U\x0301 A2\x03"
    // the result is "01 A2".
    return id.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

namespace {

std::string IssuerName(const TCertificateInfo& certificate) {
    const std::string cn = NamePart(certificate.Issuer, "CN");
    // The whole issuer name is used when it has no CN part.
    return STrim(cn.empty() ? certificate.Issuer : cn);
}

}  // namespace

std::string CertificateLongName(const TCertificateInfo& certificate) {
    if (certificate.IdString.empty()) return {};
    // A certificate one made for oneself names the same person as subject, issuer and friendly
    // name: each name is shown once.
    std::vector<std::string> names;
    for (const std::string& name :
         {STrim(certificate.CommonName), IssuerName(certificate), STrim(certificate.FriendlyName)}) {
        // Duplicates are dropped by exact text after trimming, so two names that differ only in
        // letter case are both kept.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    const std::string separator = Utf8ToAnsi(" – ");
    std::string text;
    for (const std::string& name : names) text += name + separator;
    return text + CertificateDate(certificate.NotBefore) + "-" + CertificateDate(certificate.NotAfter);
}

std::string CertificateLongName(const std::string& idString, const TCertificateStore& store) {
    if (STrim(idString).empty()) return {};
    for (const TCertificateInfo& certificate : store.Certificates()) {
        // Certificates with an empty id were listed without being read and cannot match, so they
        // are skipped.
        if (!certificate.IdString.empty() && IsEqualCertificateIdString(certificate.IdString, idString))
            return CertificateLongName(certificate);
    }
    return {};
}

TCertificateDetail CertificateDetail(const TCertificateInfo& certificate, std::time_t now) {
    TCertificateDetail detail;
    const std::string serial = CertificateSerialText(certificate);
    // Without a serial the id string lacks its separators. Lines then stay empty, and only the
    // store's refusal is reported.
    if (serial.empty()) {
        detail.Problem = certificate.Refused;
        return detail;
    }
    std::string subject;
    // Parts missing from the subject are skipped, and the common name is used when none of the
    // three is present.
    for (const char* key : {"CN", "O", "C"}) {
        const std::string part = NamePart(certificate.Subject, key);
        if (part.empty()) continue;
        if (!subject.empty()) subject += ' ';
        subject += part;
    }
    if (subject.empty()) subject = certificate.CommonName;
    detail.Lines = subject + "\r\n" + Utf8ToAnsi("úložiště: ") + certificate.StoreName + ", SN: " + serial + "\r\n" +
                   Utf8ToAnsi("vydavatel: ") + IssuerName(certificate) + Utf8ToAnsi(", platný od: ") +
                   CertificateDate(certificate.NotBefore) + Utf8ToAnsi(" do: ") + CertificateDate(certificate.NotAfter);
    // A NotAfter of 0 is never judged as expired. Expiry is checked first, so an expired
    // certificate shows the expiry text instead of the store's refusal.
    if (certificate.NotAfter != 0 && certificate.NotAfter < now) {
        detail.Expired = true;
        detail.Problem = Utf8ToAnsi("Platnost certifikátu skončila ") + CertificateDate(certificate.NotAfter) + ".";
    } else if (certificate.NotBefore > now) {
        detail.Problem = Utf8ToAnsi("Certifikát bude platný až od ") + CertificateDate(certificate.NotBefore) + ".";
    } else if (!certificate.Refused.empty()) {
        detail.Problem = certificate.Refused;
    }
    return detail;
}

}  // namespace sg
