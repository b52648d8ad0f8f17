// The dark lord showcase without a GPU: the per-shot companion, cape and lighting flags, the
// hoofprint trail, the raven's flight and strikes, the records with their extra targets, the buff
// shots and the mounted skill pose.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "render_engine/capture/showcase/dark_lord.h"
#include "render_engine/capture/showcase/showcase_staging_support.h"
#include "world_sim/companions.h"
#include "zo_vfx/mount_trail.h"

namespace zo {
namespace {

constexpr glm::vec2 kF{0.924606f, 0.380925f};
constexpr glm::vec2 kL{-0.380925f, 0.924606f};

struct DarkLordStaging : test::ShowcaseStagingFixture {
    const WorldEntity& dummy(int32_t id) const {
        for (const WorldEntity& m : e.world.entities.entities)
            if (m.id == id) return m;
        ADD_FAILURE() << "no dummy " << id;
        return e.world.entities.entities.at(0);
    }
    // The hero's point moved by a F + b L at `lift` above the hero's height.
    glm::vec3 frame_point(float a, float b, float lift) const {
        const glm::vec3 h = e.world.hero.position;
        return {h.x + a * kF.x + b * kL.x, h.y + lift, h.z + a * kF.y + b * kL.y};
    }
};

void expect_near(glm::vec3 got, glm::vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(DarkLordFiles, TwentyOneFilesInThreeSubfoldersWithTheirFlags) {
    std::map<std::string, int> per_folder;
    for (uint32_t shot = 1; shot <= kDarkLordShotCount; ++shot) ++per_folder[std::string(dark_lord_folder(shot))];
    EXPECT_EQ(per_folder["01_Pety_i_Wierzchowiec"], 6);
    EXPECT_EQ(per_folder["02_Buffy_i_Portal"], 5);
    EXPECT_EQ(per_folder["03_Skille_Bojowe_i_Konia"], 10);
    EXPECT_EQ(dark_lord_file(4), "02b_1806_DarkRaven_Flying_Escort.png");
    EXPECT_EQ(dark_lord_file(12), "06a_110_Earthshake_Phase1_RearUp.png");
    EXPECT_EQ(dark_lord_folder(12), "03_Skille_Bojowe_i_Konia");
    EXPECT_EQ(dark_lord_file(21), "13_606_FireBlast.png");
}

TEST_F(DarkLordStaging, EachShotsLoadoutSetsItsHorseRavenCapeAndLighting) {
    // horse, raven, cape, lighting per shot.
    const char* flags[kDarkLordShotCount] = {"1011", "1011", "0110", "1110", "1100", "1100", "0011",
                                             "0011", "0011", "0011", "0011", "1011", "1011", "0001",
                                             "0001", "0001", "0001", "0001", "0001", "0000", "0001"};
    HeroState& hero = e.world.hero;
    for (uint32_t shot = 1; shot <= kDarkLordShotCount; ++shot) {
        const char* f = flags[shot - 1];
        const DarkLordFlags got = dark_lord_flags(shot);
        EXPECT_EQ(got.horse, f[0] == '1') << shot;
        EXPECT_EQ(got.raven, f[1] == '1') << shot;
        EXPECT_EQ(got.cape, f[2] == '1') << shot;
        EXPECT_EQ(got.lighting, f[3] == '1') << shot;
        stage_dark_lord_shot(e, shot);
        EXPECT_EQ(hero.pet_item_1, 0u) << shot;
        EXPECT_EQ(hero.pet_item_2, f[0] == '1' ? 1805u : 0u) << shot;
        EXPECT_EQ(hero.pet_item_3, f[1] == '1' ? 1806u : 0u) << shot;
        EXPECT_EQ(e.world.local_player.companion_item_2, f[0] == '1' ? 1805 : 0) << shot;
        EXPECT_EQ(e.world.local_player.companion_item_3, f[1] == '1' ? 1806 : 0) << shot;
        EXPECT_EQ(hero.has_wings, f[2] == '1' ? 1 : 0) << shot;
        EXPECT_EQ(e.frame_setup.capture_studio, f[3] == '1') << shot;
        EXPECT_EQ(hero.companions[1].ridden && hero.companions[1].placed, f[0] == '1') << shot;
        if (f[0] == '1') {
            EXPECT_EQ(hero.companions[1].item, 1805) << shot;
            EXPECT_EQ(hero.companions[1].position, hero.position) << shot;
            EXPECT_EQ(hero.companions[1].yaw, shot == 3 ? 2.55f : 1.18f) << shot;
        }
        EXPECT_EQ(hero.has_offhand, 0) << shot;
        EXPECT_EQ(hero.gear_level, 0u) << shot;
        if (shot != 2) {
            EXPECT_TRUE(e.mount_trail.prints.empty()) << shot;
        }
    }
}

TEST_F(DarkLordStaging, GallopStampsFifteenPrintsBehindTheHorseAgedAlongTheTrail) {
    stage_dark_lord_shot(e, 1);
    stage_dark_lord_shot(e, 2);
    const HeroState& hero = e.world.hero;
    const MountTrailState& trail = e.mount_trail;
    ASSERT_EQ(trail.prints.size(), 15u);
    EXPECT_TRUE(trail.last_stamp.contains(536'871'138u));
    EXPECT_EQ(trail.last_stamp.size(), 1u);
    EXPECT_EQ(trail.marker, 1u);
    EXPECT_FLOAT_EQ(trail.marker_time, 14.5f);
    for (size_t i = 0; i < 15; ++i) {
        const Hoofprint& p = trail.prints[i];
        const float a = -4.2f + 0.3f * static_cast<float>(i);
        EXPECT_NEAR(p.point.x, hero.position.x + a * kF.x, 1e-4f) << i;
        EXPECT_NEAR(p.point.z, hero.position.z + a * kF.y, 1e-4f) << i;
        EXPECT_NEAR(p.point.y, test::staging_ground(p.point.x, p.point.z), 1e-4f) << i;
        EXPECT_NEAR(p.age, static_cast<float>(15 - i) * 0.075f, 1e-5f) << i;
    }
    EXPECT_NEAR(trail.prints.back().point.x, hero.position.x, 1e-4f) << "the last print is under the hero";
    EXPECT_EQ(hero.action_state, 1);
    EXPECT_TRUE(hero.companions[1].moving);
    EXPECT_EQ(hero.companions[1].speed, 4.2f);
    EXPECT_EQ(hero.companions[1].anim_time, 0.36f);
    expect_near(e.world.camera.target, frame_point(-1.35f, 0.0f, 1.25f), "camera behind the horse");
    EXPECT_TRUE(hero.skill_fx.empty());

    stage_dark_lord_shot(e, 3);
    EXPECT_TRUE(e.mount_trail.prints.empty());
    EXPECT_TRUE(e.mount_trail.last_stamp.empty());
}

TEST_F(DarkLordStaging, PerchedRavenOnTheOtherTileThenTheFlightArcAndItsClock) {
    HeroState& hero = e.world.hero;
    stage_dark_lord_shot(e, 3);
    EXPECT_EQ(hero.position.x, 131.5f);
    EXPECT_EQ(hero.position.z, 126.5f);
    EXPECT_EQ(hero.yaw, 2.55f);
    const CompanionSlot& raven = hero.companions[2];
    EXPECT_TRUE(raven.perched);
    EXPECT_FALSE(raven.owner_mounted);
    EXPECT_TRUE(raven.is_pet && raven.placed);
    EXPECT_EQ(raven.item, 1806);
    expect_near(e.world.camera.target, hero.position + glm::vec3(0.0f, 1.18f, 0.0f), "perch camera");

    stage_dark_lord_shot(e, 4);
    EXPECT_EQ(hero.position.x, 186.5f);
    EXPECT_EQ(raven.owner_mount, 1805);
    EXPECT_TRUE(raven.owner_mounted);
    EXPECT_FALSE(raven.perched);
    expect_near(e.world.camera.target, frame_point(0.9f, 0.0f, 1.85f), "escort camera");
    const glm::vec3 a = frame_point(-1.1f, 1.45f, 2.15f);
    const glm::vec3 b = frame_point(2.55f, -0.55f, 2.55f);
    const glm::vec3 dir = glm::normalize(b - a);
    const float clock0 = raven.anim_time;
    for (uint32_t step = 0; step < kRavenFlightSteps; ++step) {
        stage_raven_flight_step(e, step);
        if (step == 0) expect_near(raven.position, a, "start of the arc");
        if (step == 21) expect_near(raven.position, b, "end of the arc");
    }
    EXPECT_NEAR(e.world.world_clock, 14.5f + 0.99f, 1e-4f);
    EXPECT_NEAR(e.world.world_clock_copy, 14.5f + 0.99f, 1e-4f);
    EXPECT_NEAR(raven.anim_time - clock0, 0.99f, 1e-4f);
    expect_near(raven.velocity, 4.8f * dir, "flight velocity");
    EXPECT_NEAR(raven.yaw, std::atan2(dir.x, dir.z), 1e-5f);
    EXPECT_EQ(raven.bank, 0.24f);
    // Mid-flight the raven swings out to the side and up.
    stage_raven_flight_step(e, 10);
    const float t = 10.0f / 21.0f;
    const float s = std::sin(3.14159265f * t);
    const glm::vec3 swing = s * glm::vec3(0.55f * kL.x, 0.45f, 0.55f * kL.y);
    expect_near(raven.position, (1.0f - t) * a + t * b + swing, "mid-flight");
}

TEST_F(DarkLordStaging, RavenStrikesDiveAtTheDummyOrHoverAtTheSideWithTheModeAsCount) {
    HeroState& hero = e.world.hero;
    const CompanionSlot& raven = hero.companions[2];
    stage_dark_lord_shot(e, 4);  // leaves the partner id
    stage_dark_lord_shot(e, 5);
    const glm::vec3 d = dummy(8001).position;
    expect_near(d, frame_point(4.8f, 0.0f, 0.0f) + glm::vec3(0, d.y - hero.position.y, 0), "dummy 8001");
    const glm::vec3 r1 = frame_point(0.0f, 1.15f, 2.45f);
    expect_near(raven.position, 0.28f * r1 + 0.72f * (d + glm::vec3(0.0f, 1.25f, 0.0f)), "dive point");
    expect_near(raven.velocity, 7.5f * glm::normalize(d + glm::vec3(0, 1, 0) - r1), "dive velocity");
    EXPECT_EQ(raven.strike_state, 1u);
    EXPECT_EQ(raven.strike_point, d);
    EXPECT_EQ(raven.strike_timer, 0.28f);
    EXPECT_EQ(raven.strike_length, 0.68f);
    EXPECT_EQ(raven.owner_mount, 1805) << "kept from the escort shot";
    EXPECT_TRUE(raven.owner_mounted);
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    expect_near(hero.skill_fx[0].origin, r1, "dive caster");
    EXPECT_EQ(hero.skill_fx[0].target, d);
    EXPECT_EQ(hero.skill_fx[0].count, 1);
    EXPECT_EQ(hero.skill_fx[0].code_name, "DarkRavenStrike");

    stage_dark_lord_shot(e, 6);
    const glm::vec3 d2 = dummy(8002).position;
    const glm::vec3 r2 = frame_point(0.75f, 1.25f, 2.55f);
    expect_near(raven.position, r2, "barrage point");
    expect_near(raven.velocity, 3.0f * glm::normalize(d2 + glm::vec3(0, 1, 0) - r2), "barrage velocity");
    EXPECT_EQ(raven.strike_state, 0u) << "no strike target";
    EXPECT_EQ(raven.strike_timer, 0.0f);
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    expect_near(hero.skill_fx[0].origin, r2, "barrage caster");
    EXPECT_EQ(hero.skill_fx[0].count, 2);
    EXPECT_EQ(hero.skill_fx[0].elapsed, 0.4f);
    EXPECT_EQ(hero.skill_fx[0].duration, 0.78f);
}

TEST_F(DarkLordStaging, RecordsAimAtTheirDummiesWithExtraTargetsInOrder) {
    HeroState& hero = e.world.hero;
    struct Case {
        uint32_t shot;
        uint16_t id;
        const char* code;
        int32_t target;  // dummy id; 0 the hero; -1 the point 6.6 F ahead
        std::vector<int32_t> extras;
        float radius;
        uint8_t count;
        float elapsed;
    };
    const Case cases[] = {
        {7, 1008, "CriticalDamage", 0, {}, 0.0f, 0, 0.38f},   {9, 1015, "IronDefense", 0, {}, 0.0f, 0, 0.34f},
        {11, 908, "SummonParty", 0, {}, 2.2f, 0, 0.52f},      {13, 110, "Earthshake", 0, {}, 4.2f, 3, 0.94f},
        {15, 111, "ForceWave", 8102, {}, 0.0f, 1, 0.34f},     {16, 602, "FireBurst", 8103, {8104, 8105}, 2.4f, 3, 0.56f},
        {19, 604, "FireScream", -1, {}, 2.2f, 3, 0.54f},      {20, 605, "ChaoticVornel", 8110, {8109, 8111}, 2.2f, 3, 0.62f},
        {21, 606, "FireBlast", 8112, {}, 2.0f, 1, 0.66f},
    };
    for (const Case& c : cases) {
        stage_dark_lord_shot(e, c.shot);
        ASSERT_EQ(hero.skill_fx.size(), 1u) << c.shot;
        const ActiveSkillFx& fx = hero.skill_fx[0];
        EXPECT_EQ(fx.skill_id, c.id) << c.shot;
        EXPECT_EQ(fx.code_name, c.code) << c.shot;
        EXPECT_EQ(fx.weapon_code, "SoleilScepter") << c.shot;
        EXPECT_EQ(fx.origin, hero.position) << c.shot;
        const glm::vec3 target = c.target == 0    ? hero.position
                                 : c.target == -1 ? frame_point(6.6f, 0.0f, 0.0f)
                                                  : dummy(c.target).position;
        expect_near(fx.target, target, "target of shot " + std::to_string(c.shot));
        ASSERT_EQ(fx.extra_points.size(), c.extras.size()) << c.shot;
        for (size_t i = 0; i < c.extras.size(); ++i) EXPECT_EQ(fx.extra_points[i], dummy(c.extras[i]).position) << c.shot;
        EXPECT_EQ(fx.radius, c.radius) << c.shot;
        EXPECT_EQ(fx.count, c.count) << c.shot;
        EXPECT_EQ(fx.elapsed, c.elapsed) << c.shot;
        EXPECT_EQ(fx.yaw, 1.18f) << c.shot;
        EXPECT_TRUE(hero.skills.active_buffs.empty()) << c.shot;
    }
    // Shot 20 frames the dummy it aims at, not the first one spawned.
    stage_dark_lord_shot(e, 20);
    const glm::vec3 want = hero.position * 0.44f + dummy(8110).position * 0.56f + glm::vec3(0.0f, 1.38f, 0.0f);
    expect_near(e.world.camera.target, want, "shot 20 camera");
    // Every dummy looks at the hero.
    for (const WorldEntity& m : e.world.entities.entities) EXPECT_EQ(m.facing, 4.321593f) << m.id;
}

TEST_F(DarkLordStaging, AuraShotsShowTheBuffAloneAndTheEarthshakeShotsPoseTheRider) {
    HeroState& hero = e.world.hero;
    for (auto [shot, buff] : {std::pair{8u, 5}, std::pair{10u, 133}}) {
        stage_dark_lord_shot(e, shot);
        EXPECT_TRUE(hero.skill_fx.empty()) << shot;
        ASSERT_EQ(hero.skills.active_buffs.size(), 1u) << shot;
        EXPECT_EQ(hero.skills.active_buffs[0].buff_id, buff);
        EXPECT_EQ(hero.skills.active_buffs[0].remaining, 300.0f);
    }
    for (auto [shot, time] : {std::pair{12u, 0.42f}, std::pair{13u, 0.94f}}) {
        stage_dark_lord_shot(e, shot);
        EXPECT_EQ(hero.action_state, 3) << shot;
        EXPECT_EQ(hero.emote_clip, "skillDarkLordEarthshake");
        EXPECT_EQ(hero.anim_time, time);
        EXPECT_EQ(hero.skill_fx.at(0).elapsed, time);
        EXPECT_TRUE(hero.companions[1].ridden);
    }
}

}  // namespace
}  // namespace zo
