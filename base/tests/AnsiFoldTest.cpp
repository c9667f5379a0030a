#include "base/AnsiFold.h"

#include <gtest/gtest.h>

#include "base/Ansi.h"

namespace sg {
namespace {

TEST(AnsiFold, CzechAndOtherCentralEuropeanLettersFold) {
    const std::string upper = Utf8ToAnsi("ABCZ ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ ĄĆĘŁŃŚŹŻ ĽĹŔÄÖÜŐŰŞŢ");
    const std::string lower = Utf8ToAnsi("abcz áčďéěíňóřšťúůýž ąćęłńśźż ľĺŕäöüőűşţ");
    EXPECT_EQ(AnsiFolded(upper), lower);
    EXPECT_TRUE(AnsiSameText(upper, lower));
    // Signs and letters without a pair stay as they are.
    const std::string others = Utf8ToAnsi("×÷ßµ§@[`{");
    EXPECT_EQ(AnsiFolded(others), others);
    EXPECT_FALSE(AnsiSameText(Utf8ToAnsi("×"), Utf8ToAnsi("÷")));
}

}  // namespace
}  // namespace sg
