#pragma once

namespace sg {

// What the environment says about a screen, read before any toolkit starts: whether it names a
// display (DISPLAY or WAYLAND_DISPLAY set, not empty) and whether Qt was told to draw off screen
// (QT_QPA_PLATFORM "offscreen" or "minimal").
bool DisplayNamed();
bool OffscreenRequested();
// A display that windows would be shown on: one is named and nothing asks for off screen.
inline bool DisplayInEnvironment() { return DisplayNamed() && !OffscreenRequested(); }

}  // namespace sg
