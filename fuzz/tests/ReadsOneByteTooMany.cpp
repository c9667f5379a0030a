// A fuzz target with a fault on purpose: it reads one byte past every input read from a file (the
// empty input it leaves alone). The replay of the sanitizer build must see it, which it does only
// when each input lies in a buffer of its exact size.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    volatile std::uint8_t past = data[size];
    (void)past;
    return 0;
}
