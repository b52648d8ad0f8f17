#include "shader_ui/panels/hud/action_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "shader_ui/panels/hud/hud_test_support.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ActionBarGeometry, FullHdAndEdges) {
    const HudBarGeometry g = hud_bar_geometry(1920.0f, 1080.0f, 0);
    EXPECT_EQ(g.bar_x, 426.0f);
    EXPECT_EQ(g.bar_y, 905.0f);
    EXPECT_EQ(g.row_y, 1027.0f);
    EXPECT_EQ(g.vessel_y, 1006.0f);
    EXPECT_EQ(g.hp_x, 834.0f);
    EXPECT_EQ(g.mp_x, 1086.0f);
    EXPECT_EQ(hud_bar_geometry(1920.0f, 1080.0f, 2).bar_y, 901.0f);
    EXPECT_EQ(hud_bar_geometry(1920.0f, 100.0f, 0).bar_y, 32.0f);
    EXPECT_LT(hud_bar_geometry(800.0f, 600.0f, 0).bar_x, 0.0f);
}

TEST(ActionBarTexts, LevelBannerAndExperienceLines) {
    HudBarValues v;
    v.hero_level = 57;
    v.record_level = 12;
    v.stat_points = 0;
    EXPECT_EQ(hud_level_banner_texts(v, "A").title, "LEVEL 57");
    EXPECT_EQ(hud_level_banner_texts(v, "A").subtitle, "LEVEL UP  \u2022  ASCENSION SURGE");
    v.stat_points = 5;
    EXPECT_EQ(hud_level_banner_texts(v, "A").subtitle, "LEVEL UP  \u2022  +5 STAT POINTS [C]");
    v.hero_level = 400;
    v.class_stage = 2;
    v.master_level = 3;
    v.master_points = -4;
    EXPECT_EQ(hud_level_banner_texts(v, "A").title, "MASTER LEVEL 3");
    EXPECT_EQ(hud_level_banner_texts(v, "A").subtitle, "MASTER AWAKENING  \u2022  0 MASTER POINTS [A]");

    EXPECT_EQ(hud_experience_lines(v, "A").at(0), "LV. 400 (MAX)   \u2022   READY FOR RESET");
    v.class_stage = 1;
    EXPECT_EQ(hud_experience_lines(v, "A").size(), 1u);
    EXPECT_NE(hud_experience_lines(v, "A")[0].find("COMPLETE 3RD CLASS QUEST"), std::string::npos);

    v.hero_level = 10;  // the record's 12 is shown
    v.exp_ratio = 0.456f;
    v.exp = 1234567;
    v.exp_floor = 1000;
    v.exp_next = 1000;  // not above the floor: the percentage form
    EXPECT_EQ(hud_experience_lines(v, "A")[0], "LV. 12   \u2022   EXPERIENCE: 45.60%  (SEGMENT 5/10)");
    v.exp_next = 2000000;
    EXPECT_EQ(hud_experience_lines(v, "A")[0],
              "LV. 12   \u2022   EXP: 1,234,567 / 2,000,000  (45.60%  \u2022  SEGMENT 5/10)");
}

TEST(ActionBarTexts, BannerAlphaFadesInAndOut) {
    EXPECT_EQ(hud_level_banner_alpha(0.0f), 0.0f);
    EXPECT_EQ(hud_level_banner_alpha(kNaN), 0.0f);
    EXPECT_FLOAT_EQ(hud_level_banner_alpha(1.8f), 1.0f);
    EXPECT_GT(hud_level_banner_alpha(3.5f), 0.0f);
    EXPECT_LT(hud_level_banner_alpha(3.5f), 1.0f);
}

