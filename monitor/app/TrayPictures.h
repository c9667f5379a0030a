#pragma once

#include <QIcon>

namespace sg {

// The tray icon's three pictures, drawn: a printer with a green light (0, waiting for files), with
// a sheet coming out and an amber light (1, printing a file), and with a red pause mark (2,
// printing suspended). Any other number gives the first.
QIcon TrayPicture(int image);

}  // namespace sg
