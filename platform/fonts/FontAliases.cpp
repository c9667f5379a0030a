#include "platform/fonts/FontAliases.h"

#include "platform/fonts/FontNames.h"

namespace sg {

namespace {

// Liberation Sans, Serif and Mono have the widths of Arial, Times New Roman and Courier New, so
// text measures the same. The other stand-ins are the nearest in design and width among the fonts
// the setup installs: DejaVu Sans is Verdana's width, its condensed cut Tahoma's; DejaVu Sans Mono
// is the monospace with the large x height of Lucida Console and Consolas.
constexpr TFontAlias kAliases[] = {
    {"Arial", {{"Liberation Sans", true}}, true},
    {"Arial Narrow", {{"Liberation Sans Narrow", true}, {"DejaVu Sans Condensed"}}, true},
    {"Times New Roman", {{"Liberation Serif", true}}, true},
    {"Courier New", {{"Liberation Mono", true}}, true},
    {"Microsoft Sans Serif", {{"Liberation Sans"}}, true},
    {"Tahoma", {{"DejaVu Sans Condensed"}}, true},
    {"Verdana", {{"DejaVu Sans"}}, true},
    {"Lucida Console", {{"DejaVu Sans Mono"}}, true},
    {"Consolas", {{"DejaVu Sans Mono"}}, true},
    // Names that are no TrueType faces on Windows (raster and printer fonts): a TrueType-only
    // font request gets Microsoft Sans Serif, Arial, Times New Roman or Courier New for them.
    {"MS Sans Serif", {{"Liberation Sans"}}, false},
    {"Helvetica", {{"Liberation Sans", true}}, false},
    {"Times", {{"Liberation Serif", true}}, false},
    {"Courier", {{"Liberation Mono", true}}, false},
};

}  // namespace

const TFontAlias* FindFontAlias(std::string_view name) {
    for (const auto& alias : kAliases)
        if (SameFontName(alias.name, name)) return &alias;
    return nullptr;
}

std::span<const TFontAlias> FontAliases() { return kAliases; }

}  // namespace sg