struct ActionBarDraw : test::UiFixture {
    std::vector<UiRect> blockers;
    std::unique_ptr<WorldState> world = test::hud_world();
    HudBarValues values;
    void SetUp() override {
        test::UiFixture::SetUp();
        ui.top_layer_quads.clear();
        ui.item_preview_requests.clear();
        ui.skill_picker_open = false;
        ui.zone_banner_timer = 0.0f;
        values.hp = 50.0f;
        values.hp_max = 100.0f;
    }
    void TearDown() override {
        ui.skill_picker_open = false;
        ui.top_layer_quads.clear();
        ui.zone_banner_timer = 0.0f;
    }
    void draw(float w, float h, glm::vec2 cursor) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        hud_action_bar_draw(ui, quads, regions, blockers, w, h, values, *world, cursor);
    }
    std::vector<float> region_centres(UiActionKind kind) const {
        std::vector<float> xs;
        for (const auto& r : regions)
            if (r.action.kind == kind) xs.push_back(r.x + r.w / 2.0f);
        return xs;
    }
};

TEST_F(ActionBarDraw, VesselAndSlotPlacesAtFullHd) {
    draw(1920.0f, 1080.0f, {-100.0f, -100.0f});
    const auto vessel = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.geom_params.w == 14.0f; });
    ASSERT_NE(vessel, quads.end());
    EXPECT_EQ(vessel->rect, glm::vec4(784.0f, 956.0f, 100.0f, 100.0f));
    EXPECT_EQ(vessel->shader_params.x, 0.5f);
    EXPECT_EQ(vessel->shader_params.w, 0.0f);
    const auto slots = region_centres(UiActionKind::SkillPickerSlot);
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots.front(), 563.0f);
    EXPECT_EQ(slots.back(), 744.0f);
    const auto potions = region_centres(UiActionKind::QuickBeltBind);
    ASSERT_EQ(potions.size(), 5u);
    EXPECT_EQ(potions.front(), 1175.0f);
    EXPECT_EQ(region_centres(UiActionKind::SkillPickerExtra).size(), 1u);
    EXPECT_TRUE(ui.top_layer_quads.empty());
}

TEST_F(ActionBarDraw, NarrowScreenStripSpansAtLeast64) {
    for (float w : {40.0f, 800.0f}) {
        draw(w, 600.0f, {-100.0f, -100.0f});
        const auto strip = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.geom_params.w == 7.0f; });
        ASSERT_NE(strip, quads.end());
        EXPECT_EQ(strip->rect.z, std::max(w, 64.0f));
    }
}

TEST_F(ActionBarDraw, HoverCardsTooltipAndExperienceBox) {
    // The strip itself opens the experience box (one procedural card with a 40 px header).
    draw(1920.0f, 1080.0f, {300.0f, 1078.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 40.0f), 1u);
    // The band above the strip excludes the console: pointing at a slot never opens it.
    draw(1920.0f, 1080.0f, {563.0f, 1070.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 40.0f), 0u);
    draw(1920.0f, 1080.0f, {100.0f, 1070.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 40.0f), 1u);

    // An empty slot offers its hover card; the RMB slot its basic-attack tooltip.
    draw(1920.0f, 1080.0f, {563.0f, 1027.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 44.0f), 1u);
    draw(1920.0f, 1080.0f, {960.0f, 998.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 64.0f), 1u);

    // An open picker hides both, but not the experience box.
    ui.skill_picker_open = true;
    draw(1920.0f, 1080.0f, {563.0f, 1027.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 44.0f), 0u);
    draw(1920.0f, 1080.0f, {960.0f, 998.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 64.0f), 0u);
    draw(1920.0f, 1080.0f, {300.0f, 1078.0f});
    EXPECT_EQ(test::count_widget(ui.top_layer_quads, kHudWidgetCard, 40.0f), 1u);
    EXPECT_GT(ui.skill_picker_rect.w, 0.0f);
}

TEST_F(ActionBarDraw, LevelUpBannerWaitsForTheZoneBanner) {
    values.level_up_timer = 1.8f;
    // The centre banner's soft-edged plate carries its two feather values.
    const auto banner_plates = [&] {
        return std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.geom_params.w == 0.0f && q.shader_params.y == 2.0f && q.shader_params.w == 1.85f;
        });
    };
    draw(1920.0f, 1080.0f, {-100.0f, -100.0f});
    EXPECT_EQ(banner_plates(), 1);
    ui.zone_banner_timer = 0.5f;
    draw(1920.0f, 1080.0f, {-100.0f, -100.0f});
    EXPECT_EQ(banner_plates(), 0);
}

