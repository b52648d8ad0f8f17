#include "shader_ui/panels/rift_card_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using test::UiFixture;

constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();

RiftCardView card(std::string_view kind, uint8_t rarity, uint8_t rank, uint8_t max_rank) {
    RiftCardView c;
    c.kind = kind;
    c.name = "Storm Blades";
    c.tier = rarity;
    c.level = rank;
    c.max_level = max_rank;
    return c;
}

TEST(RiftCardSummary, TileLabelAndSubLine) {
    struct Case {
        RiftCardView c;
        std::string_view tag, sub;
        bool maxed;
    };
    const Case cases[] = {
        {card("ORBIT", 0, 1, 1), "EVO", "MYTHIC EVOLUTION", true},
        {card("RUNE AURA", 3, 2, 5), "EVO", "RUNE AURA  \xC2\xB7  RANK 2 / 5", false},  // special, yet ranked in the popup
        {card("ELEMENTAL", 1, 5, 5), "MAX", "ELEMENTAL  \xC2\xB7  RANK 5 / 5", true},
        {card("ELEMENTAL", 1, 2, 3), "2/3", "ELEMENTAL  \xC2\xB7  RANK 2 / 3", false},
        {card("SPIRIT AURA", 0, 7, 99), "x7", "SPIRIT AURA  \xC2\xB7  STACKS x7", false},  // stacking is never maxed
        {card("SPIRIT AURA", 0, 200, 90), "x200", "SPIRIT AURA  \xC2\xB7  STACKS x200", false},
        {card("GROUND RUNE", 0, 0, 0), "MAX", "GROUND RUNE  \xC2\xB7  RANK 0 / 0", true},  // max rank 0 from a bad record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        std::array<char, 16> tag{};
        std::array<char, 160> sub{};
        EXPECT_EQ(rift_card_tag(tag, c.c), c.tag);
        EXPECT_EQ(rift_summary_sub_line(sub, c.c), c.sub);
        EXPECT_EQ(rift_card_maxed(c.c), c.maxed);
    }
}

