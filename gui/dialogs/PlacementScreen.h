#pragma once

#include <QSize>

#include <string>

class QWidget;

namespace sg {

class TGIniFile;

// The screen a stored window place belongs to: its size in device pixels and its pixels per inch,
// the logical resolution times the scale (96 at 100 %, 192 where Qt draws at twice the scale), as
// a desktop that scales counts them. A place is in logical pixels: it means the same place only on
// a screen of the same size at the same scale.
struct TPlacementScreen {
    QSize Pixels;
    int PixelsPerInch = 96;
};

// The screen the window is on (the primary screen where it has none yet).
TPlacementScreen PlacementScreenOf(const QWidget& window);

// The key of a place stored for the screen: the key with the screen's size appended,
// "NormPos(1920x1080)", and its pixels per inch where they are not 96, "NormPos(1280x1024@192)".
std::string ScreenKey(const std::string& key, const TPlacementScreen& screen);

// Stores a place under the key of the screen and under the plain key (which older versions read),
// with the screen's "PixelsPerInch" in the section.
void WriteScreenPlace(TGIniFile& ini, const std::string& section, const std::string& key, const std::string& value,
                      const TPlacementScreen& screen);

// The place stored for this screen, "" when there is none. The plain key, which says nothing of the
// screen it was stored on, is never read: a window whose place was stored on another screen, at
// another scale or by an older version without the screen opens where it opens without a place.
std::string ReadScreenPlace(const TGIniFile& ini, const std::string& section, const std::string& key,
                            const TPlacementScreen& screen);

}  // namespace sg
