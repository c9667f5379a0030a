#include "base/ErrnoText.h"

#include <cerrno>
#include <cstring>

namespace sg {

namespace {

struct TCause {
    int error;
    const char* text;
};

// The causes a user can act on, in his words: Windows-1250 bytes in octal, as every text inside
// the system (the Czech of each in the comment beside it).
constexpr TCause kCzechCauses[] = {
    {ENOENT, "soubor nebo adres\341\370 neexistuje"},            // soubor nebo adresář neexistuje
    {EACCES, "p\370\355stup odep\370en"},                        // přístup odepřen
    {EPERM, "operace nen\355 povolena"},                         // operace není povolena
    {ENOTDIR, "\350\341st cesty nen\355 adres\341\370"},         // část cesty není adresář
    {ENOSPC, "na disku nen\355 voln\351 m\355sto"},              // na disku není volné místo
    {EROFS, "disk je jen pro \350ten\355"},                      // disk je jen pro čtení
    {EDQUOT, "p\370ekro\350ena diskov\341 kv\363ta"},            // překročena disková kvóta
    {ELOOP, "p\370\355li\232 mnoho symbolick\375ch odkaz\371"},  // příliš mnoho symbolických odkazů
    {EMLINK, "p\370\355li\232 mnoho odkaz\371"},                 // příliš mnoho odkazů
    {EEXIST, "soubor ji\236 existuje"},                          // soubor již existuje
    {EISDIR, "je to adres\341\370"},                             // je to adresář
    {EFBIG, "soubor je p\370\355li\232 velk\375"},               // soubor je příliš velký
    {ENAMETOOLONG, "n\341zev je p\370\355li\232 dlouh\375"},     // název je příliš dlouhý
};

}  // namespace

const char* ErrnoText(int error) {
    for (const TCause& cause : kCzechCauses) {
        if (cause.error == error) return cause.text;
    }
    const char* text = strerrordesc_np(error);
    return text ? text : "unknown error";
}

}  // namespace sg
