// The actors pass: frustum planes, the safe-zone cell, the hero's lifts and anchors, the hidden
// hero, the light caps of timed effects, projectiles and loot, the perch point and bone positions,
// the purge of stale equipment states and a steady frame with a posed hero.
#include "render_engine/engine/scene/actors/actors_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net_protocol/wire/market_records.h"
#include "render_engine/engine/scene/actors/equipment_draw.h"
#include "render_engine/engine/scene/actors/pets_and_mounts.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/world/ground_loot.h"
#include "render_engine/engine/scene/world/world_fx_routing.h"
#include "tests/render_engine/engine/scene/actors/scene_harness.h"
#include "tests/support/allocation_counter.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/camera.h"
#include "world_sim/hero/animation.h"
#include "world_sim/remote_players.h"

namespace zo {
namespace {

struct ActorsPassTest : ::testing::Test {
    test::SceneHarness h;
    EquipmentOutLight light;
    void SetUp() override {
        h.e->world.map.attributes.assign(256 * 256, 0);
        h.e->world.map.heights.assign(256 * 256, 0.0f);
        h.e->world.hero.position = {100.5f, 0.0f, 100.5f};
        h.e->world.camera.target = h.e->world.hero.position;
    }
    void run() {
        h.begin_frame();
        scene_draw_actors(light, *h.e);
    }
    bool any_keyed(uint64_t key) const {
        for (const MeshDrawRecord& r : h.e->frame_setup.scene.records)
            if (h.e->transforms_cur.find(mesh_instance_key(key, 0, r.mesh_index))) return true;
        return false;
    }
};

TEST_F(ActorsPassTest, FrustumPlanesBoundTheView) {
    CameraState cam;
    cam.target = {128.0f, 0.0f, 128.0f};
    cam.distance = 12.0f;
    const FrustumPlanes planes = actors_frustum_planes(cam);
    for (const glm::vec4& p : planes) EXPECT_NEAR(glm::length(glm::vec3(p)), 1.0f, 1e-5f);
    const glm::vec3 eye = ws_camera_eye(cam);
    const glm::vec3 fwd = glm::normalize(cam.target - eye);
    // Near and far lie where the camera says, in that order (planes 4 and 5).
    EXPECT_NEAR(glm::dot(glm::vec3(planes[4]), eye + cam.near_plane * fwd) + planes[4].w, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::vec3(planes[5]), eye + cam.far_plane * fwd) + planes[5].w, 0.0f, 2e-2f);
    EXPECT_TRUE(frustum_point_inside(planes, cam.target, 0.0f));
    EXPECT_FALSE(frustum_point_inside(planes, eye - 2.0f * fwd, 0.0f));
    // Left, right, bottom, top: a point far to one side is outside exactly that plane.
    // The view is left-handed: screen right is up x forward.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
    const glm::vec3 up = glm::cross(fwd, right);
    const struct {
        glm::vec3 offset;
        int plane;
    } sides[] = {{-right, 0}, {right, 1}, {-up, 2}, {up, 3}};
    for (const auto& s : sides) {
        const glm::vec3 p = cam.target + 200.0f * s.offset;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(glm::dot(glm::vec3(planes[i]), p) + planes[i].w < 0.0f, i == s.plane) << s.plane << " " << i;
    }
    // A point on a plane counts as inside; a slack admits points that far out.
    const FrustumPlanes flat{glm::vec4(0, 1, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 1, 0, 0),
                             glm::vec4(0, 1, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 1, 0, 0)};
    EXPECT_TRUE(frustum_point_inside(flat, {5.0f, 0.0f, -3.0f}, 0.0f));
    EXPECT_FALSE(frustum_point_inside(flat, {0.0f, -0.5f, 0.0f}, 0.0f));
    EXPECT_TRUE(frustum_point_inside(flat, {0.0f, -0.5f, 0.0f}, 0.5f));
}

TEST_F(ActorsPassTest, SafeZoneCellSaturatesAndStaysInTheGrid) {
    OxMap& map = h.e->world.map;
    map.attributes[0] = 1;
    map.attributes[3 * 256 + 7] = 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        glm::vec3 p;
        bool safe;
    } cases[] = {{{7.9f, 0, 3.2f}, true},   {{8.0f, 0, 3.0f}, false}, {{nan, 0, nan}, true},
                 {{-0.5f, 0, 0.5f}, false}, {{1e30f, 0, 1e30f}, false}, {{-1e30f, 0, 0.0f}, false},
                 {{256.0f, 0, 0.0f}, false}};
    for (const auto& c : cases) EXPECT_EQ(map_point_is_safe(map, c.p), c.safe) << c.p.x << "," << c.p.z;
    map.attributes.resize(100);  // a short grid: cells past its end are not safe
    EXPECT_FALSE(map_point_is_safe(map, {7.5f, 0, 3.5f}));
    EXPECT_TRUE(map_point_is_safe(map, {0.5f, 0, 0.5f}));
}