// The banner follows the world's 3.6 s level-up clock; an experience gain (or a hit) lights only
// the strip's short flash, whose 0.95 s clock the world keeps apart.
TEST_F(ActionBarDraw, LevelUpBannerLastsTheLevelUpClockAndAGainOnlyFlashesTheStrip) {
    const auto banner_plates = [&] {
        return std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.geom_params.w == 0.0f && q.shader_params.y == 2.0f && q.shader_params.w == 1.85f;
        });
    };
    const auto strip = [&]() -> glm::vec4 {
        for (const UiQuad& q : quads)
            if (q.geom_params.w == 7.0f) return q.shader_params;
        return glm::vec4(-1.0f);
    };
    struct Case {
        const char* name;
        float flash, level_up, master_flash, master_level_up;
        int banners;
        float gain, surge;
    };
    const Case cases[] = {
        {"an experience gain", 0.95f, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f},
        {"a hit", 0.28f, 0.0f, 0.0f, 0.0f, 0, 0.28f / 0.95f, 0.0f},
        {"2.6 s after a level-up, its flash long over", 0.0f, 1.0f, 0.0f, 0.0f, 1, 0.0f, 1.0f / 3.6f},
        {"0.1 s after a level-up", 0.85f, 3.5f, 0.0f, 0.0f, 1, 0.85f / 0.95f, 3.5f / 3.6f},
        {"a master level-up holds the normal surge", 0.0f, 3.0f, 0.95f, 3.0f, 1, 0.0f, 0.0f},
        {"the level-up clock run out", 0.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->hero.level_up_time = c.flash;
        world->hero.level_up_timer = c.level_up;
        world->hero.master_level_up_time = c.master_flash;
        world->hero.master_glow = c.master_level_up;
        values = hud_bar_values(ui, *world);
        draw(1920.0f, 1080.0f, {-100.0f, -100.0f});
        EXPECT_EQ(banner_plates(), c.banners);
        EXPECT_FLOAT_EQ(strip().y, c.gain);
        EXPECT_FLOAT_EQ(strip().z, c.surge);
        EXPECT_FLOAT_EQ(values.master_exp_gain_flash, c.master_flash);
    }
}

TEST_F(ActionBarDraw, BadNumbersDrawFinite) {
    values.hp = kNaN;
    values.hp_max = kInf;
    values.mp = kInf;
    values.mp_max = kNaN;
    values.sd = -kInf;
    values.ag = kInf;
    values.ag_max = kInf;
    values.hp_ghost_ratio = kNaN;
    values.vessel_slosh = {kNaN, kInf};
    values.exp_ratio = kNaN;
    values.exp_gain_flash = kInf;
    values.level_up_timer = kNaN;
    values.master_level_up_timer = kInf;
    values.hero_level = std::numeric_limits<int32_t>::max();
    values.master_exp = std::numeric_limits<int64_t>::min();
    values.class_stage = 2;
    world->hero.mp = kNaN;
    world->hero.skills.quickbar = {11, 12, 999, 0, 15};
    world->hero.skills.cooldowns[11] = kInf;
    world->hero.skills.cooldowns[12] = kNaN;
    for (glm::vec2 cursor : {glm::vec2(kNaN, kNaN), glm::vec2(563.0f, 1023.0f), glm::vec2(834.0f, 1002.0f),
                             glm::vec2(300.0f, 1078.0f)}) {
        draw(1920.0f, 1080.0f, cursor);
        for (const UiQuad& q : quads) ASSERT_TRUE(test::finite_quad(q));
        for (const UiQuad& q : ui.top_layer_quads) ASSERT_TRUE(test::finite_quad(q));
    }
    draw(kNaN, kInf, {0.0f, 0.0f});
    for (const UiQuad& q : quads) ASSERT_TRUE(test::finite_quad(q));
}

}  // namespace
}  // namespace zo
