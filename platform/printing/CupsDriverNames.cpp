#include "platform/printing/CupsDriverNames.h"

#include "platform/printing/TCupsLibrary.h"

// The PPD is the only place that holds the driver's own names for papers and bins; the library
// marks its PPD functions as deprecated, but CUPS 2 still serves and reads them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <unistd.h>

#include <memory>
#include <string_view>

namespace sg::cups {
namespace {

struct PpdCloser {
    void operator()(ppd_file_t* ppd) const { Cups().ppdClose(ppd); }
};

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// PPD texts are in the file's declared encoding: UTF-8, or ISO Latin 1 for nearly every
// English driver.
std::string TextOf(const ppd_file_t& ppd, const char* text) {
    const std::string_view encoding = ppd.lang_encoding != nullptr ? ppd.lang_encoding : "";
    if (encoding == "UTF-8") return text;
    return Latin1ToUtf8(text);
}

std::vector<DriverChoice> ChoicesOf(ppd_file_t& ppd, const char* option, std::string* defaultChoice) {
    std::vector<DriverChoice> choices;
    const ppd_option_t* found = Cups().ppdFindOption(&ppd, option);
    if (found == nullptr) return choices;
    for (int i = 0; i < found->num_choices; ++i) {
        const ppd_choice_t& choice = found->choices[i];
        if (std::string_view(choice.choice) == "Custom") continue;  // not a size of its own
        choices.push_back({choice.choice, TextOf(ppd, choice.text[0] != '\0' ? choice.text : choice.choice)});
    }
    if (defaultChoice != nullptr) *defaultChoice = found->defchoice;
    return choices;
}

}  // namespace

DriverNames ReadDriverNames(http_t* http, const std::string& queue) {
    DriverNames names;
    time_t modified = 0;
    char file[1024] = "";
    if (Cups().cupsGetPPD3(http, queue.c_str(), &modified, file, sizeof file) != HTTP_STATUS_OK) { return names; }
    std::unique_ptr<ppd_file_t, PpdCloser> ppd(Cups().ppdOpenFile(file));
    unlink(file);
    if (ppd == nullptr) return names;
    names.pageSizes = ChoicesOf(*ppd, "PageSize", nullptr);
    names.inputSlots = ChoicesOf(*ppd, "InputSlot", &names.defaultInputSlot);
    return names;
}

}  // namespace sg::cups
