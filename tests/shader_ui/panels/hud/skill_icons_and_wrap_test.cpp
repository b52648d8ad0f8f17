#include "shader_ui/panels/hud/skill_icons_and_wrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SkillIconKey, SharedAndDefaultKeys) {
    struct Case { uint16_t id; std::string_view key; };
    const Case cases[] = {
        {14, "skill:berserker"}, {201, "skill:berserker"}, {0, "skill:greaterdamage"}, {40, "skill:greaterdamage"},
        {205, "skill:greaterdamage"}, {103, "skill:drainlife"}, {106, "skill:irondefense"}, {65535, "skill:greaterdamage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(catalog_skill_icon_key(c.id), c.key);
    }
}

struct WrapLines : test::UiFixture {
    float measure(std::string_view s) { return ui_measure_text(ui.text_atlas, 0, 11.4f, s); }
    std::vector<std::string> wrap(std::string_view s, float w) { return ui_wrap_lines(ui.text_atlas, 0, 11.4f, s, w); }
};

TEST_F(WrapLines, BlankTextGivesNoLines) {
    EXPECT_THAT(wrap("", 100.0f), IsEmpty());
    EXPECT_THAT(wrap(" \t\r\n \u3000", 100.0f), IsEmpty());
}

TEST_F(WrapLines, FittingTextComesBackTrimmedAndUnchanged) {
    EXPECT_THAT(wrap("  alpha beta \n", 1000.0f), ElementsAre("alpha beta"));
    EXPECT_THAT(wrap("alpha\nbeta  gamma", 1000.0f), ElementsAre("alpha\nbeta  gamma"));
    // Exactly the text's width still fits.
    EXPECT_THAT(wrap("alpha beta gamma", measure("alpha beta gamma")), ElementsAre("alpha beta gamma"));
}

TEST_F(WrapLines, WrappedTextJoinsWordsBySingleSpaces) {
    const float w = measure("alpha beta") + 0.5f;
    EXPECT_THAT(wrap("alpha\nbeta   gamma", w), ElementsAre("alpha beta", "gamma"));
}

// The rule as stated, re-measuring every candidate line; the wrap must agree with it exactly.
TEST_F(WrapLines, AgreesWithWholeLineMeasurement) {
    const std::string text =
        "Empowers weapons with golden-amber Lord fire, increasing Critical Damage by +45 \u2022 AVA \u00e9t\u00e9 "
        "Wo To Ty kerning pairs: AV, Ta, Yo, LT, \xff broken byte, then a long tail of ordinary words to wrap.";
    const auto reference = [&](float w) {
        std::vector<std::string> out;
        std::string line;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            const std::string cand = line.empty() ? word : line + " " + word;
            if (line.empty() || w >= measure(cand)) {
                line = cand;
            } else {
                out.push_back(line);
                line = word;
            }
        }
        if (!line.empty()) out.push_back(line);
        return out;
    };
    for (float w : {60.0f, 97.0f, 150.5f, 233.0f, 340.0f}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(wrap(text, w), reference(w));
    }
    // A candidate exactly as wide as the limit still joins the line.
    EXPECT_THAT(wrap("alpha beta gamma", measure("alpha beta")), ElementsAre("alpha beta", "gamma"));
}

TEST_F(WrapLines, OverWideWordStandsAlone) {
    const float w = measure("tiny word");
    EXPECT_THAT(wrap("extraordinarilylongword tiny word", w), ElementsAre("extraordinarilylongword", "tiny word"));
}

}  // namespace
}  // namespace zo
