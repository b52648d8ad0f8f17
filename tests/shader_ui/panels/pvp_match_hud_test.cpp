#include "shader_ui/panels/pvp_match_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(PvpHudRules, DockedPanelChoice) {
    EXPECT_EQ(pvp_docked_panel(95, 0, false), PvpDockedPanel::Royale);  // the royale map alone is enough
    EXPECT_EQ(pvp_docked_panel(0, 1, true), PvpDockedPanel::Royale);
    EXPECT_EQ(pvp_docked_panel(0, 2, true), PvpDockedPanel::Instance);
    EXPECT_EQ(pvp_docked_panel(0, 0, false), PvpDockedPanel::None);
}

TEST(PvpHudRules, InstanceObjectiveByMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint16_t a, b, target;
        uint8_t guards, mobs;
        const char* text;
        float fill;
    };
    const Case cases[] = {
        {"temple target 0: first to 5, fill over 1", 4, 1, 0, 0, 0, 0, "ALLIED [1]  vs  [0] ILLUSION  (First to 5)", 1.0f},
        {"temple 0 to 0: the minimum", 4, 0, 0, 0, 0, 0, "ALLIED [0]  vs  [0] ILLUSION  (First to 5)", 0.05f},
        {"temple of 20", 4, 5, 10, 20, 0, 0, "ALLIED [5]  vs  [10] ILLUSION  (First to 20)", 0.5f},
        {"arena target 0: half", 1, 9, 3, 0, 0, 0, "Team A: 9   vs   Team B: 3   (Target 0)", 0.5f},
        {"arena capped at 1", 0, 90, 3, 30, 0, 0, "Team A: 90   vs   Team B: 3   (Target 30)", 1.0f},
        {"citadel crowded: clamped", 3, 0, 0, 0, 40, 40, "Guardsmen Alive: 40   \xC2\xB7   Citadel Mobs: 40", 0.06f},
        {"citadel cleared", 3, 0, 0, 0, 0, 0, "Guardsmen Alive: 1   \xC2\xB7   Citadel Mobs: 0", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PvpInstanceView v;
        v.mode = c.mode;
        v.first_score = c.a;
        v.second_score = c.b;
        v.target_score = c.target;
        v.guardsmen = c.guards;
        v.monsters = c.mobs;
        std::array<char, 160> buf{};
        const PvpObjective o = pvp_instance_objective(buf, v);
        EXPECT_EQ(o.text, c.text);
        EXPECT_FLOAT_EQ(o.fill, c.fill);
    }
    PvpInstanceView v;
    v.hint = "hint";
    EXPECT_EQ(pvp_status_lines(v).status, "hint");  // shown once, on the status line
    EXPECT_EQ(pvp_status_lines(v).hint, "");
    v.status = "status";
    EXPECT_EQ(pvp_status_lines(v).hint, "hint");
    EXPECT_EQ(pvp_leave_label(3), "LEAVE CITADEL");
    EXPECT_EQ(pvp_leave_label(4), "LEAVE TEMPLE");
    EXPECT_EQ(pvp_leave_label(200), "LEAVE ARENA");
}

TEST(PvpHudRules, RoyaleTextsSurviveHostileValues) {
    S6RoyaleSync r;
    std::array<char, 64> buf{};
    for (float radius : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()}) {
        r.zone_radius = radius;
        const std::string_view right = pvp_royale_phase(buf, r).right;
        EXPECT_EQ(right.find("nan"), std::string_view::npos);
        EXPECT_EQ(right.find("inf"), std::string_view::npos);
        EXPECT_EQ(right, "Collapse 0s \xC2\xB7 R=0");
    }
    r.zone_radius = 41.6f;
    r.collapse_seconds = 65535;
    PvpRoyalePhase p = pvp_royale_phase(buf, r);
    EXPECT_EQ(p.right, "Collapse 65535s \xC2\xB7 R=42");
    EXPECT_EQ(p.left, "Phase 1 \xE2\x80\x94 Outer Valley");
    EXPECT_FLOAT_EQ(p.fill, 1.0f);
    r.prep_seconds = 15;
    p = pvp_royale_phase(buf, r);
    EXPECT_EQ(p.left, "Set Skills [1-0] & Buffs");
    EXPECT_EQ(p.right, "Preparation  \xC2\xB7  15s");
    EXPECT_FLOAT_EQ(p.fill, 0.5f);

    std::array<char, 128> line{};
    EXPECT_EQ(pvp_royale_stats(line, r),
              "Lv.1  \xC2\xB7  Kills 0  \xC2\xB7  Souls 0  \xC2\xB7  ATK 26-38  \xC2\xB7  DEF 20  \xC2\xB7  CRIT 8%");
    EXPECT_EQ(pvp_royale_vitals(line, r), "Max HP 420  \xC2\xB7  Max SD 220  \xC2\xB7  Flasks Q/W/E: 0/0/0");

    // A gear list of 100: the first five slots only; a slot needs a type and a name.
    r.loot.resize(100);
    for (ItemRecord& it : r.loot) {
        it.type_id = 5;
        it.display_name = "Blade";
    }
    r.loot[1].display_name.clear();
    r.loot[2].type_id = 0;
    EXPECT_TRUE(pvp_royale_slot_filled(r, 0));
    EXPECT_FALSE(pvp_royale_slot_filled(r, 1));
    EXPECT_FALSE(pvp_royale_slot_filled(r, 2));
    EXPECT_FALSE(pvp_royale_slot_filled(r, 5));
    r.loot.resize(3);
    EXPECT_FALSE(pvp_royale_slot_filled(r, 4));  // a short list leaves the rest empty

    std::array<char, 64> ready{};
    EXPECT_EQ(pvp_ready_line(ready, 0, 0), "Combatants Ready: 0 / 1");
}

