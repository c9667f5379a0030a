// The whole print engine into PDF: a plain 1,000-page report and a 100-page report full of
// control codes and box-drawing frames, each printed as the monitor prints a spool file (code
// page 852, the internal PDF writer, automatic saving). Reports pages per second and the peak
// memory of the process; beside them, the time cups-filters' texttopdf takes for the same plain
// report (skipped when the filter is not installed). Last, a short job into a numbered PDF in a
// folder where many of the next numbers are taken.
#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLinesPerPage = 60;
const char* const kTextToPdf = "/usr/lib/cups/filter/texttopdf";

void WriteFile(const fs::path& file, const std::string& data) { std::ofstream(file, std::ios::binary) << data; }

// Numbered lines of a stock list, a form feed after each page.
std::string PlainReport(int pages) {
    std::string data;
    for (int page = 0; page < pages; ++page) {
        for (int line = 0; line < kLinesPerPage; ++line) {
            const int item = page * kLinesPerPage + line;
            data += "Polozka " + std::to_string(item) + "   sroub M" + std::to_string(4 + item % 9) + "          " +
                    std::to_string(item % 997) + " ks      " + std::to_string(item * 7 % 10000) + ",50 Kc\r\n";
        }
        if (page + 1 < pages) data += "\f";
    }
    return data;
}

// PCL codes in every line (bold, italic, underline, pitch, line spacing) and double-line frames
// (code page 852) around each block of rows.
std::string CodedReport(int pages) {
    const std::string esc = "\x1b";
    std::string data = esc + "E" + esc + "(s12H" + esc + "&l6D";
    for (int page = 0; page < pages; ++page) {
        data += esc + "(s3BSESTAVA " + std::to_string(page + 1) + esc + "(s0B\r\n";
        for (int block = 0; block < 6; ++block) {
            data += "\xc9" + std::string(40, '\xcd') + "\xcb" + std::string(15, '\xcd') + "\xbb\r\n";
            for (int row = 0; row < 6; ++row) {
                data += "\xba " + esc + "(s1S\xe6roub M" + std::to_string(row + 4) + esc + "(s0S" +
                        std::string(30, ' ') + "\xba " + esc + "&d0D" + std::to_string(row * 37) + esc + "&d3D" +
                        std::string(11, ' ') + "\xba\r\n";
            }
            data += "\xc8" + std::string(40, '\xcd') + "\xca" + std::string(15, '\xcd') + "\xbc\r\n";
        }
        data += esc + "&l8D" + esc + "(s17H" + "kondenzovane pismo na konci strany" + esc + "(s12H" + esc + "&l6D";
        if (page + 1 < pages) data += "\f";
    }
    return data;
}

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The fonts of a job: the Liberation fonts alone where they are installed.
sg::TSystemFontServiceOptions Fonts() {
    sg::TSystemFontServiceOptions fonts;
    fonts.defaultCharset = 238;
    if (fs::exists("/usr/share/fonts/truetype/liberation2")) {
        fonts.systemFonts = false;
        fonts.fontDirs = {"/usr/share/fonts/truetype/liberation2"};
    }
    return fonts;
}

// One print of the data into a PDF file through the whole engine; the PDF is removed after.
bool PrintIntoPdf(const fs::path& dir, const std::string& name) {
    sg::test::ScriptedEngineHost host;
    sg::TPrintObject job(host);
    sg::TCodeList codes;
    sg::TPathRec path;
    sg::test::SetUpInternalPdfJob(job, codes, path, dir);
    sg::TCupsPrinterSystem printers;
    sg::TPrintEngineAssembly engine(job, printers, sg::UnavailablePdfDelivery(), Fonts());
    const bool printed = sg::PrintSpoolFile(job, (dir / name).string(), &path, false);
    for (const auto& entry : fs::directory_iterator(dir / "pdf")) fs::remove(entry.path());
    return printed;
}