TEST(RiftCardSummary, PerformanceRows) {
    struct Row {
        std::string_view label, value;
    };
    struct Case {
        const char* what;
        uint64_t damage, mitigated, healed;
        uint32_t kills;
        uint64_t total;
        uint32_t seconds;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"share and rate", 1'250'000, 0, 0, 0, 5'000'000, 100, {{"Damage Dealt", "1.25M  (25.0% \xC2\xB7 12.5K/s)"}}},
        {"no run total: the amount alone", 1'250'000, 0, 0, 0, 0, 100, {{"Damage Dealt", "1.25M"}}},
        {"no seconds: the amount alone", 1'250'000, 0, 0, 0, 5'000'000, 0, {{"Damage Dealt", "1.25M"}}},
        {"the rate is whole per second", 999, 0, 0, 0, 999, 2, {{"Damage Dealt", "999  (100.0% \xC2\xB7 499/s)"}}},
        {"pure defence", 0, 4'000, 0, 0, 10, 10, {{"Damage Mitigated", "4.0K Saved"}}},
        {"every row, in order", 10, 20, 30, 3, 100, 1,
         {{"Damage Dealt", "10  (10.0% \xC2\xB7 10/s)"}, {"Damage Mitigated", "20 Saved"}, {"Healing Restored", "30 HP/SD"},
          {"Confirmed Kills", "3"}}},
        {"nothing", 0, 0, 0, 0, 100, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RiftCardView v = card("ORBIT", 0, 1, 5);
        v.damage_dealt = c.damage;
        v.damage_mitigated = c.mitigated;
        v.healing_done = c.healed;
        v.kills = c.kills;
        RiftPerformance p;
        rift_summary_performance(p, v, c.total, c.seconds);
        ASSERT_EQ(p.count, c.rows.size());
        for (size_t i = 0; i < p.count; ++i) {
            EXPECT_EQ(p.rows[i].label, c.rows[i].label);
            EXPECT_EQ(p.rows[i].value, c.rows[i].value);
        }
    }
}

TEST(RiftCardSummary, ShareNearTheTopOfTheRangeDoesNotOverflow) {
    // damage x 100 does not fit in 64 bits: the share must still read as a true percentage.
    struct Case {
        uint64_t damage, total;
        std::string_view share;
    };
    const Case cases[] = {
        {kU64Max, kU64Max, "(100.0% "},
        {kU64Max / 2, kU64Max, "(50.0% "},
        {kU64Max / 4, kU64Max / 2, "(50.0% "},
    };
    for (const Case& c : cases) {
        RiftCardView v = card("ORBIT", 0, 1, 5);
        v.damage_dealt = c.damage;
        RiftPerformance p;
        rift_summary_performance(p, v, c.total, 1);
        ASSERT_EQ(p.count, 1u);
        EXPECT_NE(p.rows[0].value.find(c.share), std::string_view::npos) << p.rows[0].value;
    }
}

TEST(RiftCardSummary, HeightAndPlacement) {
    EXPECT_EQ(rift_summary_height(0, 0, 0), 84.0f);  // an empty card still has one description line
    EXPECT_EQ(rift_summary_height(1, 0, 0), 84.0f);
    EXPECT_EQ(rift_summary_height(2, 1, 4), 2 * 16.0f + 68.0f + 14.5f + 6.0f + 4 * 17.0f + 28.0f);

    struct Case {
        float ax, ay, g, sw, sh;
        float x, y;
    };
    const Case cases[] = {
        {1000, 300, 84, 1280, 720, 660, 258},  // too near the right edge: placed left of the anchor
        {100, 300, 84, 1280, 720, 118, 258},
        {926, 300, 84, 1280, 720, 944, 258},  // 926 + 18 + 326 = 1270: still fits on the right
        {927, 300, 84, 1280, 720, 587, 258},
        {100, 700, 84, 1280, 720, 118, 626},  // near the bottom: ends 10 px above the edge
        {100, 0, 84, 1280, 720, 118, 10},     // never above 10
        {100, 30, 200, 1280, 120, 118, 10},   // taller than the screen: top held at 10
        {100, 30, 84, 300, 720, 10, 10},      // narrow screen: left edge held at 10
        {100.4f, 300.3f, 85, 1280, 720, 118, 258},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " g " << c.g << " on " << c.sw << "x" << c.sh);
        const glm::vec2 o = rift_summary_origin(c.ax, c.ay, c.g, c.sw, c.sh);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
    }
}

struct RiftCardDraw : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        ui.top_layer_quads.clear();
    }
};

TEST_F(RiftCardDraw, TileFrameAndLabelFollowTheState) {
    const glm::vec4 gold{0.895f, 0.775f, 0.505f, 1.0f};
    const glm::vec4 green{0.42f, 0.95f, 0.64f, 1.0f};
    const glm::vec4 white{0.955f, 0.958f, 0.968f, 1.0f};
    struct Case {
        const char* what;
        RiftCardView c;
        bool owned, hovered;
        glm::vec4 border;
        float border_w;
        glm::vec4 label;
    };
    const Case cases[] = {
        {"owned and hovered", card("ORBIT", 3, 1, 1), true, true, {0.34f, 0.94f, 0.62f, 1}, 1.8f, green},
        {"owned, whatever its rarity", card("ORBIT", 3, 5, 5), true, false, {0.22f, 0.78f, 0.48f, 0.96f}, 1.8f, green},
        {"special", card("ORBIT", 3, 1, 5), false, false, gold, 1.4f, gold},
        {"maxed", card("ORBIT", 0, 5, 5), false, false, gold, 1.0f, gold},
        {"maxed and hovered", card("ORBIT", 0, 5, 5), false, true, gold, 1.4f, gold},
        {"hovered", card("ORBIT", 0, 1, 5), false, true, {0.855f, 0.73f, 0.525f, 1}, 1.4f, white},
        {"plain", card("ORBIT", 0, 1, 5), false, false, {0.36f, 0.32f, 0.26f, 0.85f}, 1.0f, white},
        {"stacking is never maxed", card("ORBIT", 0, 7, 99), false, false, {0.36f, 0.32f, 0.26f, 0.85f}, 1.0f, white},
    };
    const UiRect r{100, 200, 37, 37};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quads.clear();
        const glm::vec2 cursor = c.hovered ? glm::vec2(r.x + r.w, r.y + r.h) : glm::vec2(r.x + r.w + 0.5f, r.y);
        EXPECT_EQ(ui_draw_rift_card_icon(ui, quads, r, c.c, c.owned, cursor), c.hovered);
        ASSERT_GT(quads.size(), 2u);
        EXPECT_EQ(quads[0].rect, glm::vec4(r.x, r.y, r.w, r.h));
        EXPECT_EQ(quads[0].border_color, c.border);
        EXPECT_FLOAT_EQ(quads[0].geom_params.y, c.border_w);
        EXPECT_EQ(quads.back().color, c.label);  // the label's glyphs come last
        const bool strip = std::any_of(quads.begin(), quads.end(), [&](const UiQuad& q) {
            return q.rect == glm::vec4(r.x + 1, r.y + 1, r.w - 2, 2.5f);
        });
        EXPECT_EQ(strip, c.owned);
    }
}

