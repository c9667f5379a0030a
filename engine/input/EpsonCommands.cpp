#include "engine/input/EpsonCommands.h"

#include "engine/input/PclCommands.h"

#include <algorithm>
#include <array>

namespace sg {

namespace {

constexpr char kEsc = 27;

unsigned char ByteAt(std::string_view text, std::size_t pos) { return static_cast<unsigned char>(text[pos]); }

// The command's length when the text holds it whole, else the rest of the text.
TEpsonCommand Cut(std::size_t length, std::size_t rest, double advance = 0, TEpsonEffect effect = TEpsonEffect::None) {
    return TEpsonCommand{std::min(length, rest), advance, effect};
}

// How the byte after ESC reads.
enum class TShape : std::uint8_t {
    Unknown,
    Fixed,       // a fixed count of parameter bytes
    Extended,    // ESC ( c nL nH and its bytes
    Stops,       // ESC D, ESC B: stops up to NUL
    Channel,     // ESC b: a channel, then stops up to NUL
    PageLength,  // ESC C n or ESC C NUL n
    BitImage,    // ESC K, L, Y, Z, *, ^
    Raster,      // ESC .
    Download,    // ESC &
};

struct TCommandShape {
    TShape Shape = TShape::Unknown;
    std::uint8_t Parameters = 0;
};

constexpr std::array<TCommandShape, 256> MakeShapes() {
    std::array<TCommandShape, 256> shapes{};
    const auto fixed = [&shapes](unsigned char c, std::uint8_t count) { shapes[c] = {TShape::Fixed, count}; };
    // The switches without parameters.
    for (unsigned char c : {'\x0e', '\x0f', '#', '0', '1', '2', '4', '5', '6', '7', '8', '9', '<',
                            '=',    '>',    '@', 'E', 'F', 'G', 'H', 'M', 'O', 'P', 'T', 'g'})
        fixed(c, 0);
    // One parameter byte.
    for (unsigned char c : {'\x19', ' ', '!', '%', '+', '-', '/', '3', 'A', 'I', 'J', 'N', 'Q', 'R', 'S',
                            'U',    'W', 'a', 'i', 'j', 'k', 'l', 'm', 'p', 'q', 'r', 's', 't', 'w', 'x'})
        fixed(c, 1);
    // Two: positions, the motion index, tab increments and skips, the bit-image mode reassigned.
    for (unsigned char c : {'$', '\\', '?', 'c', 'e', 'f'}) fixed(c, 2);
    // Three: a font by pitch and point (ESC X m nL nH), ROM characters copied (ESC : NUL n m).
    fixed('X', 3);
    fixed(':', 3);
    shapes['('] = {TShape::Extended, 0};
    shapes['D'] = shapes['B'] = {TShape::Stops, 0};
    shapes['b'] = {TShape::Channel, 0};
    shapes['C'] = {TShape::PageLength, 0};
    for (unsigned char c : {'K', 'L', 'Y', 'Z', '*', '^'}) shapes[c] = {TShape::BitImage, 0};
    shapes['.'] = {TShape::Raster, 0};
    shapes['&'] = {TShape::Download, 0};
    return shapes;
}

constexpr std::array<TCommandShape, 256> kShapes = MakeShapes();

// The letters of the ESC/P2 commands ESC ( c: lines and scores, data printed as characters, bar
// codes, page length and format, raster resolution, graphics mode, colour and monochrome, remote
// mode, paper size, unit, vertical and horizontal positions, dot size, print method, MicroWeave,
// character tables.
bool IsExtendedLetter(unsigned char c) {
    constexpr std::string_view kLetters = "-^$/\\ABCDGKRSUVceimrtv";
    return kLetters.find(static_cast<char>(c)) != std::string_view::npos;
}

// An extended command of a letter the list does not hold is taken by its count when that is no
// more than this; a larger count is no such command (PCL data in a folder set to Epson).
constexpr std::size_t kUnlistedExtendedBytes = 256;

// Bytes of a dot column and columns an inch of an Epson bit image.
struct TBitImageMode {
    int ColumnBytes = 0;
    int DotsPerInch = 0;
};

std::optional<TBitImageMode> StarMode(unsigned char m) {
    // The densities of ESC * by m; a mode of the three ranges that names none takes 60.
    switch (m) {
    case 0:
        return TBitImageMode{1, 60};
    case 1:
    case 2:
        return TBitImageMode{1, 120};
    case 3:
        return TBitImageMode{1, 240};
    case 4:
        return TBitImageMode{1, 80};
    case 5:
        return TBitImageMode{1, 72};
    case 6:
        return TBitImageMode{1, 90};
    case 7:
        return TBitImageMode{1, 144};
    case 33:
        return TBitImageMode{3, 120};
    case 38:
        return TBitImageMode{3, 90};
    case 39:
        return TBitImageMode{3, 180};
    case 40:
        return TBitImageMode{3, 360};
    case 71:
        return TBitImageMode{6, 180};
    case 72:
    case 73:
        return TBitImageMode{6, 360};
    default:
        if (m >= 32 && m <= 40) return TBitImageMode{3, 60};
        return std::nullopt;
    }
}

// A bit image at pos: header bytes from ESC to n2, then n1 + 256 n2 columns. Nothing when the
// mode byte names no mode.
std::optional<TEpsonCommand> BitImage(std::string_view text, std::size_t pos) {
    const std::size_t rest = text.size() - pos;
    std::size_t header = 4;
    TBitImageMode mode;
    switch (text[pos + 1]) {
    case 'K':
        mode = {1, 60};
        break;
    case 'L':
    case 'Y':
        mode = {1, 120};
        break;
    case 'Z':
        mode = {1, 240};
        break;
    case '*': {
        if (rest < 3) return Cut(5, rest);
        const std::optional<TBitImageMode> star = StarMode(ByteAt(text, pos + 2));
        if (!star) return std::nullopt;
        header = 5;
        mode = *star;
        break;
    }
    default: {  // '^'
        if (rest < 3) return Cut(5, rest);
        if (ByteAt(text, pos + 2) > 1) return std::nullopt;
        header = 5;
        mode = {2, ByteAt(text, pos + 2) == 0 ? 60 : 120};
        break;
    }
    }
    if (rest < header) return Cut(header, rest);
    const std::size_t columns = ByteAt(text, pos + header - 2) + 256u * ByteAt(text, pos + header - 1);
    const std::size_t length = header + columns * static_cast<std::size_t>(mode.ColumnBytes);
    return Cut(length, rest, static_cast<double>(columns) / mode.DotsPerInch);
}

// Where stops that start at from end: after the NUL, or after the first value not above the one
// before it (which ends them as NUL does); the end of the text when neither comes.
std::size_t StopsEnd(std::string_view text, std::size_t from) {
    unsigned char last = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const unsigned char value = ByteAt(text, i);
        if (value <= last) return i + 1;  // NUL among them
        last = value;
    }
    return text.size();
}

// ESC . c v h m nL nH: m rows of nL + 256 nH dots, each row in whole bytes; run-length data (c 1)
// is read until it decodes to that many bytes. v and h are the densities in 1/3600 inch.
TEpsonCommand Raster(std::string_view text, std::size_t pos) {
    constexpr std::size_t kHeader = 8;
    const std::size_t rest = text.size() - pos;
    if (rest < kHeader) return Cut(kHeader, rest);
    const unsigned char compression = ByteAt(text, pos + 2);
    const unsigned char horizontal = ByteAt(text, pos + 4);
    const std::size_t rows = ByteAt(text, pos + 5);
    const std::size_t dots = ByteAt(text, pos + 6) + 256u * ByteAt(text, pos + 7);
    const double advance = static_cast<double>(dots) * horizontal / 3600;
    const std::size_t bytes = rows * ((dots + 7) / 8);
    if (compression == 0) return Cut(kHeader + bytes, rest, advance);
    if (compression != 1) return Cut(kHeader, rest);  // TIFF: its header
    std::size_t i = pos + kHeader;
    for (std::size_t decoded = 0; decoded < bytes;) {
        if (i >= text.size()) return TEpsonCommand{rest};  // cut short
        const unsigned char counter = ByteAt(text, i);
        if (counter < 128) {
            // counter + 1 bytes as they are
            decoded += counter + 1u;
            i += 1 + counter + 1u;
        } else {
            // one byte, 257 - counter times
            decoded += 257u - counter;
            i += 2;
        }
    }
    return Cut(i - pos, rest, advance);
}

// ESC & NUL n m, then for each character from n to m: a0 a1 a2 (space left, columns, space right)
// and a1 columns of three bytes.
TEpsonCommand Download(std::string_view text, std::size_t pos) {
    constexpr std::size_t kHeader = 5;
    constexpr std::size_t kColumnBytes = 3;
    const std::size_t rest = text.size() - pos;
    if (rest < kHeader) return Cut(kHeader, rest);
    const unsigned first = ByteAt(text, pos + 3), last = ByteAt(text, pos + 4);
    std::size_t i = pos + kHeader;
    for (unsigned c = first; c <= last; ++c) {
        if (i + 3 > text.size()) return Cut(i + 3 - pos, rest);
        i += 3 + kColumnBytes * ByteAt(text, i + 1);
    }
    return Cut(i - pos, rest);
}

}  // namespace

