// The scene build: lists emptied and pose slot 0 seeded every frame, the character screen's marks,
// the showcase-stage and hidden-hero shortcuts, a fire only the water's reflection shows, the light
// cap and hostile server-fed lists, and the lights the equipment draw keeps.
#include "render_engine/engine/scene/scene_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/world_terrain/prop_catalog.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/equipment_draw.h"
#include "vfs_pack/asset_path.h"
#include "render_engine/engine/scene/pose_palette.h"

namespace zo {
namespace {

constexpr float kBuildNaN = std::numeric_limits<float>::quiet_NaN();
const glm::vec3 kBuildTarget{128.0f, 0.0f, 128.0f};

bool build_lights_all_zero(const SceneFrameLights& l) {
    static const std::array<PointLightGpu, kMaxPointLights> zero{};
    return std::memcmp(l.lights.data(), zero.data(), sizeof(zero)) == 0;
}

bool build_pose_slot_zero_is_identity(const EngineState& e) {
    if (e.frame_lists.bone_matrices.size() < 192) return false;
    for (size_t i = 0; i < 192; ++i)
        if (e.frame_lists.bone_matrices[i] != glm::mat4(1.0f)) return false;
    return true;
}

struct SceneBuild : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        e->world_ready = true;
        e->ui.auth.on_account_screens = false;
        e->render_config.world_lod_quality = 2;
        CameraState& c = e->world.camera;
        c.target = kBuildTarget;
        c.distance = 10.0f;
        c.pitch = 10.0f;
        c.yaw = 0.0f;
        c.aspect = 1.5f;
        e->world.hero.position = kBuildTarget;
    }
    // A torch with a fire at the camera target, in view.
    void add_map_fire() {
        OxWorldLight s;
        s.pos = kBuildTarget + glm::vec3(0.0f, 1.0f, 0.0f);
        s.color = {1.0f, 0.6f, 0.2f};
        s.intensity = 1.0f;
        s.range = 6.0f;
        s.is_fire_vfx = true;
        s.flame_scale = 1.0f;
        e->assets.terrain.lights.push_back(s);
    }
    void add_monster(std::string name, glm::vec3 pos) {
        WorldEntity m;
        m.id = static_cast<int32_t>(e->world.entities.entities.size()) + 1;
        m.is_monster = 1;
        m.code_name = std::move(name);
        m.hp = 10;
        m.position = pos;
        e->world.entities.entities.push_back(m);
    }
    size_t count_radius(const SceneFrameLights& l, float radius) {
        size_t n = 0;
        for (uint32_t i = 0; i < l.count; ++i) n += std::abs(l.lights[i].pos_range.w - radius) < 1e-4f;
        return n;
    }
};

TEST_F(SceneBuild, EmptyFrameGivesZeroLightsAndTheIdentityPose) {
    // Leftovers of an earlier frame are all emptied.
    e->frame_lists.alpha_particles.resize(5);
    e->frame_lists.fire_particles.resize(7);
    e->frame_lists.bone_matrices.assign(400, glm::mat4(2.0f));
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const SceneFrameLights l = build_scene_draw_lists(*e);
        EXPECT_EQ(l.count, 0u);
        EXPECT_TRUE(build_lights_all_zero(l));
        static_assert(sizeof(l.lights) == 2048);
        EXPECT_TRUE(build_pose_slot_zero_is_identity(*e));
        EXPECT_TRUE(e->frame_lists.alpha_particles.empty());
        EXPECT_TRUE(e->frame_lists.fire_particles.empty());
        EXPECT_EQ(e->frame_setup.scene.world_mark, e->frame_setup.scene.records.size());
        EXPECT_EQ(e->frame_setup.scene.alpha_world_len, 0u);
        EXPECT_EQ(e->actor_key, 0u);
    }
}

TEST_F(SceneBuild, CharacterScreenMarksAreAllOnes) {
    e->ui.auth.on_account_screens = true;
    e->ui.auth.logged_in = true;
    add_map_fire();
    e->world.hero.gear_shaders.fill(3);
    const SceneFrameLights l = build_scene_draw_lists(*e);
    EXPECT_TRUE(build_pose_slot_zero_is_identity(*e));
    EXPECT_EQ(e->frame_setup.scene.world_mark, std::numeric_limits<size_t>::max());
    EXPECT_EQ(e->frame_setup.scene.alpha_world_len, std::numeric_limits<size_t>::max());
    EXPECT_EQ(e->frame_setup.scene.additive_world_len, std::numeric_limits<size_t>::max());
    EXPECT_EQ(l.count, 3u) << "the stage's three lights, nothing of the world";
    EXPECT_TRUE(e->frame_lists.fire_particles.empty());
}

