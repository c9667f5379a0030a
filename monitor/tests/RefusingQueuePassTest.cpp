// The scan pass while a print queue refuses jobs: the queue is one fault, asked again after its
// pause and not once per file, the files that wait for it cost a pass nothing, and the files of the
// other folders are served in turn with them.
#include "monitor/TQueueFaults.h"
#include "monitor/TSpoolgateMonitor.h"

#include "base/text/Ansi.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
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
            TJobTicket ticket;
            ticket.title = file;
            try {
                SubmitDocument(queues, file.find("/prodej/") != std::string::npos ? "Archiv" : "Kasa", ticket, "x");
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
    std::function<void(const std::string&)> onPrint;  // called as each job begins
};

TEST_F(RefusingQueue, IsAskedOncePerPauseAndItsFilesGoInTheirOrderOnceItTakesJobs) {
    const std::vector<std::string> files = Drop("sklad", {"1.txt", "2.txt", "3.txt"});

    monitor.StartForm(false);

    // Each file tried once: the first asks the queue, the others meet its refusal.
    EXPECT_EQ(engine.printed, files);
    EXPECT_EQ(cups.JobCalls(), 1);
    EXPECT_TRUE(host.spyTimerOn);  // looked at again once the queue's pause is over
    EXPECT_EQ(host.spyInterval, 2000);
    const std::map<std::string, int> looks = check.looks;
    monitor.ScanPass();
    monitor.ScanPass();
    EXPECT_EQ(engine.printed.size(), 3u);
    EXPECT_EQ(check.looks, looks);  // a file that waits for its queue is not even looked at

    now += 2s;  // one file asks for all of them, and is refused again: the next pause is longer
    monitor.ScanPass();
    EXPECT_EQ(engine.printed.size(), 4u);
    EXPECT_EQ(engine.printed.back(), files[0]);
    EXPECT_EQ(cups.JobCalls(), 2);
    EXPECT_EQ(host.spyInterval, 4000);

    cups.AcceptJobs("Kasa");
    now += 4s;
    monitor.tmPrintTimer();
    EXPECT_EQ(Taken("Kasa"), files);  // each once, in the order they arrived
    EXPECT_EQ(engine.printed.size(), 7u);
    for (const std::string& file : files) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(RefusingQueue, AFileOfAnotherFolderIsServedInTheSamePassWhateverWaits) {
    const std::vector<std::string> waiting = Drop("sklad", {"1.txt", "2.txt", "3.txt"});
    const std::string invoice = Drop("prodej", {"F1.txt"})[0];
    std::string late;
    onPrint = [&](const std::string& file) {
        if (file != waiting[1]) return;
        late = Drop("prodej", {"F2.txt"})[0];  // arrives while the pass serves the other folder
        monitor.PrintPathChanged(1);
    };

    monitor.StartForm(false);

    EXPECT_EQ(engine.printed, (std::vector<std::string>{waiting[0], invoice, waiting[1], late, waiting[2]}));
    EXPECT_FALSE(Exists(invoice));
    EXPECT_FALSE(Exists(late));
}

// A file that waits for its queue and is replaced by a new one under its name is a new job, tried
// at once. New settings ask the queue again at once: the first file that waits asks for all.
TEST_F(RefusingQueue, ANewFileUnderAWaitingNameOrNewSettingsAreTriedAtOnce) {
    const std::vector<std::string> files = Drop("sklad", {"1.txt", "2.txt"});
    monitor.StartForm(false);
    ASSERT_EQ(engine.printed.size(), 2u);

    const std::string fresh = dir.Write("sklad/fresh.txt", "nova");
    ASSERT_EQ(std::rename(fresh.c_str(), files[1].c_str()), 0);
    monitor.ScanPass();
    EXPECT_EQ(engine.printed.size(), 3u);
    EXPECT_EQ(engine.printed.back(), files[1]);
    EXPECT_EQ(cups.JobCalls(), 1);  // its queue still waits: refused at once

    monitor.ReloadSettings();
    EXPECT_EQ(engine.printed.size(), 4u);
    EXPECT_EQ(engine.printed.back(), files[0]);
    EXPECT_EQ(cups.JobCalls(), 2);
}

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
