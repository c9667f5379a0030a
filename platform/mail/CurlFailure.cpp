/*
 * Turns a libcurl result code into a Czech reason a user can act on. Several certificate codes
 * share one text and several handshake codes another, since the remedy for each group is the same.
 * Any code not listed falls through to the transfer's error buffer, and only when that is empty to
 * libcurl's generic text for the code.
 */
#include "platform/mail/CurlFailure.h"

#include "base/process/TCurlLibrary.h"

namespace sg {

std::string CurlFailureText(CURLcode code, const char* errorBuffer) {
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return "adresa serveru je chybně zadaná";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "adresa serveru má nepodporovaný protokol";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "název serveru nelze přeložit na adresu (je správně zadaný, je dostupná síť?)";
    case CURLE_COULDNT_CONNECT:
        return "k serveru se nelze připojit: neběží nebo nepřijímá spojení na zadaném portu";
    case CURLE_OPERATION_TIMEDOUT:
        return "server neodpověděl v časovém limitu";
    case CURLE_USE_SSL_FAILED:
        return "server nenabízí šifrované spojení (STARTTLS), přihlašovací údaje by šly nešifrovaně";
    // Every code in this group means the server's certificate could not be checked against a
    // trusted authority or the host name, so they share one message.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return "certifikát serveru nelze ověřit (není vydán důvěryhodnou autoritou nebo nepatří k názvu serveru)";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
        return "šifrované spojení se serverem nelze navázat";
    case CURLE_LOGIN_DENIED:
        return "server odmítl přihlášení: nesprávné jméno nebo heslo";
    case CURLE_GOT_NOTHING:
        return "server ukončil spojení bez odpovědi";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return "spojení se serverem se přerušilo";
    default:
        break;
    }
    // The error buffer usually carries more detail than the generic code text; a buffer whose
    // first byte is zero means libcurl wrote nothing into it.
    if (errorBuffer != nullptr && *errorBuffer != '\0') return errorBuffer;
    return Curl().easy_strerror(code);
}

}  // namespace sg