TEST_F(SceneBuild, ShowcaseStageAndHiddenHeroShortcuts) {
    struct Case {
        const char* name;
        bool stage;
        bool hidden;
        bool map_light;
        bool hero_light;
    };
    const Case cases[] = {
        {"world", false, false, true, true},
        {"showcase stage", true, false, false, true},
        {"hidden hero", false, true, true, false},
    };
    size_t world_fires = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e = std::make_unique<EngineState>();
        SetUp();
        add_map_fire();
        e->world.hero.gear_shaders.fill(5);  // radius -6.4
        add_monster("Hydra", kBuildTarget + glm::vec3(3.0f, 0.0f, 0.0f));  // radius -6.8
        e->world.ground_fires.push_back({"Fireball", kBuildTarget, kBuildTarget + glm::vec3(1.0f, 0.0f, 0.0f)});  // +7.2
        e->frame_setup.showcase_stage = c.stage;
        e->frame_setup.hidden_hero = c.hidden;
        const SceneFrameLights l = build_scene_draw_lists(*e);
        EXPECT_EQ(count_radius(l, 1.18f * 6.0f), c.map_light ? 1u : 0u) << "the map's torch";
        EXPECT_EQ(count_radius(l, -6.4f), c.hero_light ? 1u : 0u) << "the hero's gear light";
        EXPECT_EQ(count_radius(l, -6.8f), 1u) << "creatures keep their lights";
        EXPECT_EQ(count_radius(l, 7.2f), 1u) << "the ground fire's light";
        EXPECT_TRUE(e->world.ground_fires.empty());
        const size_t fires = e->frame_lists.fire_particles.size();
        EXPECT_GT(fires, 0u);
        if (!c.stage && !c.hidden) world_fires = fires;
        if (c.stage) {
            EXPECT_LT(fires, world_fires) << "no fire of the map's sources";
        }
        if (c.hidden) {
            EXPECT_EQ(fires, world_fires);
        }
    }
}

