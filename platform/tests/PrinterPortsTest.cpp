// Printers by the DOS port they are attached to: the port-to-device table, the order of the
// queues, and the look-up in a real scheduler.
#include "platform/printing/PrinterPorts.h"

#include "base/text/Ansi.h"
#include "platform/printing/PrinterError.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

// A DOS port name, a device URI, and whether the two should match.
struct PortCase {
    const char* port;
    const char* uri;
    bool matches;
};

TEST(PrinterPorts, PortsMatchTheirDevices) {
    // LPTn maps to lp or parport n-1, COMn to ttyS n-1 and USB00n to usb/lp n-1. Case, blanks and
    // a trailing colon are ignored, and device options after "?" do not matter. lp01, LPT0, a bare
    // LPT and LPT1x never match; FILE matches file URIs, and any other URI matches only itself.
    const PortCase cases[] = {
        {"LPT1", "parallel:/dev/lp0", true},
        {"lpt1:", "parallel:/dev/lp0", true},
        {" LPT2 ", "parallel:/dev/lp1", true},
        {"LPT2", "parallel:/dev/lp0", false},
        {"LPT1", "parallel:/dev/lp01", false},
        {"LPT1", "parallel:/dev/parport0", true},
        {"LPT1", "parallel:///dev/lp0", true},
        {"LPT1", "serial:/dev/ttyS0", false},
        {"LPT10", "parallel:/dev/lp9", true},
        {"LPT", "parallel:/dev/lp0", false},
        {"LPT0", "parallel:/dev/lp-1", false},
        {"LPT1x", "parallel:/dev/lp0", false},
        {"COM1", "serial:/dev/ttyS0?baud=9600+bits=8", true},
        {"COM2", "serial:/dev/ttyS1", true},
        {"COM2", "serial:/dev/ttyS0", false},
        {"USB001", "usb:/dev/usb/lp0", true},
        {"USB002", "usb:/dev/usb/lp0", false},
        {"FILE:", "file:///tmp/out.prn", true},
        {"file", "file:/dev/null", true},
        {"FILE:", "parallel:/dev/lp0", false},
        {"socket://10.0.0.5:9100", "socket://10.0.0.5:9100", true},
        {"socket://10.0.0.5:9100", "socket://10.0.0.6:9100", false},
        {"", "", false},
        {"LPT1", "", false},
    };
    for (const PortCase& c : cases) {
        EXPECT_EQ(PortMatchesDevice(c.port, c.uri), c.matches) << c.port << " / " << c.uri;
    }
}

TEST(PrinterPorts, TheFirstQueueOnThePortWins) {
    // The queues are searched in list order, so LPT1 matches both Matrix queues and the first one
    // is returned.
    const std::vector<TQueueDevice> queues = {
        {"Archive", "file:///var/spool/archive.prn"},
        {"Laser", "usb://Maker/Laser?serial=1"},
        {"Matrix", "parallel:/dev/lp0"},
        {"Matrix2", "parallel:/dev/lp0"},
        {"Receipts", "usb://Maker/Receipts?serial=2"},
        {"Terminal", "serial:/dev/ttyS1?baud=9600"},
    };
    EXPECT_EQ(FindQueueByPort(queues, "LPT1"), "Matrix");
    EXPECT_EQ(FindQueueByPort(queues, "COM2"), "Terminal");
    EXPECT_EQ(FindQueueByPort(queues, "COM1"), "");
    EXPECT_EQ(FindQueueByPort(queues, "FILE:"), "Archive");
    // USB printers by their order, as their URIs name no socket.
    EXPECT_EQ(FindQueueByPort(queues, "USB001"), "Laser");
    EXPECT_EQ(FindQueueByPort(queues, "USB002"), "Receipts");
    EXPECT_EQ(FindQueueByPort(queues, "USB003"), "");
    // No queues, no match: an empty name rather than an error.
    EXPECT_EQ(FindQueueByPort({}, "LPT1"), "");
}

TEST(PrinterPorts, FindsTheQueuesOfTheScheduler) {
    // Skipped when the test scheduler cannot run here.
    if (auto why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;
    EXPECT_EQ(GetPrinterNameByPort("LPT1"), "");  // no printers at all
    // The raw queue has no device for any DOS port; it is reached only through its capture folder
    // below.
    cups.AddRawQueue("Kasa");
    cups.AddDeviceQueue("Jehličková", "parallel:/dev/lp0");
    cups.AddDeviceQueue("Terminal", "serial:/dev/ttyS1?baud=9600");
    cups.AddDeviceQueue("Laser", "usb://Maker/Laser?serial=77");

    const std::vector<TQueueDevice> queues = CupsQueueDevices();
    ASSERT_EQ(queues.size(), 4u);
    // Queue names come back in ANSI.
    EXPECT_EQ(GetPrinterNameByPort("LPT1"), Utf8ToAnsi("Jehličková"));
    EXPECT_EQ(GetPrinterNameByPort("lpt1:"), Utf8ToAnsi("Jehličková"));
    EXPECT_EQ(GetPrinterNameByPort("COM2"), "Terminal");
    EXPECT_EQ(GetPrinterNameByPort("USB001"), "Laser");
    EXPECT_EQ(GetPrinterNameByPort("LPT2"), "");
    EXPECT_EQ(GetPrinterNameByPort("capture:" + cups.CaptureFolder("Kasa").string()), "Kasa");

    cups.Stop();
    EXPECT_EQ(GetPrinterNameByPort("LPT1"), "");  // a scheduler gone: no printer, no exception
    // Listing the queues throws PrinterError once the scheduler is gone, while the port look-up
    // above just returns an empty name.
    EXPECT_THROW(CupsQueueDevices(), PrinterError);
}

}  // namespace
}  // namespace sg
