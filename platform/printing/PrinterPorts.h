#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Printers by the port they are attached to. The programs name ports the DOS way ("LPT1",
// "COM2", "USB001", "FILE:"); a CUPS queue knows its printer by its device URI instead, so a port
// matches a queue by that URI:
//
//   "LPTn"   parallel:/dev/lp<n-1> (also /dev/parport<n-1>)
//   "COMn"   serial:/dev/ttyS<n-1> (the URI's options after "?" do not count)
//   "USBnnn" usb:/dev/usb/lp<n-1>; failing that, the n-th queue with a "usb:" URI
//   "FILE:"  any "file:" URI
//   other    the URI itself, letter for letter
//
// Port names ignore letter case, blanks around them and a final ":" ("lpt1:" is "LPT1").

struct TQueueDevice {
    std::string name;       // the queue name (UTF-8)
    std::string deviceUri;  // its "device-uri"
};

// Whether the port names the device of this URI (the "USBnnn" by-order rule aside).
bool PortMatchesDevice(std::string_view port, std::string_view deviceUri);

// The name of the first queue attached to the port, in the order given; "" when none is.
std::string FindQueueByPort(const std::vector<TQueueDevice>& queues, std::string_view port);

// The scheduler's queues with their device URIs, in its order (by name). Throws PrinterError when
// the scheduler cannot be asked.
std::vector<TQueueDevice> CupsQueueDevices();

// The installed printer attached to the port (Windows-1250 in and out); "" when none is or the
// scheduler cannot be asked.
std::string GetPrinterNameByPort(const std::string& port);

}  // namespace sg
