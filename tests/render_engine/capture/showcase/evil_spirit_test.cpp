// The evil spirit series without a GPU: the staged cast record, one at a time, the map switch of
// the warm-up, the wizard's place on the open tile and the elf's buff without a record.
#include <gtest/gtest.h>

#include <cmath>

#include "render_engine/capture/showcase/evil_spirit.h"
#include "render_engine/capture/showcase/showcase_staging_support.h"

namespace zo {
namespace {

struct EvilSpiritStaging : test::ShowcaseStagingFixture {};

void expect_cast(const HeroState& hero, float elapsed) {
    ASSERT_EQ(hero.skill_fx.size(), 1u) << "one cast at a time";
    const ActiveSkillFx& fx = hero.skill_fx[0];
    EXPECT_EQ(fx.code_name, "EvilSpirit");
    EXPECT_EQ(fx.delivery_kind, "SpiritSwarm");
    EXPECT_EQ(fx.element, "Dark");
    EXPECT_EQ(fx.weapon_code, "");
    EXPECT_TRUE(fx.extra_points.empty());
    EXPECT_FALSE(fx.projectile_mesh_path || fx.impact_mesh_path || fx.vfx_texture_path);
    EXPECT_EQ(fx.caster_id, 0);
    EXPECT_EQ(fx.origin, hero.position);
    EXPECT_EQ(fx.target, hero.position + glm::vec3(3.0f, 0.0f, 3.0f));
    EXPECT_EQ(fx.yaw, 0.65f);
    EXPECT_EQ(fx.tint, glm::vec3(0.18f, 0.44f, 0.32f));
    EXPECT_EQ(fx.radius, 9.5f);
    EXPECT_EQ(fx.elapsed, elapsed);
    EXPECT_EQ(fx.duration, 1.45f);
    EXPECT_EQ(fx.skill_id, 311);
    EXPECT_EQ(fx.count, 4);
}

TEST_F(EvilSpiritStaging, WarmUpAsksForMapTwoWithTheWizardAndNothingElse) {
    HeroState& hero = e.world.hero;
    e.world_ready = true;
    e.ui.auth.on_account_screens = true;
    hero.skills.active_buffs = {{5.0f, 5.0f, 8}};
    hero.skill_fx.resize(3);
    const glm::vec3 before = hero.position;
    stage_evil_spirit_shot(e, 0);
    EXPECT_EQ(e.world.local_player.map_id, 2);
    EXPECT_FALSE(e.world_ready);
    EXPECT_FALSE(e.ui.auth.on_account_screens) << "the account screens would keep map 0";
    EXPECT_EQ(hero.position, before) << "the hero stays where the boot left it";
    EXPECT_EQ(hero.gear_level, 13u);
    EXPECT_EQ(hero.gear_tier, 1);
    EXPECT_EQ(hero.has_wings, 1);
    EXPECT_EQ(hero.level, 400);
    EXPECT_TRUE(hero.skills.active_buffs.empty());
    EXPECT_TRUE(hero.skill_fx.empty());
    EXPECT_EQ(e.world.day_phase, 1);
    EXPECT_EQ(e.world.day_phase_override, 1);
}

TEST_F(EvilSpiritStaging, TheSecondCastReplacesTheFirstAndTheElfShotHasOnlyTheBuff) {
    HeroState& hero = e.world.hero;
    e.world.entities.entities.resize(4);
    // (182, 74) is blocked: the wizard stands on the nearest open tile, on the ground.
    e.world.map.attributes[74 * 256 + 182] = kOxMapBlockedMask;
    stage_evil_spirit_shot(e, 0);
    stage_evil_spirit_shot(e, 1);
    EXPECT_TRUE(e.world.entities.entities.empty()) << "the swarm finds no monster to strike";
    EXPECT_EQ(std::fmod(hero.position.x, 1.0f), 0.5f);
    EXPECT_EQ(std::fmod(hero.position.z, 1.0f), 0.5f);
    EXPECT_NEAR(hero.position.y, test::staging_ground(hero.position.x, hero.position.z), 1e-4f);
    EXPECT_NEAR(hero.rotation.y, 0.319f, 5e-4f);
    EXPECT_NEAR(hero.rotation.w, 0.948f, 5e-4f);
    expect_cast(hero, 0.72f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 22.4f);
    EXPECT_EQ(e.world.camera.target, hero.position + glm::vec3(0.0f, 0.85f, 0.0f));
    EXPECT_EQ(e.world.camera.distance, 16.5f);
    EXPECT_EQ(e.world.camera.pitch, 44.0f);

    stage_evil_spirit_shot(e, 2);
    expect_cast(hero, 0.68f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 28.9f);
    EXPECT_EQ(e.world.camera.target_yaw, -28.0f);

    const glm::vec3 place = hero.position;
    stage_evil_spirit_shot(e, 3);
    EXPECT_TRUE(hero.skill_fx.empty());
    ASSERT_EQ(hero.skills.active_buffs.size(), 1u);
    EXPECT_EQ(hero.skills.active_buffs[0].buff_id, 6);
    EXPECT_EQ(hero.skills.active_buffs[0].remaining, 1800.0f);
    EXPECT_EQ(hero.position, place);
    EXPECT_EQ(hero.has_wings, 1);
    EXPECT_FLOAT_EQ(e.world.world_clock_copy, 19.6f);
    EXPECT_EQ(e.world.camera.target, place + glm::vec3(0.0f, 1.05f, 0.0f));
}

}  // namespace
}  // namespace zo
