#include "shader_ui/world_nameplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/text_drawing.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// The camera is the camera work's; here every point within the view projects to a fixed spot and
// the hostility rule is a switch.
struct Nameplates : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    OverlayServices services;
    bool hostile = false;
    std::vector<glm::vec3> projected;
    void SetUp() override {
        test::UiFixture::SetUp();
        world->hero.position = {100, 0, 100};
        world->hero.name.clear();
        services = default_overlay_services();
        services.project = [this](const CameraState&, glm::vec3 p, glm::vec2) {
            projected.push_back(p);
            return ScreenProjection{true, {400, 300}};
        };
        services.can_attack_player = [this](const WorldState&, const RemotePlayer&) { return hostile; };
        services.height_at = [](const OxMap&, float, float) { return 0.0f; };
    }
    void draw() { ui_draw_world_nameplates(ui, quads, *world, 800, 600, services); }
    WorldEntity& monster(int32_t type, std::string code, std::string name, glm::vec3 at = {101, 0, 100}) {
        WorldEntity e;
        e.id = static_cast<int32_t>(world->entities.entities.size()) + 1;
        e.type_id = type;
        e.is_monster = 1;
        e.code_name = std::move(code);
        e.display_name = std::move(name);
        e.hp = 50;
        e.max_hp = 100;
        e.position = at;
        world->entities.entities.push_back(e);
        return world->entities.entities.back();
    }
    RemotePlayer& player(std::string name) {
        RemotePlayer p;
        p.record.name = std::move(name);
        p.record.player_id = 77;
        p.record.visible = true;
        p.record.hp = 500;
        p.record.max_hp = 1000;
        p.position = {101, 0, 101};
        world->remote_players.push_back(p);
        return world->remote_players.back();
    }
    std::vector<UiQuad> with_shader(float id) const {
        std::vector<UiQuad> out;
        std::copy_if(quads.begin(), quads.end(), std::back_inserter(out), [&](const UiQuad& q) { return q.geom_params.w == id; });
        return out;
    }
    size_t with_region(std::string_view key) const {
        const auto r = ui_atlas_region(ui.text_atlas, key);
        return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) {
            return q.uv_rect.x >= r->u0 - 1e-6f && q.uv_rect.z <= r->u1 + 1e-6f && q.uv_rect.y >= r->v0 - 1e-6f &&
                   q.uv_rect.w <= r->v1 + 1e-6f && q.geom_params.w == 0 && q.shader_params.x != 0;
        }));
    }
};

TEST_F(Nameplates, MonsterNamesAndBossRules) {
    EXPECT_EQ(ui_monster_shown_name("LIch"), "Lich");
    EXPECT_EQ(ui_monster_shown_name("Lich"), "Lich");
    EXPECT_EQ(ui_monster_shown_name("LICH"), "LICH");
    struct Case {
        int32_t type;
        const char* code;
        const char* name;
        const char* role;
        bool boss;
    };
    const Case cases[] = {
        {60, "Hydra", "Hydra", "", true},           {44, "Goblin", "Goblin", "", false},
        {12, "Anything", "x", "", true},            {614, "x", "x", "", true},
        {607, "x", "x", "", false},                 {44, "hydra", "x", "", false},
        {44, "x", "Rerov Izerir Iron Gate", "", true}, {44, "x", "x", "BC_STATUE", true},
        {44, "x", "x", "Mini-Boss of the Rift", true}, {44, "x", "x", "mini-boss", false},
    };
    for (const Case& c : cases) {
        WorldEntity e;
        e.type_id = c.type;
        e.code_name = c.code;
        e.role_text = c.role;
        EXPECT_EQ(ui_monster_is_boss(e, c.name), c.boss) << c.type << " " << c.code << " " << c.name;
    }
}

TEST_F(Nameplates, PlatesStopAtFifteenAndAHalfUnits) {
    monster(44, "Goblin", "Edge", {115.5f, 0, 100});  // dx^2 + dz^2 = 240.25
    monster(44, "Goblin", "Past", {115.51f, 0, 100});
    monster(44, "Goblin", "Dying", {101, 0, 100}).state = kEntityDying;
    monster(44, "Goblin", "Dead", {101, 0, 100}).hp = 0;
    draw();
    ASSERT_EQ(with_shader(10).size(), 1u);
    EXPECT_EQ(projected.size(), 1u);
}

