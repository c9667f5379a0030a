#pragma once

#include "engine/IPageEngine.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sg::test {

// A page engine that keeps the lines and counts the non-blank bytes as drawn.
class FakePageEngine : public IPageEngine {
public:
    std::vector<std::string> lines;
    int layouts = 0;
    std::function<void(std::string_view)> onLine;

    void InitLayout(bool) override {
        ++layouts;
        lines.clear();
        drawn_ = 0;
    }
    void PrintLine(std::string_view line) override {
        if (onLine) onLine(line);
        lines.emplace_back(line);
        drawn_ += std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; });
    }
    long long DocCharCount() const override { return drawn_; }

private:
    long long drawn_ = 0;
};

}  // namespace sg::test
