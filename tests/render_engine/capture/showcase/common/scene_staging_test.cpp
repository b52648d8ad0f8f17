// The shot-staging helpers: target choice, free-tile search, class pick, wounding, view direction,
// hero placement, the reset between shots and the cloth warm-up.
#include "render_engine/capture/showcase/common/scene_staging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr size_t kGrid = 256 * 256;

WorldEntity staging_monster(int32_t id, float x, float y, int32_t type_id = 5) {
    WorldEntity e;
    e.id = id;
    e.type_id = type_id;
    e.is_monster = 1;
    e.hp = 500;
    e.max_hp = 500;
    e.position = {x, 2.0f, y};
    return e;
}

std::unique_ptr<WorldState> staging_world() {
    auto w = std::make_unique<WorldState>();
    w->map.attributes.assign(kGrid, 0);
    w->map.heights.assign(kGrid, 3.25f);
    return w;
}

// ---- find_capture_target_monster ----

TEST(CaptureTargetMonster, PicksTheNearestQualifyingMonster) {
    struct Case {
        const char* name;
        std::vector<WorldEntity> list;
        uint32_t id;
    };
    WorldEntity safe_near = staging_monster(1, 20.5f, 20.5f);  // on the safe tile (20, 20)
    WorldEntity npc = staging_monster(2, 21.0f, 21.0f);
    npc.is_monster = 0;
    WorldEntity dying = staging_monster(3, 21.0f, 21.0f);
    dying.state = kEntityDying;
    WorldEntity lifeless = staging_monster(4, 21.0f, 21.0f);
    lifeless.hp = 0;
    WorldEntity class1 = staging_monster(5, 21.0f, 21.0f, 1);
    WorldEntity lost = staging_monster(6, kNaN, kNaN);  // NaN counts as 0: far from (20, 20)
    const Case cases[] = {
        {"equal distances keep the earlier entity", {staging_monster(7, 23, 20), staging_monster(8, 17, 20)}, 7},
        {"the same, listed the other way", {staging_monster(8, 17, 20), staging_monster(7, 23, 20)}, 8},
        {"a strictly nearer one wins", {staging_monster(7, 26, 20), staging_monster(8, 22, 20)}, 8},
        {"a safe-zone monster never, however near", {safe_near, staging_monster(9, 40, 40)}, 9},
        {"NPC, dying, no life and class 1 are excluded", {npc, dying, lifeless, class1, staging_monster(9, 40, 40)}, 9},
        {"class 2 qualifies", {staging_monster(10, 30, 30, 2)}, 10},
        {"a NaN position does not hold the place", {lost, staging_monster(9, 24, 24)}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = staging_world();
        w->map.attributes[20 * 256 + 20] = kOxMapSafeZoneBit;
        w->entities.entities = c.list;
        EXPECT_EQ(find_capture_target_monster(*w, 20.0f, 20.0f).id, c.id);
    }
}

TEST(CaptureTargetMonster, ReturnsThePositionOrTheFallback) {
    auto w = staging_world();
    CaptureTarget none = find_capture_target_monster(*w, 12.5f, 40.25f);
    EXPECT_EQ(none.id, 0u);
    EXPECT_EQ(none.position, glm::vec3(12.5f, 1.65f, 40.25f));

    w->entities.entities = {staging_monster(77, 15.5f, 41.0f)};
    w->entities.entities[0].position.y = 4.5f;
    const CaptureTarget t = find_capture_target_monster(*w, 12.5f, 40.25f);
    EXPECT_EQ(t.id, 77u);
    EXPECT_EQ(t.position, glm::vec3(15.5f, 4.5f, 41.0f));
    // A monster outside the grid has no attribute, so it is not on a safe tile.
    w->map.attributes.assign(kGrid, kOxMapSafeZoneBit);
    w->entities.entities[0].position = {-3.0f, 0.0f, 300.0f};
    EXPECT_EQ(find_capture_target_monster(*w, 0.0f, 0.0f).id, 77u);
}

// ---- nearest_open_tile ----

// All tiles blocked except the 3 x 3 squares around the given centres, which makes exactly those
// centres open.
std::vector<uint8_t> grid_open_at(std::initializer_list<std::pair<int, int>> centres) {
    std::vector<uint8_t> g(kGrid, 0x04);
    for (auto [cx, cy] : centres)
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x) g[static_cast<size_t>(y * 256 + x)] = 0;
    return g;
}

