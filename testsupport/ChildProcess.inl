#pragma once

#include <thread>

namespace sg::test {

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout, std::chrono::milliseconds step) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(step);
    }
    return true;
}

}  // namespace sg::test
