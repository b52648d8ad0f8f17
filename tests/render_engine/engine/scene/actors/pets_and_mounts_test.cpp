// Companions and mounts (table rows, scale, placement, clips, the Earthshake rear, lights and the
// character screens), the game master's mark and the rider's seat height.
#include "render_engine/engine/scene/actors/pets_and_mounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "scene_harness.h"
#include "zo_vfx/mount_trail.h"

namespace zo {
namespace {

constexpr float kPetTol = 1e-4f;

CompanionDrawInput owner_input(int32_t item) {
    CompanionDrawInput in;
    in.key = 0x29000070;
    in.item = item;
    in.owner_position = {20.0f, 0.0f, 20.0f};
    in.owner_scale = 1.0f;
    in.time = 2.0f;
    return in;
}

TEST(CompanionLook, RediroColourBitsAndUnknownItems) {
    EXPECT_EQ(companion_look(1807, 4 | 1)->mesh, "items/pets/mounts/RediroGold/fenrirgold.oxmesh");
    EXPECT_EQ(companion_look(1807, 1 | 2)->mesh, "items/pets/mounts/RediroBlack/fenrirblack.oxmesh");
    EXPECT_EQ(companion_look(1807, 2)->mesh, "items/pets/mounts/RediroBlue/fenrirblue.oxmesh");
    EXPECT_EQ(companion_look(1807, 0)->mesh, "items/pets/mounts/RediroRed/fenrirred.oxmesh");
    EXPECT_EQ(companion_look(1807, 4 | 1)->glow, glm::vec3(1.0f, 0.84f, 0.26f));
    for (int32_t item : {0, 1800, 1810, -1806, std::numeric_limits<int32_t>::min()}) EXPECT_FALSE(companion_look(item, 0)) << item;
}

TEST(CompanionPlacement, Scale) {
    const OxMap map;
    struct Case {
        const char* name;
        int32_t item;
        float owner_scale;
        bool safe;  // safe: led
        glm::vec3 box;
        float scale;
    };
    const Case cases[] = {
        {"led Diru Vodev", 1805, 1.2f, true, glm::vec3(1.0f), 0.64f * 1.2f},
        {"led Rediro", 1807, 1.0f, true, glm::vec3(1.0f), 0.9f * 0.56f},
        {"led Brannoch", 1803, 1.5f, true, glm::vec3(1.0f), 0.56f * 1.5f},
        {"ridden Rediro", 1807, 1.0f, false, glm::vec3(1.0f), 0.9f},
        {"tiny owner", 1803, 0.1f, true, glm::vec3(1.0f), 0.22f},
        {"giant rider", 1803, 5.0f, false, glm::vec3(1.0f), 1.6f},
        {"huge guardian angel", 1801, 1.0f, false, glm::vec3(20.0f), 0.05f},
        {"guardian angel fitted", 1801, 1.0f, false, glm::vec3(0.88f), 0.5f},
        {"raven flying", 1806, 1.25f, false, glm::vec3(1.0f), 0.6f},
        {"raven perched", 1806, 1.25f, true, glm::vec3(1.0f), 0.675f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionDrawInput in = owner_input(c.item);
        in.owner_scale = c.owner_scale;
        in.safe_zone = c.safe;
        const CompanionPlacement p = companion_placement(in, *companion_look(c.item, 0), -0.5f * c.box, 0.5f * c.box, map, {});
        EXPECT_NEAR(p.scale, c.scale, kPetTol);
    }
}

TEST(CompanionPlacement, RiddenClips) {
    const OxMap map;
    struct Case {
        const char* name;
        int32_t item;
        uint8_t owner_state;
        const char* owner_clip;
        const char* clip;
        float time;
        bool loops;
    };
    // Owner clip time 0.5, world time 2.
    const Case cases[] = {
        {"attacking rider", 1803, 2, "attackMount", "Attack1", 0.5f * 1.12f, false},
        {"casting rider", 1805, 3, "skillFireScream", "Attack1", 0.5f * 1.12f, false},
        {"rediro rage", 1807, 3, "skillRageRediro", "Attack2", 0.5f * 1.18f, false},
        {"rediro plasma storm", 1807, 2, "skillRediroPlasmaStorm", "Attack2", 0.5f * 1.18f, false},
        {"moving horse", 1805, 1, "runMountDarkHorse", "Action", 1.35f * 2.0f, true},
        {"moving wolf", 1807, 1, "runMountRediro", "Walk", 1.35f * 2.0f, true},
        {"idle", 1804, 0, "idleMale", "Idle", 2.0f, true},
        {"earthshake rear", 1805, 3, "skillDarkLordEarthshake", "Attack1", 1.059f * 0.5f / 0.909f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionDrawInput in = owner_input(c.item);
        in.owner_state = c.owner_state;
        in.owner_clip = c.owner_clip;
        in.owner_clip_time = 0.5f;
        const CompanionPlacement p =
            companion_placement(in, *companion_look(c.item, 0), glm::vec3(-0.5f), glm::vec3(0.5f), map, {});
        EXPECT_TRUE(p.ridden);
        EXPECT_EQ(p.clip, c.clip);
        EXPECT_NEAR(p.clip_time, c.time, kPetTol);
        EXPECT_EQ(p.loops, c.loops);
    }
}

TEST(CompanionPlacement, EarthshakeRear) {
    struct Case {
        float p, lift, pitch;
    };
    // Lift and pitch by hand: smoothstep(0.5) = 0.5; at 0.54, n = 0.5 gives 0.22 * 0.75 and
    // 0.58 * 0.5 - 0.16 * 0.25.
    const Case cases[] = {{0.0f, 0.0f, 0.0f},        {0.23f, 0.11f, 0.29f}, {0.46f, 0.22f, 0.58f},
                          {0.54f, 0.165f, 0.25f},    {0.62f, 0.0f, -0.16f}, {1.0f, 0.0f, 0.0f},
                          {std::nanf(""), 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const MountRear r = mount_rearing(c.p);
        EXPECT_NEAR(r.lift, c.lift, kPetTol);
        EXPECT_NEAR(r.pitch, c.pitch, kPetTol);
    }
    // A live Earthshake lifts the led horse as well; other mounts never rear.
    const OxMap map;
    CompanionDrawInput in = owner_input(1805);
    in.safe_zone = true;
    const CompanionPlacement still = companion_placement(in, *companion_look(1805, 0), glm::vec3(-0.5f), glm::vec3(0.5f), map, {});
    const CompanionPlacement rear = companion_placement(in, *companion_look(1805, 0), glm::vec3(-0.5f), glm::vec3(0.5f), map, 0.46f);
    EXPECT_NEAR(rear.position.y - still.position.y, 0.22f, kPetTol);
    EXPECT_EQ(rear.clip, "Attack1");
    in.item = 1803;
    EXPECT_FALSE(companion_placement(in, *companion_look(1803, 0), glm::vec3(-0.5f), glm::vec3(0.5f), map, 0.46f).rearing);
}

TEST(CompanionPlacement, PetStateAppliesOnlyForItsItem) {
    const OxMap map;
    CompanionDrawInput in = owner_input(1803);
    in.pet_state.item = 1803;
    in.pet_state.placed = true;
    in.pet_state.position = {30.0f, 1.0f, 31.0f};
    in.pet_state.ridden = false;
    CompanionPlacement p = companion_placement(in, *companion_look(1803, 0), glm::vec3(-0.5f), glm::vec3(0.5f), map, {});
    EXPECT_FALSE(p.ridden);  // the state's flag, though the owner could ride here
    EXPECT_NEAR(p.position.x, 30.0f, kPetTol);
    EXPECT_NEAR(p.position.y, 1.04f, kPetTol);  // lifted by min(0.5 * 0.56, 0.04)
    in.pet_state.item = 1804;
    p = companion_placement(in, *companion_look(1803, 0), glm::vec3(-0.5f), glm::vec3(0.5f), map, {});
    EXPECT_TRUE(p.ridden);
    EXPECT_NEAR(p.position.x, 20.0f, kPetTol);
}

TEST(PetsAndMountsDraw, ItemsAndMeshes) {
    test::SceneHarness h;
    // Unknown items and meshes not yet loaded draw nothing.
    EXPECT_FALSE(scene_draw_pets_and_mounts(*h.e, owner_input(1900)));
    EXPECT_FALSE(scene_draw_pets_and_mounts(*h.e, owner_input(1803)));
    EXPECT_TRUE(h.e->frame_setup.scene.records.empty());

    h.add_mesh("items/pets/mounts/Brannoch/brannoch.oxmesh");
    const auto at = scene_draw_pets_and_mounts(*h.e, owner_input(1803));
    ASSERT_TRUE(at);
    ASSERT_EQ(h.plain().size(), 1u);
    const ModelDrawSlot& s = *h.plain()[0];
    EXPECT_NEAR(s.part_color1.x, 1.0f, kPetTol);
    EXPECT_TRUE(h.keyed(0x29000070 ^ (1803 | 0x180000), 0, "items/pets/mounts/Brannoch/brannoch.oxmesh"));
}

TEST(PetsAndMountsDraw, LightsAndParticlesOffTheCharacterScreens) {
    test::SceneHarness h;
    h.add_mesh("items/pets/SpiritOfGuardian/spiritofguardian.oxmesh");
    // On the underwater map, where a companion off the screens leaves a bubble trail.
    h.e->loaded_map_id = kSwimMapId;
    h.character_screens(true);
    ASSERT_TRUE(scene_draw_pets_and_mounts(*h.e, owner_input(1809)));
    EXPECT_TRUE(h.e->frame_lists.extra_lights.empty());
    EXPECT_TRUE(h.e->frame_lists.additive_particles.empty());
    EXPECT_TRUE(h.e->swim_wake.tracks.empty()) << "no bubble trail";

    h.character_screens(false);
    h.begin_frame();
    const auto at = scene_draw_pets_and_mounts(*h.e, owner_input(1809));
    ASSERT_TRUE(at);
    EXPECT_EQ(h.e->swim_wake.tracks.size(), 1u);
    ASSERT_EQ(h.e->frame_lists.extra_lights.size(), 1u);
    const PointLightGpu& l = h.e->frame_lists.extra_lights[0];
    EXPECT_EQ(glm::vec3(l.pos_range), *at);
    EXPECT_FLOAT_EQ(l.pos_range.w, -4.4f);
    EXPECT_EQ(glm::vec3(l.color_intensity), glm::vec3(0.74f, 0.46f, 1.0f));
    EXPECT_EQ(h.e->frame_lists.additive_particles.size(), 8u);

    // The list holds 46 lights at most.
    h.begin_frame();
    h.e->frame_lists.extra_lights.resize(46);
    scene_draw_pets_and_mounts(*h.e, owner_input(1809));
    EXPECT_EQ(h.e->frame_lists.extra_lights.size(), 46u);
}

TEST(DarkHorseHoofPoints, DefaultsUnderTheBodyAndRigLegsThroughTheWorldMatrix) {
    const glm::vec3 at(10.0f, 1.0f, 20.0f);
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), at);
    // Bone i of the test pose stands at (i, 0, 0), so a rig point shows which bone it came from.
    std::vector<glm::mat4> pose(56);
    for (size_t i = 0; i < pose.size(); ++i) pose[i] = glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    const glm::quat turned = glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(0.0f, 1.0f, 0.0f));
    struct Case {
        const char* name;
        size_t bones;
        glm::quat rotation;
        size_t rig_legs;  // legs taken from the pose, in leg order
    };
    const Case cases[] = {
        {"no rig", 0, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0},
        {"35 bones: all defaults", 35, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0},
        {"36 bones: leg 1", 36, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1},
        {"50 bones: legs 1 to 3", 50, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 3},
        {"56 bones: every leg", 56, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 4},
        {"turned half round, no rig", 0, turned, 0},
    };
    const std::array<std::array<float, 3>, 4> bones{{{32, 33, 35}, {38, 39, 41}, {46, 47, 49}, {52, 53, 55}}};
    const std::array<glm::vec2, 4> under{{{-0.18f, -0.34f}, {0.18f, -0.34f}, {-0.18f, 0.36f}, {0.18f, 0.36f}}};
    const float s = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DarkHorseHoofPoints p =
            dark_horse_hoof_points(world, at, c.rotation, s, std::span<const glm::mat4>(pose).first(c.bones));
        const glm::vec3 ax = c.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        const glm::vec3 az = c.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        for (size_t leg = 0; leg < 4; ++leg) {
            SCOPED_TRACE(leg);
            if (leg < c.rig_legs) {
                for (size_t k = 0; k < 3; ++k)
                    EXPECT_NEAR(glm::distance(p[3 * leg + k], at + glm::vec3(bones[leg][k], 0.0f, 0.0f)), 0.0f, kPetTol);
                continue;
            }
            const glm::vec3 hoof = at + under[leg].x * s * ax + under[leg].y * s * az + glm::vec3(0.0f, 0.06f, 0.0f);
            EXPECT_NEAR(glm::distance(p[3 * leg + 2], hoof), 0.0f, kPetTol);
            EXPECT_NEAR(glm::distance(p[3 * leg + 1], hoof + glm::vec3(0.0f, 0.2f * s, 0.0f)), 0.0f, kPetTol);
            EXPECT_NEAR(glm::distance(p[3 * leg], hoof + glm::vec3(0.0f, 0.44f * s, 0.0f)), 0.0f, kPetTol);
        }
    }
    // Half turned, the first hoof lies on the other side: x + 0.36, z + 0.68.
    const DarkHorseHoofPoints back = dark_horse_hoof_points(world, at, turned, s, {});
    EXPECT_NEAR(back[2].x, 10.36f, kPetTol);
    EXPECT_NEAR(back[2].z, 20.68f, kPetTol);
}

TEST(PetsAndMountsDraw, TheDiruVodevStampsHoofprintsOnlyWhileItGallops) {
    test::SceneHarness h;
    h.add_mesh("items/pets/mounts/DarkHorseMount/darkhorsemount.oxmesh");
    const MountTrailState& trail = h.e->mount_trail;
    CompanionDrawInput in = owner_input(1805);
    in.pet_state.item = 1805;
    in.pet_state.placed = true;
    in.pet_state.ridden = true;
    in.pet_state.moving = true;
    in.pet_state.speed = 4.2f;
    in.pet_state.position = {20.0f, 0.0f, 20.0f};

    ASSERT_TRUE(scene_draw_pets_and_mounts(*h.e, in));
    ASSERT_EQ(trail.prints.size(), 1u);
    EXPECT_TRUE(trail.last_stamp.contains(in.key));
    EXPECT_NEAR(trail.prints[0].point.x, 20.0f, kPetTol);
    EXPECT_NEAR(trail.prints[0].point.z, 20.0f, kPetTol);
    EXPECT_NEAR(glm::distance(trail.prints[0].direction, glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, kPetTol);  // yaw 0: +z
    EXPECT_FLOAT_EQ(trail.prints[0].size, 1.5f);  // (4.2 - 0.45) * 0.35 + 0.85, held to 1.5

    // The same spot stamps once; a tile further on, heading +x, stamps again.
    h.begin_frame();
    scene_draw_pets_and_mounts(*h.e, in);
    EXPECT_EQ(trail.prints.size(), 1u);
    in.pet_state.position.x += 1.0f;
    in.pet_state.yaw = std::numbers::pi_v<float> / 2.0f;
    h.begin_frame();
    scene_draw_pets_and_mounts(*h.e, in);
    ASSERT_EQ(trail.prints.size(), 2u);
    EXPECT_NEAR(glm::distance(trail.prints[1].direction, glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, kPetTol);

    // Standing still, or on the character screens, it leaves no print.
    in.pet_state.position.x += 1.0f;
    in.pet_state.moving = false;
    in.pet_state.speed = 0.0f;
    h.begin_frame();
    scene_draw_pets_and_mounts(*h.e, in);
    EXPECT_EQ(trail.prints.size(), 2u);
    in.pet_state.moving = true;
    in.pet_state.speed = 4.2f;
    h.character_screens(true);
    h.begin_frame();
    ASSERT_TRUE(scene_draw_pets_and_mounts(*h.e, in));
    EXPECT_EQ(trail.prints.size(), 2u);
    h.character_screens(false);

    // Ridden on the move with no pet state, it gallops at 3.8.
    CompanionDrawInput rider = owner_input(1805);
    rider.key = 0x200000E2;
    rider.owner_state = kOwnerMoving;
    h.begin_frame();
    scene_draw_pets_and_mounts(*h.e, rider);
    ASSERT_EQ(trail.prints.size(), 3u);
    EXPECT_FLOAT_EQ(trail.prints[2].size, std::clamp((3.8f - 0.45f) * 0.35f + 0.85f, 0.82f, 1.5f));
    EXPECT_TRUE(trail.last_stamp.contains(0x200000E2));
}

TEST(GmMark, SparklesAtTheStart) {
    test::SceneHarness h;
    const glm::vec3 anchor(5.0f, 2.0f, 7.0f);
    scene_draw_gm_mark(*h.e, 0x29000079, anchor, 0.0f, 0.0f);
    EXPECT_TRUE(h.e->frame_setup.scene.records.empty());  // no emblem: nothing, not even sparkles
    EXPECT_TRUE(h.e->frame_lists.additive_particles.empty());

    h.add_mesh(kGmMarkMeshPath, false);
    scene_draw_gm_mark(*h.e, 0x29000079, anchor, 0.0f, 0.0f);
    EXPECT_EQ(h.plain().size(), 1u);  // no coin yet
    // Brightness 0.55 + 0.45 sin(o): top 0.55, bottom 1.0, right 0.55 + 0.45 sin 3.14 = 0.550717,
    // left 0.1 (skipped); size 0.11 + 0.06 b.
    const auto& parts = h.e->frame_lists.additive_particles;
    ASSERT_EQ(parts.size(), 3u);
    const glm::vec3 c = anchor + glm::vec3(0.0f, 0.36f, 0.0f);
    struct Want {
        glm::vec3 offset;
        float b;
        glm::vec4 tint;
    };
    const Want want[] = {{{0.0f, 0.275f, 0.0f}, 0.55f, {1.35f, 0.96f, 0.32f, 0.88f}},
                         {{0.0f, -0.275f, 0.0f}, 1.0f, {1.35f, 0.96f, 0.32f, 0.88f}},
                         {{0.275f, 0.0f, 0.0f}, 0.550717f, {1.25f, 0.38f, 0.24f, 0.82f}}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(glm::distance(glm::vec3(parts[k].pos_size), c + want[k].offset), 0.0f, kPetTol);
        EXPECT_NEAR(parts[k].pos_size.w, 0.11f + 0.06f * want[k].b, kPetTol);
        EXPECT_NEAR(parts[k].color.x, want[k].tint.x * want[k].b, kPetTol);
        EXPECT_NEAR(parts[k].color.w, want[k].tint.w * want[k].b, kPetTol);
        EXPECT_FLOAT_EQ(parts[k].params.x, 12.0f);
    }

    h.begin_frame();
    h.add_mesh(kGmMarkCoinMeshPath, false);
    scene_draw_gm_mark(*h.e, 0x29000079, anchor, 1.0f, 0.7f);
    EXPECT_EQ(h.plain().size(), 2u);
    EXPECT_NEAR(h.slot_of(kGmMarkMeshPath)->ancient_color.w, 0.0f, kPetTol);
}

TEST(MountSeatHeight, SeatTableAndClipWords) {
    struct Case {
        int32_t item;
        const char* clip;
        float seat;
    };
    const Case cases[] = {
        {1805, "walkMale", 0.9f},         {1803, "runMountBrannoch", 0.0f}, {1806, "walkMale", 0.0f},
        {1808, "walkMale", 0.0f},         {1803, "idleMale", 0.34f},        {1804, "idleMale", 0.24f},
        {1807, "idleMale", 0.52f},        {1805, "mountedidle", 0.9f},      {1805, "idleHorseman", 0.0f},
        {1807, "skillRider", 0.0f},       {1803, "walkRediroStyle", 0.0f},  {1805, "skillDarkLordEarthshake", 0.0f},
        {1805, "skillDarkLordEarthshakeX", 0.9f}, {0, "", 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(mount_seat_height(c.item, c.clip), c.seat) << c.item << " " << c.clip;
}

}  // namespace
}  // namespace zo