TEST_F(ActorsPassTest, NovaLiftAndNoRidingInSafeZones) {
    HeroState& hero = h.e->world.hero;
    const PlayerRecord record;
    hero.action_state = kHeroActionCasting;
    hero.emote_clip = "skillNovaBegin";
    for (const float clock : {0.0f, 0.3f, 5.0f}) {
        const HeroLifts l = hero_lifts(hero, record, false, "idleMale", 1.0f, clock);
        EXPECT_NEAR(l.nova, 0.46f + 0.03f * std::sin(6.5f * clock), 1e-6f);
    }
    ActiveSkillFx nova;
    nova.code_name = "Nova";
    nova.elapsed = 0.085f;  // charge 0.5
    hero.skill_fx.push_back(nova);
    EXPECT_NEAR(hero_lifts(hero, record, false, "x", 1.0f, 0.0f).nova, 0.23f, 1e-6f);
    hero.emote_clip = "skillNovaBeginX";
    EXPECT_EQ(hero_lifts(hero, record, false, "x", 1.0f, 0.0f).nova, 0.0f);

    // The Diru Vodev in the horse slot: ridden outside a safe zone only.
    hero.action_state = kHeroActionIdle;
    hero.pet_item_2 = kDiruVodevItem;
    const HeroLifts out = hero_lifts(hero, record, false, "idleMale", 1.2f, 0.0f);
    EXPECT_EQ(out.mount, kDiruVodevItem);
    EXPECT_NEAR(out.seat, 0.9f * 1.2f, 1e-6f);
    const HeroLifts in = hero_lifts(hero, record, true, "idleMale", 1.2f, 0.0f);
    EXPECT_EQ(in.mount, 0);
    EXPECT_EQ(in.seat, 0.0f);

    // Drawn: the overhead anchor carries the seat only outside the safe zone (0.9 x 1.06, no rig scale).
    h.e->assets.rig_registry.clear();
    h.e->world.map.attributes[100 * 256 + 100] = 1;
    run();
    ASSERT_EQ(hero.hero_overhead_anchor.set, 1u);
    const float safe_y = hero.hero_overhead_anchor.point.y;
    h.e->world.map.attributes[100 * 256 + 100] = 0;
    run();
    EXPECT_NEAR(hero.hero_overhead_anchor.point.y - safe_y, 0.9f * 1.06f, 1e-5f);
    // Without the rig: head height 1.614 and helm top 1.88, so d = 0.266.
    EXPECT_NEAR(safe_y, (1.614f + 0.266f) * 1.06f, 1e-5f);
    EXPECT_EQ(hero.hero_head_anchor.set, 1u);
}

