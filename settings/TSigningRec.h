#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

// A named PDF-signing setting.
struct TSigningRec {
    std::string Name;
    std::uint8_t DoSignType = 0;  // 0 invisible, 1 visible, 2 certification signature
    bool NeedTSAServer = false;
    std::uint8_t SignOnPage = 0;    // 0 first page, 1 last page, 2 every page
    std::uint8_t SignPosition = 0;  // 0 top right, 1 bottom right, 2 top left, 3 bottom left, 4 margins
    float LeftMargin = 0;           // percent of the page width
    float BottomMargin = 0;         // percent of the page height
    std::string Reason;
    std::string ContactInfo;
    std::string Location;
    std::string TSAServerHTTP;
    std::string Comment;
    std::string Certificate;  // identification text of the certificate in the "My" store

    bool operator==(const TSigningRec&) const = default;
};

using TSigningList = std::vector<TSigningRec>;

}  // namespace sg
