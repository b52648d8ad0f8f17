#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/ui_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zo {
namespace {

TEST(TextFormatters, ThousandsGroupTheMagnitude) {
    struct Case {
        int64_t value;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                         Case{-12345, "12,345"}, Case{std::numeric_limits<int32_t>::min(), "2,147,483,648"}})
        EXPECT_EQ(ui_format_thousands_signed(static_cast<int32_t>(c.value)), c.text);
    EXPECT_EQ(ui_format_thousands(18446744073709551615ull), "18,446,744,073,709,551,615");
}

TEST(TextFormatters, TitleCaseKeepsAcronymsAndSmallWords) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"  SWORD OF THE ZO HP BOOST  ", "Sword of the ZO HP Boost"}, Case{"THE ARENA", "The Arena"},
                         Case{"Jewel Bank", "Jewel Bank"}, Case{"A TALE OF TWO", "A Tale of Two"}, Case{"   ", ""},
                         Case{"GUILD  WAR", "Guild War"}})
        EXPECT_EQ(ui_title_case(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zo

namespace zo {
namespace {

TEST(TextFormatters, HundredthsAndValuePlaceholder) {
    struct Case {
        uint64_t v;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{1200, "12"}, Case{5, "0.05"}, Case{99, "0.99"}, Case{150, "1.5"},
                         Case{105, "1.0"}, Case{500, "5.0"}, Case{123456, "1234.5"}})
        EXPECT_EQ(ui_format_hundredths(c.v), c.text) << c.v;
    EXPECT_EQ(ui_fill_val_placeholder("{val} and {val}", "7"), "7 and 7");
    EXPECT_EQ(ui_fill_val_placeholder("none {va}", "7"), "none {va}");
    EXPECT_EQ(ui_fill_val_placeholder("{val}", ""), "");
}

}  // namespace
}  // namespace zo
