#include "shader_ui/panels/inventory/tooltip_line_rules.h"

#include <gtest/gtest.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

std::vector<TooltipLine> tooltip_lines(std::initializer_list<const char*> texts) {
    std::vector<TooltipLine> out;
    for (const char* t : texts) out.push_back(TooltipLine{t, glm::vec4(1.0f), 0, 9.0f});
    return out;
}

TEST(ClassTierNames, ParsesEveryWrittenForm) {
    struct Case {
        const char* text;
        std::optional<ClassTier> expected;
    };
    const Case cases[] = {
        {"Dark Knight", ClassTier{1, 0}},
        {"DARK-KNIGHT", ClassTier{1, 0}},
        {"dark_knight", ClassTier{1, 0}},
        {"darkknight", ClassTier{1, 0}},
        {"Dark Knight2", std::nullopt},  // digits stay in the normalised text
        {"", std::nullopt},
        {"duel master", ClassTier{3, 2}},
        {"Noble Elf", ClassTier{2, 3}},
        {"Fairy Elf", ClassTier{2, 0}},
        {"Soul Wizard", ClassTier{0, 3}},
        {"Lord Emperor", ClassTier{4, 2}},
        {"Dimension Summoner", ClassTier{5, 3}},
        {"Fist Blazer", ClassTier{6, 3}},
        {"Dark\xC2\xA0Lord", ClassTier{4, 0}},        // a non-ASCII blank is dropped like any other
        {"D\xC3\xA4rk Lord", std::nullopt},           // a non-ASCII letter is dropped, leaving "drklord"
        {"summonersummonersummoner", std::nullopt},  // longer than any name
        {"Magic Gladiator Magic", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_class_tier_name(c.text), c.expected);
    }
}

TEST(TooltipSections, HeaderStatsOptionsAndFooter) {
    struct Case {
        const char* name;
        std::vector<TooltipLine> lines;
        TooltipSections expected;
    };
    const Case cases[] = {
        {"two lines", tooltip_lines({"Sword", "+9"}), {false, 2, 2, false, 2}},
        {"category line 2",
         tooltip_lines({"Sword", "x", "Excellent Grade Equipment", "Defense: +64", "+Luck", "Classes: Dark Knight"}),
         {true, 4, 3, true, 5}},
        {"word inside a longer word", tooltip_lines({"A", "B", "Petrified Boxes", "Damage: 3"}), {false, 4, 3, false, 4}},
        {"no category", tooltip_lines({"A", "B", "Damage: 3", "Luck (success rate +25%)", "Buy Price: 5"}),
         {true, 3, 2, true, 4}},
        {"option first", tooltip_lines({"A", "B", "Increase Damage", "Sell Value: 9"}), {false, 2, 2, true, 3}},
        {"option by suffix", tooltip_lines({"A", "B", "Damage: 3", "Cyclone Skill"}), {true, 3, 2, false, 4}},
        {"case matters", tooltip_lines({"A", "B", "luck x", "classes: x"}), {false, 4, 2, false, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TooltipSections s = tooltip_line_sections(c.lines);
        EXPECT_EQ(s.body_start, c.expected.body_start);
        EXPECT_EQ(s.has_stats, c.expected.has_stats);
        EXPECT_EQ(s.has_footer, c.expected.has_footer);
        EXPECT_EQ(s.footer_start, c.expected.footer_start);
        if (c.expected.option_start < c.expected.footer_start) {
            EXPECT_EQ(s.option_start, c.expected.option_start);
        }
    }
}

TEST(TooltipSections, SplitsLabelsAndKnowsKeyStats) {
    struct Case {
        const char* text;
        const char* label;  // null: no split
        const char* value;
        bool key_stat;
    };
    const Case cases[] = {
        {"Defense: +64", "Defense", "+64", true},
        {"  Attack Power :  12~18 ", "Attack Power", "12~18", true},
        {"Ice Resistance: 5", "Ice Resistance", "5", true},
        {"Durability: 20/20", "Durability", "20/20", false},
        {"Buy Price: 100 Zen", nullptr, nullptr, false},
        {"Harmony: Max HP +18", nullptr, nullptr, false},
        {"Classes: Dark Knight", nullptr, nullptr, false},
        {"Alt + Click: compare", nullptr, nullptr, false},
        {"a|b: c", nullptr, nullptr, false},
        {"Defense:+64", nullptr, nullptr, false},
        {"Defense: ", nullptr, nullptr, false},
        {"An exceedingly long label text: 1", nullptr, nullptr, false},  // label over 28 bytes
        {"Skill Damage: 5", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto split = tooltip_split_label_value(c.text);
        if (!c.label) {
            EXPECT_FALSE(split);
            continue;
        }
        ASSERT_TRUE(split);
        EXPECT_EQ(split->first, c.label);
        EXPECT_EQ(split->second, c.value);
        EXPECT_EQ(tooltip_is_key_stat(split->first), c.key_stat);
    }
    EXPECT_TRUE(tooltip_is_key_stat("Earthshake Damage"));
    EXPECT_FALSE(tooltip_is_key_stat("defense"));
}

using TooltipWrap = test::UiFixture;

TEST_F(TooltipWrap, WrapsOnlyLinesWiderThanTheMaximum) {
    const std::string text = "Increase Defense Success Rate against every monster";
    const float width = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 9.0f, text);
    std::vector<TooltipLine> lines = {TooltipLine{text, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f), 1, 9.0f},
                                      TooltipLine{"Short", glm::vec4(1.0f), 0, 9.0f}};
    const auto exact = tooltip_wrap_lines(lines, ui.text_atlas, width);
    ASSERT_EQ(exact.size(), 2u);  // exactly as wide as the maximum: kept whole
    EXPECT_EQ(exact[0].text, text);

    const auto wrapped = tooltip_wrap_lines(lines, ui.text_atlas, width * 0.6f);
    ASSERT_GE(wrapped.size(), 3u);
    EXPECT_EQ(wrapped.back().text, "Short");
    std::string joined;
    for (size_t i = 0; i + 1 < wrapped.size(); ++i) {
        EXPECT_EQ(wrapped[i].semibold, 1);
        EXPECT_EQ(wrapped[i].color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
        EXPECT_EQ(wrapped[i].size, 9.0f);
        EXPECT_LE(ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 9.0f, wrapped[i].text), width * 0.6f);
        joined += (i ? " " : "") + wrapped[i].text;
    }
    EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace zo
