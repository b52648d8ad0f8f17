// The placed-objects pass: draw range, reflection and instance limits, roofs and canopies, shared
// idle poses with their history, and the sun direction of the shadow casters.
#include "render_engine/engine/scene/world/objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "ox_formats/pose.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "zo_vfx/maps/world_object_glow.h"

namespace zo {
namespace {

constexpr std::string_view kRockMesh = "maps/test/rock.oxmesh";
constexpr std::string_view kTreeMesh = "maps/test/tree.oxmesh";
constexpr std::string_view kTreeRig = "maps/test/tree.oxrig";
const glm::vec3 kTarget{128.0f, 0.0f, 128.0f};

// One bone sliding along x over a ten-second loop, and a second bone under it.
OxRig prop_idle_rig(size_t bones = 2) {
    OxRig rig;
    for (size_t i = 0; i < bones; ++i) rig.bones.push_back({"b" + std::to_string(i), static_cast<int32_t>(i) - 1, {0, 1, 0}});
    OxAnimClip clip;
    clip.name = "Idle";
    clip.duration = 10.0f;
    clip.sample_rate = 30.0f;
    clip.looping = true;
    OxBoneTrack track;
    track.pos_keys = {{0.0f, {0, 0, 0}}, {10.0f, {10, 0, 0}}};
    clip.tracks.push_back(track);
    rig.clips.push_back(clip);
    ox_rig_derive_fields(rig);
    return rig;
}

OxPlacedObject placed(std::string code, glm::vec3 pos, std::string_view mesh = kRockMesh) {
    OxPlacedObject o;
    o.object_code = std::move(code);
    o.mesh_path = std::string(mesh);
    o.pos = pos;
    return o;
}

struct Objects : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        e->reset_temporal_history = false;
        e->render_config.world_lod_quality = 2;
        e->render_config.water_quality = 0;
        e->render_config.shadow_quality = 0;
        CameraState& c = e->world.camera;
        c.target = kTarget;
        c.distance = 10.0f;
        c.pitch = 10.0f;
        c.yaw = 0.0f;  // looking along +z
        e->world.hero.position = kTarget;
        e->loaded_map_id = 1;
        e->assets.terrain.map.map_name = "testmap";
        add_mesh(std::string(kRockMesh), false);
        add_mesh(std::string(kTreeMesh), true);
        e->assets.rig_registry.emplace(std::string(kTreeRig), prop_idle_rig());
    }
    void add_mesh(std::string path, bool skinned) {
        GpuMesh m;
        m.name = path;
        m.aabb_min = glm::vec3(-0.5f);
        m.aabb_max = glm::vec3(0.5f);
        m.skinned = skinned;
        m.bind_poses = {glm::mat4(1.0f), glm::mat4(1.0f)};
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
    }
    void place(std::vector<OxPlacedObject> objects) {
        e->assets.terrain.placed_objects = std::move(objects);
        world_prop_catalog(e->assets.terrain);
    }
    void frame() {
        begin_scene_instances(*e);
        e->frame_lists.alpha_particles.clear();
        e->frame_lists.fire_particles.clear();
        e->frame_lists.extra_lights.clear();
        scene_draw_map_objects(*e);
    }
    size_t drawn() const { return e->frame_lists.model_draw_slots.size(); }
    const std::vector<MeshDrawRecord>& records() const { return e->frame_setup.scene.records; }
};

TEST_F(Objects, TheDrawRangeFollowsWorldDetail) {
    struct Case {
        uint8_t quality;
        float range;
    };
    for (const Case c : {Case{0, 36.0f}, Case{1, 42.0f}, Case{2, 48.0f}}) {
        SCOPED_TRACE(int(c.quality));
        EXPECT_EQ(prop_draw_range(c.quality), c.range);
        e->render_config.world_lod_quality = c.quality;
        place({placed("Rock", kTarget + glm::vec3(0, 0, c.range)), placed("Rock", kTarget + glm::vec3(0, 0, c.range + 1))});
        frame();
        ASSERT_EQ(drawn(), 1u);
        EXPECT_EQ(e->frame_lists.model_draw_slots[0].model_mat[3].z, kTarget.z + c.range);
    }
}

