// The monitor under load: 1,000 small spool files dropped into two print folders while the real
// program runs with the internal PDF writer. Every file must come out exactly once; reports the
// files per second and the time from a file's arrival to its finished PDF.
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorSettingsFile.h"
#include "testsupport/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kFiles = 1000;
const char* const kFolders[] = {"prodej", "sklad"};

void PrepareRoot(const fs::path& root) {
    for (const char* sub : {"home", "run", "PDF", "prodej/KTISKU", "sklad/KTISKU"}) fs::create_directories(root / sub);
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    sg::test::WriteMonitorSettings(root, {kFolders[0], kFolders[1]});
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void BM_MonitorLoad(benchmark::State& state) {
    for (auto _ : state) {
        sg::test::ScratchFolder scratch("load");
        const fs::path root = scratch.Root();
        PrepareRoot(root);
        const std::vector<std::pair<std::string, std::string>> environment = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"HOME", (root / "home").string()},
            {"XDG_RUNTIME_DIR", (root / "run").string()}};
        sg::test::ChildProcess monitor(SG_SPOOLGATE_PROGRAM, {"-I=" + (root / "SPOOLGATE.INI").string()}, environment,
                                       (root / "monitor").string());
        if (!sg::test::WaitUntil([&] { return monitor.InotifyWatchCount() >= 4; }, 20s)) {
            state.SkipWithError(("the monitor did not start: " + monitor.Stderr()).c_str());
            return;
        }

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

        sg::test::ChildProcess::Run(SG_SPOOLGATE_PROGRAM, {"-U"}, environment, (root / "closer").string());
        monitor.WaitForExit(20s);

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

}  // namespace
