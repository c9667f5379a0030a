// Faults of the printer and of the output, one row each, on the real Spoolgate program and the
// tests' private CUPS: while the fault lasts a spool file is kept with a clear message in the error
// output (or, for a stopped printer, handed to CUPS, which holds the job); no half PDF or
// temporary file is left; once the fault is gone the file is printed exactly once.
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SilentScheduler.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;

// Generous: a loaded machine, and a pass every second.
constexpr auto kPatience = 60s;
constexpr const char* kQueue = "Kasa";
constexpr const char* kText = "Faktura 2026/1214 za sluzby\r\n\x0c";

class FaultTableOutput;

// One row: the fault made before the monitor starts (and how the monitor is started under it),
// what the error output says while it lasts, and how it goes away again.
struct FaultRow {
    const char* name;
    bool toPrinter;  // a CUPS queue; otherwise the internal PDF writer
    // Makes the fault; answers why the row cannot run here (empty when it can).
    std::function<std::string(FaultTableOutput&)> fault;
    // A part of the message in the error output; empty when the file is handed to CUPS, which
    // holds the job.
    const char* message;
    // Takes the fault away.
    std::function<void(FaultTableOutput&)> heal;
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

// How many lines of the text hold the part (and the other part too, when one is given).
std::size_t LinesWith(const std::string& text, const std::string& part, const std::string& other = {}) {
    std::size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        count += line.find(part) != std::string::npos && line.find(other) != std::string::npos;
    }
    return count;
}

// The lines of the text that say a thing twice: the exception's text beside a message that holds
// it already or that it begins with ("message :: exception"), or the spool file named twice.
std::vector<std::string> RepeatingLines(const std::string& text, const std::string& spoolFile) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t join = line.find(" :: ");
        const std::string message = line.substr(0, join);
        const std::string exception = join == std::string::npos ? std::string() : line.substr(join + 4);
        const std::size_t named = line.find(spoolFile);
        if ((!exception.empty() && (message.find(exception) != std::string::npos || exception.starts_with(message))) ||
            (named != std::string::npos && line.find(spoolFile, named + 1) != std::string::npos)) {
            found.push_back(line);
        }
    }
    return found;
}

class FaultTableOutput : public ::testing::TestWithParam<FaultRow> {
public:
    void SetUp() override {
        if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty())
            SG_SKIP_MISSING_TOOL() << why;
        cups_ = std::make_unique<test::CupsTestServer>();
        cups_->AddRawQueue(kQueue);
        installation_.WriteSettings(GetParam().toPrinter ? kQueue : "", 1);
    }
    void TearDown() override {
        monitor_.Kill();
        if (HasFailure()) scratch_.Keep();
    }

    // The monitor, started through the wrapper's words (a program and its arguments before ours).
    void StartMonitor(const std::vector<std::string>& wrapper = {},
                      const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        monitor_.Kill();
        monitor_.Start(extra, wrapper);
    }
    // Ends the running monitor the way a user does (-U): it must still answer.
    void StopMonitor() {
        const bool ended = monitor_.Stop(kPatience).has_value() || !monitor_.Running();
        EXPECT_TRUE(ended) << "the monitor did not answer -U\n" << monitor_->Stderr();
    }
    // The fault is gone with the monitor that was started under it: a plain one takes over.
    void RestartPlainly() {
        StopMonitor();
        StartMonitor();
    }

    std::string Errors() const { return monitor_.Errors(); }
    test::CupsTestServer& Cups() { return *cups_; }
    test::SilentScheduler& Silent() {
        if (!silent_) silent_.emplace();
        return *silent_;
    }
    const fs::path& Root() const { return installation_.Root(); }

