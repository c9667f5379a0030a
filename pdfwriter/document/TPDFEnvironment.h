#pragma once

#include <cstdint>
#include <functional>

namespace sg {

// A local date and time as the writer uses it (creation date, file identifier).
struct TPDFDateTime {
    int Year = 2000;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int DayOfWeek = 6;  // 0 Sunday .. 6 Saturday
};

// What the writer takes from the world outside: the clock for the creation date and the file
// identifier, and the random source that completes the user value of the encryption. Tests fix
// both, so that a file comes out the same byte for byte.
struct TPDFEnvironment {
    std::function<TPDFDateTime()> Clock;
    std::function<std::uint32_t()> Random;

    // The local clock and a generator seeded once from the system's entropy.
    static TPDFEnvironment System();
};

TPDFDateTime LocalNow();

}  // namespace sg
