// Group 4 coding of a full A4 page at 300 dpi: a one-bit scan of a printed page (lines of
// "text" blocks on white) and a page of noise, the worst case for the coder.
#include "pdfwriter/images/CcittG4Encoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kStride = (kWidth + 7) / 8;

std::vector<std::uint8_t> TextPage() {
    std::vector<std::uint8_t> page(static_cast<std::size_t>(kStride) * kHeight, 0xFF);
    std::mt19937 random(1);
    for (int y = 150; y < kHeight - 150; ++y) {
        if (y % 50 >= 30) continue;  // line spacing
        for (int x = 150; x < kWidth - 150; ++x)
            if ((x / 25 + y / 50) % 7 != 0 && random() % 3 == 0)  // words and gaps
                page[static_cast<std::size_t>(y) * kStride + x / 8] &= static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
    }
    return page;
}

std::vector<std::uint8_t> NoisePage() {
    std::vector<std::uint8_t> page(static_cast<std::size_t>(kStride) * kHeight);
    std::mt19937 random(2);
    for (auto& byte : page) byte = static_cast<std::uint8_t>(random());
    return page;
}

void EncodePage(benchmark::State& state, const std::vector<std::uint8_t>& page) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto data = sg::EncodeCcittG4(page.data(), kWidth, kHeight, kStride);
        bytes = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CcittG4TextPage(benchmark::State& state) { EncodePage(state, TextPage()); }
void BM_CcittG4NoisePage(benchmark::State& state) { EncodePage(state, NoisePage()); }

BENCHMARK(BM_CcittG4TextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CcittG4NoisePage)->Unit(benchmark::kMillisecond);

}  // namespace
