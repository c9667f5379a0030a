#pragma once

#include "base/text/Ansi.h"
#include "engine/IPageEngine.h"
#include "engine/output/TDeviceOutput.h"
#include "pdfwriter/document/TPDFPage.h"
#include "platform/metafile/TCanvas.h"
#include "testsupport/ScriptedEngineHost.h"

#include <string>
#include <string_view>

namespace sg::test {

// What the tests that drive the device output stand in for the metafile converter and the page
// engine with, and how they read the errors its host was shown.

// The errors and warnings the host was shown, with the exceptions behind them, as UTF-8 lines.
inline std::string HostErrors(const ScriptedEngineHost& host) {
    std::string texts;
    for (const auto& event : host.Events()) {
        if (event.Call == ScriptedEngineHost::CallKind::Error || event.Call == ScriptedEngineHost::CallKind::Warning) {
            texts += AnsiToUtf8(event.Text) + " " + AnsiToUtf8(event.ErrorText) + "\n";
        }
    }
    return texts;
}

// Stands in for the metafile converter: a page with drawing gets one filled square, enough for a
// page to count as drawn on.
inline TMetafileConverter SquareConverter() {
    return [](const std::vector<std::uint8_t>& metafile, TPDFPage& page) {
        if (metafile.empty()) return;
        page.Rectangle(100, 100, 200, 200);
        page.Fill();
    };
}

// A page engine that writes each non-blank line on the output's canvas and starts a new page at
// every form feed.
class CanvasPageEngine : public IPageEngine {
public:
    explicit CanvasPageEngine(TDeviceOutput& output) : output_(output) {}

    void InitLayout(bool) override {
        drawn_ = 0;
        y_ = 0;
    }
    void PrintLine(std::string_view line) override {
        size_t start = 0;
        while (start <= line.size()) {
            const size_t feed = line.find('\f', start);
            const std::string_view text = line.substr(start, feed == std::string_view::npos ? feed : feed - start);
            if (text.find_first_not_of(' ') != std::string_view::npos) {
                TLogFont font;
                font.FaceName = "Courier New";
                font.Height = output_.Canvas()->PixelsPerInchY() / 6;
                font.CharSet = 238;
                output_.Canvas()->SetFont(font);
                output_.Canvas()->TextOut(10, y_, text);
                drawn_ += static_cast<long long>(text.size());
            }
            y_ += output_.Canvas() != nullptr ? output_.Canvas()->PixelsPerInchY() / 6 : 20;
            if (feed == std::string_view::npos) break;
            output_.NewPage();
            y_ = 0;
            start = feed + 1;
        }
    }
    long long DocCharCount() const override { return drawn_; }

private:
    TDeviceOutput& output_;
    long long drawn_ = 0;
    int y_ = 0;
};

}  // namespace sg::test