TEST_F(Objects, APropSeenOnlyInTheWaterIsDrawnExceptOnTheMapWithoutReflection) {
    e->render_config.water_quality = 2;
    e->world.camera.pitch = 46.0f;
    e->assets.terrain.tables.has_water = true;
    e->assets.terrain.tables.water_cells[8 * 16 + 8] = 1;
    // Ahead and above the eye: out of the main view, in the mirrored one.
    place({placed("Rock", kTarget + glm::vec3(0.0f, 12.8f, 13.9f))});
    for (const char* name : {"testmap", "ITHMAR", "Ithmar"}) {
        SCOPED_TRACE(name);
        e->assets.terrain.map.map_name = name;
        frame();
        EXPECT_EQ(drawn(), std::string_view(name) == "testmap" ? 1u : 0u);
    }
}

TEST_F(Objects, TheInstanceAfterTheLastSlotIsNotWritten) {
    place({placed("Rock", kTarget + glm::vec3(0, 0, 5)), placed("Rock", kTarget + glm::vec3(1, 0, 5))});
    begin_scene_instances(*e);
    e->frame_lists.model_draw_slots.resize(kMaxModelDrawSlots - 1);
    scene_draw_map_objects(*e);
    EXPECT_EQ(drawn(), kMaxModelDrawSlots);
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].draw_slot, kMaxModelDrawSlots - 1);
}

TEST_F(Objects, ADrawnPropsRecordCarriesItsMeshBoundsAndShadowFlag) {
    place({placed("Rock", kTarget + glm::vec3(0, 0, 5)), placed("Fern", kTarget + glm::vec3(1, 0, 5)),
           placed("Ghost", kTarget + glm::vec3(2, 0, 5), "maps/test/not_in_packs.oxmesh")});
    frame();
    ASSERT_EQ(records().size(), 2u) << "the missing mesh is skipped";
    const MeshDrawRecord& rock = records()[0];
    EXPECT_EQ(rock.mesh_index, find_gpu_mesh(e->assets, kRockMesh)->id);
    EXPECT_EQ(rock.casts_shadow, 1) << "solid";
    EXPECT_EQ(records()[1].casts_shadow, 0) << "foliage is not solid";
    EXPECT_NEAR(rock.sphere.w, std::max(std::sqrt(3.0f) * 0.5f, 0.75f) + 0.35f, 1e-5f);
    EXPECT_EQ(glm::vec3(rock.sphere), kTarget + glm::vec3(0, 0, 5));
    const ModelDrawSlot& s = e->frame_lists.model_draw_slots[rock.draw_slot];
    EXPECT_EQ(s.prev_model_mat, s.model_mat);
    EXPECT_EQ(s.part_color1, glm::vec4(1.0f, 0.72f, 0.28f, 0.0f));
    EXPECT_EQ(s.motion_params, glm::vec4(0.0f));
    EXPECT_TRUE(e->assets.missing_meshes.contains("maps/test/not_in_packs.oxmesh")) << "it was asked for";
}

TEST_F(Objects, HostileCatalogueEntriesAreSkipped) {
    OxPlacedObject zero_rot = placed("Rock", kTarget + glm::vec3(0, 0, 6));
    zero_rot.rot = glm::vec4(0.0f);
    place({zero_rot, placed("Rock", {std::nanf(""), 0, std::nanf("")}), placed("Rock", {1e30f, 1e30f, -1e30f})});
    e->assets.terrain.prop_grid[8 * 16 + 8].push_back(999);  // an index past the placements
    frame();
    ASSERT_EQ(drawn(), 1u);
    EXPECT_EQ(e->frame_lists.model_draw_slots[0].model_mat[0], glm::vec4(1, 0, 0, 0));
    // A catalogue out of step with the placements is rebuilt before the walk.
    e->assets.terrain.placed_objects.push_back(placed("Rock", kTarget + glm::vec3(1, 0, 6)));
    frame();
    EXPECT_EQ(e->assets.terrain.prop_entries.size(), 4u);
    EXPECT_EQ(drawn(), 2u);
}

TEST_F(Objects, RoofsOverTheHeroIndoorsAreCutAway) {
    e->loaded_map_id = 0;
    e->world.indoors = 1;
    place({placed("TavernShingleRoofMain", kTarget + glm::vec3(0, 0, 15.9f)),
           placed("TavernShingleRoofMain", kTarget + glm::vec3(0, 0, 16.1f))});
    frame();
    ASSERT_EQ(drawn(), 1u);
    EXPECT_NEAR(e->frame_lists.model_draw_slots[0].model_mat[3].z, kTarget.z + 16.1f, 1e-4f);
    e->world.indoors = 0;
    frame();
    EXPECT_EQ(drawn(), 2u);
}

