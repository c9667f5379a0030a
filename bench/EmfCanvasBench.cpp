// Recording a plain report page: 66 lines of 80 glyphs drawn one per call, as the engine draws
// them, and reading the page back.
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/TEmfCanvas.h"
#include "testsupport/FixedTextMeasurer.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<std::uint8_t> RecordPage(sg::ITextMeasurer& measurer) {
    sg::TEmfCanvas canvas(measurer, sg::TEmfDevice{794, 1123, 96, 96});
    sg::TLogFont font;
    font.FaceName = "Courier New";
    font.Height = -16;
    font.Width = 8;
    canvas.SetFont(font);
    canvas.SetBrush(sg::TLogBrush{sg::TBrushStyle::Clear, sg::clWhite});
    for (int row = 0; row < 66; ++row)
        for (int column = 0; column < 80; ++column) {
            char c = static_cast<char>('A' + (row + column) % 26);
            if (column % 9 != 8) canvas.TextOut(38 + column * 10, 40 + row * 16, std::string_view(&c, 1));
        }
    return canvas.Finish();
}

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
