#include "base/process/SharedLibrary.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

using ::testing::HasSubstr;

// A library or a function that is not there is a clear error naming the library, not a crash at
// the first call.
TEST(SharedLibrary, AMissingLibraryOrFunctionIsAnError) {
    try {
        OpenSharedLibrary("libspoolgate-missing.so.1");
        FAIL() << "no error";
    } catch (const SpoolgateError& e) {
        EXPECT_THAT(AnsiToUtf8(e.what()), HasSubstr("Knihovnu [libspoolgate-missing.so.1] nelze načíst: "));
        EXPECT_THAT(e.what(), HasSubstr("libspoolgate-missing.so.1: cannot open"));
    }

    void* libc = OpenSharedLibrary("libc.so.6");
    EXPECT_NE(SharedLibrarySymbol(libc, "libc.so.6", "strlen"), nullptr);
    try {
        SharedLibrarySymbol(libc, "libc.so.6", "sg_no_such_function");
        FAIL() << "no error";
    } catch (const SpoolgateError& e) {
        EXPECT_THAT(AnsiToUtf8(e.what()), HasSubstr("Knihovnu [libc.so.6] nelze načíst: "));
        EXPECT_THAT(e.what(), HasSubstr("sg_no_such_function"));
    }
}

}  // namespace
}  // namespace sg
