#pragma once

namespace sg {

// The short English description of a system error number ("No space left on device"), the
// same in every locale; "unknown error" for a number the C library does not know.
const char* ErrnoText(int error);

}  // namespace sg
