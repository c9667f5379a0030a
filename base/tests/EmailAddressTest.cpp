#include "base/text/EmailAddress.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(EmailAddress, ValidateEmailCases) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"a@b.cz;c@d.cz", true},
        {"a@b.cz, c@d.cz", false},  // the item after the comma starts with a blank
        {"a@bcz", false},
        {"a@b.cz.", false},
        {"a@b.c", true},
        {"a@b..cz", true},
        {"", true},
        {" ; ", true},
        {"jan.novak+faktury@mail-server.firma.cz", true},
        {"@b.cz", false},
        {"a@.cz", false},
        {"a b@c.cz", false},
        {"a@b@c.cz", false},
        {"a@b.cz\n", false},  // a line break never passes, not even at the end
        {"a@b.cz\r\nRCPT TO:<x@y.cz>", false},
        {"good@x.cz,,bad", false},  // every item is checked, also after an empty one
        {"Jan <a@b.cz>", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidateEmail(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace sg
