#include "shader_ui/panels/world_content/trials_hud.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(TrialsHudText, StageTimerAndBarByKind) {
    struct Case {
        const char* name;
        uint8_t kind, stage, count, gate, relic;
        bool shield;
        float fraction;
        const char* label;
        bool red;
    };
    const Case cases[] = {
        {"empty stage reads 1 / 1, full", 0, 0, 0, 0, 0, false, 1.0f, "WAVE 1 / 1", false},
        {"kind 0 waves", 0, 2, 4, 0, 0, false, 0.5f, "WAVE 2 / 4", false},
        {"gate up, gold", 1, 1, 4, 100, 0, false, 1.0f, "FORTRESS GATE 100%", false},
        {"gate down, relic 44 in red", 1, 1, 4, 0, 44, false, 0.44f, "CRYSTAL RELIC 44%", true},
        {"relic above 100 fills, prints raw", 1, 1, 4, 0, 250, false, 1.0f, "CRYSTAL RELIC 250%", false},
        {"shield whatever the stage", 2, 3, 9, 0, 0, true, 1.0f, "ARCANE SHIELD \xE2\x80\x94 SLAY ACOLYTES", false},
        {"kind 2 without shield: waves", 2, 3, 6, 0, 0, false, 0.5f, "WAVE 3 / 6", false},
        {"unknown kind 9: waves", 9, 3, 6, 50, 50, true, 0.5f, "WAVE 3 / 6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrialHudView v;
        v.trial_kind = c.kind;
        v.stage = c.stage;
        v.stage_count = c.count;
        v.gate_percent = c.gate;
        v.relic_percent = c.relic;
        v.shield_up = c.shield;
        std::array<char, 48> buf{};
        const TrialHudBar bar = trials_hud_bar(buf, v);
        EXPECT_FLOAT_EQ(bar.fraction, c.fraction);
        EXPECT_EQ(bar.label, c.label);
        EXPECT_EQ(bar.colour.r == 0.86f && bar.colour.g == 0.28f, c.red);
    }
    std::array<char, 32> stage{};
    EXPECT_EQ(trials_hud_stage(stage, TrialHudView{}), "STAGE 1 / 1");
    std::array<char, 16> t{};
    EXPECT_EQ(trials_hud_timer(t, 125), "02:05");
    EXPECT_EQ(trials_hud_timer(t, 3725), "62:05");  // minutes are not wrapped into hours
    EXPECT_EQ(trials_hud_timer(t, 65535), "1092:15");
    EXPECT_EQ(trials_hud_timer_colour(45), glm::vec4(0.945f, 0.825f, 0.565f, 1.0f));
    EXPECT_EQ(trials_hud_timer_colour(46), glm::vec4(0.955f, 0.93f, 0.89f, 1.0f));
}

struct TrialsHudDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        TrialRun& r = world->content.trial_run;
        r.active = true;
        r.objective_kind = 1;
        r.wave_state = 7;
        r.title = std::string(10'000, 'T');  // a 10 kB title is fitted, not a fault
        r.objective_text = std::string(10'000, 'o');
    }
    void draw(float w) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.map_hud_rect = {};
        ui_draw_trials_hud(ui, quads, regions, blockers, w, *world, {-1.0f, -1.0f});
    }
};

TEST_F(TrialsHudDraw, PlacementSwallowAndRetreat) {
    struct Case { float screen; WindowKind right; float x; };
    const Case cases[] = {
        {1280.0f, WindowKind::Empty, 944.0f},
        {1280.0f, WindowKind::Inventory, 610.0f},
        {800.0f, WindowKind::Inventory, 464.0f},
    };
    for (const Case& c : cases) {
        ui.right_window = c.right;
        draw(c.screen);
        EXPECT_EQ(ui.map_hud_rect.x, c.x) << c.screen;
        EXPECT_EQ(ui.map_hud_rect.y, 250.0f);
        EXPECT_EQ(ui.map_hud_rect.w, 320.0f);
        EXPECT_EQ(ui.map_hud_rect.h, 152.0f);
    }
    ASSERT_EQ(blockers.size(), 1u);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    ASSERT_EQ(regions[1].action.kind, UiActionKind::ContentAction);
    const auto& c = std::get<UiArgContent>(regions[1].action.args);
    EXPECT_EQ(c.kind, "TRIALS");
    EXPECT_EQ(c.sub_command, "LEAVE");
    EXPECT_EQ(c.a, 1);  // the trial kind
    EXPECT_EQ(c.b, 7);  // the run byte goes back unchanged
}

TEST_F(TrialsHudDraw, InactiveOrAccountScreensDrawNothing) {
    world->content.trial_run.active = false;
    draw(1920.0f);
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    world->content.trial_run.active = true;
    ui.auth.on_account_screens = true;
    draw(1920.0f);
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(ui.map_hud_rect.w, 0.0f);
}

}  // namespace
}  // namespace zo
