// The monitor under load: 1,000 small spool files dropped into two print folders while the real
// program runs with the internal PDF writer. Every file must come out exactly once; reports the
// files per second, the time from a file's arrival to its finished PDF and the monitor's peak
// memory. Beside it, one invoice at a time: the time from its arrival to its finished PDF, which
// the settle time (a file must be quiet that long) bounds from below. And the monitor while 1,000
// files wait for a CUPS queue that refuses jobs: an invoice into another folder, from its arrival
// to its PDF, and the monitor's share of a core over a minute. And the monitor of one user beside
// 100,000 empty files that another user made in their shared print folder and that the monitor
// may neither print again nor delete: an invoice beside them, and the monitor's share of a core
// while they lie there.
#include "platform/spool/TSpoolFileReadiness.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kFiles = 1000;
const char* const kFolders[] = {"prodej", "sklad"};

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A small invoice, written in one go as a DOS program closes its print file.
void WriteInvoice(const fs::path& spool, int number) {
    std::ofstream out(spool, std::ios::binary);
    out << "\x1b"
           "E"
           "FAKTURA c. 2026"
        << number << "\r\n\r\nOdberatel: Zelezarstvi Novak, Brno\r\n";
    for (int line = 0; line < 20; ++line)
        out << "  " << line + 1 << "  Sroub M" << 4 + line % 9 << "      10 ks      " << 25 * (line + 1)
            << ",00 Kc\r\n";
    out << "\r\nCelkem k uhrade:  5 250,00 Kc\r\n\x0c";
}

