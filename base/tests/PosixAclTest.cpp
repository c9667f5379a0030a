#include "base/trust/PosixAcl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sg {
namespace {

// The attribute's binary form: what is not an ACL is refused, a mask limits the named entries
// and the owning group.
TEST(PosixAcl, ParsesTheAttributeAndRefusesWhatIsNone) {
    const auto value = [](std::uint32_t version, std::vector<acl::Entry> entries) {
        std::vector<unsigned char> bytes;
        const auto put = [&](std::uint32_t v, int size) {
            for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        put(version, 4);
        for (const acl::Entry& e : entries) {
            put(e.Tag, 2);
            put(e.Perm, 2);
            put(e.Id, 4);
        }
        return bytes;
    };
    const acl::Entry user{acl::kUserObj, 6, 0}, group{acl::kGroupObj, 6, 0}, other{acl::kOther, 4, 0},
        named{acl::kUser, 6, 4322}, mask{acl::kMask, 4, 0};

    const auto parsed = TPosixAcl::Parse(value(acl::kVersion, {user, named, group, mask, other}));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->Named.size(), 1u);
    EXPECT_EQ(parsed->Named[0].Id, 4322u);
    EXPECT_EQ(parsed->Named[0].Perm, acl::kRead);  // the mask took the write away
    EXPECT_EQ(parsed->GroupObj, acl::kRead);

    const std::vector<std::vector<unsigned char>> damaged = {
        value(1, {user, group, other}),                     // another version
        value(acl::kVersion, {user, named, group, other}),  // a named entry without a mask
        value(acl::kVersion, {user, group}),                // no entry for others
        value(acl::kVersion, {user, group, mask, mask, other}),
        value(acl::kVersion, {user, group, other, {0x40, 7, 0}}),  // a tag there is not
        {2, 0, 0},                                                 // shorter than the header
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) { EXPECT_FALSE(TPosixAcl::Parse(damaged[i]).has_value()) << i; }
    std::vector<unsigned char> ragged = value(acl::kVersion, {user, group, other});
    ragged.push_back(0);
    EXPECT_FALSE(TPosixAcl::Parse(ragged).has_value());
}

}  // namespace
}  // namespace sg
