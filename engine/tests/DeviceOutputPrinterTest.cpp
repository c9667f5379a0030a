/*
 * Tests how TDeviceOutput finds printer queues on a fake printer system and copies raw data to
 * them. The fixture builds one engine over a scripted host and gives the output three queues, one
 * whose name ends in a session suffix. Each test calls FindPrinter or PrintRaw and checks the
 * returned name or the jobs the fake system recorded. The terminal-server lookup needs a job to
 * run after TerminalServer is set before it matches.
 */
#include "engine/output/TDeviceOutput.h"

#include "DeviceOutputStandIns.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "engine/IPdfDelivery.h"
#include "engine/TPrintObject.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/FixedTextMeasurer.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace sg {
namespace {

using ::testing::HasSubstr;

// Printer lookup and the raw copy on a scheduler in memory.
class DeviceOutputPrinterTest : public ::testing::Test {
protected:
    DeviceOutputPrinterTest()
        : engine(host), output(engine, printers, measurer, test::SquareConverter(), UnavailablePdfDelivery()) {
        // This queue differs from the name looked up in the first test only in its session number,
        // so a match on it shows that the suffix is set aside.
        for (const char* name : {"Tisk (přesměrováno relací 7)", "Laser", "Kasa"}) {
            printers.AddQueue({name, "", "Generic Text-Only Printer", ""});
        }
    }

    test::ScriptedEngineHost host;
    test::FakePrinterSystem printers;
    test::FixedTextMeasurer measurer;
    TPrintObject engine;
    TDeviceOutput output;
};

TEST_F(DeviceOutputPrinterTest, SessionSuffixCountsOnlyOnATerminalServer) {
    const std::string stored = Utf8ToAnsi("Tisk (přesměrováno relací 3)");
    const std::string listed = Utf8ToAnsi("Tisk (přesměrováno relací 7)");
    // Before any job has run, the name with session 3 finds nothing, though only its number
    // differs from the listed queue.
    EXPECT_EQ(output.FindPrinter(stored), std::nullopt);
    engine.Ini.TerminalServer = true;
    // A job takes the settings: an empty file that has long settled is one.
    test::ScratchFolder dir;
    test::WriteBytes(dir.Root() / "EMPTY.TXT", "");
    // Sets both the access and modification times to one old fixed second, so the empty file
    // counts as settled and is printed as a job.
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ::utimensat(AT_FDCWD, (dir.Root() / "EMPTY.TXT").c_str(), old, 0);
    ASSERT_TRUE(engine.PrintFile(dir.Root() / "EMPTY.TXT", nullptr, false));
    // After the job, the lookup ignores the session number and returns the listed queue's own name
    // with session 7.
    EXPECT_EQ(output.FindPrinter(stored), listed);
    EXPECT_EQ(output.FindPrinter("laser"), std::nullopt) << "names compare exactly there";
}

TEST_F(DeviceOutputPrinterTest, PrinterInstalledLaterIsFound) {
    EXPECT_EQ(output.FindPrinter("Laser"), "Laser");
    EXPECT_EQ(output.FindPrinter("Nova"), std::nullopt);
    // A queue added after the output was built is still found, so the lookup is not fixed when the
    // output is constructed.
    printers.AddQueue({"Nova", "", "Generic Text-Only Printer", ""});
    // Outside the terminal-server case the lookup ignores case and returns the queue's own
    // spelling.
    EXPECT_EQ(output.FindPrinter("nova"), "Nova");
}

TEST_F(DeviceOutputPrinterTest, RawDataThatThePrinterStopsTakingFailsTheJob) {
    // Kasa takes only 2000 of the 5000 bytes, so the copy throws; the fake system still records
    // the job, left unfinished.
    printers.LimitData("Kasa", 2000);
    EXPECT_THROW(output.PrintRaw("Kasa", "JOB", std::string(5000, 'x')), SpoolgateError);
    ASSERT_EQ(printers.Jobs().size(), 1u);
    EXPECT_FALSE(printers.Jobs()[0]->finished);

    // With the request cancelled, a raw copy throws and its job ends up cancelled or unfinished.
    engine.Request.Cancelled = true;
    EXPECT_THROW(output.PrintRaw("Laser", "JOB", std::string(5000, 'x')), SpoolgateError);
    EXPECT_TRUE(printers.Jobs()[1]->cancelled || !printers.Jobs()[1]->finished);

    engine.Request.Cancelled = false;
    output.PrintRaw("Laser", "JOB", std::string(5000, 'x'));
    EXPECT_EQ(printers.Jobs()[2]->data, std::string(5000, 'x'));
    EXPECT_TRUE(printers.Jobs()[2]->finished);
    // A queue name the system does not list throws as well.
    EXPECT_THROW(output.PrintRaw("Nobody", "JOB", "x"), SpoolgateError);
}

}  // namespace
}  // namespace sg
