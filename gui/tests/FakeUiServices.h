#pragma once

#include "testsupport/FakeUiServices.h"

namespace sg {

// The desktop services of the tests (testsupport/FakeUiServices.h), by their old name here.
using test::FakeUiServices;

}  // namespace sg
