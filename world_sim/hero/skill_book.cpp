#include "world_sim/hero/skill_book.h"

namespace zo {

// The skill block is not built yet: it holds the catalog, no skill is known, every request is a
// no-op.
HeroSkillState ws_hero_skills_new(const OxSkillsCatalog& catalog) {
    HeroSkillState skills;
    skills.catalog = catalog;
    return skills;
}

void ws_hero_refresh_skills(WorldState&) {}
SkillInMessage ws_parse_skill_from_message(const HeroSkillState&, std::string_view) { return {}; }
void ws_learn_skill_from_message(HeroSkillState&, std::string_view, bool) {}
void ws_sync_active_buffs(HeroSkillState&, const std::vector<uint16_t>&, std::optional<NewBuff>) {}
std::optional<std::string> ws_skill_requirement_error(const WorldState&, uint16_t) { return std::nullopt; }

}  // namespace zo
