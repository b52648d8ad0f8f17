// The skinning palette and its per-frame pose cache: slot 0, quantised sharing, the caps, the
// weapon clip rule, and what a mesh without skin gets.
#include "render_engine/engine/scene/pose_palette.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/ascii.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"

namespace zo {
namespace {

constexpr std::string_view kMonster = "monsters/varneth/orc/orc.oxmesh";
constexpr std::string_view kBow = "Items/Bows/LongBow/LongBow.oxmesh";
constexpr std::string_view kCrossbow = "items/crossbows/arbalest/arbalest.oxmesh";
constexpr std::string_view kPoseSword = "items/swords/blade/blade.oxmesh";
constexpr std::string_view kPoseStatue = "maps/varneth/statue.oxmesh";
const std::string kHumanoidRig = to_ascii_lower(kHumanoidRigPath);  // the registry keeps normal forms

// One bone sliding along x, one unit a second over a ten-second clip.
OxRig sliding_rig() {
    OxRig rig;
    rig.bones.push_back({"root"});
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

struct Palette : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        for (std::string_view p : {kMonster, kBow, kCrossbow, kPoseSword}) add(std::string(p), true);
        add(std::string(kPoseStatue), false);
        e->assets.rig_registry.emplace("items/bows/longbow/longbow.oxrig", sliding_rig());
        begin_scene_instances(*e);
    }
    void add(std::string path, bool skinned) {
        path = to_ascii_lower(path);
        GpuMesh m;
        m.skinned = skinned;
        m.bind_poses = {glm::mat4(1.0f)};
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
        e->assets.rig_registry.emplace(rig_path_for_mesh(path), sliding_rig());
    }
    size_t blocks() const { return e->frame_lists.bone_matrices.size() / kSkinBonesPerPose; }
    std::optional<uint32_t> pose(float t, uint8_t mode = 1, std::string_view mesh = kMonster) {
        return pose_palette_for(*e, mesh, "Idle", t, mode);
    }
};

TEST_F(Palette, TheFirstPoseTakesSlotOneAfterTheIdentities) {
    EXPECT_EQ(blocks(), 1u);
    EXPECT_EQ(pose(2.0f), 1u);
    EXPECT_EQ(blocks(), 2u);
    // The root bone at x = 2 times the identity bind pose; the bones past the rig's one stay identity.
    EXPECT_NEAR(e->frame_lists.bone_matrices[192][3][0], 2.0f, 1e-4f);
    EXPECT_EQ(e->frame_lists.bone_matrices[193], glm::mat4(1.0f));
}

TEST_F(Palette, PosesWithinOneTickShareASlot) {
    const uint32_t a = *pose(10.001f);
    EXPECT_EQ(*pose(10.004f), a);
    EXPECT_EQ(blocks(), 2u);  // one evaluation, at the first request's time
    EXPECT_NEAR(e->frame_lists.bone_matrices[192 * a][3][0], 10.001f - 10.0f, 1e-3f);
    EXPECT_NE(*pose(10.02f), a);
    EXPECT_NE(*pose(10.001f, 0), a) << "another playback mode is another entry";
    EXPECT_EQ(blocks(), 4u);

    begin_scene_instances(*e);
    e->render_config.motion_blur_strength = 0.578f;
    EXPECT_NE(*pose(10.001f), *pose(10.004f));
    EXPECT_EQ(*pose(0.0f), *pose(0.00005f)) << "the rest pose is shared even under motion blur";
}

TEST_F(Palette, ACrowdInOneTickCostsOneEvaluationAndOneBlock) {
    std::vector<uint32_t> slots;
    for (int i = 0; i < 300; ++i) slots.push_back(*pose(20.0f + 0.0001f * static_cast<float>(i % 50)));
    EXPECT_EQ(blocks(), 2u);
    EXPECT_EQ(e->frame_lists.pose_cache.size(), 1u);
    EXPECT_THAT(slots, ::testing::Each(1u));
}

TEST(PoseFrame, QuantisesToSixtyStepsOverATwoMinuteCycle) {
    struct Case {
        float time;
        uint32_t frame;
    };
    const Case cases[] = {{1.0f, 61},       {-1.0f, 7141},    {0.00009f, 0},   {-0.00009f, 0},
                          {0.0f, 0},        {120.0f, 1},      {119.99f, 7200}, {1.0f / 120.0f, 2},
                          {std::numeric_limits<float>::quiet_NaN(), 1},        {1e30f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(pose_frame_of(c.time, 0.0f), c.frame);
    }
    EXPECT_EQ(pose_frame_of(10.001f, 0.578f), std::bit_cast<uint32_t>(10.001f) | 1u);
    EXPECT_EQ(pose_frame_of(0.00005f, 0.578f), 0u);
    // The key is FNV-1a 64 of the clip from the offset basis XOR the mode (computed in Python).
    EXPECT_EQ(pose_clip_key("Idle", 1), 0x3f684fd8675534ceull);
    EXPECT_EQ(pose_clip_key("Idle", 0), 0xc92905d14a9421f3ull);
}

TEST_F(Palette, AFullPaletteAnswersSlotZeroAndCachesIt) {
    e->frame_lists.bone_matrices.resize(kMaxSkinMatrices - kSkinBonesPerPose, glm::mat4(1.0f));
    EXPECT_EQ(*pose(1.0f), 767u);  // the 768th block is the last
    EXPECT_EQ(*pose(2.0f), 0u);
    EXPECT_EQ(*pose(2.0f), 0u);
    EXPECT_EQ(e->frame_lists.bone_matrices.size(), kMaxSkinMatrices);
    ASSERT_EQ(e->frame_lists.pose_cache.size(), 2u);
    EXPECT_EQ(e->frame_lists.pose_cache[1].pose_slot, 0u);
    const std::vector<glm::mat4> humanoid(3, glm::mat4(2.0f));
    e->assets.rig_registry.emplace(kHumanoidRig, OxRig{});
    EXPECT_EQ(humanoid_pose_palette(*e, kPoseSword, humanoid), 0u);
    EXPECT_EQ(e->frame_lists.bone_matrices.size(), kMaxSkinMatrices);
}

TEST_F(Palette, PastTheCacheCapRepeatedPosesAppendAgain) {
    for (int i = 1; i <= static_cast<int>(kPoseCacheCapacity); ++i) pose(static_cast<float>(i) / 60.0f);
    EXPECT_EQ(e->frame_lists.pose_cache.size(), kPoseCacheCapacity);
    const size_t before = blocks();
    const uint32_t first = *pose(300.0f / 60.0f);
    const uint32_t second = *pose(300.0f / 60.0f);
    EXPECT_NE(first, second);
    EXPECT_EQ(blocks(), before + 2);
    EXPECT_EQ(*pose(1.0f / 60.0f), 1u) << "cached entries still answer";
}

TEST_F(Palette, MeshesWithoutSkinOrRigGetNoPose) {
    e->assets.rig_registry.emplace(kHumanoidRig, OxRig{});
    const std::vector<glm::mat4> humanoid(3, glm::mat4(1.0f));
    EXPECT_FALSE(pose_palette_for(*e, kPoseStatue, "Idle", 1.0f, 1));
    EXPECT_FALSE(weapon_pose_palette(*e, kPoseStatue, 1.0f, false));
    EXPECT_FALSE(humanoid_pose_palette(*e, kPoseStatue, humanoid));
    EXPECT_FALSE(pose_palette_for(*e, "items/missing.oxmesh", "Idle", 1.0f, 1));
    e->assets.rig_registry.erase(rig_path_for_mesh(std::string(kPoseSword)));
    EXPECT_FALSE(pose_palette_for(*e, kPoseSword, "Idle", 1.0f, 1)) << "no rig of its own";
    EXPECT_EQ(blocks(), 1u);
    EXPECT_TRUE(e->frame_lists.pose_cache.empty());
    EXPECT_EQ(humanoid_pose_palette(*e, kPoseSword, humanoid), 1u) << "the shared skeleton serves";
    e->assets.rig_registry.erase(kHumanoidRig);
    EXPECT_FALSE(humanoid_pose_palette(*e, kMonster, humanoid));
}

TEST_F(Palette, WeaponsPlayIdleByTheirKind) {
    e->render_config.motion_blur_strength = 0.578f;  // the cache then keeps the exact time
    struct Case {
        std::string_view mesh;
        bool drawing;
        float time;
        uint8_t mode;
    };
    const float t = 2.5f;
    const Case cases[] = {
        {kBow, false, 0.0f, 0},
        {kBow, true, t * 1.35f, 0},
        {kCrossbow, true, t * 1.35f, 0},
        {kPoseSword, false, t, 1},
        {kPoseSword, true, t, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        SCOPED_TRACE(c.drawing);
        begin_scene_instances(*e);
        ASSERT_TRUE(weapon_pose_palette(*e, c.mesh, t, c.drawing));
        ASSERT_EQ(e->frame_lists.pose_cache.size(), 1u);
        const PosePaletteEntry& p = e->frame_lists.pose_cache[0];
        EXPECT_EQ(p.key, pose_clip_key("Idle", c.mode));
        EXPECT_EQ(p.frame, pose_frame_of(c.time, 0.578f));
    }
}

}  // namespace
}  // namespace zo
