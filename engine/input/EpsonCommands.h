#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sg {

// The commands of Epson's printer languages (ESC/P and ESC/P2), read by the language's own
// syntax from the published reference.

struct TEpsonCommand {
    // Bytes of the command from its escape byte on; never more than the text holds from there: a
    // count that runs past the end takes what there is.
    std::size_t Length = 0;
    // How far the printer's head moves right across a bit image, in inches (its columns at their
    // density): text after the picture on the same line stands where the printer puts it.
    double Advance = 0;
};

// The command at pos when the byte there is ESC and starts one: the bit images ESC K, ESC L,
// ESC Y and ESC Z with n1 n2 (n1 + 256 n2 columns of one byte), ESC * m n1 n2 (one byte a column
// for m 0 to 7, three for 32 to 40, six for 71 to 73) and the 9-pin ESC ^ m n1 n2 (m 0 or 1, two
// bytes a column).
std::optional<TEpsonCommand> EpsonCommandAt(std::string_view text, std::size_t pos);

}  // namespace sg
