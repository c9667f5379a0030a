#pragma once

// Private to the CUPS printer layer: the names a queue's driver gives its papers and sources.

#include <cups/cups.h>

#include <string>
#include <vector>

namespace sg::cups {

struct DriverChoice {
    std::string keyword;  // the driver's keyword: "A4", "Upper"
    std::string text;     // its name for people, UTF-8: "A4", "Upper Tray"
};

struct DriverNames {
    std::vector<DriverChoice> pageSizes;   // in the driver's order
    std::vector<DriverChoice> inputSlots;  // in the driver's order
    std::string defaultInputSlot;          // keyword
};

// The names from the queue's PPD; empty when the queue has none (a raw or driverless queue) or
// it cannot be read.
DriverNames ReadDriverNames(http_t* http, const std::string& queue);

}  // namespace sg::cups