TEST_F(Nameplates, BossAndNormalBarsCarryTheirParameters) {
    monster(60, "Hydra", "Hydra");
    WorldEntity& normal = monster(44, "Goblin", "LIch");
    normal.hp_shown = 0.8f;
    world->entity_target = normal.id;
    draw();
    const auto bars = with_shader(10);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].rect, glm::vec4(400 - 98 - 6.5f, 300 - 35 - 5.5f, 209, 34));
    EXPECT_EQ(bars[0].shader_params, glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(bars[1].rect, glm::vec4(400 - 64 - 4.5f, 300 - 30 - 4, 137, 26));
    EXPECT_EQ(bars[1].shader_params, glm::vec4(0.5f, 0.8f, 1, 0));
}

// A monster the scene drew in the crowd look (past the nearest few in a crowd) gets the plain plate:
// its level and name as on the full plate, over a thin bar of two solid boxes filled to its life,
// without the shaded bar and its figures; the target and a boss keep the full plate.
TEST_F(Nameplates, AMonsterOfTheCrowdGetsThePlainPlateUnlessTargetedOrABoss) {
    const auto glyphs = [&] { return with_shader(static_cast<float>(UiShader::Glyph)).size(); };
    monster(44, "Goblin", "Goblin").in_crowd = 1;
    draw();
    const size_t full_glyphs = [&] {
        std::vector<UiQuad> kept;
        std::swap(kept, quads);
        world->entities.entities.back().in_crowd = 0;
        draw();
        const size_t n = glyphs();
        std::swap(kept, quads);
        world->entities.entities.back().in_crowd = 1;
        return n;
    }();
    EXPECT_TRUE(with_shader(static_cast<float>(UiShader::MonsterHealthBar)).empty());
    const std::vector<UiQuad> boxes = with_shader(static_cast<float>(UiShader::Solid));
    ASSERT_EQ(boxes.size(), 2u) << "the bar's back and its fill";
    EXPECT_FLOAT_EQ(boxes[1].rect.z, 0.5f * (boxes[0].rect.z - 2.0f)) << "half its life";
    for (const UiQuad& b : boxes) EXPECT_EQ(b.shader_params, glm::vec4(0.0f)) << "a solid box";
    // The level and the name are drawn, the figures ("50 / 100") are not.
    const std::vector<UiQuad> full = quads;
    quads.clear();
    ui_draw_text(ui, quads, "50 / 100", 0.0f, 0.0f, kTextStyleSemiBold, 8.8f, glm::vec4(1.0f), kHaloStandard);
    const size_t figures = glyphs();
    quads = full;
    EXPECT_GT(figures, 0u);
    EXPECT_EQ(glyphs() + figures, full_glyphs);

    for (const char* keeps : {"targeted", "boss"}) {
        SCOPED_TRACE(keeps);
        quads.clear();
        world->entities.entities.clear();
        WorldEntity& m = std::string_view(keeps) == "boss" ? monster(60, "Hydra", "Hydra") : monster(44, "Goblin", "Goblin");
        m.in_crowd = 1;
        if (std::string_view(keeps) == "targeted") world->entity_target = m.id;
        draw();
        EXPECT_EQ(with_shader(static_cast<float>(UiShader::MonsterHealthBar)).size(), 1u);
        world->entity_target.reset();
    }
}

