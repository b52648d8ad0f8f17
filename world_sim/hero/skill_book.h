// The hero's skill block: known skills, quickbar, active buffs and the skill rules that the world
// state calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/skills_catalog.h"

namespace zo {

struct WorldState;

struct ActiveBuff {
    float seconds_left = 0.0f;
    uint32_t buff_id = 0;
};

struct HeroSkillState {
    OxSkillsCatalog catalog;  // the skill and buff definitions with their lookup maps
    std::vector<uint16_t> known_skills;
    std::vector<ActiveBuff> active_buffs;
    uint16_t active_skill = 0;
};

HeroSkillState ws_hero_skills_new(const OxSkillsCatalog& catalog);

// Rebuilds the hero's skill list from its class, weapon, off-hand and mount.
void ws_hero_refresh_skills(WorldState& world);

struct SkillInMessage {
    bool found = false;
    uint16_t skill_id = 0;
};
// The skill named in parentheses inside the text.
SkillInMessage ws_parse_skill_from_message(const HeroSkillState& skills, std::string_view text);
void ws_learn_skill_from_message(HeroSkillState& skills, std::string_view text, bool on_quick_bar);

struct NewBuff {
    uint16_t buff_id = 0;
    float seconds = 0.0f;
};
// Applies a new buff lasting more than 0.5 s and drops active buffs missing from the list.
void ws_sync_active_buffs(HeroSkillState& skills, const std::vector<uint16_t>& buff_ids,
                          std::optional<NewBuff> new_buff);

// Why the skill cannot be used now (equipment, mount or party); none when it can.
std::optional<std::string> ws_skill_requirement_error(const WorldState& world, uint16_t skill_id);

}  // namespace zo
