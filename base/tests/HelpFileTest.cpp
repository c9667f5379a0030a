/*
 * Checks how help is found and opened: HelpUrl builds a file URL from the folder and a numeric
 * context, the shipped page must hold an anchor for each context in use, and StartHelp throws
 * IoError when the page is absent.
 */
#include "base/process/HelpFile.h"

#include "base/SpoolgateError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sg {
namespace {

TEST(HelpFile, TheUrlEncodesThePathAndNamesTheContext) {
    EXPECT_EQ(HelpUrl("/opt/spoolgate/", 1000), "file:///opt/spoolgate/spoolgate.html#kontext-1000");
    // The path is percent-encoded as UTF-8, blanks and '#' included, so it cannot run into the
    // fragment.
    EXPECT_EQ(HelpUrl("/srv/Účty a sklad#1", 5), "file:///srv/%C3%9A%C4%8Dty%20a%20sklad%231/spoolgate.html#kontext-5");
}

// Every context the programs open has its part on the page that ships beside them.
TEST(HelpFile, ThePageHasAPartForEveryContextTheProgramsOpen) {
    std::ifstream in(SG_SOURCE_DIR "/resources/help/spoolgate.html");
    ASSERT_TRUE(in) << "the help page is missing";
    std::stringstream page;
    page << in.rdbuf();
    for (const int context : {kMainHelpContext, 2, 5, 8, 10, 11}) {
        EXPECT_NE(page.str().find("id=\"kontext-" + std::to_string(context) + "\""), std::string::npos) << context;
    }
}

TEST(HelpFile, AMissingPageOpensNothing) { EXPECT_THROW(StartHelp("/nonexistent/folder/", kMainHelpContext), IoError); }

}  // namespace
}  // namespace sg