TEST(NearestOpenTile, SearchesRingsInRowOrder) {
    struct Case {
        const char* name;
        std::vector<uint8_t> grid;
        float x, y;
        glm::vec2 expected;
    };
    const std::vector<uint8_t> open(kGrid, kOxMapSafeZoneBit);  // safe but not blocked
    std::vector<uint8_t> one_blocked = open;
    one_blocked[21 * 256 + 11] = 0x08;  // a neighbour of (10, 20)
    const Case cases[] = {
        {"an open tile gives the input exactly", open, 10.3f, 20.7f, {10.3f, 20.7f}},
        {"a blocked neighbour closes the tile", one_blocked, 10.3f, 20.7f, {9.5f, 19.5f}},
        {"beyond the grid is not open", open, 0.5f, 0.5f, {1.5f, 1.5f}},
        {"the far edge too", open, 255.2f, 255.9f, {254.5f, 254.5f}},
        {"smallest dy first", grid_open_at({{102, 98}, {98, 102}}), 100.5f, 100.5f, {102.5f, 98.5f}},
        {"then smallest dx", grid_open_at({{102, 98}, {98, 98}}), 100.5f, 100.5f, {98.5f, 98.5f}},
        {"an inner ring before an outer one", grid_open_at({{101, 101}, {97, 97}}), 100.5f, 100.5f, {101.5f, 101.5f}},
        {"radius 12 is searched", grid_open_at({{112, 88}}), 100.5f, 100.5f, {112.5f, 88.5f}},
        {"radius 13 is not", grid_open_at({{113, 100}}), 100.5f, 100.5f, {100.5f, 100.5f}},
        {"nothing open returns the input", std::vector<uint8_t>(kGrid, 0x0C), 40.25f, 60.75f, {40.25f, 60.75f}},
        {"negative tiles floor down", open, -3.5f, -3.5f, {1.5f, 1.5f}},
        {"NaN counts as 0", open, kNaN, kNaN, {1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 got = nearest_open_tile(c.grid, c.x, c.y);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
    }
}

TEST(NearestOpenTile, AShortGridEndsWhereItsBytesEnd) {
    const std::vector<uint8_t> ten_rows(256 * 10, 0);  // rows 0..9
    // (5, 12) lies past the bytes; the first open tile with all its neighbours inside is on ring 4.
    glm::vec2 got = nearest_open_tile(ten_rows, 5.2f, 12.4f);
    EXPECT_EQ(got, glm::vec2(1.5f, 8.5f));
    got = nearest_open_tile(ten_rows, 5.5f, 50.5f);
    EXPECT_EQ(got, glm::vec2(5.5f, 50.5f));
    EXPECT_EQ(nearest_open_tile({}, 7.0f, 8.0f), glm::vec2(7.0f, 8.0f));
}

// ---- set_showcase_class ----

OxClassDef staging_class(const char* code) {
    OxClassDef c;
    c.code = code;
    c.model_scale = 1.0f;
    return c;
}

TEST(ShowcaseClass, MatchesTheCodeIgnoringAsciiCase) {
    struct Case {
        const char* code;
        uint64_t class_index;
    };
    const Case cases[] = {{"darkknight", 1}, {"DARKKNIGHT", 1}, {"DarkKnight", 1}, {"fairyelf", 2},
                          {"darkknigh", 0},  {"darkknightx", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto w = staging_world();
        HeroState& hero = w->hero;
        hero.classes = {staging_class("DarkWizard"), staging_class("DarkKnight"), staging_class("FairyElf")};
        hero.class_index = 0;
        hero.evolution_tier = 1;
        hero.hp = 110.0f;
        hero.max_hp = 110.0f;
        hero.hp_shown = 0.4f;
        set_showcase_class(*w, c.code, 3);
        EXPECT_EQ(hero.class_index, c.class_index);
        EXPECT_EQ(hero.evolution_tier, 3);
        EXPECT_EQ(hero.level, 400);
        EXPECT_EQ(hero.mp, 2400.0f);
        EXPECT_EQ(hero.max_mp, 2400.0f);
        // A level-400 hero's life, full, whatever it had.
        EXPECT_EQ(hero.hp, 3450.0f);
        EXPECT_EQ(hero.max_hp, 3450.0f);
        EXPECT_EQ(hero.hp_shown, 1.0f);
        // Either way the skills were rebuilt for the new tier.
        EXPECT_EQ(hero.skills.memo_tier, 3);
        EXPECT_EQ(hero.skills.memo_class, hero.classes[c.class_index].code);
    }
}

TEST(ShowcaseClass, AnEmptyCatalogOnlyRefreshes) {
    auto w = staging_world();
    w->hero.classes.clear();
    set_showcase_class(*w, "DarkKnight", 2);
    EXPECT_EQ(w->hero.evolution_tier, 2);
    EXPECT_EQ(w->hero.skills.memo_tier, 2);
}

// ---- damage_monster_percent ----

TEST(DamageMonsterPercent, DealsAtLeastTwelveAndLeavesOneLife) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int32_t max_hp, hp, percent, hp_after;
    };
    const Case cases[] = {
        {"1 % of 500 is raised to 12", 500, 500, 1, 488},
        {"10 % of 500", 500, 500, 10, 450},
        {"truncated toward zero", 999, 999, 1, 987},
        {"2 lives keep 1", 500, 2, 50, 1},
        {"1 life dies", 500, 1, 50, 0},
        {"never below 1 from more", 500, 40, 100, 1},
        {"46 % of 2,000,000,000 without overflow", 2'000'000'000, 2'000'000'000, 46, 1'080'000'000},
        {"all of the int32 maximum", kMax, kMax, 100, 1},
        {"a huge percent is capped", 2'000'000'000, 2'000'000'000, kMax, 1},
        {"a negative percent deals 12", 500, 500, -50, 488},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = staging_world();
        WorldEntity m = staging_monster(42, 30, 30);
        m.max_hp = c.max_hp;
        m.hp = c.hp;
        w->entities.entities = {m};
        damage_monster_percent(*w, 42, c.percent);
        const WorldEntity& e = w->entities.entities[0];
        EXPECT_EQ(e.hp, c.hp_after);
        if (c.hp_after == 0) {
            EXPECT_EQ(e.state, kEntityDying);
        }
        ASSERT_EQ(w->entities.combat_texts.size(), 1u);  // the damage number
        EXPECT_EQ(w->entities.combat_texts[0].amount, c.hp - c.hp_after);
    }
}

TEST(DamageMonsterPercent, OnlyTheFirstLiveMonsterWithTheId) {
    auto w = staging_world();
    WorldEntity npc = staging_monster(42, 30, 30);
    npc.is_monster = 0;
    WorldEntity dead = staging_monster(42, 30, 30);
    dead.state = kEntityDying;
    w->entities.entities = {npc, dead, staging_monster(42, 31, 31), staging_monster(42, 32, 32)};
    damage_monster_percent(*w, 42, 10);
    EXPECT_EQ(w->entities.entities[0].hp, 500);
    EXPECT_EQ(w->entities.entities[1].hp, 500);
    EXPECT_EQ(w->entities.entities[2].hp, 450);
    EXPECT_EQ(w->entities.entities[3].hp, 500);
    damage_monster_percent(*w, 43, 10);  // no such id: nothing happens
    EXPECT_EQ(w->entities.combat_texts.size(), 1u);
}

// ---- look_dir_from_yaw_pitch_deg ----

TEST(LookDirFromYawPitch, KnownDirections) {
    // Expected values from sin and cos in double precision (Python's math module).
    struct Case {
        float pitch, yaw;
        glm::vec3 dir;
    };
    const Case cases[] = {
        {31.5f, 0.0f, {0.0f, -0.5224986f, 0.8526402f}},
        {0.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        {0.0f, 90.0f, {1.0f, 0.0f, 0.0f}},
        {-90.0f, 0.0f, {0.0f, 1.0f, 0.0f}},
        {45.0f, 180.0f, {0.0f, -0.7071068f, -0.7071068f}},
        {kNaN, 90.0f, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pitch << ", " << c.yaw);
        const glm::vec3 d = look_dir_from_yaw_pitch_deg(c.pitch, c.yaw);
        EXPECT_NEAR(d.x, c.dir.x, 1e-5f);
        EXPECT_NEAR(d.y, c.dir.y, 1e-5f);
        EXPECT_NEAR(d.z, c.dir.z, 1e-5f);
    }
}

// ---- place_hero_at_tile ----

TEST(PlaceHeroAtTile, StandsOnTheGroundFacingTheAngle) {
    auto w = staging_world();
    HeroState& hero = w->hero;
    hero.move_target = {1, {5.0f, 0.0f, 5.0f}};
    hero.pending_attack = {1, 99};
    hero.action_state = kHeroActionAttacking;
    hero.path = {{1.0f, 2.0f}};
    place_hero_at_tile(*w, 10.5f, 20.5f, 2.45f);
    EXPECT_EQ(hero.position, glm::vec3(10.5f, 3.25f, 20.5f));
    EXPECT_EQ(hero.yaw, 2.45f);
    // sin(1.225) and cos(1.225), computed in double precision outside this code.
    EXPECT_NEAR(hero.rotation.x, 0.0f, 1e-7f);
    EXPECT_NEAR(hero.rotation.y, 0.9408058f, 1e-6f);
    EXPECT_NEAR(hero.rotation.z, 0.0f, 1e-7f);
    EXPECT_NEAR(hero.rotation.w, 0.3389460f, 1e-6f);
    EXPECT_EQ(hero.move_target.moving, 0u);
    EXPECT_EQ(hero.pending_attack.set, 0u);
    // The action and the path are the caller's business.
    EXPECT_EQ(hero.action_state, kHeroActionAttacking);
    EXPECT_EQ(hero.path.size(), 1u);

    place_hero_at_tile(*w, kNaN, std::numeric_limits<float>::infinity(), kNaN);
    EXPECT_TRUE(std::isfinite(hero.position.x) && std::isfinite(hero.position.z));
    EXPECT_EQ(hero.position.x, 0.0f);
    EXPECT_EQ(hero.yaw, 0.0f);
    EXPECT_EQ(hero.rotation, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// ---- reset_capture_scene ----

TEST(ResetCaptureScene, ClearsTheTransientSceneOnly) {
    auto engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    WorldState& w = e.world;
    HeroState& hero = w.hero;
    w.indoors = 1;
    w.entities.hover_entity = 12;
    w.hovered_player = HoverId32{true, 7};
    hero.skill_fx.resize(3);
    hero.summon.emplace();
    hero.skills.active_buffs.resize(2);
    for (uint16_t id = 1; id <= 40; ++id) hero.skills.cooldowns[id] = 2.0f;
    const size_t buckets = hero.skills.cooldowns.bucket_count();
    e.ui.skill_picker_open = true;
    hero.cast_lock_time = 0.78f;
    hero.guard_time = 3.8f;
    w.entities.combat_texts.resize(5);
    hero.hero_particles.resize(4);
    hero.trail_particles.resize(6);
    hero.drip_on = 1;
    hero.forced_walk = 1;
    hero.armor_set_chosen = 0;
    hero.has_weapon = 0;
    hero.action_state = kHeroActionCasting;
    hero.action_time = 0.4f;

    // What must stay as it is.
    w.entities.entities = {staging_monster(5, 30, 30), staging_monster(6, 31, 31)};
    w.camera.distance = 9.2f;
    w.camera.yaw = -18.0f;
    w.camera.mode = kCameraModeWide;
    w.day_phase = kDayPhaseNight;
    w.day_phase_override = 2;
    e.ui.right_window = WindowKind::Inventory;
    e.ui.left_window = WindowKind::Character;
    w.message_log.push_back(ChatLine{});
    w.message_log.back().text = "hello";
    hero.class_index = 2;
    hero.armor_set_index = 4;
    hero.wing_index = 3;
    hero.weapon_index = 6;
    hero.has_wings = 1;
    unsigned char camera_before[sizeof(CameraState)];
    std::memcpy(camera_before, &w.camera, sizeof camera_before);

    reset_capture_scene(e);

    EXPECT_EQ(w.indoors, 0);
    EXPECT_FALSE(w.entities.hover_entity);
    EXPECT_FALSE(w.hovered_player.found);
    EXPECT_TRUE(hero.skill_fx.empty());
    EXPECT_FALSE(hero.summon);
    EXPECT_TRUE(hero.skills.active_buffs.empty());
    EXPECT_TRUE(hero.skills.cooldowns.empty());
    EXPECT_EQ(hero.skills.cooldowns.bucket_count(), buckets);
    EXPECT_FALSE(e.ui.skill_picker_open);
    EXPECT_EQ(hero.cast_lock_time, 0.0f);
    EXPECT_EQ(hero.guard_time, 0.0f);
    EXPECT_TRUE(w.entities.combat_texts.empty());
    EXPECT_TRUE(hero.hero_particles.empty());
    EXPECT_TRUE(hero.trail_particles.empty());
    EXPECT_EQ(hero.drip_on, 0);
    EXPECT_EQ(hero.forced_walk, 0);
    EXPECT_EQ(hero.armor_set_chosen, 1);
    EXPECT_EQ(hero.has_weapon, 1);
    EXPECT_EQ(hero.action_state, kHeroActionIdle);
    EXPECT_EQ(hero.action_time, 0.0f);

    ASSERT_EQ(w.entities.entities.size(), 2u);
    EXPECT_EQ(w.entities.entities[1].id, 6);
    EXPECT_EQ(std::memcmp(camera_before, &w.camera, sizeof camera_before), 0);
    EXPECT_EQ(w.day_phase, kDayPhaseNight);
    EXPECT_EQ(w.day_phase_override, 2);
    EXPECT_EQ(e.ui.right_window, WindowKind::Inventory);
    EXPECT_EQ(e.ui.left_window, WindowKind::Character);
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().text, "hello");
    EXPECT_EQ(hero.class_index, 2u);
    EXPECT_EQ(hero.armor_set_index, 4u);
    EXPECT_EQ(hero.wing_index, 3u);
    EXPECT_EQ(hero.weapon_index, 6u);
    EXPECT_EQ(hero.has_wings, 1);
}

// ---- warm_up_hero_pose ----

OxWingDef staging_cape(const char* code) {
    OxCapeStripDef s;
    s.label = "Back";
    s.albedo_path = "items/wings/Cape/cloth.png";
    s.cols = 3;
    s.rows = 6;
    s.width_m = 0.6f;
    s.height_m = 1.1f;
    s.damping = 0.02f;
    s.wind_scale = 1.0f;
    OxWingDef w;
    w.code = code;
    w.is_cape = true;
    w.cape_strips = {s};
    return w;
}

struct WarmUp : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    HeroState& hero = e.world.hero;
    const CharacterCapeState& cape = e.cape_slots[kCapeHeroState];

    void SetUp() override {
        e.world.map.attributes.assign(kGrid, 0);
        e.world.map.heights.assign(kGrid, 3.25f);
        hero.wings = {staging_cape("CapeA"), staging_cape("CapeB")};
        hero.wing_index = 1;
        hero.has_wings = 1;
        hero.classes = {staging_class("DarkLord")};
        hero.position = {100.5f, 3.25f, 100.5f};
        hero.action_state = kHeroActionIdle;
        hero.anim_time = 1.5f;
    }
};

TEST_F(WarmUp, WithoutWingsNothingChanges) {
    struct Case {
        const char* name;
        uint8_t has_wings;
        bool empty_list;
    };
    const Case cases[] = {{"wings switched off", 0, false}, {"no wing definitions", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero.has_wings = c.has_wings;
        if (c.empty_list) hero.wings.clear();
        warm_up_hero_pose(e, 28);
        EXPECT_EQ(hero.anim_time, 1.5f);
        EXPECT_TRUE(cape.key.empty());
        EXPECT_EQ(cape.wind_tick, 0u);
        EXPECT_TRUE(e.hero_pose.empty());
    }
}

TEST_F(WarmUp, StepsTheClothOncePerStep) {
    struct Case {
        const char* name;
        bool safe;
        float lift;
    };
    // In a safe zone the wings are not shown, and the hero does not hover.
    const Case cases[] = {{"in the field", false, 0.11f}, {"in a safe zone", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.cape_slots[kCapeHeroState] = CharacterCapeState{};
        e.world.map.attributes[100 * 256 + 100] = c.safe ? kOxMapSafeZoneBit : 0;
        warm_up_hero_pose(e, 28);
        EXPECT_FLOAT_EQ(hero.anim_time, 0.864f);  // 27 x 0.032
        EXPECT_EQ(cape.key, "CapeB");            // wing index 1 of 2
        // The first update builds and warms the cloth (48 wind ticks); the other 27 advance the
        // wind clock by 0.032 s each, one tick per 0.04 s: 21 more.
        EXPECT_EQ(cape.wind_tick, 48u + 21u);
        EXPECT_FLOAT_EQ(cape.last_body_position.y, 3.25f + c.lift);
        EXPECT_FLOAT_EQ(cape.last_body_position.x, 100.5f);
    }
}

TEST_F(WarmUp, WithoutTheRigThePoseIsSixtyIdentities) {
    hero.wing_index = 5;  // 5 mod 2 picks the second definition
    warm_up_hero_pose(e, 3);
    ASSERT_EQ(e.hero_pose.size(), 60u);
    for (const glm::mat4& m : e.hero_pose) EXPECT_EQ(m, glm::mat4(1.0f));
    EXPECT_EQ(cape.key, "CapeB");
    EXPECT_FLOAT_EQ(hero.anim_time, 0.064f);
}

}  // namespace
}  // namespace zo
