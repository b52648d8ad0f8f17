// The guardian preview without a GPU: which NPC is the guardian (ties, case, monsters), the default
// point without one, the monsters cleared around it and what each shot stages.
#include <gtest/gtest.h>

#include <memory>

#include "render_engine/capture/showcase/guardian_preview.h"
#include "render_engine/capture/showcase/showcase_staging_support.h"

namespace zo {
namespace {

WorldEntity creature(int32_t id, uint8_t is_monster, std::string code, std::string name, float x, float z) {
    WorldEntity e;
    e.id = id;
    e.is_monster = is_monster;
    e.code_name = std::move(code);
    e.display_name = std::move(name);
    e.position = {x, 3.0f, z};
    e.hp = e.max_hp = 100;
    return e;
}

struct GuardianStaging : test::ShowcaseStagingFixture {
    std::vector<WorldEntity>& list() { return e.world.entities.entities; }
};

TEST_F(GuardianStaging, TheNearestMatchingNpcWinsAndATieKeepsTheEarlier) {
    struct Case {
        const char* what;
        std::vector<WorldEntity> entities;
        glm::vec2 expected;
    };
    const std::vector<Case> cases = {
        {"code name", {creature(1, 0, "ShadowPhantomSoldier", "Guard", 140, 170)}, {140, 170}},
        {"name inside further words", {creature(1, 0, "Npc", "The Shadow Phantom Captain", 120, 160)}, {120, 160}},
        {"nearer to (132, 165)",
         {creature(1, 0, "ShadowPhantomSoldier", "", 150, 165), creature(2, 0, "ShadowPhantomSoldier", "", 135, 165)},
         {135, 165}},
        {"a tie keeps the earlier",
         {creature(1, 0, "ShadowPhantomSoldier", "", 129, 165), creature(2, 0, "ShadowPhantomSoldier", "", 135, 165),
          creature(3, 0, "", "Shadow Phantom", 132, 162)},
         {129, 165}},
        {"case and monsters do not count",
         {creature(1, 0, "shadowphantomsoldier", "shadow phantom", 132, 165),
          creature(2, 1, "ShadowPhantomSoldier", "Shadow Phantom", 132, 165),
          creature(3, 0, "ShadowPhantom", "Shadow phantom", 132, 165),
          creature(4, 0, "Npc", "Shadow Phantom Soldier", 100, 100)},
         {100, 100}},
    };
    for (const Case& c : cases) {
        list() = c.entities;
        const glm::vec3 g = find_guardian_point(e.world);
        EXPECT_EQ(glm::vec2(g.x, g.z), c.expected) << c.what;
        EXPECT_EQ(g.y, 3.0f) << "the guardian's own height: " << c.what;
    }
}

TEST_F(GuardianStaging, WithoutAGuardianTheDefaultPointOnTheGround) {
    list() = {creature(1, 0, "shadowphantomsoldier", "shadow phantom", 132, 165),
              creature(2, 1, "ShadowPhantomSoldier", "", 132, 165)};
    const glm::vec3 g = find_guardian_point(e.world);
    EXPECT_EQ(g.x, 132.5f);
    EXPECT_EQ(g.z, 165.5f);
    EXPECT_EQ(g.y, ox_map_height_at(e.world.map, 132.5f, 165.5f));
    EXPECT_GT(g.y, 1.0f) << "a real ground height, not a fixed one";
}

TEST_F(GuardianStaging, MonstersWithinTwelveTilesGoNpcsAndFartherMonstersStayInOrder) {
    const glm::vec3 g{100.0f, 0.0f, 100.0f};
    list() = {creature(1, 1, "", "", 112.0f, 100.0f),   // exactly 12: removed
              creature(2, 1, "", "", 112.01f, 100.0f),  // stays
              creature(3, 0, "", "", 100.0f, 100.0f),   // an NPC on the spot stays
              creature(4, 1, "", "", 106.0f, 108.0f),   // 10 on the diagonal: removed
              creature(5, 1, "", "", 100.0f, 87.99f),   // stays
              creature(6, 1, "", "", 100.0f, 100.0f)};
    list()[0].position.y = 50.0f;  // the height does not count
    EXPECT_EQ(clear_monsters_near_guardian(e.world.entities, g), 3u);
    ASSERT_EQ(list().size(), 3u);
    EXPECT_EQ(list()[0].id, 2);
    EXPECT_EQ(list()[1].id, 3);
    EXPECT_EQ(list()[2].id, 5);
}

TEST_F(GuardianStaging, GuardianShotsSetThePreviewAndHeroShotsDressTheElfWithTheBlessings) {
    HeroState& hero = e.world.hero;
    const glm::vec3 g{140.0f, 2.5f, 150.0f};
    hero.has_wings = 1;
    hero.has_offhand = 1;
    hero.skills.active_buffs = {{10.0f, 10.0f, 44}};
    hero.skill_fx.resize(2);
    stage_guardian_shot(e, 1, g);
    EXPECT_TRUE(e.frame_setup.capture_preview);
    EXPECT_EQ(e.world.camera.target, glm::vec3(140.0f, 2.5f + 1.08f, 150.0f));
    EXPECT_EQ(e.world.camera.desired_target, e.world.camera.target);
    EXPECT_EQ(e.world.camera.distance, 9.2f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 14.2f);
    stage_guardian_shot(e, 2, g);
    EXPECT_EQ(e.world.camera.target_distance, 4.8f);
    EXPECT_EQ(e.world.camera.yaw, -32.0f);

    // The spot beside the guardian is blocked: the hero moves to the nearest open tile.
    e.world.map.attributes[149 * 256 + 142] = kOxMapBlockedMask;
    stage_guardian_shot(e, 3, g);
    EXPECT_FALSE(e.frame_setup.capture_preview);
    EXPECT_EQ(hero.has_wings, 0);
    EXPECT_EQ(hero.has_offhand, 0);
    EXPECT_EQ(hero.gear_level, 7u);
    EXPECT_EQ(hero.level, 400);
    EXPECT_TRUE(hero.skill_fx.empty());
    ASSERT_EQ(hero.skills.active_buffs.size(), 1u);
    EXPECT_EQ(hero.skills.active_buffs[0].buff_id, 3);
    EXPECT_EQ(hero.skills.active_buffs[0].remaining, 1800.0f);
    EXPECT_NE(glm::vec2(hero.position.x, hero.position.z), glm::vec2(142.6f, 149.4f));
    EXPECT_EQ(hero.position.y, ox_map_height_at(e.world.map, hero.position.x, hero.position.z));
    EXPECT_EQ(hero.yaw, 2.55f);
    EXPECT_NEAR(hero.rotation.y, std::sin(2.55f / 2.0f), 1e-6f);
    EXPECT_EQ(e.world.camera.target, hero.position + glm::vec3(0.0f, 1.02f, 0.0f));
    EXPECT_FLOAT_EQ(e.world.world_clock_copy, 14.8f);

    stage_guardian_shot(e, 4, g);
    ASSERT_EQ(hero.skills.active_buffs.size(), 2u);
    EXPECT_EQ(hero.skills.active_buffs[1].buff_id, 2);
    EXPECT_EQ(hero.skills.active_buffs[1].remaining, 300.0f);
    EXPECT_EQ(e.world.camera.distance, 6.5f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 15.2f);
}

}  // namespace
}  // namespace zo
