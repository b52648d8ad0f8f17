#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/ui_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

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
                         Case{"GUILD  WAR", "Guild War"}}) {
        EXPECT_EQ(ui_title_case(c.in), c.out) << c.in;
        std::array<char, 64> buf;
        EXPECT_EQ(ui_title_case_into(buf, c.in), c.out) << c.in;
    }
}

// The buffer form cuts a title longer than its buffer before casing it, never inside a letter.
TEST(TextFormatters, TitleCaseIntoABufferCutsAtALetter) {
    struct Case {
        const char* in;
        size_t room;
        const char* out;
    };
    for (const Case c : {Case{"GUILD WAR", 5, "Guild"}, Case{"GUILD WAR", 7, "Guild W"}, Case{"CAF\xc3\x89 NOIR", 4, "Caf"},
                         Case{"CAF\xc3\x89 NOIR", 5, "Caf\xc3\x89"}, Case{"GUILD", 0, ""}}) {
        std::array<char, 16> buf;
        EXPECT_EQ(ui_title_case_into(std::span<char>(buf.data(), c.room), c.in), c.out) << c.in << " in " << c.room;
    }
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

namespace zo {
namespace {

TEST(TextFormatters, CompactCountsKeepTheirThresholdsAndDecimals) {
    struct Case {
        std::string (*format)(uint64_t);
        uint64_t n;
        const char* text;
    };
    const Case cases[] = {
        {ui_format_count_km, 9'999, "9,999"},        {ui_format_count_km, 10'000, "10K"},
        {ui_format_count_km, 12'345, "12.3K"},       {ui_format_count_km, 999'999, "1000.0K"},
        {ui_format_count_km, 2'000'400, "2M"},       {ui_format_count_km, 2'500'000, "2.5M"},
        {ui_format_count_kmb, 999, "999"},           {ui_format_count_kmb, 1'000, "1.0K"},
        {ui_format_count_kmb, 99'999, "100.0K"},     {ui_format_count_kmb, 123'456, "123K"},
        {ui_format_count_kmb, 1'000'000, "1.00M"},   {ui_format_count_kmb, 12'345'678, "12.3M"},
        {ui_format_count_kmb, 1'234'567'890, "1.23B"}, {ui_format_amount_kmb, 9'999, "9,999"},
        {ui_format_amount_kmb, 10'000, "10.0K"},     {ui_format_amount_kmb, 1'500'000, "1.50M"},
        {ui_format_amount_kmb, UINT64_MAX, "18446744073.71B"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.format(c.n), c.text) << c.n;
}

TEST(TextFormatters, DurationsPickTheirUnits) {
    EXPECT_EQ(ui_format_duration_ms(std::nullopt), "--");
    struct Case {
        uint64_t s;
        const char* text;
    };
    for (const Case c : {Case{0, "DONE"}, Case{9, "9s"}, Case{61, "1m01s"}, Case{247, "4m07s"}, Case{3600, "1h00m"},
                         Case{3900, "1h05m"}})
        EXPECT_EQ(ui_format_duration_ms(c.s), c.text) << c.s;
    for (const Case c : {Case{0, "EXPIRED"}, Case{30, "1m"}, Case{11'520, "3h 12m"}, Case{90'061, "1d 1h"},
                         Case{190'800, "2d 5h"}})
        EXPECT_EQ(ui_format_duration_dhm(static_cast<uint32_t>(c.s), false), c.text) << c.s;
    EXPECT_EQ(ui_format_duration_dhm(5000, true), "EXPIRED");
}

TEST(TextFormatters, TimeUntilRoundsUpAndTellsPassedFromAbsent) {
    const int64_t now = 1'700'000'000'000;
    const uint64_t n = static_cast<uint64_t>(now);
    EXPECT_EQ(ui_format_time_until(0, now), std::nullopt);
    EXPECT_EQ(ui_format_time_until(n - 5, now), "");
    EXPECT_EQ(ui_format_time_until(n, now), "");
    EXPECT_EQ(ui_format_time_until(n + 1, now), "01s");
    EXPECT_EQ(ui_format_time_until(n + 184'000, now), "03m 04s");
    EXPECT_EQ(ui_format_time_until(n + 7'384'000, now), "02h 03m 04s");
    EXPECT_EQ(ui_format_time_until(n + 86'400'000, now), "1d 00h 00m 00s");
    // A clock before the epoch counts the whole end time.
    EXPECT_EQ(ui_format_time_until(2'000, -5), "02s");
}

TEST(TextFormatters, MaskAndTooltipPlacement) {
    EXPECT_EQ(ui_mask_password(""), "");
    EXPECT_EQ(ui_mask_password("p\xC3\xA9ss"), "****");  // one star per character, not per byte
    // Right of the cursor on the left half, left of it on the right half.
    EXPECT_EQ(ui_place_tooltip(100, 300, 200, 80, 1920, 1080).x, 122.0f);
    EXPECT_EQ(ui_place_tooltip(1500, 300, 200, 80, 1920, 1080).x, 1282.0f);
    // Flipped above the cursor near the bottom edge.
    EXPECT_EQ(ui_place_tooltip(100, 1050, 200, 80, 1920, 1080).y, 958.0f);
    // A screen narrower than the tooltip still gives x = 10.
    EXPECT_EQ(ui_place_tooltip(50, 50, 400, 80, 300, 600).x, 10.0f);
}

}  // namespace
}  // namespace zo
