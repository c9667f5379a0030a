// The foundation uses only itself.
#include "base/Ansi.h"
#include <QString>
