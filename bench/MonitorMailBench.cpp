// The monitor's memory over many mails: the real program prints spool files whose data ask for
// their PDF by mail, first 2,000 sent to a loopback SMTP server, then 1,000 while the server is
// down (each mail fails, is said, and its spool file waits). Reports the resident memory after
// the first 100 mails (all caches warm), after the 2,000 and after the failures; the growth from
// the first figure is what a long-running monitor would keep for nothing.
#include "testsupport/ChildProcess.h"
#include "testsupport/LoopbackSmtp.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWarm = 100;
constexpr int kSent = 2000;
constexpr int kFailing = 1000;

// The installation's settings with every PDF its data ask to mail going through the server.
void MailThrough(const sg::test::MonitorInstallation& installation, const std::string& server) {
    const fs::path ini = installation.Root() / "SPOOLGATE.INI";
    std::string text;
    {
        std::ifstream in(ini, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string mail = "MailsBySMTP=1\r\nSMTPServer=" + server +
                             "\r\nSMTPMail=uctarna@firma.test\r\nSMTPSSL=0\r\nSMTPMailShowConfirmDialog=0\r\n";
    text.insert(text.find("\r\n") + 2, mail);
    std::ofstream(ini, std::ios::binary) << text;
}

void Drop(const sg::test::MonitorInstallation& installation, int from, int count) {
    for (int i = from; i < from + count; ++i) {
        const std::string name = "M" + std::to_string(100000 + i).substr(1) + ".TXT";
        std::ofstream(installation.Spool("prodej", name), std::ios::binary)
            << "\x1b{PDFOUTMAIL:odberatel@firma.test;Faktura " << i << ";Dobry den, posilame fakturu.}"
            << "FAKTURA " << i << "\r\nCelkem 1 250,00 Kc\r\n\x0c";
    }
}

std::size_t Count(const fs::path& folder) {
    std::error_code error;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        ++n;
    return n;
}

void BM_MonitorMail(benchmark::State& state) {
    for (auto _ : state) {
        sg::test::ScratchFolder scratch("mailmem");
        const fs::path root = scratch.Root();
        sg::test::LoopbackSmtp::TOptions plain;
        plain.Tls = false;
        plain.User.clear();
        auto smtp = std::make_unique<sg::test::LoopbackSmtp>(plain);
        // One print folder into root/PDF.
        const sg::test::MonitorInstallation installation(root, {"prodej"});
        MailThrough(installation, smtp->Server());
        const std::unique_ptr<sg::test::ChildProcess> started = installation.StartMonitor(SG_SPOOLGATE_PROGRAM);
        sg::test::ChildProcess& monitor = *started;
        if (!installation.WaitWatching(monitor, 20s)) {
            state.SkipWithError(("the monitor did not start: " + monitor.Stderr()).c_str());
            return;
        }
        const auto fail = [&](const std::string& what) {
            scratch.Keep();
            state.SkipWithError((what + "; kept " + root.string() + "\n" + monitor.Stderr().substr(0, 2000)).c_str());
        };
        const auto sent = [&](int n) {
            return sg::test::WaitUntil([&] { return smtp->MessageCount() >= n; }, 900s, 50ms);
        };

        Drop(installation, 0, kWarm);
        if (!sent(kWarm)) return fail("the first mails did not arrive");
        const double warm = static_cast<double>(monitor.MemoryKiB()) / 1024.0;
        const auto start = std::chrono::steady_clock::now();
        for (int from = kWarm; from < kSent; from += 100) {
            Drop(installation, from, 100);
            if (!sent(from + 100)) return fail("not every mail arrived");
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double afterSent = static_cast<double>(monitor.MemoryKiB()) / 1024.0;

        // The server goes down: every mail fails, its PDF stays stored and its spool file waits.
        smtp.reset();
        const std::size_t stored = Count(installation.PdfFolder());
        Drop(installation, kSent, kFailing);
        if (!sg::test::WaitUntil([&] { return Count(installation.PdfFolder()) >= stored + kFailing; }, 900s, 50ms))
            return fail("the failing mails were not all tried");
        std::this_thread::sleep_for(2s);
        const double afterFailing = static_cast<double>(monitor.MemoryKiB()) / 1024.0;
        installation.StopMonitor(SG_SPOOLGATE_PROGRAM, monitor, 20s);

        state.counters["mails_per_s"] = (kSent - kWarm) / seconds;
        state.counters["warm_MiB"] = warm;
        state.counters["sent_growth_MiB"] = afterSent - warm;
        state.counters["failing_growth_MiB"] = afterFailing - afterSent;
        state.counters["total_growth_MiB"] = afterFailing - warm;
    }
}
BENCHMARK(BM_MonitorMail)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