TEST_F(Nameplates, HitPointNumbersFollowTheirRule) {
    struct Case {
        int64_t n;
        const char* text;
    };
    for (const Case c : {Case{1'234'567, "1.2M"}, Case{12'005, "12,005"}, Case{999, "999"}, Case{999'999, "999,999"},
                         Case{1'000'000, "1.0M"}, Case{1'000, "1,000"}, Case{0, "0"}})
        EXPECT_EQ(ui_format_plate_hp(c.n), c.text);
}

TEST_F(Nameplates, KillerLevelOverridesRelationAndHostilityStripsCosmetics) {
    world->party.in_party = true;
    world->party.members.push_back([] {
        PartyMember m;
        m.member_id = 77;
        return m;
    }());
    RemotePlayer& p = player("Mate");
    p.record.pk_level = 6;
    p.record.name_style = 12;
    p.nameplate_frame_style = 1;
    draw();
    const auto glyphs = with_shader(11);
    ASSERT_FALSE(glyphs.empty());
    // The name glyphs are the last run: red for killer level 6 although the player is in the party,
    // and outlaws lose their name effect.
    EXPECT_EQ(glyphs.back().color, glm::vec4(0.92f, 0.09f, 0.13f, 1));
    EXPECT_EQ(glyphs.back().shader_params, kHaloStandard);
    EXPECT_EQ(with_region("ui:nameplate_frame_01"), 0u);
    EXPECT_EQ(with_shader(17)[0].color.x, 1.0f);  // party relation still on the bar

    quads.clear();
    p.record.pk_level = 3;
    draw();
    EXPECT_EQ(with_shader(11).back().shader_params.w, 12.0f);
    EXPECT_GT(with_region("ui:nameplate_frame_01"), 0u);

    quads.clear();
    hostile = true;
    draw();
    const auto hostile_glyphs = with_shader(11);
    EXPECT_EQ(hostile_glyphs.back().color, glm::vec4(1.0f, 0.28f, 0.26f, 1));
    EXPECT_EQ(hostile_glyphs.back().shader_params, kHaloStandard);
    EXPECT_EQ(with_region("ui:nameplate_frame_01"), 0u);
    EXPECT_EQ(with_shader(17)[0].color.x, 2.0f);
}

TEST_F(Nameplates, KillerLevelColours) {
    EXPECT_FALSE(ui_killer_level_color(0));
    EXPECT_FALSE(ui_killer_level_color(3));
    EXPECT_EQ(*ui_killer_level_color(6), glm::vec4(0.92f, 0.09f, 0.13f, 1));
    EXPECT_EQ(*ui_killer_level_color(200), glm::vec4(0.92f, 0.09f, 0.13f, 1));
    EXPECT_EQ(*ui_killer_level_color(1), glm::vec4(0.30f, 0.68f, 1.0f, 1));
}

TEST_F(Nameplates, NegativeHitPointsAndZeroMaximaAreClampedOnPlayerBars) {
    RemotePlayer& p = player("Odd");
    p.record.hp = 5000;
    p.record.max_hp = 0;
    p.record.max_mp = 0;
    draw();
    const auto bars = with_shader(17);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].shader_params, glm::vec4(1, 1, 1, 0));
}

TEST_F(Nameplates, BadgeRowKeepsOnlyValidKnownBadges) {
    const std::array<uint8_t, 2> list[] = {{3, 2}, {10, 1}, {4, 4}};
    ui_draw_badge_row(ui, quads, 200, 100, list, 0, 0);
    EXPECT_EQ(with_region("ui:badge_arena"), 6u);  // one outlined badge
    EXPECT_EQ(with_shader(11).size(), 1u);        // its tier digit
    quads.clear();
    ui_draw_badge_row(ui, quads, 200, 100, {}, 3, 1);  // the single badge when the list is empty
    EXPECT_EQ(with_region("ui:badge_arena"), 6u);
    quads.clear();
    ui_draw_badge_row(ui, quads, 200, 100, {}, 3, 0);
    ui_draw_badge_row(ui, quads, 200, 100, {}, 1, 1);  // "ui:badge_dodiduzer" is not in this atlas
    EXPECT_TRUE(quads.empty());
}

TEST_F(Nameplates, EmblemCellsNeedAllSixtyFourAndSomeColour) {
    const auto cells_drawn = [&](std::vector<uint8_t> cells) {
        quads.clear();
        ui_draw_guild_emblem_icon(ui, quads, {0, 0, 16, 16}, "Guild", "", cells, false, services);
        return quads.size() / 2;  // a contour and a fill per cell
    };
    const size_t default_cells = 46;  // non-empty cells of the default emblem
    EXPECT_EQ(cells_drawn(std::vector<uint8_t>(64, 0)), default_cells);
    EXPECT_EQ(cells_drawn(std::vector<uint8_t>(63, 5)), default_cells);
    EXPECT_EQ(cells_drawn(std::vector<uint8_t>(64, 0xF0)), default_cells);  // only the low nibble counts
    std::vector<uint8_t> one(65, 0);
    one[9] = 0x3A;
    EXPECT_EQ(cells_drawn(one), 1u);
    EXPECT_EQ(quads[1].color, glm::vec4(0.18f, 0.74f, 0.90f, 1));  // colour 10
    EXPECT_EQ(quads[1].rect, glm::vec4(2, 2, 2, 2));
    // The hero's plate may show the uploaded logo instead.
    ui.custom_logo_active = true;
    ui.custom_logo_frames.push_back({});
    quads.clear();
    ui_draw_guild_emblem_icon(ui, quads, {0, 0, 16, 16}, "Guild", "", one, true, services);
    EXPECT_EQ(with_region("ui:guild_custom_logo"), 6u);
}

TEST_F(Nameplates, NameLineBadgesFallBackToLabelledBoxes) {
    ui_draw_player_name_line(ui, quads, 300, 100, "Nm", 13.4f, glm::vec4(1), 0, "", 19, true, true);
    const float nw = ui_measure_text(ui.text_atlas, 1, 13.4f, "Nm");
    const float left = std::round(300 - 0.5f * (nw + 35 + 34));
    std::vector<UiQuad> boxes;
    std::copy_if(quads.begin(), quads.end(), std::back_inserter(boxes), [](const UiQuad& q) { return q.geom_params.y == 1.0f; });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect.x, std::round(left + nw) + 5);
    EXPECT_EQ(boxes[1].rect.x, std::round(left + nw) + 5 + 30 + 4);
    quads.clear();
    ui_draw_player_name_line(ui, quads, 300, 100, "Nm", 13.4f, glm::vec4(1), 0, "", 19, false, true);
    boxes.clear();
    std::copy_if(quads.begin(), quads.end(), std::back_inserter(boxes), [](const UiQuad& q) { return q.geom_params.y == 1.0f; });
    ASSERT_EQ(boxes.size(), 1u);
    const float left_off = std::round(300 - 0.5f * (nw + 35));
    EXPECT_EQ(boxes[0].rect.x, std::round(left_off + nw) + 5);
}