TEST_F(ActorsPassTest, HiddenHeroSkipsCompanionsButKeepsEffectsAndLoot) {
    HeroState& hero = h.e->world.hero;
    h.e->frame_setup.hidden_hero = true;
    h.e->world.local_player.gm = true;
    hero.pet_item_1 = 1801;
    SummonedCreature s;
    s.mesh_path = "monsters/summon.oxmesh";
    s.skill_id = 9;
    s.position = hero.position;
    hero.summon = s;
    h.add_mesh(s.mesh_path, false);
    h.add_mesh(kGmMarkMeshPath, false);
    h.add_mesh(kCoinMeshPath, false);
    GroundLoot loot;
    loot.loot_id = 4;
    loot.tile_x = 101;
    loot.tile_y = 100;
    h.e->world.ground_loot.push_back(loot);
    h.e->vfx_batch.timed_fx.push_back({{100, 0, 100}, {102, 0, 100}, 0.0f, 2.0f, 1.0f});
    run();
    EXPECT_EQ(hero.hero_overhead_anchor.set, 0u);
    EXPECT_FALSE(any_keyed(kHeroSummonKeyBits | 9));
    EXPECT_FALSE(any_keyed(kHeroGmMarkKey));
    EXPECT_FALSE(any_keyed(kHeroPetKey));
    EXPECT_TRUE(any_keyed(4 ^ kGroundItemKeyBits));
    EXPECT_EQ(h.e->frame_lists.extra_lights.size(), 1u) << "the timed effect's light";
    EXPECT_EQ(h.e->actor_key, 0u);

    // Shown again, the summon and the mark are drawn.
    h.e->frame_setup.hidden_hero = false;
    run();
    EXPECT_EQ(hero.hero_overhead_anchor.set, 1u);
    EXPECT_TRUE(any_keyed(kHeroSummonKeyBits | 9));
    EXPECT_TRUE(any_keyed(kHeroGmMarkKey));
}

TEST_F(ActorsPassTest, LightCapsOfTimedEffectsAndProjectiles) {
    // The timed effects: the last entry and the one four before it, while at most 45 lights.
    for (int i = 0; i < 5; ++i)
        h.e->vfx_batch.timed_fx.push_back({{0, 0, 0}, {2, 0, 0}, 0.0f, 10.0f, 1.0f + static_cast<float>(i)});
    const struct {
        size_t already, added;
    } timed[] = {{0, 2}, {45, 1}, {46, 0}};
    for (const auto& c : timed) {
        h.begin_frame();
        h.e->frame_lists.extra_lights.assign(c.already, PointLightGpu{});
        h.e->frame_dt = 0.0f;
        scene_draw_actors(light, *h.e);
        ASSERT_EQ(h.e->frame_lists.extra_lights.size(), c.already + c.added) << c.already;
    }
    h.begin_frame();
    scene_draw_actors(light, *h.e);
    const PointLightGpu& last = h.e->frame_lists.extra_lights[0];
    EXPECT_EQ(last.pos_range, glm::vec4(1.0f, 0.34f, 0.0f, -4.6f));
    EXPECT_NEAR(last.color_intensity.w, 1.15f * 5.0f, 1e-5f);

    // A flying projectile lights while at most 55 lights are in the list.
    const SceneProjectile p{{90.0f, 1.0f, 90.0f}, 10.0f, 0u};
    for (const auto& [already, added] : std::initializer_list<std::pair<size_t, size_t>>{{55, 1}, {56, 0}}) {
        std::vector<PointLightGpu> lights(already);
        ProjectileRetainContext ctx{h.e->vfx_batch, lights, h.e->world.hero.position, {0, 10, 0}, 10.2f};
        EXPECT_TRUE(retain_live_projectile(ctx, p));
        EXPECT_EQ(lights.size(), already + added);
    }
}

TEST_F(ActorsPassTest, PerchPointAndBonePositions) {
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 20));
    std::vector<glm::mat4> pose(37, glm::mat4(1.0f));
    pose[35] = glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 1.4f, 0.0f));
    // Yaw 0: forward (0, 0, 1), side (1, 0, 0).
    const auto perch = hero_perch_point(model, pose, 1.0f, 0.0f);
    ASSERT_TRUE(perch);
    EXPECT_NEAR(perch->x, 10.1f - 0.048f, 1e-5f);
    EXPECT_NEAR(perch->y, 1.4f + 0.145f, 1e-5f);
    EXPECT_NEAR(perch->z, 20.0f + 0.025f, 1e-5f);
    pose.resize(35);
    EXPECT_FALSE(hero_perch_point(model, pose, 1.0f, 0.0f));
    pose.resize(38, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    const auto both = hero_perch_point(model, pose, 2.0f, 0.0f);
    ASSERT_TRUE(both);
    EXPECT_NEAR(both->y, 1.0f + 0.084f, 1e-5f);

    const BonePositionSource src{pose, model};
    EXPECT_FALSE(bone_world_position(src, pose.size()));
    EXPECT_FALSE(bone_world_position(src, SIZE_MAX));
    ASSERT_TRUE(bone_world_position(src, 37));
    EXPECT_EQ(*bone_world_position(src, 37), glm::vec3(10.0f, 1.0f, 20.0f));
}

