// The real Spoolgate program on a real X server beside a real tray (trayer docked at the bottom of
// the screen, openbox keeping the work area clear of it): its icon sits in the slot the tray gives
// it and shows there, from the start, after settings reloads, when the tray comes after the
// monitor, and a left click on it opens the menu.
#include "platform/messages/WindowMessages.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace sg {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;
using test::XSession;

class TrayIconOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = XSession::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
        x_ = std::make_unique<XSession>(dir_.Root() / "x");
        installation_ =
            std::make_unique<test::MonitorInstallation>(dir_.Root() / "monitor", std::vector<std::string>{"prodej"});
    }
    void TearDown() override {
        if (monitor_) installation_->StopMonitor(SG_SPOOLGATE_PROGRAM, *monitor_);
        monitor_.reset();
        x_.reset();
        if (HasFailure()) dir_.Keep();
    }

    void StartMonitor() {
        auto environment = installation_->Environment();
        for (const auto& variable : x_->Environment()) environment.push_back(variable);
        monitor_ = std::make_unique<ChildProcess>(SG_SPOOLGATE_PROGRAM, std::vector{installation_->SettingsSwitch()},
                                                  environment, dir_ / "spoolgate");
    }
    std::string Rooms() const { return (installation_->Root() / "run/spoolgate").string(); }
    bool PostToMonitor(std::uint32_t message) const {
        return PostMessage(FindWindow("TfrmSpoolgateMainForm", "SPOOLGATE", Rooms()), message, 0, 0, Rooms());
    }

    // The monitor's icon: its small window that shows inside another window (the tray's slot).
    std::optional<XSession::TWindow> Icon() const {
        const unsigned long root = x_->Root();
        for (unsigned long id : x_->WindowsOf(monitor_->Pid())) {
            const auto window = x_->Window(id);
            if (window && window->Viewable && window->Parent != root && window->Width <= 64 && window->Height <= 64)
                return window;
        }
        return std::nullopt;
    }
    // Pixels of the printer's body (the icon's largest colour) that show on the screen within the
    // slot the icon sits in.
    int IconPixelsInSlot(const XSession::TWindow& icon, const std::string& picture) const {
        const auto slot = x_->Window(icon.Parent);
        if (!slot || !x_->Screenshot(dir_ / picture)) return -1;
        const QImage screen(QString::fromStdString(dir_ / picture));
        const QColor body(120, 130, 150);
        int count = 0;
        for (int y = slot->ScreenY; y < slot->ScreenY + slot->Height; ++y) {
            for (int x = slot->ScreenX; x < slot->ScreenX + slot->Width; ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (std::abs(c.red() - body.red()) < 24 && std::abs(c.green() - body.green()) < 24 &&
                    std::abs(c.blue() - body.blue()) < 24)
                    ++count;
            }
        }
        return count;
    }
    // The icon at the top left of its slot, and its picture there on the screen.
    void ExpectIconInItsSlot(const std::string& when) {
        std::optional<XSession::TWindow> icon;
        ASSERT_TRUE(WaitUntil([&] { return (icon = Icon()).has_value(); }, 30s, 100ms)) << when << ": no icon\n"
                                                                                        << monitor_->Stderr();
        // Whatever moves it would do so once the window system has told it of the docking.
        std::this_thread::sleep_for(1s);
        icon = Icon();
        ASSERT_TRUE(icon) << when;
        EXPECT_EQ(icon->X, 0) << when;
        EXPECT_EQ(icon->Y, 0) << when;
        EXPECT_GE(IconPixelsInSlot(*icon, "screen.png"), 20)
            << when << ": icon at " << icon->X << "," << icon->Y << " in its slot";
    }

    test::ScratchFolder dir_{"tray-icon"};
    std::unique_ptr<XSession> x_;
    std::unique_ptr<test::MonitorInstallation> installation_;
    std::unique_ptr<ChildProcess> monitor_;
};

TEST_F(TrayIconOnX, StaysInItsSlotThroughSettingsReloadsAndOpensTheMenuOnALeftClick) {
    x_->StartTray();
    StartMonitor();
    ExpectIconInItsSlot("at the start");
    for (int reload = 1; reload <= 3; ++reload) {
        ASSERT_TRUE(PostToMonitor(WM_RELOADSETTINGS));
        ExpectIconInItsSlot("after reload " + std::to_string(reload));
    }

    // A left click in the slot opens the menu: a larger window of the monitor on the root.
    const auto icon = Icon();
    ASSERT_TRUE(icon);
    const auto slot = x_->Window(icon->Parent);
    ASSERT_TRUE(slot);
    x_->Tool("/usr/bin/xdotool", {"mousemove", std::to_string(slot->ScreenX + slot->Width / 2),
                                  std::to_string(slot->ScreenY + slot->Height / 2), "click", "1"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (unsigned long id : x_->WindowsOf(monitor_->Pid())) {
                const auto window = x_->Window(id);
                if (window && window->Viewable && window->Width > 64) return true;
            }
            return false;
        },
        10s, 100ms))
        << "no menu after a click on the icon";
    x_->Tool("/usr/bin/xdotool", {"key", "Escape"});
}

TEST_F(TrayIconOnX, ShowsWhenTheTrayComesAfterTheMonitor) {
    StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("TfrmSpoolgateMainForm", "SPOOLGATE", Rooms()) != 0; }, 30s))
        << monitor_->Stderr();
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(Icon());
    x_->StartTray();
    ExpectIconInItsSlot("once the tray came");
}

}  // namespace
}  // namespace sg