TEST_F(Nameplates, HeroPlateUsesTheHeroRecordAndPreviewOverrides) {
    world->hero.name = "  Hero ";
    world->local_player.vip = true;
    world->hero_bounty_flags[1] = 1;
    world->hero_event_roles = {0, 1};
    world->hero_wanted_count = 2;
    draw();
    EXPECT_EQ(projected.size(), 1u);
    EXPECT_GT(with_region("ui:badge_hunter"), 0u);  // role 1 leads the name
    const size_t plain = with_shader(11).size();
    quads.clear();
    NameplatePreview preview;
    preview.nick_effect = 27;
    ui_draw_player_nameplate_badges(ui, quads, 200, 200, *world, preview, services);
    const auto glyphs = with_shader(11);
    EXPECT_EQ(glyphs.size(), plain + 1);  // the effect's overlay quad
    EXPECT_EQ(std::count_if(glyphs.begin(), glyphs.end(), [](const UiQuad& q) { return q.shader_params.x == 2.0f; }), 1);
}

TEST_F(Nameplates, ThePassStartsANewLootLabelList) {
    ui.nameplate_targets.push_back({42, {0, 0, 1, 1}});
    draw();
    EXPECT_TRUE(ui.nameplate_targets.empty());
}

TEST_F(Nameplates, LongServerNamesAreCut) {
    monster(44, "Goblin", std::string(5000, 'W'));
    draw();
    EXPECT_LE(with_shader(11).size(), 100u);
}

}  // namespace
}  // namespace zo
