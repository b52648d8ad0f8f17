#include "platform/message_box.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>

namespace zo {
namespace {

TEST(WrapBoxText, BreaksLongLinesAtSpacesAndKeepsTheTextsOwnBreaks) {
    struct Case {
        const char* name;
        std::string text;
        size_t columns;
        std::string wrapped;
    };
    const Case cases[] = {
        {"empty", "", 10, ""},
        {"fits", "abc def", 7, "abc def"},
        {"at the last space", "aaa bbb ccc", 9, "aaa bbb\nccc"},
        {"a space right after the width", "abcd efgh", 4, "abcd\nefgh"},
        {"runs of spaces go with the break", "ab    cd", 3, "ab\ncd"},
        {"a word longer than the width", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"own breaks and empty lines", "[HEAD]\n\nx yy zz", 6, "[HEAD]\n\nx yy\nzz"},
        {"a leading space is not a break", " abcdef", 3, " ab\ncde\nf"},
        // Code points count, and none is cut in two.
        {"utf-8", "\u2014\u2014\u2014 \u00e9\u00e9", 2, "\u2014\u2014\n\u2014\n\u00e9\u00e9"},
        {"width 0 counts as 1", "ab", 0, "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrap_box_text(c.text, c.columns), c.wrapped);
    }
}

TEST(DisplayUnavailableText, NamesTheDisplayThatDidNotAnswer) {
    EXPECT_EQ(display_unavailable_text(":7", nullptr), "Cannot open the display \":7\": no X server answers there");
    EXPECT_EQ(display_unavailable_text("", "wayland-1"),
              "Cannot open the display \"wayland-1\": no Wayland compositor answers there");
    EXPECT_EQ(display_unavailable_text(nullptr, ""), "Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

}  // namespace
}  // namespace zo
