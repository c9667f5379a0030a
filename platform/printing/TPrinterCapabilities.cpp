/*
 * Turns a queue's attributes into the Windows-style vocabulary of paper and bin numbers and a
 * default device mode, and turns a device mode back into job options and page geometry.
 * DescribeQueue numbers each distinct paper and bin. It prefers the standard Windows number, and
 * otherwise uses a number from the keyword's hash that is unique within the queue.
 * DevModeJobOptions and PageGeometryOf look those numbers up again through FindPaper and FindBin,
 * so a device mode has meaning only with the capabilities it was built from.
 */
#include "platform/printing/TPrinterCapabilities.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/StableHash.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace sg {
namespace {

// Used when the scheduler reports no resolution.
constexpr int kDefaultResolution = 600;
constexpr int kA4Width = 21000;  // hundredths of a millimetre
constexpr int kA4Length = 29700;

constexpr std::string_view kOneSided = "one-sided";
constexpr std::string_view kLongEdge = "two-sided-long-edge";
constexpr std::string_view kShortEdge = "two-sided-short-edge";

// The standard number when there is one, else one from the keyword's hash that no other paper
// (or bin) of the queue has.
int NumberFor(std::string_view keyword, int standard, std::set<int>& taken) {
    // A standard number already taken, say by two keywords that map to the same paper, falls
    // through to the hash.
    if (standard != 0 && !taken.contains(standard)) {
        taken.insert(standard);
        return standard;
    }
    // Starts at the keyword's hash slot and steps to the next free slot, wrapping around. So the
    // same keyword gets the same number as long as the keywords that collided before it are the
    // same.
    auto slot = static_cast<int>(StableHash32(keyword) % kQueueNumberCount);
    while (taken.contains(kFirstQueueNumber + slot)) slot = (slot + 1) % kQueueNumberCount;
    taken.insert(kFirstQueueNumber + slot);
    return kFirstQueueNumber + slot;
}

int DuplexForSides(std::string_view sides) {
    if (sides == kLongEdge) return kDmDupVertical;
    if (sides == kShortEdge) return kDmDupHorizontal;
    // Any other value, including an empty one, counts as simplex.
    return kDmDupSimplex;
}

std::string DisplayName(const std::string& driverName, const std::string& keyword) {
    return Utf8ToAnsi(driverName.empty() ? keyword : driverName);
}

// Hundredths of a millimetre to pixels, halves to even.
int Pixels(int hundredthsOfMm, int dpi) {
    // Example: an A4 width of 21000 at 600 dpi gives 21000 × 600 / 2540 = 4960.63, so 4961 pixels.
    return static_cast<int>(std::nearbyint(static_cast<double>(hundredthsOfMm) * dpi / 2540.0));
}

}  // namespace

// A linear search that answers nullptr for an id the queue does not have.
const TPrinterPaper* TPrinterCapabilities::FindPaper(int id) const {
    for (const auto& paper : papers) {
        if (paper.id == id) return &paper;
    }
    return nullptr;
}

const TPrinterBin* TPrinterCapabilities::FindBin(int id) const {
    for (const auto& bin : bins) {
        if (bin.id == id) return &bin;
    }
    return nullptr;
}

TPrinterCapabilities DescribeQueue(const TQueueAttributes& attributes) {
    TPrinterCapabilities caps;
    std::set<int> paperNumbers;
    std::set<std::string> seen;
    for (const auto& media : attributes.media) {
        if (!seen.insert(media.media).second) continue;  // one entry a size
        // The numbers come from paperNumbers, a set separate from the bins' set, so a paper and a
        // bin may share a number.
        const int id = NumberFor(media.media, PaperNumberForMedia(media.media), paperNumbers);
        caps.papers.push_back({id, DisplayName(media.name, media.media), media});
    }
    std::set<int> binNumbers;
    seen.clear();
    for (const auto& source : attributes.sources) {
        if (!seen.insert(source.keyword).second) continue;
        const int id = NumberFor(source.keyword, BinNumberForSource(source.keyword), binNumbers);
        caps.bins.push_back({id, DisplayName(source.name, source.keyword), source.keyword});
    }
    caps.duplex = attributes.duplex;
    // A zero or missing resolution from the scheduler becomes the default.
    caps.resolution = attributes.resolution > 0 ? attributes.resolution : kDefaultResolution;

    TDevMode& dm = caps.defaults;
    // Orientation is always part of the default device mode. Paper, bin and duplex are flagged
    // only when a matching value is found.
    dm.fields = kDmOrientation;
    dm.orientation = attributes.defaultLandscape ? kDmOrientLandscape : kDmOrientPortrait;
    for (const auto& paper : caps.papers) {
        if (paper.media.media == attributes.defaultMedia) {
            dm.paperSize = paper.id;
            dm.fields |= kDmPaperSize;
            break;
        }
    }
    for (const auto& bin : caps.bins) {
        if (bin.source == attributes.defaultSource) {
            dm.defaultSource = bin.id;
            dm.fields |= kDmDefaultSource;
            break;
        }
    }
    // Duplex is set when the queue can print both sides or names a default for sides. An empty
    // default on a duplex queue gives simplex.
    if (caps.duplex || !attributes.defaultSides.empty()) {
        dm.duplex = DuplexForSides(attributes.defaultSides);
        dm.fields |= kDmDuplex;
    }
    return caps;
}

