// The dark knight showcase without a GPU: the folders and files, the dummies in the hero's frame,
// each shot's effect record against its row, the buff shot, the cameras and the loadout fallbacks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "render_engine/capture/showcase/dark_knight.h"
#include "render_engine/capture/showcase/showcase_staging_support.h"

namespace zo {
namespace {

struct DarkKnightStaging : test::ShowcaseStagingFixture {
    const WorldEntity* dummy(int32_t id) const {
        for (const WorldEntity& m : e.world.entities.entities)
            if (m.id == id) return &m;
        return nullptr;
    }
};

TEST(DarkKnightFiles, NineteenFilesFourSixAndNinePerSubfolderAllDistinct) {
    std::map<std::string, int> per_folder;
    std::set<std::string> files;
    for (uint32_t shot = 1; shot <= kDarkKnightShotCount; ++shot) {
        ++per_folder[std::string(dark_knight_folder(shot))];
        files.insert(std::string(dark_knight_file(shot)));
        EXPECT_TRUE(dark_knight_file(shot).ends_with(".png")) << shot;
    }
    EXPECT_EQ(files.size(), 19u);
    EXPECT_EQ(per_folder["01_Buffy_i_Combo"], 4);
    EXPECT_EQ(per_folder["02_Skille_Broni_i_Tarczy"], 6);
    EXPECT_EQ(per_folder["03_Skille_Bojowe_DK"], 9);
    EXPECT_EQ(dark_knight_file(5), "03_101_Defense.png");
    EXPECT_EQ(dark_knight_folder(5), "02_Skille_Broni_i_Tarczy");
    EXPECT_EQ(dark_knight_file(11), "09_201_TwistingSlash.png");
    EXPECT_EQ(dark_knight_folder(11), "03_Skille_Bojowe_DK");
    EXPECT_EQ(dark_knight_file(0), "");
    EXPECT_EQ(dark_knight_file(20), "");
}

TEST_F(DarkKnightStaging, DummiesStandInTheHerosFrameOnTheGroundFacingAsListed) {
    struct Expected {
        uint32_t shot;
        int32_t id;
        glm::vec2 offset;  // (x, z) from the hero
        float facing;
        uint16_t debuff;
    };
    const Expected cases[] = {
        {3, 9401, {2.403975f, 0.990405f}, 4.321593f, 0},  {3, 9402, {1.234191f, 2.779707f}, 3.58f, 0},
        {3, 9403, {2.834075f, -1.103638f}, -1.22f, 0},    {4, 9405, {1.522307f, 3.655486f}, 3.58f, 0},
        {11, 9422, {1.615812f, -1.821854f}, -0.62f, 0},   {13, 9425, {-0.120167f, 2.654347f}, 3.38f, 0},
        {15, 9427, {2.866278f, 1.180867f}, 4.321593f, 0}, {17, 9429, {3.143660f, 1.295145f}, 4.321593f, 86},
        {18, 9430, {4.068266f, 1.676070f}, 4.321593f, 0}, {19, 9432, {-0.174535f, 2.523794f}, 3.38f, 135},
    };
    for (const Expected& c : cases) {
        stage_dark_knight_shot(e, c.shot);
        const glm::vec3 hero = e.world.hero.position;
        EXPECT_EQ(glm::vec2(hero.x, hero.z), glm::vec2(186.5f, 128.0f));
        const WorldEntity* d = dummy(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_NEAR(d->position.x - hero.x, c.offset.x, 5e-5f) << c.id;
        EXPECT_NEAR(d->position.z - hero.z, c.offset.y, 5e-5f) << c.id;
        EXPECT_NEAR(d->position.y, test::staging_ground(d->position.x, d->position.z), 1e-4f) << c.id;
        EXPECT_EQ(d->facing, c.facing) << c.id;
        if (c.debuff) {
            ASSERT_EQ(d->effects.size(), 1u) << c.id;
            EXPECT_EQ(d->effects[0].code, c.debuff);
            EXPECT_EQ(d->effects[0].remaining, 10.0f);
        } else {
            EXPECT_TRUE(d->effects.empty()) << c.id;
        }
    }
    // Each loadout starts without the dummies of the shot before.
    stage_dark_knight_shot(e, 3);
    EXPECT_EQ(e.world.entities.entities.size(), 3u);
    stage_dark_knight_shot(e, 5);
    EXPECT_TRUE(e.world.entities.entities.empty());
}

TEST_F(DarkKnightStaging, EveryEffectRecordMatchesItsRow) {
    struct Row {
        uint32_t shot;
        uint16_t id;
        const char *code, *delivery, *element, *weapon;
        glm::vec3 tint;
        bool at_dummy;
        float radius;
        uint8_t count;
        float elapsed, duration;
    };
    const Row rows[] = {
        {1, 1007, "GreaterFortitude", "PartyBuff", "Fire", "SwordOfDestruction", {1.0f, 0.24f, 0.08f}, false, 4.5f, 0, 0.42f, 1.15f},
        {3, 59, "BladeKnightCombo", "NovaAoE", "Lightning", "SwordOfDestruction", {0.24f, 0.88f, 2.05f}, false, 10.2f, 1, 0.22f, 1.1f},
        {4, 59, "BladeKnightCombo", "NovaAoE", "Lightning", "SwordOfDestruction", {0.24f, 0.88f, 2.05f}, false, 10.2f, 1, 0.57f, 1.1f},
        {5, 101, "Defense", "SelfGuard", "Physical", "DragonShield", {0.36f, 0.84f, 1.48f}, false, 0.0f, 0, 0.45f, 1.0f},
        {6, 102, "FallingSlash", "MeleeStrike", "Fire", "SwordOfDestruction", {1.0f, 0.45f, 0.14f}, true, 2.2f, 1, 0.44f, 1.0f},
        {7, 103, "Lunge", "MeleeThrust", "Ice", "SwordOfDestruction", {1.0f, 0.45f, 0.14f}, true, 2.2f, 1, 0.46f, 1.0f},
        {8, 104, "Uppercut", "MeleeStrike", "Fire", "SwordOfDestruction", {1.0f, 0.45f, 0.14f}, true, 2.2f, 1, 0.45f, 1.0f},
        {9, 105, "Cyclone", "MeleeSpin", "Wind", "SwordOfDestruction", {1.0f, 0.45f, 0.14f}, true, 2.2f, 1, 0.46f, 1.0f},
        {10, 106, "Slash", "MeleeStrike", "Fire", "SwordOfDestruction", {1.0f, 0.45f, 0.14f}, true, 2.2f, 1, 0.45f, 1.0f},
        {11, 201, "TwistingSlash", "MeleeVortex", "Wind", "SwordOfDestruction", {0.42f, 0.96f, 1.48f}, false, 3.0f, 1, 0.48f, 1.0f},
        {12, 202, "RagefulBlow", "NovaAoE", "Fire", "SwordOfDestruction", {1.88f, 0.14f, 0.015f}, false, 4.0f, 1, 0.24f, 1.0f},
        {13, 202, "RagefulBlow", "NovaAoE", "Fire", "SwordOfDestruction", {1.88f, 0.14f, 0.015f}, false, 4.0f, 1, 0.56f, 1.0f},
        {14, 203, "DeathStab", "MeleeThrust", "Wind", "SwordOfDestruction", {0.32f, 1.08f, 1.82f}, true, 2.2f, 2, 0.46f, 1.0f},
        {15, 204, "Impale", "MeleeThrust", "Fire", "DragonSpear", {1.85f, 0.09f, 0.03f}, true, 2.4f, 1, 0.46f, 1.0f},
        {16, 205, "StrikeOfDestruction", "GroundTargetAoE", "Ice", "SwordOfDestruction", {0.34f, 0.96f, 1.54f}, true, 3.2f, 1, 0.34f, 1.0f},
        {17, 205, "StrikeOfDestruction", "GroundTargetAoE", "Ice", "SwordOfDestruction", {0.34f, 0.96f, 1.54f}, true, 3.2f, 1, 0.64f, 1.0f},
        {18, 206, "CrescentMoonSlash", "SingleProjectile", "Wind", "SwordOfDestruction", {0.18f, 1.44f, 1.12f}, true, 2.4f, 1, 0.42f, 1.0f},
        {19, 207, "BloodStorm", "MeleeVortex", "Fire", "SwordOfDestruction", {1.96f, 0.08f, 0.14f}, false, 3.8f, 1, 0.52f, 1.0f},
    };
    for (const Row& r : rows) {
        stage_dark_knight_shot(e, r.shot);
        const HeroState& hero = e.world.hero;
        ASSERT_EQ(hero.skill_fx.size(), 1u) << r.shot;
        const ActiveSkillFx& fx = hero.skill_fx[0];
        EXPECT_EQ(fx.skill_id, r.id) << r.shot;
        EXPECT_EQ(fx.code_name, r.code) << r.shot;
        EXPECT_EQ(fx.delivery_kind, r.delivery) << r.shot;
        EXPECT_EQ(fx.element, r.element) << r.shot;
        EXPECT_EQ(fx.weapon_code, r.weapon) << r.shot;
        EXPECT_EQ(fx.tint, r.tint) << r.shot;
        EXPECT_EQ(fx.origin, hero.position) << r.shot;
        // The target is the first dummy's ground point where the row says so.
        const glm::vec3 target = r.at_dummy ? e.world.entities.entities.at(0).position : hero.position;
        EXPECT_EQ(fx.target, target) << r.shot;
        EXPECT_EQ(fx.radius, r.radius) << r.shot;
        EXPECT_EQ(fx.count, r.count) << r.shot;
        EXPECT_EQ(fx.elapsed, r.elapsed) << r.shot;
        EXPECT_EQ(fx.duration, r.duration) << r.shot;
        EXPECT_EQ(fx.yaw, 1.18f) << r.shot;
        EXPECT_EQ(fx.caster_id, 0) << r.shot;
        EXPECT_TRUE(fx.extra_points.empty()) << r.shot;
        EXPECT_TRUE(hero.skills.active_buffs.empty()) << "a cast shot shows no running buff: " << r.shot;
        EXPECT_FLOAT_EQ(e.world.world_clock, 14.5f) << r.shot;
        EXPECT_FLOAT_EQ(e.world.world_clock_copy, 14.5f) << r.shot;
    }
}

TEST_F(DarkKnightStaging, TheAuraShotHasTheBuffAndNoRecord) {
    stage_dark_knight_shot(e, 1);
    stage_dark_knight_shot(e, 2);
    const HeroState& hero = e.world.hero;
    EXPECT_TRUE(hero.skill_fx.empty());
    ASSERT_EQ(hero.skills.active_buffs.size(), 1u);
    EXPECT_EQ(hero.skills.active_buffs[0].buff_id, 8);
    EXPECT_EQ(hero.skills.active_buffs[0].remaining, 300.0f);
    stage_dark_knight_shot(e, 3);
    EXPECT_TRUE(hero.skills.active_buffs.empty()) << "the next loadout drops the buff";
}

TEST_F(DarkKnightStaging, CamerasLookAtTheHeroOrTheBlendAndTheSpinAtTheHeroAlone) {
    struct Case {
        uint32_t shot;
        float toward;  // share of the first dummy's point
        float height, distance, pitch, yaw;
    };
    const Case cases[] = {
        {1, 0.0f, 1.15f, 7.2f, 24, -18},  {2, 0.0f, 1.18f, 6.2f, 22, -22},  {5, 0.0f, 1.12f, 5.6f, 20, -24},
        {6, 0.48f, 1.05f, 7.6f, 25, -18}, {9, 0.0f, 1.05f, 7.8f, 25, -18},  {10, 0.48f, 1.05f, 7.6f, 25, -18},
        {14, 0.52f, 1.08f, 8.2f, 24, -18}, {17, 0.56f, 1.1f, 9.6f, 28, -18}, {19, 0.0f, 1.1f, 9.8f, 30, -18},
    };
    e.world.camera.mode = kCameraModeWide;
    for (const Case& c : cases) {
        stage_dark_knight_shot(e, c.shot);
        const glm::vec3 hero = e.world.hero.position;
        const glm::vec3 d = e.world.entities.entities.empty() ? hero : e.world.entities.entities[0].position;
        const glm::vec3 want = hero * (1.0f - c.toward) + d * c.toward + glm::vec3(0.0f, c.height, 0.0f);
        const CameraState& cam = e.world.camera;
        EXPECT_NEAR(glm::distance(cam.target, want), 0.0f, 1e-5f) << c.shot;
        EXPECT_EQ(cam.desired_target, cam.target) << c.shot;
        EXPECT_EQ(cam.distance, c.distance) << c.shot;
        EXPECT_EQ(cam.target_distance, c.distance) << c.shot;
        EXPECT_EQ(cam.pitch, c.pitch) << c.shot;
        EXPECT_EQ(cam.target_yaw, c.yaw) << c.shot;
        EXPECT_EQ(cam.wide_blend, 1.0f) << c.shot;
    }
    EXPECT_EQ(e.world.camera.mode, kCameraModeWide) << "the script never changes the mode";
    // Shot 9's dummy is there, only the camera leaves it out.
    stage_dark_knight_shot(e, 9);
    ASSERT_EQ(e.world.entities.entities.size(), 1u);
    EXPECT_EQ(e.world.entities.entities[0].id, 9413);
    EXPECT_NE(e.world.entities.entities[0].position, e.world.hero.position);
}

TEST_F(DarkKnightStaging, LoadoutFallsBackThroughItsCodesAndClearsCompanionsAndOffHand) {
    HeroState& hero = e.world.hero;
    auto armour = [](const char* code) {
        OxArmorSetDef a;
        a.code = code;
        return a;
    };
    auto weapon = [](const char* code) {
        OxWeaponDef w;
        w.code = code;
        return w;
    };
    auto wing = [](const char* code) {
        OxWingDef w;
        w.code = code;
        return w;
    };
    hero.armor_sets = {armour("Other"), armour("BlackDragon"), armour("GreatDragon")};
    hero.weapons = {weapon("Other"), weapon("SwordOfDestruction"), weapon("BoneBlade")};
    hero.wings = {wing("WingsOfDragon")};
    hero.pet_item_1 = 1805;
    hero.pet_item_3 = 1806;
    e.world.local_player.companion_item_2 = 1805;
    hero.left_weapon = {1, 2};
    hero.hit_sparks.resize(2);
    e.frame_setup.capture_studio = false;

    stage_dark_knight_shot(e, 15);  // the spear is missing: the sword
    EXPECT_EQ(hero.armor_set_index, 2u) << "GreatDragon before BlackDragon";
    EXPECT_EQ(hero.weapon_index, 1u);
    EXPECT_EQ(hero.has_wings, 0);
    EXPECT_EQ(hero.has_offhand, 0);
    EXPECT_EQ(hero.left_weapon.present, 0u);
    EXPECT_EQ(hero.pet_item_1 + hero.pet_item_2 + hero.pet_item_3, 0u);
    EXPECT_EQ(e.world.local_player.companion_item_2, 0);
    EXPECT_TRUE(hero.hit_sparks.empty());
    EXPECT_TRUE(e.frame_setup.capture_studio);
    EXPECT_EQ(hero.skill_fx.at(0).weapon_code, "DragonSpear") << "the record keeps the row's weapon";

    hero.weapons.push_back(weapon("DragonSpear"));
    hero.armor_sets.push_back(armour("DragonKnight"));
    stage_dark_knight_shot(e, 15);
    EXPECT_EQ(hero.weapon_index, 3u);
    EXPECT_EQ(hero.armor_set_index, 3u);

    stage_dark_knight_shot(e, 1);  // wings on: the storm wings are missing, the dragon's are there
    EXPECT_EQ(hero.has_wings, 1);
    EXPECT_EQ(hero.wing_index, 0u);
    EXPECT_EQ(hero.weapon_index, 1u);
    EXPECT_EQ(hero.gear_level, 0u);

    stage_dark_knight_shot(e, 5);
    EXPECT_EQ(hero.has_offhand, 1) << "the shield is shown";
}

}  // namespace
}  // namespace zo