void PrintReport(benchmark::State& state, const std::string& data, int pages) {
    const sg::test::ScratchFolder scratch("enginebench");
    const fs::path dir = scratch.Root();
    fs::create_directories(dir / "pdf");
    WriteFile(dir / "SESTAVA.TXT", data);
    for (auto _ : state) {
        if (!PrintIntoPdf(dir, "SESTAVA.TXT")) {
            state.SkipWithError("the engine did not print the report");
            break;
        }
    }
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = PeakMemoryMiB();
}

void BM_EnginePlainReport(benchmark::State& state) { PrintReport(state, PlainReport(1000), 1000); }
void BM_EngineCodedReport(benchmark::State& state) { PrintReport(state, CodedReport(100), 100); }

// cups-filters' texttopdf on the same plain report (as UTF-8: the filter knows no DOS code
// pages), run as CUPS runs a filter: job id, user, title, copies, options, file.
void BM_TextToPdfPlainReport(benchmark::State& state) {
    if (::access(kTextToPdf, X_OK) != 0) {
        state.SkipWithError("cups-filters' texttopdf is not installed");
        return;
    }
    const sg::test::ScratchFolder scratch("enginebench");
    const fs::path dir = scratch.Root();
    fs::create_directories(dir / "pdf");
    WriteFile(dir / "report.txt", PlainReport(1000));
    const std::string command = "env -u PPD CHARSET=utf-8 CONTENT_TYPE=text/plain " + std::string(kTextToPdf) +
                                " 1 bench report 1 '' '" + (dir / "report.txt").string() + "' > '" +
                                (dir / "out.pdf").string() + "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("texttopdf failed");
            break;
        }
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A one-page spool file printed into a numbered PDF ("Doc<n>.PDF", PDFAutosaveNameType 2), in a PDF
// folder where the names of the next numbers are taken already, as another user of a shared folder
// may plant them: none, or thousands. The claim of the number should cost about one look at the
// folder, whatever was planted.
void BM_NumberedPdfInAFolderOfTakenNumbers(benchmark::State& state) {
    const sg::test::ScratchFolder scratch("pdfnumberbench");
    const fs::path dir = scratch.Root();
    const fs::path pdf = dir / "pdf";
    fs::create_directories(pdf);
    const auto planted = static_cast<int>(state.range(0));
    for (int n = 1; n <= planted; ++n) std::ofstream(pdf / ("Doc" + std::to_string(n) + ".PDF"));
    std::ofstream(dir / "FAKTURA.TXT", std::ios::binary) << "Faktura 1\r\n";

    sg::test::ScriptedEngineHost host;
    sg::TPrintObject job(host);
    sg::TCodeList codes;
    sg::TPathRec path;
    sg::test::SetUpInternalPdfJob(job, codes, path, dir);
    job.Ini.PDFAutosaveNameType = 2;
    job.Ini.PDFConstFileName = "Doc";
    job.Ini.OwnFile = dir / "own" / "Config.ini";
    sg::TCupsPrinterSystem printers;
    sg::TPrintEngineAssembly engine(job, printers, sg::UnavailablePdfDelivery(), Fonts());
    const fs::path stored = pdf / ("Doc" + std::to_string(planted + 1) + ".PDF");
    for (auto _ : state) {
        // Each job starts from the first number, as a counter that could not be stored would.
        job.Ini.PDFFileOrder = 1;
        std::ofstream(job.Ini.IniFileName, std::ios::binary) << "[System]\r\nPDFFileOrder=1\r\n";
        if (!sg::PrintSpoolFile(job, (dir / "FAKTURA.TXT").string(), &path, false) || !fs::exists(stored)) {
            state.SkipWithError("the engine did not store the PDF under the first free number");
            break;
        }
        fs::remove(stored);
    }
}

BENCHMARK(BM_EnginePlainReport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_EngineCodedReport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TextToPdfPlainReport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_NumberedPdfInAFolderOfTakenNumbers)->Arg(0)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
