// The monsters and NPCs whose auras are drawn: reach, life, buffs and the shadow phantom names.
#include "render_engine/engine/scene/world/lights_and_skills.h"

#include <gtest/gtest.h>

#include <vector>

namespace zo {
namespace {

const glm::vec3 kHero{100.0f, 0.0f, 100.0f};

WorldEntity entity(std::string name, float dx, bool monster, bool buffed, int32_t hp = 50) {
    WorldEntity e;
    e.code_name = std::move(name);
    e.position = kHero + glm::vec3(dx, 3.0f, 0.0f);
    e.is_monster = monster ? 1 : 0;
    e.hp = hp;
    if (buffed) e.effects = {{7, 12.5f}};
    return e;
}

TEST(AuraActors, TheListYieldsTheWantedEntitiesInOrder) {
    struct Case {
        const char* what;
        WorldEntity entity;
        bool wanted;
    };
    WorldEntity dying = entity("Orc", 1.0f, true, true);
    dying.state = kEntityDying;
    const Case cases[] = {
        {"buffed at 15.5", entity("Orc", 15.5f, true, true), true},
        {"buffed at 15.51", entity("Orc", 15.51f, true, true), false},
        {"buffed with 0 hp", entity("Orc", 1.0f, true, true, 0), false},
        {"buffed and dying", dying, false},
        {"monster without buffs, phantom name", entity("ShadowPhantomSoldier", 1.0f, true, false), false},
        {"NPC, lower-case soldier", entity("shadowphantomsoldier", 1.0f, false, false), true},
        {"NPC, longer phantom name", entity("Shadow Phantom Guard", 1.0f, false, false), true},
        {"NPC, phantom name in capitals", entity("SHADOW PHANTOM GUARD", 1.0f, false, false), false},
        {"NPC, soldier with more letters", entity("ShadowPhantomSoldiers", 1.0f, false, false), false},
        {"NPC without buffs", entity("Merchant", 1.0f, false, false), false},
        {"buffed NPC", entity("Merchant", -3.0f, false, true), true},
    };
    std::vector<WorldEntity> list;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(aura_actor_wanted(c.entity, kHero), c.wanted) << c.what;
        list.push_back(c.entity);
        list.back().id = static_cast<int32_t>(list.size());
        if (c.wanted) expected.push_back(c.what);
    }
    AuraActorIter it = aura_actor_iter(list, kHero);
    std::vector<int32_t> ids;
    while (auto snap = scene_collect_actor_lights(it)) {
        const WorldEntity& src = list[static_cast<size_t>(snap->id - 1)];
        EXPECT_EQ(snap->name, src.code_name);
        EXPECT_EQ(snap->position, src.position);
        EXPECT_EQ(snap->buffs.size(), src.effects.size());
        ids.push_back(snap->id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 6, 7, 11}));
    EXPECT_FALSE(scene_collect_actor_lights(it)) << "stays exhausted";
}

TEST(AuraActors, NaNPositionsAndEmptyListsYieldNothing) {
    std::vector<WorldEntity> none;
    AuraActorIter it = aura_actor_iter(none, kHero);
    EXPECT_FALSE(scene_collect_actor_lights(it));
    std::vector<WorldEntity> one = {entity("Orc", 1.0f, true, true)};
    one[0].position.x = std::numeric_limits<float>::quiet_NaN();
    it = aura_actor_iter(one, kHero);
    EXPECT_FALSE(scene_collect_actor_lights(it));
}

}  // namespace
}  // namespace zo
