// Writing documents page by page with the internal PDF writer: 1,000 pages of drawing
// operators, as the engine's pages are (frames, rules, shades, no text), the way the engine sets
// the writer up (OnePass, no page compression), in clear and with 128-bit protection. Reports
// pages per second and the process's peak resident memory, which must not grow with the page
// count (compare the 1,000 and 5,000 page runs).
#include "pdfwriter/document/TPDFDocument.h"
#include "testsupport/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

namespace {

void DrawPage(sg::TPDFPage& page, int number) {
    for (int row = 0; row < 60; ++row) {
        const double y = 60 + row * 17.5;
        page.GStateSave();
        page.SetRGBStrokeColor(0, 0, (row % 5) / 4.0);
        page.SetLineWidth(0.5 + row % 3);
        page.MoveTo(40, y);
        page.LineTo(760, y + (number % 7) / 3.0);
        page.Stroke();
        page.SetRGBFillColor(0.9, 0.9, (row % 10) / 10.0);
        page.Rectangle(40 + row, y + 2, 300.25, y + 15.75);
        page.Fill();
        page.SetDash(row % 2 ? "[3 2] 0" : "[] 0");
        page.CurveTo(400, y, 420, y + 10, 440, y + 5);
        page.Stroke();
        page.GStateRestore();
    }
    page.Ellipse(600, 900, 700, 980);
    page.FillAndStroke();
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WritePages(benchmark::State& state, bool protect) {
    const int pages = static_cast<int>(state.range(0));
    const sg::test::ScratchFolder scratch("bench");
    const std::filesystem::path path = scratch / "bench.pdf";
    std::uintmax_t size = 0;
    for (auto _ : state) {
        sg::TPDFDocument doc;
        doc.SetFileName(path.string());
        doc.SetOnePass(true);
        doc.SetResolution(96);
        if (protect) {
            doc.SetProtectionKeyLength(sg::TPDFKeyLength::kl128);
            doc.SetUserPassword("heslo");
            doc.SetOwnerPassword("heslo");
            doc.SetProtectionEnabled(true);
            doc.SetProtectionOptions(187);
        }
        doc.BeginDoc();
        for (int i = 0; i < pages; ++i) {
            if (i > 0) doc.NewPage();
            DrawPage(*doc.CurrentPage(), i);
        }
        doc.EndDoc();
        size = std::filesystem::file_size(path);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pages, benchmark::Counter::kIsRate);
    state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

void BM_WritePages(benchmark::State& state) { WritePages(state, false); }
void BM_WritePagesProtected(benchmark::State& state) { WritePages(state, true); }

BENCHMARK(BM_WritePages)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePagesProtected)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