TEST(PropRoofs, CastleRoofsHideOnlyForTheHeroInTheSameBuilding) {
    const OxPlacedObject gallery = placed("CastleSideGallery", {224.2f, 0, 29.3f});  // building 1's prop rectangle
    struct Case {
        const char* what;
        uint32_t map;
        OxPlacedObject object;
        glm::vec3 hero;
        bool indoors;
        bool cut;
    };
    OxPlacedObject tavern = placed("Roof", {10, 0, 10});
    tavern.is_tavern_roof = true;
    const Case cases[] = {
        {"hero in building 1", 2, gallery, {230, 0, 24}, true, true},
        {"hero on building 1's edge", 2, gallery, {237.5f, 0, 28.8f}, true, true},
        {"hero in building 2", 2, gallery, {210, 0, 20}, true, false},
        {"hero outdoors", 2, gallery, {230, 0, 24}, false, false},
        {"hero in the prop rectangle only", 2, gallery, {224.2f, 0, 24}, true, false},
        {"another name", 2, placed("CastleTower", {224.2f, 0, 29.3f}), {230, 0, 24}, true, false},
        {"a tavern roof on map 2", 2, tavern, {10, 0, 10}, true, false},
        {"a tavern roof elsewhere", 5, tavern, {10, 0, 25.9f}, true, true},
        {"a far tavern roof", 5, tavern, {10, 0, 26.1f}, true, false},
        {"a named roof on map 0", 0, placed("TavernShingleRoofPorch", {10, 0, 10}), {20, 0, 10}, true, true},
        {"a named roof elsewhere", 5, placed("TavernShingleRoofPorch", {10, 0, 10}), {20, 0, 10}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prop_roof_cut(c.map, c.object, c.hero, c.indoors), c.cut);
    }
}

TEST(PropCanopies, FadeForTheHeroCloseUnderThem) {
    struct Case {
        const char* name;
        uint32_t map;
        float distance;
        bool indoors;
        bool faded;
    };
    const Case cases[] = {
        {"TimberPorchCanopy", 0, 2.89f, false, true},    {"TimberPorchCanopy", 0, 2.91f, false, false},
        {"TimberPorchCanopy", 95, 2.0f, false, true},    {"TimberPorchCanopy", 3, 2.0f, false, false},
        {"ElvenPavilionDome", 3, 3.49f, false, true},    {"ElvenPavilionDome", 0, 1.0f, false, false},
        {"RadiantManaCrystal", 95, 6.19f, true, true},   {"RadiantManaCrystal", 95, 6.19f, false, false},
        {"MerchantMarketCanopy", 0, 3.59f, false, true}, {"MerchantMarketCanopy", 0, 3.61f, false, false},
        {"OakTree", 0, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.map));
        EXPECT_EQ(prop_canopy_faded(c.map, c.name, {10, 5, 10}, {10, 0, 10 + c.distance}, c.indoors), c.faded);
    }
}

TEST_F(Objects, ACanopyOverTheHeroSetsTheFadeByteAndSortsAfterTheUnfaded) {
    e->loaded_map_id = 0;
    const glm::vec3 at = kTarget + glm::vec3(0, 0, 8);
    e->world.hero.position = at;
    place({placed("MerchantMarketCanopy", at), placed("Rock", at + glm::vec3(2, 0, 0)),
           placed("MerchantMarketCanopy", at + glm::vec3(0, 0, 6))});
    frame();
    ASSERT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[0].submesh_filter_b, 0);
    EXPECT_EQ(records()[1].submesh_filter_b, 0);
    EXPECT_EQ(records()[2].submesh_filter_b, 1);
    EXPECT_EQ(records()[2].draw_slot, 0u) << "the faded canopy was written first";
    EXPECT_LT(records()[0].draw_slot, records()[1].draw_slot) << "ties keep their order";
}