TEST_F(SceneBuild, AFireBehindTheCameraBurnsOnlyWhenItsReflectionIsDrawn) {
    // Looking down at 70 degrees from 10 away, the eye is at the target + (0, 9.40, -3.42). The fire
    // 15 above it and 5 ahead lies 12.4 behind the near plane; its mirror in the water at height 0
    // lies 11.5 degrees off the view axis, inside the 17-degree half field of view.
    CameraState& c = e->world.camera;
    c.pitch = 70.0f;
    e->world.map.water_level_y = 0.0f;
    const glm::vec3 fire_at = kBuildTarget + glm::vec3(0.0f, 24.4f, 1.58f);
    struct Case {
        const char* name;
        uint8_t water_quality;
        bool water_plane;
        bool burns;
    };
    const Case cases[] = {
        {"planar reflections", 2, true, true},
        {"the highest quality", 3, true, true},
        {"no planar reflections", 1, true, false},
        {"a map without a water plane", 2, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        e->render_config.water_quality = k.water_quality;
        e->assets.terrain.map.water_indices.assign(k.water_plane ? 3 : 0, 0u);
        e->assets.terrain.lights.clear();
        add_map_fire();
        e->assets.terrain.lights[0].pos = fire_at;
        build_scene_draw_lists(*e);
        EXPECT_EQ(e->frame_lists.fire_particles.empty(), !k.burns);
    }
    // The same fire in front of the camera burns without reflections.
    e->render_config.water_quality = 1;
    e->assets.terrain.lights[0].pos = kBuildTarget;
    build_scene_draw_lists(*e);
    EXPECT_FALSE(e->frame_lists.fire_particles.empty());
}

TEST_F(SceneBuild, LightsStopAtSixtyFourAndHostileListsAreSkipped) {
    for (int i = 0; i < 100; ++i) add_monster("Gorgon", kBuildTarget + glm::vec3(0.1f * i, 0.0f, 0.0f));
    add_monster("Gorgon", {kBuildNaN, 0.0f, 0.0f});
    add_monster(std::string(100000, 'G'), kBuildTarget);
    RemotePlayer p;
    p.position = {kBuildNaN, kBuildNaN, kBuildNaN};
    p.gear_shaders.fill(5);
    e->world.remote_players.push_back(p);
    OxWorldLight nan_source;
    nan_source.pos = {kBuildNaN, 0.0f, kBuildNaN};
    nan_source.range = 5.0f;
    e->assets.terrain.lights.assign(50, nan_source);
    const SceneFrameLights l = build_scene_draw_lists(*e);
    EXPECT_EQ(l.count, 64u);
    for (uint32_t i = 0; i < l.count; ++i) EXPECT_FALSE(std::isnan(l.lights[i].pos_range.x));
    EXPECT_TRUE(e->frame_setup.scene.map_light_picks.empty());
}

TEST_F(SceneBuild, CreaturesAreLitByTheirKindNumber) {
    // Names that match no rule: only the kind number can light these.
    struct Case {
        bool monster;
        int32_t kind;
        float radius;  // 0: no light
    };
    for (const Case c : {Case{true, 12, -6.2f}, Case{true, 32, -6.4f}, Case{true, 7, 0.0f}, Case{false, 9, -5.2f},
                         Case{false, 31, -5.8f}, Case{false, 26, -4.8f}, Case{false, 3, 0.0f}}) {
        SCOPED_TRACE(c.kind);
        e->world.entities.entities.clear();
        add_monster("Plain", kBuildTarget + glm::vec3(2.0f, 0.0f, 0.0f));
        WorldEntity& m = e->world.entities.entities.back();
        m.is_monster = c.monster ? 1 : 0;
        m.type_id = c.kind;
        const SceneFrameLights l = build_scene_draw_lists(*e);
        ASSERT_EQ(l.count, c.radius == 0.0f ? 0u : 1u);
        if (c.radius != 0.0f) {
            EXPECT_FLOAT_EQ(l.lights[0].pos_range.w, c.radius);
        }
    }
}

TEST_F(SceneBuild, ThePassesLightsAreOneListInTheOrderThePassesRan) {
    // Three portals (placed objects, drawn first) and 60 soul jewels on the ground (the actors
    // pass, whose loot lights stop once the list holds 54): the portals count against that cap.
    e->loaded_map_id = 1;
    e->assets.terrain.map.map_name = "testmap";
    const std::string jewel = normalize_asset_path("items/jewels/jewel_of_soul.oxmesh");
    const std::string rock = normalize_asset_path("maps/test/rock.oxmesh");
    for (const std::string& path : {jewel, rock}) {
        GpuMesh m;
        m.name = path;
        m.aabb_min = glm::vec3(-0.2f);
        m.aabb_max = glm::vec3(0.2f);
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
    }
    for (int i = 0; i < 3; ++i) {
        OxPlacedObject o;
        o.object_code = "DarkPortalGate";
        o.mesh_path = rock;
        o.pos = kBuildTarget + glm::vec3(2.0f * static_cast<float>(i) - 2.0f, 0.0f, 6.0f);
        e->assets.terrain.placed_objects.push_back(o);
    }
    world_prop_catalog(e->assets.terrain);
    for (int i = 0; i < 60; ++i) {
        GroundLoot l;
        l.loot_id = static_cast<uint64_t>(100 + i);
        l.tile_x = 124 + i % 8;
        l.tile_y = 124 + i / 8;
        l.age_ms = 5000;
        l.item = ItemRecord{};
        l.item->model_path = jewel;
        e->world.ground_loot.push_back(l);
    }
    const SceneFrameLights l = build_scene_draw_lists(*e);
    EXPECT_EQ(count_radius(l, -6.0f), 3u);
    EXPECT_EQ(count_radius(l, -3.8f), 51u);
    ASSERT_EQ(l.count, 54u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(l.lights[i].pos_range.w, -6.0f) << "the portals lead";
}

TEST_F(SceneBuild, GameMasterMarksLightTheHeroAndTheNearLivingPlayers) {
    e->world.world_clock = 2.0f;
    e->world.local_player.gm = true;
    struct Player {
        int32_t id;
        bool gm;
        uint8_t state;
        glm::vec3 offset;
    };
    const Player players[] = {
        {7, true, kRemotePlayerIdle, {2.0f, 0.0f, 3.0f}},    // lit
        {8, true, kRemotePlayerDead, {-2.0f, 0.0f, 3.0f}},   // dead: its mark stays, unlit
        {9, true, kRemotePlayerIdle, {0.0f, 0.0f, 15.6f}},   // beyond 15.5
        {10, false, kRemotePlayerIdle, {1.0f, 0.0f, 2.0f}},  // no mark
    };
    for (const Player& q : players) {
        RemotePlayer p;
        p.record.player_id = q.id;
        p.record.gm = q.gm;
        p.state = q.state;
        p.position = kBuildTarget + q.offset;
        e->world.remote_players.push_back(p);
    }
    const auto mark_lights = [](const SceneFrameLights& l) {
        std::vector<PointLightGpu> out;
        for (uint32_t i = 0; i < l.count; ++i)
            if (l.lights[i].pos_range.w == -4.6f) out.push_back(l.lights[i]);
        return out;
    };

    const std::vector<PointLightGpu> lit = mark_lights(build_scene_draw_lists(*e));
    ASSERT_EQ(lit.size(), 2u);
    const HeroAnchor& hero_mark = e->world.hero.hero_overhead_anchor;
    ASSERT_TRUE(hero_mark.set);
    EXPECT_EQ(glm::vec3(lit[0].pos_range), hero_mark.point + glm::vec3(0.0f, 0.38f, 0.0f)) << "the hero first";
    EXPECT_NEAR(lit[0].color_intensity.w, 1.48f * (0.92f + 0.08f * std::sin(3.1f * 2.0f)), 1e-5f);
    EXPECT_EQ(glm::vec3(lit[0].color_intensity), glm::vec3(1.05f, 0.78f, 0.22f));
    const RemotePlayer& seven = e->world.remote_players[0];
    ASSERT_TRUE(seven.overhead_anchor);
    EXPECT_EQ(glm::vec3(lit[1].pos_range), *seven.overhead_anchor + glm::vec3(0.0f, 0.38f, 0.0f));
    EXPECT_NEAR(lit[1].color_intensity.w, 1.48f * (0.92f + 0.08f * std::sin(3.1f * 2.0f + 0.71f * 7.0f)), 1e-5f);

    // A hidden hero places no mark and gives none of its own lights; a player out of view has no anchor.
    e->frame_setup.hidden_hero = true;
    EXPECT_TRUE(mark_lights(build_scene_draw_lists(*e)).empty());
    e->frame_setup.hidden_hero = false;
    e->world.local_player.gm = false;
    e->world.remote_players[0].position = kBuildTarget + glm::vec3(-15.0f, 0.0f, -3.0f);  // in reach, out of view
    EXPECT_TRUE(mark_lights(build_scene_draw_lists(*e)).empty());
}

TEST_F(SceneBuild, TheHerosFloatingBookLightsTheFrameAfterItsOwnLights) {
    HeroState& hero = e->world.hero;
    hero.gear_shaders.fill(5);  // the gear light, radius -6.4, comes first
    OxOffhandDef book;
    book.code = "BookOfSahamutt";
    book.category = "Book";
    book.mesh_path = "items/books/sahamutt/sahamutt.oxmesh";
    hero.offhands = {book};
    hero.offhand_index = 0;
    hero.has_offhand = 1;
    const auto same = [](const PointLightGpu& a, const PointLightGpu& b) {
        return a.pos_range == b.pos_range && a.color_intensity == b.color_intensity;
    };

    // The book gathers a trail as it flies; once it casts both lights, both reach the frame, glow first.
    e->frame_dt = 1.0f / 30.0f;
    bool both = false;
    for (int frame = 0; frame < 90 && !both; ++frame) {
        e->world.world_clock = 1.0f + frame * e->frame_dt;
        const SceneFrameLights l = build_scene_draw_lists(*e);
        const FloatingBook& b = e->floating_books.at(kHeroBookKey);
        ASSERT_EQ(b.glow_light_on, 1u);
        ASSERT_GE(l.count, 2u);
        EXPECT_EQ(l.lights[0].pos_range.w, -6.4f);
        const PointLightGpu glow{glm::vec4(b.glow_light.position, b.glow_light.radius),
                                 glm::vec4(b.glow_light.color, b.glow_light.intensity)};
        EXPECT_TRUE(same(l.lights[1], glow)) << frame;
        EXPECT_EQ(l.count, b.trail_light_on ? 3u : 2u) << frame;
        if (b.trail_light_on) {
            const PointLightGpu trail{glm::vec4(b.trail_light.position, b.trail_light.radius),
                                      glm::vec4(b.trail_light.color, b.trail_light.intensity)};
            EXPECT_TRUE(same(l.lights[2], trail)) << frame;
            both = true;
        }
    }
    EXPECT_TRUE(both) << "the trail's light never came";

    // A hidden hero gives none of its lights; a hero who puts the book away loses them next frame.
    e->frame_setup.hidden_hero = true;
    EXPECT_EQ(build_scene_draw_lists(*e).count, 0u);
    e->frame_setup.hidden_hero = false;
    hero.has_offhand = 0;
    const SceneFrameLights l = build_scene_draw_lists(*e);
    EXPECT_EQ(l.count, 1u) << "the gear light alone";
}

}  // namespace
}  // namespace zo
