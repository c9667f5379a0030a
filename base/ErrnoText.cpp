#include "base/ErrnoText.h"

#include <cstring>

namespace sg {

const char* ErrnoText(int error) {
    const char* text = strerrordesc_np(error);
    return text ? text : "unknown error";
}

}  // namespace sg
