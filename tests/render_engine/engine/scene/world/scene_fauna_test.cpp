// Fauna: birds, the sky map's red dragons and trout; culling before posing, keys, the wakes of
// the underwater map as the scene build ages them, and steady frames that allocate nothing.
#include "render_engine/engine/scene/world/scene_fauna.h"

#include <gtest/gtest.h>

#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "tests/support/allocation_counter.h"
#include "tests/render_engine/engine/scene/actors/scene_harness.h"

namespace zo {
namespace {

struct FaunaTest : ::testing::Test {
    test::SceneHarness h;
    void SetUp() override {
        CameraState& cam = h.e->world.camera;
        cam.target = {100.0f, 0.0f, 100.0f};
        cam.desired_target = cam.target;
        cam.far_plane = 400.0f;
        for (auto [mesh, rig] : {std::pair{kRavenBirdMesh, kRavenBirdRig}, std::pair{kRiverTroutMesh, kRiverTroutRig},
                                 std::pair{kRedDragonMesh, kRedDragonRig}}) {
            h.add_mesh(mesh);
            h.add_rig(rig);
        }
    }
    // A point in view at `dist` tiles from the target, toward the camera's far side.
    glm::vec3 ahead(float dist) const {
        const CameraState& cam = h.e->world.camera;
        glm::vec3 fwd = cam.target - ws_camera_eye(cam);
        fwd.y = 0.0f;
        return cam.target + dist * glm::normalize(fwd);
    }
};

TEST_F(FaunaTest, CreaturesAreCulledBeforeTheirPoseAndKeyedByIndex) {
    h.e->loaded_map_id = 0;
    for (const float d : {2.0f, 38.5f, 5.0f}) {
        Bird b;
        b.position = ahead(d);
        b.scene_factor = 1.0f;
        h.e->world.fauna.birds.push_back(b);
    }
    Bird behind;  // near the target but behind the camera
    const glm::vec3 eye = ws_camera_eye(h.e->world.camera);
    behind.position = eye - 10.0f * glm::normalize(ahead(1.0f) - eye);
    h.e->world.fauna.birds.push_back(behind);
    Fish f;
    f.position = ahead(3.0f);
    h.e->world.fauna.fish = {Fish{}, f};  // the first far away at the origin
    EXPECT_EQ(draw_fauna(*h.e), 3u) << "two near birds and one trout posed; the far and the unseen not";
    EXPECT_TRUE(h.keyed(kBirdKeyBase + 0, 0, kRavenBirdMesh));
    EXPECT_FALSE(h.keyed(kBirdKeyBase + 1, 0, kRavenBirdMesh)) << "38.5 tiles from the target";
    EXPECT_TRUE(h.keyed(kBirdKeyBase + 2, 0, kRavenBirdMesh));
    EXPECT_FALSE(h.keyed(kBirdKeyBase + 3, 0, kRavenBirdMesh));
    EXPECT_TRUE(h.keyed(kTroutKeyBase + 1, 0, kRiverTroutMesh));
    EXPECT_EQ(h.e->actor_key, 0u);

    // Map 1 has neither.
    h.begin_frame();
    h.e->loaded_map_id = 1;
    EXPECT_EQ(draw_fauna(*h.e), 0u);
    EXPECT_TRUE(h.e->frame_setup.scene.records.empty());
}

TEST_F(FaunaTest, SkyMapDragonsFlyWithoutCulling) {
    h.e->loaded_map_id = 10;
    auto& dragons = h.e->aurvek_fx.dragons;
    dragons[0].active = 1;
    dragons[0].pos = {900.0f, 50.0f, 900.0f};  // far outside any view
    dragons[0].scale = 2.0f;
    dragons[2].active = 1;
    dragons[2].scale = 1.0f;
    EXPECT_EQ(draw_fauna(*h.e), 2u);
    EXPECT_TRUE(h.keyed(kRedDragonKeyBase + 0, 0, kRedDragonMesh));
    EXPECT_FALSE(h.keyed(kRedDragonKeyBase + 1, 0, kRedDragonMesh));
    EXPECT_TRUE(h.keyed(kRedDragonKeyBase + 2, 0, kRedDragonMesh));
    const ModelDrawSlot* s = h.slot_of(kRedDragonMesh);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(glm::vec3(s->model_mat[3]), dragons[0].pos);
    EXPECT_EQ(h.e->frame_setup.scene.records[0].casts_shadow, 0);
}

TEST_F(FaunaTest, ShortWakesNeverDrawAndLeavingTheMapForgets) {
    EngineState& e = *h.e;
    e.loaded_map_id = kSwimMapId;
    SwimWakeParticle brief;
    brief.life = 0.01f;
    brief.size = 1.0f;
    SwimWakeParticle lasting = brief;
    lasting.life = 2.0f;
    e.swim_wake.particles = {brief, lasting, brief};
    e.swim_wake.tracks[5] = {{}, e.world.world_clock};
    scene_age_swim_wakes(e, 1.0f / 60.0f);
    ASSERT_EQ(e.swim_wake.particles.size(), 1u);
    EXPECT_EQ(e.swim_wake.particles[0].life, 2.0f);
    EXPECT_EQ(e.frame_lists.swim_wakes.size(), 1u);
    // The first frame elsewhere empties the wakes and the swimmers.
    e.frame_lists.swim_wakes.clear();
    e.loaded_map_id = 0;
    scene_age_swim_wakes(e, 1.0f / 60.0f);
    EXPECT_TRUE(e.swim_wake.particles.empty());
    EXPECT_TRUE(e.swim_wake.tracks.empty());
    EXPECT_TRUE(e.frame_lists.swim_wakes.empty());
}

// Posed birds, trout and dragons frame after frame: the poses are evaluated and skinned into kept
// buffers, so a steady frame allocates nothing, and the palette holds the evaluated pose.
TEST_F(FaunaTest, ASteadyFrameOfPosedCreaturesAllocatesNothing) {
    EngineState& e = *h.e;
    for (std::string_view rig : {kRavenBirdRig, kRiverTroutRig})
        e.assets.rig_registry.insert_or_assign(normalize_asset_path(rig), test::posed_rig(24, "Idle"));
    e.assets.rig_registry.insert_or_assign(normalize_asset_path(kRedDragonRig), test::posed_rig(40, "Walk"));
    for (int i = 0; i < 6; ++i) {
        Bird b;
        b.position = ahead(2.0f + static_cast<float>(i)) + glm::vec3(0.0f, 3.0f, 0.0f);
        b.scene_factor = 1.0f;
        b.wing_phase = 0.1f * static_cast<float>(i);
        e.world.fauna.birds.push_back(b);
        Fish f;
        f.position = ahead(1.0f + static_cast<float>(i));
        f.scene_factor = 1.0f;
        e.world.fauna.fish.push_back(f);
    }
    e.aurvek_fx.dragons[1].active = 1;
    e.aurvek_fx.dragons[1].scale = 1.0f;
    float dragon_time = 0.0f;
    for (const uint32_t map : {0u, 10u}) {
        e.loaded_map_id = map;
        const auto frame = [&] {
            end_scene_instances(e);
            h.begin_frame();
            dragon_time = e.aurvek_fx.dragons[1].anim_time;
            const size_t posed = draw_fauna(e);
            for (Bird& b : e.world.fauna.birds) b.wing_phase += 0.05f;
            for (Fish& f : e.world.fauna.fish) f.tail_phase += 0.05f;
            e.aurvek_fx.dragons[1].anim_time += 0.05f;
            return posed;
        };
        for (int i = 0; i < 3; ++i) frame();
        test::g_allocations = 0;
        test::t_count_allocations = true;
        size_t posed = 0;
        for (int i = 0; i < 5; ++i) posed = frame();
        test::t_count_allocations = false;
        EXPECT_EQ(test::g_allocations, 0u) << "map " << map;
        EXPECT_EQ(posed, map == 0 ? 12u : 1u);
    }
    // The last frame's dragon: its palette slot holds the pose of its animation time.
    const std::vector<glm::mat4> pose =
        ox_rig_evaluate_pose(e.assets.rig_registry.at(normalize_asset_path(kRedDragonRig)), "Walk",
                             dragon_time, TimeMode::ClipDefault);
    const ModelDrawSlot* s = h.slot_of(kRedDragonMesh);
    ASSERT_NE(s, nullptr);
    const std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
    ASSERT_GE(palette.size(), kSkinBonesPerPose * 2);
    EXPECT_EQ(palette[palette.size() - kSkinBonesPerPose + 39], pose[39]);
}

}  // namespace
}  // namespace zo