// States last used 1.5 s or more away from the clock, either way, or stamped with NaN, go; the
// hero's own entry is stamped by its draw each frame and stays.
TEST_F(ActorsPassTest, StaleEquipmentStatesArePurged) {
    const float clock = h.e->world.world_clock;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        uint64_t key;
        float last_use;
        bool kept;
    } cases[] = {{1, clock, true},         {2, clock - 1.49f, true},  {3, clock - 1.5f, false},
                 {4, clock + 1.5f, false}, {5, clock + 1.2f, true},   {6, nan, false},
                 {7, -clock, false},       {kHeroPreviewInstanceKey, clock - 3.0f, false}};
    for (const auto& c : cases) h.e->equipment_states[c.key].last_use = c.last_use;
    h.e->equipment_states[kHeroInstanceKey].last_use = clock - 60.0f;  // restamped by the draw
    run();
    for (const auto& c : cases) EXPECT_EQ(h.e->equipment_states.contains(c.key), c.kept) << c.key;
    ASSERT_TRUE(h.e->equipment_states.contains(kHeroInstanceKey));
    EXPECT_EQ(h.e->equipment_states.at(kHeroInstanceKey).last_use, clock);

    // A hero no longer drawn for 1.5 s (the clock jumped) is stamped again in the same frame.
    h.e->world.world_clock += 2.0f;
    run();
    EXPECT_EQ(h.e->equipment_states.size(), 2u);  // 1 and 2 are now 2 s or more behind
    EXPECT_TRUE(h.e->equipment_states.contains(5));
    EXPECT_TRUE(h.e->equipment_states.contains(kHeroInstanceKey));

    // A NaN world clock counts as 0 for the stamp and the purge alike.
    h.e->world.world_clock = nan;
    run();
    ASSERT_TRUE(h.e->equipment_states.contains(kHeroInstanceKey));
    EXPECT_EQ(h.e->equipment_states.at(kHeroInstanceKey).last_use, 0.0f);
}

// With the shared skeleton loaded the hero's pose is evaluated every frame into kept buffers: the
// same matrices as a fresh evaluation, and nothing allocated once the frame is steady.
TEST_F(ActorsPassTest, ASteadyFrameWithAPosedHeroAllocatesNothing) {
    HeroState& hero = h.e->world.hero;
    const AnimClipChoice clip = ws_hero_anim_clip(hero, false);
    h.e->assets.rig_registry.insert_or_assign("characters/humanoidmaster.oxrig", test::posed_rig(60, clip.clip));
    const OxRig& rig = h.e->assets.rig_registry.at("characters/humanoidmaster.oxrig");
    h.add_mesh(kCoinMeshPath, false);
    GroundLoot loot;
    loot.loot_id = 4;
    loot.tile_x = 101;
    loot.tile_y = 100;
    loot.is_zen = true;
    loot.zen_amount = 500;
    h.e->world.ground_loot.push_back(loot);
    float posed_at = 0.0f;
    const auto frame = [&] {
        end_scene_instances(*h.e);
        run();
        posed_at = hero.anim_time;
        h.e->world.world_clock += 1.0f / 60.0f;
        hero.anim_time += 0.1f;
    };
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(h.e->hero_pose.size(), 60u);
    EXPECT_EQ(h.e->hero_pose, ox_rig_evaluate_actor_pose(rig, clip.clip, posed_at,
                                                         clip.looping ? TimeMode::Loop : TimeMode::Clamp));
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 5; ++i) frame();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
    EXPECT_NE(h.e->hero_pose[59], glm::mat4(1.0f)) << "a real pose, not the identities of a missing rig";
}

