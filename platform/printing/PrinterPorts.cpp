/*
 * Resolves DOS-style port names to CUPS queues by comparing each port with a queue's device URI.
 * ParsePort reduces the port to a kind and a number, SplitUri reduces the URI to a scheme and a
 * path, and PortMatchesDevice compares the two. FindQueueByPort applies that comparison over a
 * list, adding a by-order rule for USB. GetPrinterNameByPort feeds it the live list from
 * CupsQueueDevices, converting the port and the result between Windows-1250 and UTF-8.
 */
#include "platform/printing/PrinterPorts.h"

#include "base/text/Ansi.h"
#include "platform/printing/CupsConnection.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsLibrary.h"

#include <cups/cups.h>

#include <cctype>
#include <charconv>
#include <exception>

namespace sg {
namespace {

// Drops every byte up to and including the blank at both ends, so control characters go too; bytes
// above 127 stay.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The kind of a DOS port name and its number: "LPT2" is {"LPT", 2}. Number 0 when the name is no
// such port.
struct PortName {
    std::string kind;
    int number = 0;
};

// The digits after the three-letter kind must all parse to a positive number. "lpt2:" gives
// {"LPT", 2} and "USB001" gives {"USB", 1}, while "LPT", "LPT0" and "LPTx" give number 0.
PortName ParsePort(std::string_view port) {
    std::string text = Upper(Trim(port));
    if (!text.empty() && text.back() == ':') text.pop_back();
    for (const char* kind : {"LPT", "COM", "USB"}) {
        if (!text.starts_with(kind)) continue;
        const char* first = text.data() + 3;
        const char* last = text.data() + text.size();
        int number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        if (first != last && error == std::errc() && end == last && number > 0) return {kind, number};
        // Returns an empty kind rather than trying the other kinds, so PortMatchesDevice compares
        // such a port letter for letter with the URI.
        return {};
    }
    if (text == "FILE") return {"FILE", 1};
    return {};
}

// The scheme ("parallel") and the device path ("/dev/lp0") of a device URI; the path without
// "//" before it and without the options after "?".
struct DeviceUri {
    std::string scheme;
    std::string_view path;
};

DeviceUri SplitUri(std::string_view uri) {
    const size_t colon = uri.find(':');
    // A URI with no colon gets an empty scheme, which no port kind accepts.
    if (colon == std::string_view::npos) return {};
    DeviceUri result{Upper(uri.substr(0, colon)), uri.substr(colon + 1)};
    if (result.path.starts_with("///")) result.path.remove_prefix(2);
    if (const size_t query = result.path.find('?'); query != std::string_view::npos) {
        result.path = result.path.substr(0, query);
    }
    return result;
}

// Builds the expected device name: stem "/dev/ttyS" with 1 gives "/dev/ttyS1".
bool IsDevice(std::string_view path, std::string_view stem, int number) {
    return path == std::string(stem) + std::to_string(number);
}

}  // namespace

bool PortMatchesDevice(std::string_view port, std::string_view deviceUri) {
    const PortName name = ParsePort(port);
    const DeviceUri uri = SplitUri(Trim(deviceUri));
    // Ports count from 1 and devices from 0, so "COM2" looks for /dev/ttyS1.
    const int index = name.number - 1;
    if (name.kind == "LPT") {
        return uri.scheme == "PARALLEL" &&
               (IsDevice(uri.path, "/dev/lp", index) || IsDevice(uri.path, "/dev/parport", index));
    }
    if (name.kind == "COM") return uri.scheme == "SERIAL" && IsDevice(uri.path, "/dev/ttyS", index);
    if (name.kind == "USB") return uri.scheme == "USB" && IsDevice(uri.path, "/dev/usb/lp", index);
    if (name.kind == "FILE") return uri.scheme == "FILE";
    // A port that is no DOS name is compared with the whole trimmed URI, letter case included. An
    // empty port matches nothing.
    const std::string_view text = Trim(port);
    return !text.empty() && text == Trim(deviceUri);
}

std::string FindQueueByPort(const std::vector<TQueueDevice>& queues, std::string_view port) {
    for (const TQueueDevice& queue : queues) {
        if (PortMatchesDevice(port, queue.deviceUri)) return queue.name;
    }
    // A USB printer's URI names the printer, not the socket: "USB001" is the first of them.
    const PortName name = ParsePort(port);
    if (name.kind != "USB") return {};
    int seen = 0;
    for (const TQueueDevice& queue : queues) {
        // Counts the "usb:" queues in list order, so "USB002" takes the second of them.
        if (SplitUri(queue.deviceUri).scheme == "USB" && ++seen == name.number) return queue.name;
    }
    return {};
}

std::vector<TQueueDevice> CupsQueueDevices() {
    return RunCupsCall({.Failure = "Nelze zjistit seznam tiskáren"}, [] {
        cups::Connection http = cups::Connect();
        cups_dest_t* dests = nullptr;
        // cupsGetDests2 returns 0 both for no queues and for a failure. Only a last error beyond
        // the successful statuses, and other than not-found, counts as a failure, so a scheduler
        // with no queues gives an empty list.
        const int count = Cups().cupsGetDests2(http.get(), &dests);
        if (count == 0 && Cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
            Cups().cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
            throw PrinterError(Utf8ToAnsi("Nelze zjistit seznam tiskáren: ") + cups::LastError(), {},
                               cups::Unanswered());
        }
        std::vector<TQueueDevice> queues;
        for (int i = 0; i < count; ++i) {
            if (dests[i].instance != nullptr) continue;  // a saved set of options, not a printer
            const char* uri = Cups().cupsGetOption("device-uri", dests[i].num_options, dests[i].options);
            // A queue without a device-uri option gets an empty URI, which no port matches.
            queues.push_back({dests[i].name, uri != nullptr ? uri : ""});
        }
        // Called only after the names and URIs have been copied into strings, since
        // cupsGetOption's result points into the dests array.
        Cups().cupsFreeDests(count, dests);
        return queues;
    });
}

std::string GetPrinterNameByPort(const std::string& port) {
    try {
        return Utf8ToAnsi(FindQueueByPort(CupsQueueDevices(), AnsiToUtf8(port)));
    } catch (const std::exception&) {
        return {};  // a scheduler that cannot be asked has no printer on any port
    }
}

}  // namespace sg
