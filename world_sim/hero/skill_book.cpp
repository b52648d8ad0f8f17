#include "world_sim/hero/skill_book.h"

#include <algorithm>
#include <iterator>

namespace zo {
namespace {

constexpr std::string_view kSupportKinds[] = {"BuffAura",    "PartyHeal",      "PartyPortal",   "WeaponGuard",
                                              "PartyUtility", "SummonMonster", "MobilityBlink", "SummonCompanion"};

}  // namespace

// The skill block is not built yet beyond its catalog: no skill is known, every request is a no-op.
HeroSkillState ws_hero_skills_new(const OxSkillsCatalog& catalog) {
    HeroSkillState s;
    s.catalog = catalog;
    return s;
}
void ws_hero_refresh_skills(WorldState&) {}
SkillInMessage ws_parse_skill_from_message(const HeroSkillState&, std::string_view) { return {}; }
void ws_learn_skill_from_message(HeroSkillState&, std::string_view, bool) {}
void ws_sync_active_buffs(HeroSkillState&, const std::vector<uint16_t>&, std::optional<NewBuff>) {}
std::optional<std::string> ws_skill_requirement_error(const WorldState&, uint16_t) { return std::nullopt; }


const OxSkillDef* ws_skill_def(const HeroSkillState& s, uint16_t skill_id) {
    const auto it = s.catalog.skillIndexById.find(skill_id);
    if (it == s.catalog.skillIndexById.end() || it->second >= s.catalog.skills.size()) return nullptr;
    return &s.catalog.skills[it->second];
}

const OxBuffDef* ws_buff_def(const HeroSkillState& s, uint16_t buff_id) {
    const auto it = s.catalog.buffIndexById.find(buff_id);
    if (it == s.catalog.buffIndexById.end() || it->second >= s.catalog.buffs.size()) return nullptr;
    return &s.catalog.buffs[it->second];
}

bool ws_skill_is_offensive(std::string_view skill_kind) {
    return std::find(std::begin(kSupportKinds), std::end(kSupportKinds), skill_kind) == std::end(kSupportKinds);
}

}  // namespace zo