TEST_F(Objects, PosesAreSharedPerMeshAndVariantAndFindLastFramesPose) {
    std::vector<OxPlacedObject> objects;
    for (int i = 0; i < 6; ++i) {
        OxPlacedObject o = placed("OakTree", kTarget + glm::vec3(float(i) * 1.5f - 4.0f, 0, 8), kTreeMesh);
        o.rig_path = std::string(kTreeRig);
        objects.push_back(o);
    }
    place(objects);
    frame();
    ASSERT_EQ(records().size(), 6u);
    std::array<uint32_t, 6> pose{};
    for (const MeshDrawRecord& r : records()) pose[r.draw_slot] = r.pose_index;
    EXPECT_EQ(pose[0], pose[4]);
    EXPECT_EQ(pose[1], pose[5]);
    EXPECT_NE(pose[0], pose[1]);
    EXPECT_NE(pose[0], 0u) << "slot 0 is the identity pose";
    EXPECT_EQ(e->frame_lists.bone_matrices.size(), 5 * kSkinBonesPerPose) << "identity and four variants";
    for (const ModelDrawSlot& s : e->frame_lists.model_draw_slots) EXPECT_EQ(s.extra_flags.x, 1.0f);
    EXPECT_EQ(e->frame_lists.model_draw_slots[0].motion_params, glm::vec4(0.0f)) << "no last frame";

    end_scene_instances(*e);
    frame();
    for (const MeshDrawRecord& r : records()) {
        EXPECT_EQ(e->frame_lists.model_draw_slots[r.draw_slot].motion_params, glm::vec4(1, 1, 0, 0));
        EXPECT_EQ(r.prev_pose_index, pose[r.draw_slot]);
    }
    end_scene_instances(*e);
    e->reset_temporal_history = true;
    frame();
    for (const MeshDrawRecord& r : records()) {
        EXPECT_EQ(e->frame_lists.model_draw_slots[r.draw_slot].motion_params, glm::vec4(0.0f));
        EXPECT_EQ(r.prev_pose_index, 0u);
    }
}

