// A benchmark that borrows a helper of the engine's tests: shared helpers live in testsupport/.
#include "engine/tests/InternalPdfJob.h"
