/*
 * Keys stored window places by the screen they belong to, using its device-pixel size and scaled
 * DPI, so that a place is read back only on a matching screen. Writing stores both the screen key
 * and the plain key; reading uses only the screen key.
 */
#include "gui/dialogs/PlacementScreen.h"

#include "base/ini/TGIniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sg {

TPlacementScreen PlacementScreenOf(const QWidget& window) {
    QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const qreal scale = screen->devicePixelRatio();
    // The logical size and DPI are multiplied by the device pixel ratio. E.g. a 1280 x 720 logical
    // screen at 96 logical DPI and ratio 1.5 gives 1920 x 1080 and 144.
    return {(QSizeF(screen->size()) * scale).toSize(), qRound(screen->logicalDotsPerInch() * scale)};
}

std::string ScreenKey(const std::string& key, const TPlacementScreen& screen) {
    std::string suffix = "(" + std::to_string(screen.Pixels.width()) + "x" + std::to_string(screen.Pixels.height());
    if (screen.PixelsPerInch != 96) suffix += "@" + std::to_string(screen.PixelsPerInch);
    return key + suffix + ")";
}

void WriteScreenPlace(TGIniFile& ini, const std::string& section, const std::string& key, const std::string& value,
                      const TPlacementScreen& screen) {
    ini.WriteInteger(section, "PixelsPerInch", screen.PixelsPerInch);
    ini.WriteString(section, ScreenKey(key, screen), value);
    ini.WriteString(section, key, value);
}

std::string ReadScreenPlace(const TGIniFile& ini, const std::string& section, const std::string& key,
                            const TPlacementScreen& screen) {
    return ini.ReadString(section, ScreenKey(key, screen), "");
}

}  // namespace sg