TEST_F(Objects, ADoorOpensForAnyPlayerAndKeepsItsMotionHistory) {
    const glm::vec3 door = kTarget + glm::vec3(0, 0, 6);
    place({placed("WoodenCabinDoorA", door)});
    e->world.hero.position = {0, 0, 0};
    RemotePlayer other;
    other.position = door + glm::vec3(2.3f, 0, 0);
    e->world.remote_players = {other};
    frame();
    ASSERT_EQ(drawn(), 1u);
    const glm::vec4 x_axis = e->frame_lists.model_draw_slots[0].model_mat[0];
    EXPECT_NEAR(x_axis.x, std::cos(1.36f), 1e-5f);
    EXPECT_NEAR(x_axis.z, -std::sin(1.36f), 1e-5f);
    EXPECT_EQ(e->transforms_cur.size(), 1u) << "keyed for motion vectors";
    EXPECT_EQ(e->actor_key, 0u) << "the key is not left for the next pusher";
    e->world.remote_players.clear();
    frame();
    EXPECT_EQ(e->frame_lists.model_draw_slots[0].model_mat[0], glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(e->transforms_cur.size(), 0u) << "a closed door is a static prop";
}

TEST(PropSkyHeroLight, FallsOffWithDistanceAndRisesWithTheWeapon) {
    struct Case {
        float dist;
        uint32_t level;
        float light;
    };
    const Case cases[] = {
        {0.0f, 11, 0.24f},    {2.1f, 15, 0.06f},   {2.1f, 11, 0.06f},  {2.1f, 10, 0.0375f},
        {2.1f, 7, 0.0375f},   {2.1f, 6, 0.0125f},  {2.1f, 0, 0.0125f}, {4.2f, 15, 0.0f},
        {4.19f, 15, 0.24f * (0.01f / 4.2f) * (0.01f / 4.2f)},      {std::nanf(""), 15, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dist << " / " << c.level);
        EXPECT_NEAR(prop_sky_hero_light(c.dist, c.level), c.light, 1e-7f);
    }
}

TEST_F(Objects, SkyMapPropsTakeTheMaskTheFlashAndTheHerosLight) {
    const glm::vec3 rock = kTarget + glm::vec3(0, 0, 5);
    const glm::vec3 door = kTarget + glm::vec3(6, 0, 9);
    place({placed("Rock", rock), placed("WoodenCabinDoorA", door)});
    RemotePlayer opener;  // the door moves, so it goes through the instance push
    opener.position = door + glm::vec3(1, 0, 0);
    e->world.remote_players = {opener};
    e->world.hero.position = rock + glm::vec3(2.1f, 0, 0);
    e->world.hero.gear_level = 11;
    e->world.world_clock = 100.0f;  // tick 2,500
    e->aurvek_fx.flash = {1, 2500, rock.x, rock.z, {0.4f, 0.2f, 0.1f}};

    const auto slot_at = [&](glm::vec3 p) -> const ModelDrawSlot& {
        for (const ModelDrawSlot& s : e->frame_lists.model_draw_slots)
            if (glm::vec3(s.model_mat[3]) == p) return s;
        ADD_FAILURE() << "no instance at " << p.x << ", " << p.z;
        return e->frame_lists.model_draw_slots.at(0);
    };
    e->loaded_map_id = 1;
    frame();
    ASSERT_EQ(drawn(), 2u);
    EXPECT_EQ(slot_at(rock).glow_upgrade, glm::vec4(0.0f)) << "other maps are not tinted";

    e->loaded_map_id = 10;
    frame();
    ASSERT_EQ(drawn(), 2u);
    const float m = vfx_mask_grid_sample(rock.x, rock.z);
    const float hero = 0.06f;  // (1 - 2.1 / 4.2)^2 x 0.24
    const glm::vec4 lit = slot_at(rock).glow_upgrade;
    EXPECT_NEAR(lit.x, std::min(1.5f, 0.9f * m + 0.4f + 0.95f * hero), 1e-5f);
    EXPECT_NEAR(lit.y, std::min(1.5f, 0.9f * m + 0.2f + 0.98f * hero), 1e-5f);
    EXPECT_NEAR(lit.z, std::min(1.5f, 0.9f * m + 0.1f + 1.12f * hero), 1e-5f);
    EXPECT_EQ(lit.w, -2.0f);
    // The door is beyond the flash and the hero's light: the mask alone, on its pushed instance.
    const float md = vfx_mask_grid_sample(door.x, door.z);
    EXPECT_EQ(e->transforms_cur.size(), 1u) << "the door went through the keyed push";
    EXPECT_EQ(slot_at(door).glow_upgrade, glm::vec4(0.9f * md, 0.9f * md, 0.9f * md, -2.0f));

    // The flash's last tick has passed: only the mask and the hero remain.
    e->world.world_clock = 100.08f;
    frame();
    EXPECT_NEAR(slot_at(rock).glow_upgrade.x, std::min(1.5f, 0.9f * m + 0.95f * hero), 1e-5f);
}

TEST_F(Objects, SunDirectionByPhaseAndByTheLocalClock) {
    const Clock noon{nullptr, nullptr, [] {
                         LocalTime t;
                         t.hour = 12;
                         return t;
                     }};
    const glm::vec3 want = glm::normalize(ws_time_of_day_lighting(12.0f).sun_direction);
    const glm::vec3 got = prop_sun_direction(255, noon);
    EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-6f);
    EXPECT_EQ(prop_sun_direction(0, noon), glm::vec3(0.663593f, 0.442395f, -0.603267f));
    EXPECT_EQ(prop_sun_direction(3, noon), glm::vec3(0.380152f, 0.720288f, -0.580232f));
    EXPECT_NE(prop_sun_direction(4, noon), prop_sun_direction(0, noon)) << "past 3 the clock decides";
}

TEST_F(Objects, ShadowOnlyCastersNeedShadowsAndTheSunsView) {
    e->world.camera.pitch = 46.0f;
    e->world.day_phase_override = 1;
    // Beside the view, close to the target.
    place({placed("Rock", kTarget + glm::vec3(15, 0, 0))});
    frame();
    EXPECT_EQ(drawn(), 0u);
    e->render_config.shadow_quality = 2;
    frame();
    ASSERT_EQ(drawn(), 1u);
    EXPECT_EQ(records()[0].casts_shadow, 1);
}

TEST(PropBlocks, SpanCoversTheRangeAndClamps) {
    struct Case {
        float target;
        float range;
        size_t lo, hi;
    };
    const Case cases[] = {{128, 48, 4, 11}, {0, 36, 0, 2}, {255, 42, 12, 15}, {-500, 48, 0, 0},
                          {std::nanf(""), 48, 0, 0}, {1e30f, 48, 15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const PropBlockSpan s = prop_block_span(c.target, c.range);
        EXPECT_EQ(s.lo, c.lo);
        EXPECT_EQ(s.hi, c.hi);
    }
}

}  // namespace
}  // namespace zo