std::optional<TEpsonCommand> EpsonCommandAt(std::string_view text, std::size_t pos, bool besidePcl) {
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] == '\t') return TEpsonCommand{1, 0, TEpsonEffect::HorizontalTab};
    if (text[pos] == '\v') return TEpsonCommand{1, 0, TEpsonEffect::VerticalTab};
    if (text[pos] != kEsc) return std::nullopt;
    const std::size_t rest = text.size() - pos;
    if (rest < 2) return TEpsonCommand{1};
    // What the PCL grammar reads beside Epson is PCL's: one rule for both readers.
    if (besidePcl && PclCommandAt(text, pos, TPclReading::BesideEpson)) return std::nullopt;
    const unsigned char name = ByteAt(text, pos + 1);
    const TCommandShape shape = kShapes[name];
    switch (shape.Shape) {
    case TShape::Fixed:
        return Cut(2u + shape.Parameters, rest, 0, name == '@' ? TEpsonEffect::Initialize : TEpsonEffect::None);
    case TShape::PageLength:
        return Cut(rest >= 3 && text[pos + 2] == '\0' ? 4 : 3, rest);
    case TShape::Stops:
        return TEpsonCommand{StopsEnd(text, pos + 2) - pos, 0,
                             name == 'D' ? TEpsonEffect::HorizontalTabs : TEpsonEffect::VerticalTabs};
    case TShape::Channel:
        return rest < 3 ? Cut(3, rest) : TEpsonCommand{StopsEnd(text, pos + 3) - pos};
    case TShape::Extended: {
        if (rest < 5) return Cut(5, rest);
        const std::size_t count = ByteAt(text, pos + 3) + 256u * ByteAt(text, pos + 4);
        if (IsExtendedLetter(ByteAt(text, pos + 2)) || count <= kUnlistedExtendedBytes) return Cut(5 + count, rest);
        break;
    }
    case TShape::BitImage:
        if (std::optional<TEpsonCommand> image = BitImage(text, pos)) return image;
        break;
    case TShape::Raster:
        return Raster(text, pos);
    case TShape::Download:
        if (rest < 3) return Cut(5, rest);
        if (text[pos + 2] == '\0') return Download(text, pos);
        break;
    case TShape::Unknown:
        break;
    }
    // A command the language does not know: ESC and its byte. Before a control byte ESC alone,
    // so that a stray ESC at a line's end leaves the line end as it is.
    return TEpsonCommand{name < 0x20 ? 1u : 2u};
}

std::vector<int> EpsonTabStops(std::string_view command) {
    const std::size_t maxStops = command.size() > 1 && command[1] == 'B' ? 16 : 32;
    std::vector<int> stops;
    int last = 0;
    for (std::size_t i = 2; i < command.size() && stops.size() < maxStops; ++i) {
        const int value = ByteAt(command, i);
        if (value <= last) break;
        stops.push_back(value);
        last = value;
    }
    return stops;
}

}  // namespace sg
