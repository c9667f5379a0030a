/*
 * Tests link detection and URI encoding in plain text. FindTextLinks matches a prefix without
 * regard to case, only at the start or after a blank. Its results come grouped by prefix kind: the
 * http links first, then ftp, then mailto, each group in text order. LinkUri leaves ASCII alone
 * and percent-encodes the UTF-8 bytes of every other character.
 */
#include "pdfwriter/document/TextLinks.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(TextLinks, FindsAddressesAtTheStartOrAfterABlank) {
    struct Case {
        std::u16string text;
        std::vector<std::pair<std::size_t, std::size_t>> links;
    };
    const Case cases[] = {
        {u"see http://a.cz now", {{4, 11}}},
        {u"HTTP://A.CZ", {{0, 11}}},
        {u"xhttp://a.cz", {}},
        {u"text ending in ahttp://", {}},
        {u"http://", {{0, 7}}},
        // One prefix after the other: the ftp address comes before the mail address.
        {u"mailto:x@y.cz ftp://f.cz http://h.cz", {{25, 11}, {14, 10}, {0, 13}}},
        {u"http://a http://b", {{0, 8}, {9, 8}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (const TTextLink& link : FindTextLinks(c.text)) found.emplace_back(link.Start, link.Length);
        EXPECT_EQ(found, c.links) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(TextLinks, UrisAreSevenBit) {
    EXPECT_EQ(LinkUri(u"http://Example.cz/a?b=c"), "http://Example.cz/a?b=c");
    EXPECT_EQ(LinkUri(u"http://a.cz/\u0159"), "http://a.cz/%C5%99");
    EXPECT_EQ(LinkUri(u"mailto:\u20AC@a.cz"), "mailto:%E2%82%AC@a.cz");
}

}  // namespace
}  // namespace sg
