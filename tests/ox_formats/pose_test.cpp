#include "ox_formats/pose.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zo {
namespace {

OxRig rig_of(size_t bones, std::vector<OxAnimClip> clips = {}) {
    OxRig rig;
    for (size_t i = 0; i < bones; ++i) {
        OxBone b;
        b.name = "b" + std::to_string(i);
        b.parent = -1;
        rig.bones.push_back(b);
    }
    rig.clips = std::move(clips);
    ox_rig_derive_fields(rig);
    return rig;
}

OxAnimClip pose_clip(std::string name, float duration, std::vector<OxBoneTrack> tracks, bool looping = false) {
    OxAnimClip c;
    c.name = std::move(name);
    c.duration = duration;
    c.looping = looping;
    c.tracks = std::move(tracks);
    return c;
}

OxBoneTrack pos_track(uint16_t bone, std::vector<OxPosKey> keys) {
    OxBoneTrack t;
    t.bone_index = bone;
    t.pos_keys = std::move(keys);
    return t;
}

OxBoneTrack rot_track(uint16_t bone, std::vector<OxRotKey> keys) {
    OxBoneTrack t;
    t.bone_index = bone;
    t.rot_keys = std::move(keys);
    return t;
}

glm::vec3 translation(const glm::mat4& m) { return glm::vec3(m[3]); }

void expect_near(const glm::mat4& a, const glm::mat4& b, float eps = 1e-5f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], eps) << "column " << c << " row " << r;
}

bool all_finite(const std::vector<glm::mat4>& pose) {
    for (const auto& m : pose)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r])) return false;
    return true;
}

TEST(Pose, RigWithoutBones) {
    const OxRig none = rig_of(0);
    for (const auto& pose : {ox_rig_evaluate_pose(none, "Walk", 1, TimeMode::Loop),
                             ox_rig_evaluate_pose_weighted(none, std::nullopt, 0, TimeMode::Clamp, 0.5f),
                             ox_rig_evaluate_actor_pose(none, "Fly", 1, TimeMode::Loop),
                             ox_rig_evaluate_mount_pose(none, 1, 0)}) {
        ASSERT_EQ(pose.size(), 1u);
        EXPECT_EQ(pose[0], glm::mat4(1.0f));
    }
    EXPECT_TRUE(ox_rig_evaluate_mount_pose(rig_of(0, {pose_clip("Walk", 1, {})}), 1, 0).empty());
}

