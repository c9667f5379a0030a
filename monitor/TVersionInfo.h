#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sg {

// The version file VERINFO.TXT of the update server: one entry a line (LF or CR LF), Windows-1250
// text.
//   Verze=2.1.0            the offered version
//   UpdFileSize=1234567    the update file's size in bytes
//   COMMENT                then the version history, line by line,
//   ENDCOMMENT             up to this line
// Keys compare without regard to case and with blanks around them ignored; the first of a key
// counts, and lines of the history are never read as keys.
struct TVersionInfo {
    // Dotted decimal numbers ("2.1.0"); empty when the file offers none or one that is not such a
    // version (a damaged file, a web page in its place).
    std::string Version;
    // The update file's size; 0 when missing or no positive decimal number.
    std::int64_t UpdFileSize = 0;
    // The lines between COMMENT and ENDCOMMENT, each followed by CR LF (to the end of the file
    // when ENDCOMMENT is missing).
    std::string History;

    static TVersionInfo Parse(std::string_view text);
};

// True for one to four dot-separated parts of one to six decimal digits each.
bool IsVersionText(std::string_view text);

}  // namespace sg