std::vector<TJobOption> DevModeJobOptions(const TDevMode& devMode, const TPrinterCapabilities& caps) {
    std::vector<TJobOption> options;
    // A number the capabilities do not know, such as one from another printer's device mode,
    // produces no option for that setting.
    const TPrinterPaper* paper = (devMode.fields & kDmPaperSize) != 0 ? caps.FindPaper(devMode.paperSize) : nullptr;
    const TPrinterBin* bin = (devMode.fields & kDmDefaultSource) != 0 ? caps.FindBin(devMode.defaultSource) : nullptr;
    if (paper != nullptr) options.push_back({"media", paper->media.media});
    if (bin != nullptr) {
        // The source travels in "media-col", the only place where drivers look for it; the size
        // goes with it so that the collection names the whole medium.
        std::string col = "{";
        if (paper != nullptr && paper->media.width > 0 && paper->media.length > 0) {
            // The dimensions are in hundredths of a millimetre, as TQueueMedia holds them.
            col += Format("media-size={x-dimension=%d y-dimension=%d} ", paper->media.width, paper->media.length);
        }
        col += "media-source=" + bin->source + "}";
        options.push_back({"media-col", col});
    }
    if ((devMode.fields & kDmDuplex) != 0) {
        // Two-sided printing is asked for only on a queue that offers it. Otherwise no sides
        // option is sent, and the same happens for an unknown duplex number.
        if (devMode.duplex == kDmDupVertical && caps.duplex) {
            options.push_back({"sides", std::string(kLongEdge)});
        } else if (devMode.duplex == kDmDupHorizontal && caps.duplex) {
            options.push_back({"sides", std::string(kShortEdge)});
        } else if (devMode.duplex == kDmDupSimplex) {
            options.push_back({"sides", std::string(kOneSided)});
        }
    }
    if ((devMode.fields & kDmOrientation) != 0) {
        // These are the IPP orientation-requested values: 3 for portrait and 4 for landscape.
        options.push_back({"orientation-requested", devMode.orientation == kDmOrientLandscape ? "4" : "3"});
    }
    return options;
}

TPageGeometry PageGeometryOf(const TDevMode& devMode, const TPrinterCapabilities& caps) {
    const TPrinterPaper* paper = (devMode.fields & kDmPaperSize) != 0 ? caps.FindPaper(devMode.paperSize) : nullptr;
    // Falls back to the queue's default paper, and then to A4 below when no size is known.
    if (paper == nullptr && (caps.defaults.fields & kDmPaperSize) != 0) {
        paper = caps.FindPaper(caps.defaults.paperSize);
    }
    TQueueMedia sheet;
    if (paper != nullptr && paper->media.width > 0 && paper->media.length > 0) {
        sheet = paper->media;
    } else {
        sheet.width = kA4Width;
        sheet.length = kA4Length;
    }
    int width = sheet.width;
    int length = sheet.length;
    int left = sheet.left;
    int top = sheet.top;
    int right = sheet.right;
    int bottom = sheet.bottom;
    if ((devMode.fields & kDmOrientation) != 0 && devMode.orientation == kDmOrientLandscape) {
        std::swap(width, length);
        // Landscape turns the sheet a quarter turn: the bottom margin becomes the left, the left
        // becomes the top, the top becomes the right, and the right becomes the bottom.
        left = sheet.bottom;
        top = sheet.left;
        right = sheet.top;
        bottom = sheet.right;
    }
    TPageGeometry page;
    page.dpi = caps.resolution > 0 ? caps.resolution : kDefaultResolution;
    page.paperWidth = Pixels(width, page.dpi);
    page.paperHeight = Pixels(length, page.dpi);
    page.printableLeft = Pixels(left, page.dpi);
    page.printableTop = Pixels(top, page.dpi);
    // Clamped at zero for margins that add up to more than the sheet.
    page.printableWidth = std::max(0, Pixels(width - left - right, page.dpi));
    page.printableHeight = std::max(0, Pixels(length - top - bottom, page.dpi));
    return page;
}

}  // namespace sg
