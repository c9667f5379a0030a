// Recording a plain report page: 66 lines of 80 glyphs drawn one per call, or a line of cells
// per call as the engine draws them, and reading the page back.
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/TEmfCanvas.h"
#include "testsupport/FixedTextMeasurer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The page's glyphs, 80 columns with a blank every ninth, drawn on a canvas in Courier New:
// each line as draw(canvas, row, glyphs, their left edges).
template <typename DrawLine>
std::vector<std::uint8_t> RecordPageWith(sg::ITextMeasurer& measurer, DrawLine drawLine) {
    sg::TEmfCanvas canvas(measurer, sg::TEmfDevice{794, 1123, 96, 96});
    sg::TLogFont font;
    font.FaceName = "Courier New";
    font.Height = -16;
    font.Width = 8;
    canvas.SetFont(font);
    canvas.SetBrush(sg::TLogBrush{sg::TBrushStyle::Clear, sg::clWhite});
    std::string glyphs;
    std::vector<int> lefts;
    for (int row = 0; row < 66; ++row) {
        glyphs.clear();
        lefts.clear();
        for (int column = 0; column < 80; ++column) {
            if (column % 9 == 8) continue;
            glyphs += static_cast<char>('A' + (row + column) % 26);
            lefts.push_back(38 + column * 10);
        }
        drawLine(canvas, 40 + row * 16, glyphs, lefts);
    }
    return canvas.Finish();
}

// One glyph per call.
std::vector<std::uint8_t> RecordPage(sg::ITextMeasurer& measurer) {
    return RecordPageWith(measurer,
                          [](sg::TEmfCanvas& canvas, int y, const std::string& glyphs, const std::vector<int>& lefts) {
                              for (std::size_t i = 0; i < glyphs.size(); ++i)
                                  canvas.TextOut(lefts[i], y, std::string_view(glyphs).substr(i, 1));
                          });
}

// A line per call, each glyph in its cell.
std::vector<std::uint8_t> RecordPageByLines(sg::ITextMeasurer& measurer) {
    return RecordPageWith(measurer, [](sg::TEmfCanvas& canvas, int y, const std::string& glyphs,
                                       const std::vector<int>& lefts) { canvas.TextOutCells(y, glyphs, lefts); });
}

void RecordReportPageByLines(benchmark::State& state) {
    sg::test::FixedTextMeasurer measurer;
    for (auto _ : state) benchmark::DoNotOptimize(RecordPageByLines(measurer));
}
BENCHMARK(RecordReportPageByLines);

void RecordReportPage(benchmark::State& state) {
    sg::test::FixedTextMeasurer measurer;
    for (auto _ : state) benchmark::DoNotOptimize(RecordPage(measurer));
}
BENCHMARK(RecordReportPage);

void ReadReportPage(benchmark::State& state) {
    sg::test::FixedTextMeasurer measurer;
    auto bytes = RecordPage(measurer);
    for (auto _ : state) benchmark::DoNotOptimize(sg::emf::DecodeAll(sg::emf::ReadMetafile(bytes)));
}
BENCHMARK(ReadReportPage);

}  // namespace
