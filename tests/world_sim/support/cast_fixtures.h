// A fed world whose hero knows every skill of the shipped catalog and can pay for any of them,
// standing at (100.5, 100.5) on a flat, open map and facing +z; short helpers to cast and to place
// monsters and players.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "world_sim/hero/skill_casting.h"
#include "world_sim/support/hero_fixtures.h"
#include "world_sim/support/packet_feed.h"

namespace zo::test {

inline const OxSkillDef& skill(const WorldState& w, uint16_t id) { return *ws_skill_def(w.hero.skills, id); }

struct CastWorld : FedWorld {
    CastWorld() {
        world.hero = make_hero();
        HeroState& h = world.hero;
        h.skills.all_skills = true;
        h.skills.loadout_active = true;  // no equipment requirements unless a test wants them
        h.skills.memo_tier = kForceRebuildTier;
        ws_hero_refresh_skills(h);
        h.position = {100.5f, 0.0f, 100.5f};
        h.yaw = 0.0f;
        h.max_mp = h.mp = 5000.0f;
        h.max_ag = h.ag = 5000.0f;
        h.hp = h.max_hp = 250.0f;
        h.agility = 0;
    }
    HeroState& hero() { return world.hero; }
    float use(uint16_t skill_id, std::optional<glm::vec3> ground = std::nullopt,
              std::optional<glm::vec3> eye = std::nullopt) {
        return ws_hero_use_skill(world, skill_id, eye, ground, world.entities, world.net, world.map);
    }
    float cast(uint16_t skill_id, bool held, std::optional<glm::vec3> ground, std::optional<glm::vec3> eye = std::nullopt) {
        world.hero.skills.active_skill = skill_id;
        return ws_hero_cast_active_skill(world, held, eye, ground, world.entities, world.net, world.map);
    }
    WorldEntity& add_monster(int32_t id, glm::vec3 position) {
        world.entities.entities.push_back(monster(id, position));
        return world.entities.entities.back();
    }
    HostileTarget& add_player(int32_t entity_id, glm::vec3 position, bool attackable, bool party = false) {
        HostileTarget t;
        t.entity_id = entity_id;
        t.position = position;
        t.alive = 1;
        t.attackable = attackable ? 1 : 0;
        t.protected_member = party ? 1 : 0;
        world.hero.hostile_targets.push_back(t);
        return world.hero.hostile_targets.back();
    }
};

}  // namespace zo::test