protected:
    fs::path Spool() const { return installation_.Spool("prodej", "FAKTURA.TXT"); }
    void DropSpoolFile() const { std::ofstream(Spool(), std::ios::binary) << kText; }

    // What reached the output: the jobs the queue's backend got, or the finished PDFs.
    size_t Printed() const {
        if (GetParam().toPrinter) return cups_->CapturedJobIds(kQueue).size();
        size_t count = 0;
        if (!fs::is_directory(installation_.PdfFolder())) return 0;
        for (const auto& entry : fs::directory_iterator(installation_.PdfFolder()))
            count += Lower(entry.path()).ends_with(".pdf");
        return count;
    }
    // Half PDFs and temporary files anywhere in the test's folder (the print folder, the PDF
    // folder, the product's temporary folder in the runtime folder, the home).
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> found;
        for (const auto& entry :
             fs::recursive_directory_iterator(Root(), fs::directory_options::skip_permission_denied)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = Lower(entry.path().filename());
            if (name.find(".pdf") != std::string::npos || name.ends_with(".tmp") || name.ends_with(".part")) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
    static std::string Lower(const fs::path& path) {
        std::string text = path.string();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }
    bool Watching() const { return monitor_.Started() && monitor_->InotifyWatchCount() >= 2; }

    // A short name: the message layer's socket lives under it, and socket names are short.
    test::ScratchFolder scratch_{"flt"};
    test::MonitorInstallation installation_{scratch_.Root(), {"prodej"}};
    std::unique_ptr<test::CupsTestServer> cups_;
    std::optional<test::SilentScheduler> silent_;
    test::MonitorProcess monitor_{installation_, SG_SPOOLGATE_PROGRAM};
};

TEST_P(FaultTableOutput, EachSpoolFileIsPrintedOnceOrKept) {
    const FaultRow& row = GetParam();
    if (const std::string why = row.fault(*this); !why.empty()) GTEST_SKIP() << why;
    if (!monitor_.Started()) StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return Watching() || !monitor_->Running(); }, kPatience)) << Errors();
    ASSERT_TRUE(monitor_->Running()) << Errors();
    DropSpoolFile();

    if (*row.message == '\0') {
        // Handed over: the spool file goes only once CUPS holds the job.
        ASSERT_TRUE(WaitUntil([&] { return !fs::exists(Spool()); }, kPatience)) << Errors();
        EXPECT_EQ(cups_->ActiveJobIds(kQueue).size(), 1u) << Errors();
        EXPECT_EQ(Printed(), 0u);
    } else {
        ASSERT_TRUE(WaitUntil([&] { return Errors().find(row.message) != std::string::npos; }, kPatience))
            << "no \"" << row.message << "\" in the error output:\n"
            << Errors();
        // Each line says its cause once, and the line of the fault names the spool file.
        EXPECT_THAT(RepeatingLines(Errors(), Spool().string()), ::testing::IsEmpty()) << Errors();
        EXPECT_EQ(LinesWith(Errors(), row.message, Spool().string()), LinesWith(Errors(), row.message)) << Errors();
        EXPECT_TRUE(fs::exists(Spool())) << Errors();
        EXPECT_EQ(Printed(), 0u) << Errors();
    }
    // A pass may be making its temporary PDF just now; one left behind stays.
    EXPECT_TRUE(WaitUntil([&] { return Leftovers().empty(); }, kPatience)) << Leftovers().size() << " left\n"
                                                                           << Errors();

    row.heal(*this);
    // A monitor that kept failing waits out its pause first, which doubles with each failure: at
    // most about as long as the fault lasted, itself within the two waits above.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !fs::exists(Spool()) && Printed() > 0 && (!row.toPrinter || cups_->ActiveJobIds(kQueue).empty());
        },
        3 * kPatience))
        << "spool file there: " << fs::exists(Spool()) << ", printed " << Printed() << "\n"
        << Errors() << cups_->LogTail();
    // A second PDF would have a name of its own; a second job would reach the backend.
    EXPECT_EQ(Printed(), 1u) << Errors();
    if (row.toPrinter) {
        const std::vector<int> ids = cups_->CapturedJobIds(kQueue);
        EXPECT_NE(cups_->WaitForJob(kQueue, ids.front()).data.find("Faktura 2026/1214"), std::string::npos);
    }
    EXPECT_EQ(Leftovers().size(), row.toPrinter ? 0u : 1u) << Errors();  // the PDF itself
    // Reported once, however often the file was tried while the fault lasted.
    if (*row.message != '\0') { EXPECT_EQ(LinesWith(Errors(), row.message), 1u) << Errors(); }
}