// The hero in full gear, posed, with a rigged storm wing, a glowing set and a sword: once the
// frame is steady the whole actors pass (equipment, wing pose and aura, shells and gear
// particles) allocates nothing.
TEST_F(ActorsPassTest, ASteadyFrameWithTheHerosGearAllocatesNothing) {
    HeroState& hero = h.e->world.hero;
    const AnimClipChoice clip = ws_hero_anim_clip(hero, false);
    h.e->assets.rig_registry.insert_or_assign("characters/humanoidmaster.oxrig", test::posed_rig(60, clip.clip));
    constexpr std::string_view kWingMesh = "items/wings/WingOfStorm/WingOfStorm.oxmesh";
    constexpr std::string_view kWingRig = "items/wings/WingOfStorm/WingOfStorm.oxrig";
    h.e->assets.rig_registry.insert_or_assign(normalize_asset_path(kWingRig), test::posed_rig(30, kWeaponClip));
    // Catalog paths in mixed case, as the catalog writes them.
    OxClassDef knight;
    knight.code = "Knight";
    knight.model_scale = 1.0f;
    knight.tier3_base.helm_mesh = "characters/Knight/Base_Helm.oxmesh";
    knight.tier3_base.pants_mesh = "characters/Knight/Base_Pants.oxmesh";
    knight.tier3_base.gloves_mesh = "characters/Knight/Base_Gloves.oxmesh";
    knight.tier3_base.boots_mesh = "characters/Knight/Base_Boots.oxmesh";
    OxArmorSetDef plate;
    plate.code = "Plate";
    plate.armor_mesh = "characters/Knight/Plate_Armor.oxmesh";
    OxWeaponDef sword;
    sword.code = "Sword";
    sword.stance = 1;
    sword.right_hand_mesh = "items/weapons/Sword/Sword.oxmesh";
    OxWingDef wing;
    wing.code = "WingOfStorm";
    wing.effect_kind = "Storm";
    wing.link_bone = 47;
    wing.mesh_path = std::string(kWingMesh);
    wing.rig_path = std::string(kWingRig);
    hero.classes = {knight};
    hero.armor_sets = {plate};
    hero.weapons = {sword};
    hero.wings = {wing};
    hero.class_index = 0;
    hero.evolution_tier = 3;
    hero.armor_set_chosen = 1;
    hero.armor_set_index = 0;
    hero.has_weapon = 1;
    hero.weapon_index = 0;
    hero.has_wings = 1;
    hero.wing_index = 0;
    hero.gear_shaders.fill(2);  // stars, links and orbs on every slot
    for (std::string_view p : {std::string_view(knight.tier3_base.helm_mesh), std::string_view(knight.tier3_base.pants_mesh),
                               std::string_view(knight.tier3_base.gloves_mesh), std::string_view(knight.tier3_base.boots_mesh),
                               std::string_view(*plate.armor_mesh), std::string_view(*sword.right_hand_mesh), kWingMesh})
        h.add_mesh(p);

    const auto frame = [&] {
        end_scene_instances(*h.e);
        run();
        h.e->world.world_clock += 1.0f / 60.0f;
        hero.anim_time += 0.1f;
        hero.wing_phase += 0.1f;
    };
    // In the open field, then in a safe cell, where the sword hangs sheathed on the back.
    for (const bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "safe cell, sheathed" : "open field");
        h.e->world.map.attributes[100 * 256 + 100] = safe ? 1 : 0;
        for (int i = 0; i < 3; ++i) frame();
        ASSERT_TRUE(any_keyed(kHeroMainHandKey)) << "the sword is drawn";
        ASSERT_TRUE(any_keyed(kHeroWingKey)) << "the wing is drawn";
        EXPECT_FALSE(h.e->particle_pools[0].particles.empty()) << "the storm aura runs";
        test::g_allocations = 0;
        test::t_count_allocations = true;
        for (int i = 0; i < 5; ++i) frame();
        test::t_count_allocations = false;
        EXPECT_EQ(test::g_allocations, 0u);
    }
}

}  // namespace
}  // namespace zo
