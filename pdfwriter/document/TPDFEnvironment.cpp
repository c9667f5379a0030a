/*
 * Reads the system clock into the writer's date type and builds the default environment: LocalNow
 * breaks the current time down in local time, and System pairs it with one Mersenne Twister seeded
 * once from std::random_device.
 */
#include "pdfwriter/document/TPDFEnvironment.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <random>

namespace sg {

TPDFDateTime LocalNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    TPDFDateTime result;
    // tm_year counts years from 1900 and tm_mon months from 0, so both are shifted to calendar
    // numbers.
    result.Year = local.tm_year + 1900;
    result.Month = local.tm_mon + 1;
    result.Day = local.tm_mday;
    result.Hour = local.tm_hour;
    result.Minute = local.tm_min;
    result.Second = local.tm_sec;
    // The milliseconds come from the epoch count, e.g. 1234 ms past a second boundary gives 234.
    result.Millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    result.DayOfWeek = local.tm_wday;
    return result;
}

TPDFEnvironment TPDFEnvironment::System() {
    // The generator is held through a shared_ptr, so every copy of the returned Random function
    // draws from one sequence.
    auto generator = std::make_shared<std::mt19937>(std::random_device{}());
    return TPDFEnvironment{&LocalNow, [generator] { return static_cast<std::uint32_t>((*generator)()); }};
}

}  // namespace sg