TEST(Pose, WeightBlendsAgainstTheRestPose) {
    OxRig rig = rig_of(1, {pose_clip("Idle", 1, {pos_track(0, {{0, {2, 4, 6}}})})});
    rig.bones[0].rest_pos = {0, 0, 0};
    struct Case { float weight; glm::vec3 expected; };
    const Case cases[] = {{0.0001f, {0, 0, 0}}, {-1.0f, {0, 0, 0}}, {0.5f, {1, 2, 3}}, {1.0f, {2, 4, 6}},
                          {2.0f, {2, 4, 6}}, {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        auto pose = ox_rig_evaluate_pose_weighted(rig, "Idle", 0.3f, TimeMode::Clamp, c.weight);
        EXPECT_EQ(translation(pose[0]), c.expected);
    }
}

TEST(Pose, TimeModes) {
    // x follows the clip time.
    const OxRig rig = rig_of(1, {pose_clip("Move", 2, {pos_track(0, {{0, {0, 0, 0}}, {2, {2, 0, 0}}})}, true)});
    struct Case { float time; TimeMode mode; float x; };
    const Case cases[] = {
        {-1.0f, TimeMode::Clamp, 0.0f},       {5.0f, TimeMode::Clamp, 2.0f},
        {-0.5f, TimeMode::Loop, 1.5f},        {4.5f, TimeMode::Loop, 0.5f},
        {-0.5f, TimeMode::ClipDefault, 1.5f}, {-0.5f, TimeMode(3), 1.5f},
        {-0.5f, TimeMode(4), 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " mode " << int(c.mode));
        EXPECT_NEAR(ox_rig_evaluate_pose(rig, "Move", c.time, c.mode)[0][3].x, c.x, 1e-6f);
    }
    OxAnimClip once = rig.clips[0];
    once.looping = false;
    EXPECT_EQ(ox_rig_clip_time(once, -0.5f, TimeMode::ClipDefault), 0.0f);
    once.duration = -3;  // counts as 0.0001
    EXPECT_EQ(ox_rig_clip_time(once, 5.0f, TimeMode::Clamp), 0.0001f);
}

TEST(Pose, KeySampling) {
    const std::vector<OxPosKey> keys = {{1, {1, 0, 0}}, {2, {3, 0, 0}}, {2, {5, 0, 0}}, {4, {9, 0, 0}}};
    EXPECT_EQ(ox_rig_sample_position(keys, 0).x, 1);
    EXPECT_EQ(ox_rig_sample_position(keys, 1.5f).x, 2);
    EXPECT_EQ(ox_rig_sample_position(keys, 3).x, 7);  // between the second key at 2 and the key at 4
    EXPECT_EQ(ox_rig_sample_position(keys, 10).x, 9);
    const std::vector<OxPosKey> single = {{5, {4, 5, 6}}};
    EXPECT_EQ(ox_rig_sample_position(single, -100), glm::vec3(4, 5, 6));
    // Keys out of order and NaN times stay inside the list.
    const std::vector<OxPosKey> unsorted = {{3, {1, 0, 0}}, {0, {2, 0, 0}}, {9, {3, 0, 0}}, {1, {4, 0, 0}}, {5, {5, 0, 0}}};
    for (float t : {-1.0f, 0.5f, 2.0f, 4.0f, 6.0f, 100.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const float x = ox_rig_sample_position(unsorted, t).x;
        EXPECT_TRUE(x >= 1 && x <= 5) << t;
    }

    // Opposite signs are the same rotation: no turn between them.
    const std::vector<OxRotKey> flip = {{0, {0, 0, 0, 1}}, {1, {0, 0, 0, -1}}};
    const glm::quat q = ox_rig_sample_rotation(flip, 0.5f);
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);
    // Halfway between identity and 90 degrees about y is 45 degrees; keys are normalised first.
    const float h = std::sqrt(0.5f);
    const std::vector<OxRotKey> turn = {{0, {0, 0, 0, 2}}, {1, {0, h, 0, h}}};
    const glm::quat half = ox_rig_sample_rotation(turn, 0.5f);
    EXPECT_NEAR(half.y, std::sin(3.14159265f / 8), 1e-6f);
    EXPECT_NEAR(half.w, std::cos(3.14159265f / 8), 1e-6f);
    // A zero-length key is the identity, not NaN.
    const std::vector<OxRotKey> zero = {{0, {0, 0, 0, 0}}};
    EXPECT_EQ(ox_rig_sample_rotation(zero, 0), glm::quat(1, 0, 0, 0));
}

TEST(Pose, WalkAndRunClipsPinTheRootHorizontally) {
    const std::vector<OxPosKey> keys = {{0, {0, 0, 0}}, {1, {4, 1, 2}}};
    for (const char* name : {"Walk", "WALK_FAST", "Running", "Idle", "Stroll_walk"}) {
        OxRig rig = rig_of(2, {pose_clip(name, 1, {pos_track(0, keys), pos_track(1, keys)})});
        rig.bones[1].parent = 0;
        auto pose = ox_rig_evaluate_pose(rig, name, 0.5f, TimeMode::Clamp);
        const bool pins = std::string_view(name) != "Idle" && std::string_view(name) != "Stroll_walk";
        SCOPED_TRACE(name);
        EXPECT_EQ(translation(pose[0]), pins ? glm::vec3(0, 0.5f, 0) : glm::vec3(2, 0.5f, 1));
        // The child is not pinned: its own offset adds to the root's.
        EXPECT_EQ(translation(pose[1]), translation(pose[0]) + glm::vec3(2, 0.5f, 1));
    }
}

TEST(Pose, ParentsComposeAndBadLinksBecomeRoots) {
    OxRig rig = rig_of(5);
    rig.bones[0].parent = 2;  // parent after its child
    rig.bones[0].rest_pos = {0, 1, 0};
    rig.bones[2].rest_pos = {1, 0, 0};
    rig.bones[2].rest_scale = {2, 2, 2};
    rig.bones[1].parent = 1;  // itself
    rig.bones[1].rest_pos = {0, 0, 7};
    rig.bones[3].parent = 99;  // beyond the last bone
    rig.bones[3].rest_pos = {0, 0, 3};
    rig.bones[4].parent = 0;
    rig.bones[4].rest_pos = {0, 0, 1};
    auto pose = ox_rig_evaluate_pose(rig, std::nullopt, 0, TimeMode::Clamp);
    ASSERT_EQ(pose.size(), 5u);
    EXPECT_EQ(translation(pose[0]), glm::vec3(1, 2, 0));
    EXPECT_EQ(translation(pose[4]), glm::vec3(1, 2, 2));
    EXPECT_EQ(translation(pose[1]), glm::vec3(0, 0, 7));
    EXPECT_EQ(translation(pose[3]), glm::vec3(0, 0, 3));

    // A cycle of parents terminates; the chain is cut 96 parents up.
    OxRig cycle = rig_of(3);
    cycle.bones[0].parent = 1;
    cycle.bones[1].parent = 2;
    cycle.bones[2].parent = 0;
    for (auto& b : cycle.bones) b.rest_pos = {1, 0, 0};
    auto cp = ox_rig_evaluate_pose(cycle, std::nullopt, 0, TimeMode::Clamp);
    ASSERT_EQ(cp.size(), 3u);
    EXPECT_EQ(cp[0][3].x, 97.0f);  // bone 0 and 96 ancestors, the 97th counts as identity
    EXPECT_TRUE(all_finite(cp));

    // A zero-length rest rotation is the identity.
    OxRig zero = rig_of(1);
    zero.bones[0].rest_rot = {0, 0, 0, 0};
    EXPECT_EQ(ox_rig_evaluate_pose(zero, std::nullopt, 0, TimeMode::Clamp)[0], glm::mat4(1.0f));
}

glm::mat4 rotation_x(float a) {
    glm::mat4 m(1.0f);
    m[1] = {0, std::cos(a), std::sin(a), 0};
    m[2] = {0, -std::sin(a), std::cos(a), 0};
    return m;
}

TEST(Pose, ActorFlySway) {
    // Below 50 bones a flying clip is an ordinary pose.
    const auto tracks = std::vector<OxBoneTrack>{rot_track(44, {{0, {0.3f, 0, 0, 1}}}), pos_track(1, {{0, {1, 2, 3}}})};
    const OxRig small = rig_of(49, {pose_clip("FlyIdle", 1, tracks)});
    EXPECT_EQ(ox_rig_evaluate_actor_pose(small, "FlyIdle", 0.7f, TimeMode::Loop),
              ox_rig_evaluate_pose(small, "FlyIdle", 0.7f, TimeMode::Loop));

    const OxRig big = rig_of(50, {pose_clip("Hover", 1, {})});
    for (float t : {0.0f, 0.4f, 1.3f}) {
        SCOPED_TRACE(t);
        auto pose = ox_rig_evaluate_actor_pose(big, "skyFLYer", t, TimeMode::Loop);
        for (const auto& row : fly_sway_table) expect_near(pose[row.bone], rotation_x(row.amplitude * std::sin(row.phase + 2.6f * t)));
        expect_near(pose[46], glm::mat4(1.0f), 0.0f);
    }
    EXPECT_EQ(ox_rig_evaluate_actor_pose(big, "Fly", 0.0f, TimeMode::Loop)[48], glm::mat4(1.0f));
    // Without "fly" in the name there is no sway.
    EXPECT_EQ(ox_rig_evaluate_actor_pose(big, "Hover", 0.4f, TimeMode::Loop)[44], glm::mat4(1.0f));

    // The clip's rotation is drawn 82% back toward rest before the sway.
    const OxRig turned = rig_of(50, {pose_clip("Fly", 1, {rot_track(44, {{0, {std::sin(0.5f), 0, 0, std::cos(0.5f)}}})})});
    auto pose = ox_rig_evaluate_actor_pose(turned, "Fly", 0.0f, TimeMode::Loop);
    expect_near(pose[44], rotation_x(1.0f * (1 - 0.82f) + 0.048f * std::sin(0.8f)));
}

TEST(Pose, MountPoseLayersAPeriodicAction) {
    std::vector<OxBoneTrack> action_tracks;
    for (uint16_t b : {63, 64, 73, 74}) action_tracks.push_back(pos_track(b, {{0, {1, 0, 0}}}));
    const OxRig rig = rig_of(80, {pose_clip("Walk", 1, {pos_track(0, {{0, {0, 0, 0}}, {1, {1, 0, 0}}})}),
                                  pose_clip("Action", 2, action_tracks)});
    struct Case { float time; float weight; };
    const Case cases[] = {{1.0f, 0.88f}, {0.5f, 0.88f * std::pow(std::sin(3.14159265f * 0.25f), 1.25f)},
                          {2.5f, 0.0f}, {7.2f, 0.0f}, {8.2f, 0.88f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto pose = ox_rig_evaluate_mount_pose(rig, c.time, 0.0f);
        ASSERT_EQ(pose.size(), 80u);
        EXPECT_NEAR(pose[63][3].x, c.weight, 1e-4f);
        EXPECT_NEAR(pose[74][3].x, c.weight, 1e-4f);
        EXPECT_EQ(pose[64][3].x, 0.0f);
        EXPECT_EQ(pose[73][3].x, 0.0f);
        // The walk layer runs at 0.68 of the time and always loops.
        EXPECT_NEAR(pose[0][3].x, std::fmod(0.68f * c.time, 1.0f), 1e-5f);
    }
    // The phase shifts both layers.
    auto shifted = ox_rig_evaluate_mount_pose(rig, 0.0f, 0.4f);
    EXPECT_NEAR(shifted[0][3].x, 0.37f * 0.4f, 1e-5f);
    EXPECT_NEAR(shifted[63][3].x, 0.88f * std::pow(std::sin(3.14159265f * 2.17f * 0.4f / 2.0f), 1.25f), 1e-4f);
    // No clips: the rest pose.
    EXPECT_EQ(ox_rig_evaluate_mount_pose(rig_of(3), 1.0f, 0.0f), std::vector<glm::mat4>(3, glm::mat4(1.0f)));
}

TEST(Pose, SkinPalette) {
    std::vector<glm::mat4> pose(10), binds(8);
    for (size_t i = 0; i < 10; ++i) pose[i] = glm::translate(glm::mat4(1.0f), glm::vec3(float(i), 0, 0));
    for (size_t i = 0; i < 8; ++i) binds[i] = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    auto palette = ox_rig_skin_matrices(pose, binds);
    ASSERT_EQ(palette.size(), 192u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(palette[i], pose[i] * binds[i]);
    EXPECT_EQ(palette[8], pose[8]);
    EXPECT_EQ(palette[9], pose[9]);
    for (size_t i = 10; i < 192; ++i) EXPECT_EQ(palette[i], glm::mat4(1.0f));
    EXPECT_EQ(ox_rig_skin_matrices(pose, binds, 4).size(), 4u);
}

TEST(Pose, ReusedScratchMatchesFreshEvaluationAndStopsGrowing) {
    // A chained rig with a clip, then a smaller one with other parents: nothing of the first may leak
    // into the second through the shared buffers.
    OxRig big = rig_of(6, {pose_clip("Walk", 2, {pos_track(0, {{0, {0, 0, 0}}, {2, {4, 2, 0}}}),
                                                 rot_track(3, {{0, {0, 0, 0, 1}}, {2, {0.5f, 0, 0, 1}}})})});
    for (size_t i = 1; i < 6; ++i) {
        big.bones[i].parent = int32_t(i - 1);
        big.bones[i].rest_pos = {0, 1, 0};
    }
    OxRig small = rig_of(3);
    small.bones[0].parent = 2;
    small.bones[0].rest_pos = {0, 0, 5};
    small.bones[2].rest_pos = {3, 0, 0};

    OxPoseScratch scratch;
    std::vector<glm::mat4> pose, skin;
    ox_rig_evaluate_pose_into(big, "Walk", 0.75f, TimeMode::Loop, scratch, pose);
    EXPECT_EQ(pose, ox_rig_evaluate_pose(big, "Walk", 0.75f, TimeMode::Loop));
    const glm::mat4* data = pose.data();
    const size_t capacity = scratch.positions.capacity();

    ox_rig_evaluate_pose_into(small, std::nullopt, 0, TimeMode::Clamp, scratch, pose);
    EXPECT_EQ(pose, ox_rig_evaluate_pose(small, std::nullopt, 0, TimeMode::Clamp));
    EXPECT_EQ(translation(pose[0]), glm::vec3(3, 0, 5));
    ox_rig_evaluate_actor_pose_into(small, "Fly", 1, TimeMode::Loop, scratch, pose);
    EXPECT_EQ(pose, ox_rig_evaluate_actor_pose(small, "Fly", 1, TimeMode::Loop));
    ox_rig_evaluate_mount_pose_into(big, 1.5f, 0.25f, scratch, pose);
    EXPECT_EQ(pose, ox_rig_evaluate_mount_pose(big, 1.5f, 0.25f));
    ox_rig_evaluate_pose_weighted_into(big, "Walk", 1.25f, TimeMode::Loop, 0.4f, scratch, pose);
    EXPECT_EQ(pose, ox_rig_evaluate_pose_weighted(big, "Walk", 1.25f, TimeMode::Loop, 0.4f));

    // A later frame of the largest rig reuses every buffer.
    EXPECT_EQ(pose.data(), data);
    EXPECT_EQ(scratch.positions.capacity(), capacity);
    ox_rig_skin_matrices_into(pose, {}, 8, skin);
    const glm::mat4* skin_data = skin.data();
    ox_rig_skin_matrices_into(pose, {}, 8, skin);
    EXPECT_EQ(skin.data(), skin_data);
    EXPECT_EQ(skin, ox_rig_skin_matrices(pose, {}, 8));

    // A rig without bones still gives one identity through the reused output.
    ox_rig_evaluate_pose_into(rig_of(0), "Walk", 1, TimeMode::Loop, scratch, pose);
    EXPECT_EQ(pose, std::vector<glm::mat4>(1, glm::mat4(1.0f)));
}

}  // namespace
}  // namespace zo