TEST_F(RiftCardDraw, PopupPanelAccentAndSteadyFrames) {
    struct Case {
        const char* what;
        uint64_t damage, mitigated;
        glm::vec4 border;
    };
    const Case cases[] = {
        {"damage: gold accent", 500, 100, {0.863f, 0.694f, 0.361f, 1.0f}},
        {"pure defence: green accent", 0, 100, {0.22f, 0.78f, 0.48f, 0.96f}},
        {"nothing yet: gold accent", 0, 0, {0.863f, 0.694f, 0.361f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.top_layer_quads.clear();
        RiftCardView v = card("ORBIT", 0, 1, 5);
        v.damage_dealt = c.damage;
        v.damage_mitigated = c.mitigated;
        ui_draw_rift_build_summary(ui, v, 1000, 10, 1280, 720, {1000, 300});
        ASSERT_FALSE(ui.top_layer_quads.empty());
        const UiQuad& panel = ui.top_layer_quads[0];
        EXPECT_EQ(panel.border_color, c.border);
        const float g = rift_summary_height(1, 0, (c.damage != 0) + (c.mitigated != 0));
        EXPECT_EQ(panel.rect, glm::vec4(660 - 24, std::round(300 - g / 2), 374, g));
    }

    // An empty card is 84 high; a recipe adds whole lines of 14.5 and a 6 px gap.
    RiftCardView empty = card("ORBIT", 0, 1, 5);
    empty.name = {};
    ui.top_layer_quads.clear();
    ui_draw_rift_build_summary(ui, empty, 0, 0, 1280, 720, {100, 300});
    EXPECT_EQ(ui.top_layer_quads[0].rect.w, 84.0f);
    RiftCardView evolving = empty;
    evolving.op = 4;
    ui.top_layer_quads.clear();
    ui_draw_rift_build_summary(ui, evolving, 0, 0, 1280, 720, {100, 300});
    const float extra = (ui.top_layer_quads[0].rect.w - 84.0f - 6.0f) / 14.5f;
    EXPECT_GE(extra, 1.0f);
    EXPECT_EQ(extra, std::floor(extra));

    // Hovering the same card again allocates nothing.
    RiftCardView full = card("RUNE AURA", 3, 2, 5);
    full.op = 25;
    full.description = "Circles the hero with runes of flame and frost that burn and slow every foe they touch, "
                       "growing with each rank.";
    full.damage_dealt = 1'250'000;
    full.damage_mitigated = 3'000;
    full.healing_done = 12;
    full.kills = 40;
    ui.top_layer_quads.clear();
    ui_draw_rift_build_summary(ui, full, 5'000'000, 100, 1280, 720, {400, 300});
    const size_t drawn = ui.top_layer_quads.size();
    ui.top_layer_quads.clear();
    test::g_allocations = 0;
    test::g_count_allocations = true;
    ui_draw_rift_build_summary(ui, full, 5'000'000, 100, 1280, 720, {400, 300});
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_EQ(ui.top_layer_quads.size(), drawn);
}

}  // namespace
}  // namespace zo
