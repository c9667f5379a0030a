// The monitor while a print queue refuses jobs: the queue is one fault, asked again after its pause
// and not once per file.
#include "monitor/TQueueFaults.h"
#include "monitor/TSpoolgateMonitor.h"

#include "base/text/Ansi.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace sg {
namespace {

using namespace std::chrono_literals;
using test::Exists;

class RefusingQueue : public test::MonitorRig {
protected:
    RefusingQueue() {
        store.settings.Delay = 5;
        for (const char* folder : {"sklad", "prodej"}) {
            dir.MakeDir(std::string(folder) + "/KTISKU");
            TPathRec path;
            path.Path = Utf8ToAnsi(dir / folder);
            path.CodePage = 852;
            path.Status = 1;
            store.settings.Paths.push_back(path);
        }
        for (const char* queue : {"Kasa", "Archiv"}) cups.AddQueue({queue, queue, "Local Raw Printer", ""});
        cups.RefuseJobs("Kasa");
        queues.Now = [this] { return now; };
        monitor.Now = [this] { return now; };
        engine.queues = &queues;
        // The files of "prodej/" go to the queue "Archiv", all others to "Kasa", as the engine
        // sends them: a job on the queue, which the queue faults see.
        engine.print = [this](const std::string& file) {
            if (onPrint) onPrint(file);
            try {
                SubmitDocument(queues, file.find("/prodej/") != std::string::npos ? "Archiv" : "Kasa", {file}, "x");
                return true;
            } catch (const PrinterError&) { return false; }
        };
    }

    // Spool files of the folder, written in this order.
    std::vector<std::string> Drop(const std::string& folder, const std::vector<std::string>& names) {
        std::vector<std::string> files;
        for (const std::string& name : names) files.push_back(dir.Write(folder + "/KTISKU/" + name, name));
        return files;
    }
    // The titles of the jobs the queue took, in their order.
    std::vector<std::string> Taken(const std::string& queue) const {
        std::vector<std::string> titles;
        for (const auto& job : cups.Jobs()) {
            if (job->queue == queue && job->finished) titles.push_back(job->ticket.title);
        }
        return titles;
    }

    test::FakePrinterSystem cups;
    TQueueFaults queues{cups};
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
    std::function<void(const std::string&)> onPrint;
};

// New settings (a printer set up meanwhile), or a test print (the user asking the printer itself),
// ask a queue that waits out its pause at once: it is not answered with what it said before.
TEST_F(RefusingQueue, NewSettingsOrATestPrintAskTheQueueAtOnce) {
    Drop("sklad", {"1.txt"});
    monitor.StartForm(false);
    ASSERT_EQ(cups.JobCalls(), 1);

    monitor.ReloadSettings();
    EXPECT_EQ(cups.JobCalls(), 2);

    dir.Write("Test.TXT", "Zkusebni tisk\r\n");
    monitor.TempFolder = dir.MakeDir("temp");
    cups.AcceptJobs("Kasa");
    monitor.TestPrint(1, 0);
    EXPECT_EQ(cups.JobCalls(), 3);
    EXPECT_EQ(Taken("Kasa").size(), 1u);
}

}  // namespace
}  // namespace sg
