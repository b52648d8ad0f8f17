#include "shader_ui/panels/action_dispatcher/numeric_fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace zo {
namespace {

TEST(NumericFields, ParsesSignsSpacesAndSaturates) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"42", 42},           {" +7 ", 7},          {"-15", -15},         {"", std::nullopt},
        {"+", std::nullopt},  {"-", std::nullopt},  {"12a", std::nullopt}, {"1 2", std::nullopt},
        {"0x10", std::nullopt}, {"99999999999999999999", kMax}, {"-99999999999999999999", kMin},
        {"9223372036854775807", kMax}, {"-9223372036854775808", kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui_parse_integer_text(c.text), c.value);
    }
}

TEST(NumericFields, ThirtyTwoBitFieldsRefuseWhatDoesNotFit) {
    EXPECT_EQ(ui_parse_i32_text("2147483647"), 2147483647);
    EXPECT_EQ(ui_parse_i32_text("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ui_parse_i32_text("2147483648"), std::nullopt);
    EXPECT_EQ(ui_parse_i32_text("99999999999"), std::nullopt);
}

TEST(NumericFields, FieldValueAlwaysInRange) {
    EXPECT_EQ(ui_numeric_field("abc", 5000, 1000, 10'000'000), 5000);
    EXPECT_EQ(ui_numeric_field("800", 5000, 1000, 10'000'000), 1000);
    EXPECT_EQ(ui_numeric_field("25000000", 5000, 1000, 10'000'000), 10'000'000);
    EXPECT_EQ(ui_numeric_field("x", -3, 0, 10), 0);  // the fallback is clamped too
    EXPECT_EQ(ui_numeric_field("7", 0, 10, 5), 10);  // an empty range collapses onto its low end
}

}  // namespace
}  // namespace zo