// Starts the monitor with the PDF folder mounted read-only in a mount namespace of its own (which
// holds even for root); without namespaces a user other than root gets a folder without write
// permission.
std::string StartWithReadOnlyPdfFolder(FaultTableOutput& t) {
    const fs::path pdf = t.Root() / "PDF";
    if (ChildProcess::Run("/usr/bin/unshare", {"-rm", "true"}, {}, (t.Root() / "probe").string()) == 0) {
        t.StartMonitor({"/usr/bin/unshare", "-rm", "/bin/sh", "-c",
                        "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" && shift && exec \"$@\"", "sh",
                        pdf.string()});
        return {};
    }
    if (::geteuid() == 0) return "no mount namespace here, and root writes into any folder";
    fs::permissions(pdf, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    return {};
}

// The disk is full for the monitor: no file of its may grow beyond a few KiB (RLIMIT_FSIZE). It
// starts with SIGXFSZ at its default action, as from any shell: the monitor itself must make a
// write beyond the limit fail with EFBIG instead of being killed by it.
std::string StartOnAFullDisk(FaultTableOutput& t) {
    t.StartMonitor({"/usr/bin/prlimit", "--fsize=4096", "--"});
    return {};
}

const FaultRow kRows[] = {
    {"PrinterStopped", true,
     [](FaultTableOutput& t) {
         t.Cups().DisableQueue(kQueue);
         return std::string();
     },
     "", [](FaultTableOutput& t) { t.Cups().EnableQueue(kQueue); }},
    {"QueueRejectsJobs", true,
     [](FaultTableOutput& t) {
         t.Cups().RejectJobs(kQueue);
         return std::string();
     },
     "nepřijala tiskovou úlohu", [](FaultTableOutput& t) { t.Cups().AcceptJobs(kQueue); }},
    {"CupsDown", true,
     [](FaultTableOutput& t) {
         t.Cups().Stop();
         return std::string();
     },
     "není dostupný: neběží nebo nepřijímá spojení", [](FaultTableOutput& t) { t.Cups().Restart(); }},
    // The limit made short: the row takes seconds, not the 15 of the program's own limit.
    {"CupsHangs", true,
     [](FaultTableOutput& t) {
         t.StartMonitor({}, {{"CUPS_SERVER", t.Silent().Address()}, {"SPOOLGATE_CUPS_SILENCE_SECONDS", "2"}});
         return std::string();
     },
     "plánovač tisku neodpověděl do 2 s", [](FaultTableOutput& t) { t.RestartPlainly(); }},
    {"PdfFolderReadOnly", false, StartWithReadOnlyPdfFolder, "nelze uložit (",
     [](FaultTableOutput& t) {
         fs::permissions(t.Root() / "PDF", fs::perms::owner_all, fs::perm_options::replace);
         t.RestartPlainly();
     }},
    // A file where the PDF folder should be: the folder cannot be made. Nobody can answer the save
    // dialog that stands in for the automatic save, and the job's failure says so after the cause.
    {"PdfFolderIsAFile", false,
     [](FaultTableOutput& t) {
         fs::remove(t.Root() / "PDF");
         std::ofstream(t.Root() / "PDF") << "not a folder";
         return std::string();
     },
     "nebyl uložen automaticky. Dialog pro uložení",
     [](FaultTableOutput& t) {
         fs::remove(t.Root() / "PDF");
         fs::create_directory(t.Root() / "PDF");
         t.RestartPlainly();
     }},
    {"DiskFull", false, StartOnAFullDisk, "File too large", [](FaultTableOutput& t) { t.RestartPlainly(); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, FaultTableOutput, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sg
