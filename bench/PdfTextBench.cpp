// A text-heavy PDF: 1,000 pages of 80 x 66 characters in Courier New 10 pt, Czech and Western
// text, as the engine draws it (one text call per character cell, with its advance) and as one
// call per line. Reports pages per second and the file size per page.
#include "base/text/Ansi.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFFontRegistry.h"
#include "pdfwriter/document/TPDFPageText.h"
#include "platform/fonts/TSystemFontService.h"
#include "testsupport/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kPages = 1000;
constexpr int kColumns = 80;
constexpr int kLines = 66;
constexpr int kResolution = 96;
constexpr int kCellWidth = 8;  // 10 pt Courier at 96 dpi: 0.6 em of 13.3 px
constexpr int kCellHeight = 16;

std::u16string LineText(int line) {
    static const std::u16string words =
        u"Příliš žluťoučký kůň úpěl ďábelské ódy. Faktura č. 2024/117, částka 1 234,50 Kč; "
        u"The quick brown fox jumps over the lazy dog 0123456789. ";
    std::u16string text;
    for (int i = 0; i < kColumns; ++i) text += words[static_cast<std::size_t>(line * 7 + i) % words.size()];
    return text;
}

// The 66 lines are built once, outside the timed loop. Each iteration writes the whole 1,000-page
// document to the same file, overwriting the previous one. perCharacter chooses between 80
// one-character calls per line and one 80-character call per line.
void WriteDocument(benchmark::State& state, bool perCharacter) {
    sg::TSystemFontService service;
    const sg::test::ScratchFolder scratch("textbench");
    const std::filesystem::path file = scratch / "text.pdf";
    std::vector<std::u16string> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back(LineText(i));
    // These are 80 advances of 8 px each. The per-line call passes all of them, and each
    // per-character call passes only the first.
    const std::vector<double> advances(kColumns, kCellWidth);
    std::uintmax_t size = 0;
    for (auto _ : state) {
        sg::TPDFDocument doc;
        doc.SetFileName(file.string());
        doc.SetResolution(kResolution);
        doc.SetOnePass(true);
        doc.BeginDoc();
        sg::TPDFFontRegistry fonts(doc, service);
        for (int page = 0; page < kPages; ++page) {
            // Page 0 uses the page that is current after BeginDoc, and every later page starts
            // with NewPage.
            if (page > 0) doc.NewPage();
            sg::TPDFPageText text(*doc.CurrentPage(), fonts);
            text.SetActiveFont("Courier New", {}, 10, 238);
            for (int line = 0; line < kLines; ++line) {
                const std::u16string& chars = lines[static_cast<std::size_t>(line)];
                const int y = 48 + line * kCellHeight;
                if (perCharacter) {
                    for (int column = 0; column < kColumns; ++column) {
                        text.ExtUnicodeTextOut(std::u16string_view(chars).substr(static_cast<std::size_t>(column), 1),
                                               48 + column * kCellWidth, y, 0,
                                               std::span<const double>(advances).first(1));
                    }
                } else {
                    text.ExtUnicodeTextOut(chars, 48, y, 0, advances);
                }
            }
        }
        doc.EndDoc();
        // The size is read after EndDoc, so it is the finished file's size, and the last
        // iteration's value is the one reported.
        size = std::filesystem::file_size(file);
    }
    // kIsRate divides iterations × 1,000 pages by the elapsed time.
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
    state.counters["bytes_per_page"] = static_cast<double>(size) / kPages;
}

void BM_PdfTextPerCharacter(benchmark::State& state) { WriteDocument(state, true); }
void BM_PdfTextPerLine(benchmark::State& state) { WriteDocument(state, false); }

BENCHMARK(BM_PdfTextPerCharacter)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PdfTextPerLine)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