struct PvpHudDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
    }
    void draw(float w = 1280.0f, float h = 720.0f) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.map_hud_rect = {};
        ui_draw_pvp_match_hud(ui, quads, regions, blockers, w, h, *world, {-1.0f, -1.0f});
    }
    std::vector<std::string_view> commands() const {
        std::vector<std::string_view> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ArenaCommand)
                out.push_back(std::get<UiArgArenaCommand>(r.action.args).sub_command);
        return out;
    }
};

TEST_F(PvpHudDraw, NothingWithoutBlocks) {
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

TEST_F(PvpHudDraw, InstancePanelDocksAndLeaves) {
    S6InstanceMatch& m = world->s6.instance_match;
    m.active = true;
    m.instance_kind = 4;
    m.mode_name = std::string(10'000, 'n');
    world->s6.guild_war.active = true;
    world->s6.guild_war.guild_a_name = std::string(10'000, 'g');  // 10 kB names are cut, then fitted
    world->s6.guild_war.guild_b_name = std::string(10'000, '\xE2');
    ui.right_window = WindowKind::Inventory;
    draw();
    EXPECT_LT(quads.size(), 2'000u);
    EXPECT_EQ(ui.map_hud_rect.x, 610.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 158.0f);
    ASSERT_EQ(blockers.size(), 2u);  // the scoreboard, then the panel
    EXPECT_EQ(blockers[0].x, 444.0f);
    EXPECT_EQ(commands(), std::vector<std::string_view>{"LEAVE_INSTANCE"});
}

TEST_F(PvpHudDraw, ReadyCheckAcceptThenSwallowDeclineStaysLive) {
    S6MatchPrompt p;
    p.mode_title = "ARENA_3V3";
    world->s6.match_prompt = p;
    draw();
    EXPECT_EQ(commands(), (std::vector<std::string_view>{"MATCH_ACCEPT", "MATCH_DECLINE"}));
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(blockers.back().x, 420.0f);
    EXPECT_EQ(blockers.back().y, 221.0f);
    world->s6.match_prompt->accepted = true;
    draw();
    EXPECT_EQ(commands(), std::vector<std::string_view>{"MATCH_DECLINE"});
    // The ACCEPTED button's own region only swallows.
    const UiRect accepted{448.0f, 355.0f, 224.0f, 40.0f};
    size_t swallows = 0;
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::NoAction && r.x == accepted.x && r.y == accepted.y) ++swallows;
    EXPECT_EQ(swallows, 1u);
}

TEST_F(PvpHudDraw, RoyaleOnMap95WithHundredGearItems) {
    world->local_player.map_id = 95;
    world->s6.royale.loot.resize(100);
    world->s6.royale.zone_radius = std::numeric_limits<float>::quiet_NaN();
    draw(1920.0f, 1080.0f);
    EXPECT_EQ(ui.map_hud_rect.x, 1584.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 262.0f);
    EXPECT_EQ(commands(), std::vector<std::string_view>{"LEAVE_INSTANCE"});

    // A filled, hovered gear slot puts its tooltip into the top layer.
    world->s6.royale.loot[0].type_id = 5;
    world->s6.royale.loot[0].display_name = "Royale Blade";
    ui.top_layer_quads.clear();
    quads.clear();
    regions.clear();
    blockers.clear();
    ui_draw_pvp_match_hud(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {1584.0f + 40.0f, 380.0f});
    EXPECT_FALSE(ui.top_layer_quads.empty());
    ui.top_layer_quads.clear();
}

}  // namespace
}  // namespace zo