// Invoices one at a time into the folder "prodej" of the running monitor, the next one a pause
// after the last one's PDF: from each one's arrival to its finished PDF, in milliseconds, sorted;
// empty when one was not printed within the timeout. write makes each (WriteInvoice when none).
std::vector<double> InvoiceLatencies(const sg::test::MonitorInstallation& installation, int invoices,
                                     std::chrono::milliseconds timeout, std::chrono::milliseconds pause,
                                     const std::function<void(const fs::path&, int)>& write = WriteInvoice,
                                     const std::string& stem = "FAKTURA") {
    std::vector<double> latencies;
    for (int i = 0; i < invoices; ++i) {
        const std::string name = stem + std::to_string(i);
        const fs::path spool = installation.Spool("prodej", name + ".TXT");
        const fs::path pdf = installation.PdfFolder() / (name + ".PDF");
        write(spool, i);
        const auto arrived = fs::file_time_type::clock::now();
        if (!sg::test::WaitUntil([&] { return fs::exists(pdf) && !fs::exists(spool); }, timeout, 1ms)) return {};
        latencies.push_back(std::chrono::duration<double, std::milli>(fs::last_write_time(pdf) - arrived).count());
        std::this_thread::sleep_for(pause);
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

// The real monitor on the installation's settings, once it watches both folders; nullptr when it
// did not start (the benchmark is then skipped).
std::unique_ptr<sg::test::ChildProcess> StartMonitor(benchmark::State& state,
                                                     const sg::test::MonitorInstallation& installation) {
    auto monitor = installation.StartMonitor(SG_SPOOLGATE_PROGRAM);
    if (!installation.WaitWatching(*monitor, 20s)) {
        state.SkipWithError(("the monitor did not start: " + monitor->Stderr()).c_str());
        return nullptr;
    }
    return monitor;
}

void BM_MonitorLoad(benchmark::State& state) {
    for (auto _ : state) {
        sg::test::ScratchFolder scratch("load");
        const fs::path root = scratch.Root();
        const sg::test::MonitorInstallation installation(root, {kFolders[0], kFolders[1]});
        const std::unique_ptr<sg::test::ChildProcess> started = StartMonitor(state, installation);
        if (!started) return;
        sg::test::ChildProcess& monitor = *started;

        std::map<std::string, fs::file_time_type> arrival;  // PDF name -> when its spool file was complete
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "F" + std::to_string(100000 + i).substr(1) + ".TXT";
            const fs::path spool = root / kFolders[i % 2] / "KTISKU" / name;
            std::ofstream(spool, std::ios::binary) << "Soubor " << name << "\r\nRadek 2\r\n\x0c";
            arrival[Upper(fs::path(name).replace_extension(".PDF").string())] = fs::file_time_type::clock::now();
        }

        const auto allOut = [&] {
            size_t left = 0;
            for (const char* folder : kFolders) {
                for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / folder / "KTISKU")) ++left;
            }
            return left == 0 && std::distance(fs::directory_iterator(root / "PDF"), fs::directory_iterator()) >= kFiles;
        };
        const bool done = sg::test::WaitUntil(allOut, 600s, 20ms);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::vector<double> latencies;
        size_t unexpected = 0;
        std::map<std::string, int> seen;
        for (const auto& entry : fs::directory_iterator(root / "PDF")) {
            const std::string name = Upper(entry.path().filename().string());
            const auto it = arrival.find(name);
            if (it == arrival.end()) {
                ++unexpected;  // a second copy under a unique name, or something else
                continue;
            }
            ++seen[name];
            latencies.push_back(
                std::chrono::duration<double, std::milli>(entry.last_write_time() - it->second).count());
        }
        std::sort(latencies.begin(), latencies.end());
        const size_t lost = arrival.size() - seen.size();

        state.counters["peak_MiB"] = static_cast<double>(monitor.PeakMemoryKiB()) / 1024.0;
        installation.StopMonitor(SG_SPOOLGATE_PROGRAM, monitor, 20s);

        state.counters["files_per_s"] = kFiles / seconds;
        state.counters["lost"] = static_cast<double>(lost);
        state.counters["extra"] = static_cast<double>(unexpected);
        if (!latencies.empty()) {
            state.counters["median_ms"] = latencies[latencies.size() / 2];
            state.counters["max_ms"] = latencies.back();
        }
        if (!done || lost != 0 || unexpected != 0) {
            scratch.Keep();
            state.SkipWithError(
                ("not every file printed exactly once; kept " + root.string() + "\n" + monitor.Stderr().substr(0, 2000))
                    .c_str());
            return;
        }
    }
}
BENCHMARK(BM_MonitorLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One small invoice at a time into a folder of the running monitor, written in one go as a DOS
// program closes its print file: from its arrival to its finished PDF.
void BM_MonitorOneInvoice(benchmark::State& state) {
    constexpr int kInvoices = 20;
    for (auto _ : state) {
        sg::test::ScratchFolder scratch("invoice");
        const fs::path root = scratch.Root();
        const sg::test::MonitorInstallation installation(root, {kFolders[0], kFolders[1]});
        const std::unique_ptr<sg::test::ChildProcess> started = StartMonitor(state, installation);
        if (!started) return;
        const std::vector<double> latencies = InvoiceLatencies(installation, kInvoices, 20s, 100ms);
        if (latencies.empty()) {
            scratch.Keep();
            state.SkipWithError(("the invoice was not printed; kept " + root.string()).c_str());
            return;
        }
        installation.StopMonitor(SG_SPOOLGATE_PROGRAM, *started, 20s);
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["max_ms"] = latencies.back();
        state.counters["settle_ms"] = static_cast<double>(sg::kDefaultSpoolSettle.count());
    }
}
BENCHMARK(BM_MonitorOneInvoice)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The CPU time the process has used so far (user and system), in seconds; -1 when it is gone.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');  // the program's name may hold blanks
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // After the name: state (3) ... utime (14), stime (15).
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoull(field);
        if (number == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The process's share of a core over the window, in per cent.
double CpuPercentOver(pid_t pid, std::chrono::seconds window) {
    const double before = CpuSeconds(pid);
    std::this_thread::sleep_for(window);
    return 100.0 * (CpuSeconds(pid) - before) / std::chrono::duration<double>(window).count();
}

// The invoices' times from arrival to PDF (median, longest) beside the settle time; false, the run
// skipped and its folder kept, when one was not printed.
bool ReportInvoices(benchmark::State& state, const std::vector<double>& latencies, sg::test::ScratchFolder& scratch) {
    if (latencies.empty()) {
        scratch.Keep();
        state.SkipWithError(("the invoice was not printed; kept " + scratch.Root().string()).c_str());
        return false;
    }
    state.counters["invoice_median_ms"] = latencies[latencies.size() / 2];
    state.counters["invoice_max_ms"] = latencies.back();
    state.counters["settle_ms"] = static_cast<double>(sg::kDefaultSpoolSettle.count());
    return true;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// 1,000 files wait in one print folder for a CUPS queue that refuses jobs (cupsreject), each
// refused once; meanwhile invoices come one at a time into another folder, which prints into PDFs:
// from an invoice's arrival to its finished PDF. Then the monitor's share of a core over a minute
// with the refused files still waiting.
void BM_MonitorBehindRefusedQueue(benchmark::State& state) {
    constexpr int kRefused = 1000;
    constexpr int kInvoices = 6;
    constexpr auto kCpuWindow = 60s;
    constexpr const char* kQueue = "Kasa";
    if (const std::string why = sg::test::CupsTestServer::UnavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        sg::test::ScratchFolder scratch("refused");
        const fs::path root = scratch.Root();
        sg::test::CupsTestServer cups;
        cups.AddRawQueue(kQueue);
        cups.RejectJobs(kQueue);
        sg::test::MonitorInstallation installation(root, {"sklad", "prodej"});
        // The periodic pass of the program's default settings beside the folder watch.
        installation.WriteSettings("", 5, {{"sklad", kQueue}});
        installation.AddToEnvironment("CUPS_SERVER", cups.Address());
        const std::unique_ptr<sg::test::ChildProcess> started = StartMonitor(state, installation);
        if (!started) return;
        sg::test::ChildProcess& monitor = *started;

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRefused; ++i) {
            std::ofstream(installation.Spool("sklad", "S" + std::to_string(10000 + i) + ".TXT"), std::ios::binary)
                << "Skladova karta " << i << "\r\n\x0c";
        }
        // Each refused file is reported once.
        const auto refusals = [&] { return Count(monitor.Stderr(), "nepřijala tiskovou úlohu"); };
        if (!sg::test::WaitUntil([&] { return refusals() >= kRefused; }, 900s, 100ms)) {
            scratch.Keep();
            state.SkipWithError(("not every file was refused; kept " + root.string()).c_str());
            return;
        }
        state.counters["refused_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        if (!ReportInvoices(state, InvoiceLatencies(installation, kInvoices, 300s, 300ms), scratch)) return;
        state.counters["cpu_percent"] = CpuPercentOver(monitor.Pid(), kCpuWindow);
        state.counters["waiting"] = static_cast<double>(
            std::distance(fs::directory_iterator(root / "sklad" / "KTISKU"), fs::directory_iterator()));
        installation.StopMonitor(SG_SPOOLGATE_PROGRAM, monitor, 60s);
    }
}
BENCHMARK(BM_MonitorBehindRefusedQueue)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The user of the monitor, and a colleague who may write into their shared print folder.
constexpr uid_t kUser = 4323;
constexpr uid_t kColleague = 4322;

// Runs work as the user uid in a child process; its exit code (125 when it could not be that user).
int AsUser(uid_t uid, const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(125);
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 125;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}

// Whether the process used less than a twentieth of a core over two seconds.
bool Quiet(pid_t pid) {
    const double before = CpuSeconds(pid);
    std::this_thread::sleep_for(2s);
    return CpuSeconds(pid) - before < 0.1;
}

// The monitor of one user (not root, so that the folder's sticky bit holds for it) on a print
// folder that every user may write into. A colleague makes 100,000 empty files there that match
// the mask: the monitor prints each (there is nothing to print) and may not delete them, so they lie
// there. An invoice of the user's written two seconds after the flood began, from its arrival to
// its PDF; the time until the monitor is quiet again (it has looked at every file); then invoices
// one at a time, and the monitor's share of a core over a minute while the files lie there.
void BM_MonitorBesideUntouchedFiles(benchmark::State& state) {
    constexpr int kFlood = 100000;
    constexpr int kInvoices = 6;
    constexpr auto kCpuWindow = 60s;
    if (::geteuid() != 0) {
        state.SkipWithError("needs root to act as two other users");
        return;
    }
    for (auto _ : state) {
        sg::test::ScratchFolder scratch("untouched");
        const fs::path root = scratch.Root();
        const sg::test::MonitorInstallation installation(root, {"prodej"});
        installation.WriteSettings("", 5);
        // The user's own folders; the print folder's "KTISKU/" is shared (sticky, root's).
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(root / "prodej/KTISKU", fs::perms::all | fs::perms::sticky_bit);
        for (const char* own : {"home", "run", "PDF"}) {
            if (::chown((root / own).c_str(), kUser, kUser) != 0) {
                state.SkipWithError("cannot give the folders to the user");
                return;
            }
        }
        const auto written = [](const fs::path& spool, int number) {
            AsUser(kUser, [&] {
                WriteInvoice(spool, number);
                return 0;
            });
        };
        sg::test::MonitorProcess monitor(installation, SG_SPOOLGATE_PROGRAM);
        monitor.Start({}, {"/usr/bin/setpriv", "--reuid=" + std::to_string(kUser), "--regid=" + std::to_string(kUser),
                           "--clear-groups"});
        if (!monitor.WaitWatching(20s)) {
            state.SkipWithError(("the monitor did not start: " + monitor.Errors()).c_str());
            return;
        }
        const pid_t pid = monitor->Pid();

        const auto start = std::chrono::steady_clock::now();
        std::thread flood([&] {
            AsUser(kColleague, [&] {
                for (int i = 0; i < kFlood; ++i) {
                    const std::string name = (root / "prodej/KTISKU" / ("E" + std::to_string(1000000 + i))).string();
                    const int fd = ::open((name + ".TXT").c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
                    if (fd < 0) return 2;
                    ::close(fd);
                }
                return 0;
            });
        });
        std::this_thread::sleep_for(2s);
        const std::vector<double> during = InvoiceLatencies(installation, 1, 300s, 0ms, written, "BEHEM");
        flood.join();
        if (!sg::test::WaitUntil([&] { return Quiet(pid); }, 900s, 0ms) || during.empty()) {
            scratch.Keep();
            state.SkipWithError(("the monitor did not settle; kept " + root.string()).c_str());
            return;
        }
        state.counters["quiet_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["during_ms"] = during.front();

        if (!ReportInvoices(state, InvoiceLatencies(installation, kInvoices, 60s, 300ms, written), scratch)) return;
        state.counters["cpu_percent"] = CpuPercentOver(pid, kCpuWindow);
        state.counters["peak_MiB"] = static_cast<double>(monitor->PeakMemoryKiB()) / 1024.0;
        state.counters["lying"] = static_cast<double>(
            std::distance(fs::directory_iterator(root / "prodej" / "KTISKU"), fs::directory_iterator()));
        monitor.Kill();
    }
}
BENCHMARK(BM_MonitorBesideUntouchedFiles)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
