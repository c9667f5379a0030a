/*
 * Maps a control-code type to the printer languages it knows. At an escape byte it finds a command
 * whose bytes must stay together, trying PCL before Epson.
 */
#include "engine/input/DataCommands.h"

#include "engine/input/EpsonCommands.h"

namespace sg {

namespace {

constexpr char kEsc = 27;

}  // namespace

TDataDialects DataDialectsOf(int codeMode) {
    switch (codeMode) {
    case 0:
        return TDataDialects::Both;
    case 1:
        return TDataDialects::Pcl;
    case 2:
        return TDataDialects::Epson;
    default:
        // Types 3 to 5 know no language; any other unknown type, negative ones included, reads as
        // both.
        return codeMode >= 3 && codeMode <= 5 ? TDataDialects::None : TDataDialects::Both;
    }
}

std::optional<TPclReading> PclReadingOf(TDataDialects dialects) {
    if (!HasDialect(dialects, TDataDialects::Pcl)) return std::nullopt;
    return HasDialect(dialects, TDataDialects::Epson) ? TPclReading::BesideEpson : TPclReading::Alone;
}

std::optional<TDataCommand> DataCommandAt(std::string_view text, std::size_t pos, TDataDialects dialects) {
    if (pos >= text.size() || text[pos] != kEsc || dialects == TDataDialects::None) return std::nullopt;
    if (const std::optional<TPclReading> reading = PclReadingOf(dialects)) {
        if (const std::optional<TPclCommand> command = PclCommandAt(text, pos, *reading)) {
            if (command->CarriesData()) return TDataCommand{command->Length, 0};
            // A PCL command without data ends the search here; it is not tried as Epson.
            return std::nullopt;
        }
    }
    if (HasDialect(dialects, TDataDialects::Epson)) {
        // The second argument says PCL is known too, so Epson is asked only for commands that
        // cannot be PCL.
        if (const std::optional<TEpsonCommand> command =
                EpsonCommandAt(text, pos, HasDialect(dialects, TDataDialects::Pcl)))
            return TDataCommand{command->Length, command->Advance};
    }
    return std::nullopt;
}

}  // namespace sg
