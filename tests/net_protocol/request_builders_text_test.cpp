#include <gtest/gtest.h>

#include "net_protocol/text_rules.h"

namespace zo {
namespace {

TEST(RequestBuildersText, TrimsUnicodeWhiteSpaceAtTheEndsOnly) {
    struct Case {
        const char* name;
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"ascii blanks", " \t\r\n\v\fbob \n", "bob"},
        {"inner kept", "  a  b  ", "a  b"},
        {"ideographic space", "\xE3\x80\x80" "bob" "\xE3\x80\x80", "bob"},
        {"no-break space", "\xC2\xA0" "bob" "\xC2\xA0", "bob"},
        {"next line", "\xC2\x85" "bob" "\xC2\x85", "bob"},
        {"ogham, en quad, hair, line and paragraph separators",
         "\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A" "bob" "\xE2\x80\xA8\xE2\x80\xA9", "bob"},
        {"narrow no-break and medium math spaces", "\xE2\x80\xAF" "bob" "\xE2\x81\x9F", "bob"},
        {"zero width space is not white space", "\xE2\x80\x8B" "bob", "\xE2\x80\x8B" "bob"},
        {"only white space", " \xE3\x80\x80\xC2\xA0 ", ""},
        {"empty", "", ""},
        {"ends inside a multi-byte letter", "\xC3\xA4", "\xC3\xA4"},
        {"stray continuation byte kept", "\xA0" "bob", "\xA0" "bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(net_trim_white_space(c.in), c.out);
    }
}

TEST(RequestBuildersText, CountsCodePoints) {
    EXPECT_EQ(net_code_point_count(""), 0u);
    EXPECT_EQ(net_code_point_count("abc"), 3u);
    EXPECT_EQ(net_code_point_count("\xC3\xA4rgo"), 4u);
    EXPECT_EQ(net_code_point_count("\xF0\x9F\x90\x89x"), 2u);
}

}  // namespace
}  // namespace zo
