// One call to the scheduler as the printer layer makes it: a connection of its own, the question,
// the answer. Against the tests' private CUPS on loopback, so that the figure is the client's and
// the scheduler's work, not a network's.
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/CupsTestServer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_CupsQueues(benchmark::State& state) {
    if (const std::string why = sg::test::CupsTestServer::UnavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    sg::test::CupsTestServer cups;
    cups.AddRawQueue("Kasa");
    sg::TCupsPrinterSystem printers;
    for (auto _ : state) benchmark::DoNotOptimize(printers.Queues());
}
BENCHMARK(BM_CupsQueues)->Unit(benchmark::kMicrosecond);

}  // namespace
