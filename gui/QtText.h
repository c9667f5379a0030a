#pragma once

#include <QString>

#include <string>

namespace sg {

// Windows-1250 text of the system at the edge to Qt. A character that Windows-1250 cannot hold
// becomes "?".
QString ToQString(const std::string& ansi);
std::string FromQString(const QString& text);

}  // namespace sg
