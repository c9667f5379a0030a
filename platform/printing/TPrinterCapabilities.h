#pragma once

#include "platform/printing/IPrinterSystem.h"
#include "platform/printing/TDevMode.h"

#include <string>
#include <vector>

namespace sg {

// A queue's papers and bins in the settings' vocabulary. Standard sizes and sources keep their
// Windows numbers (PaperSizes.h, PaperBins.h); the others are numbered from a hash of their
// keyword, so that a number stored in the settings means the same paper or bin tomorrow, whatever
// the driver adds or reorders. Names are Windows-1250.
struct TPrinterPaper {
    int id = 0;
    std::string name;
    TQueueMedia media;
};

struct TPrinterBin {
    int id = 0;
    std::string name;
    std::string source;  // the media-source keyword
};

struct TPrinterCapabilities {
    std::vector<TPrinterPaper> papers;  // in the driver's order
    std::vector<TPrinterBin> bins;      // in the driver's order
    bool duplex = false;
    int resolution = 0;  // dots per inch (600 when the queue does not say)
    TDevMode defaults;   // the page set-up of a job that asks for nothing

    const TPrinterPaper* FindPaper(int id) const;
    const TPrinterBin* FindBin(int id) const;
};

// Numbers start here for papers and bins without a Windows number.
inline constexpr int kFirstQueueNumber = 1000;
inline constexpr int kQueueNumberCount = 30000;

TPrinterCapabilities DescribeQueue(const TQueueAttributes& attributes);

// A page of a device mode at the printer's resolution, in device pixels: the whole sheet and the
// part of it the printer can print on, whose corner is where drawing starts.
struct TPageGeometry {
    int dpi = 0;
    int paperWidth = 0;
    int paperHeight = 0;
    int printableLeft = 0;
    int printableTop = 0;
    int printableWidth = 0;
    int printableHeight = 0;

    bool operator==(const TPageGeometry&) const = default;
};

// The page of the device mode's paper (else the queue's default paper, else A4 without margins).
// In landscape the content turns a quarter counter-clockwise on the sheet (what
// "orientation-requested" 4 asks): the sheet's left margin becomes the page's top, its bottom
// margin the page's left.
TPageGeometry PageGeometryOf(const TDevMode& devMode, const TPrinterCapabilities& caps);

// The job options that ask the queue for the device mode's page set-up. Fields without their
// mask bit, papers and bins the queue does not offer, and two-sided printing on a queue that
// cannot do it are left out (the queue's own default then applies).
std::vector<TJobOption> DevModeJobOptions(const TDevMode& devMode, const TPrinterCapabilities& caps);

}  // namespace sg
