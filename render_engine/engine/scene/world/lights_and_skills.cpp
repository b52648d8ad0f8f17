#include "render_engine/engine/scene/world/lights_and_skills.h"

#include <string_view>

namespace zo {
namespace {

constexpr std::string_view kPhantomSoldier = "shadowphantomsoldier";
constexpr std::string_view kPhantomPhrase = "Shadow Phantom";

bool aura_name_is_phantom_soldier(std::string_view name) {
    if (name.size() != kPhantomSoldier.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kPhantomSoldier[i]) return false;
    }
    return true;
}

}  // namespace

AuraActorIter aura_actor_iter(const std::vector<WorldEntity>& entities, glm::vec3 hero) {
    return {entities.data(), entities.data() + entities.size(), hero};
}

bool aura_actor_wanted(const WorldEntity& en, glm::vec3 hero) {
    if (en.state == kEntityDying || en.hp <= 0) return false;
    const float dx = en.position.x - hero.x;
    const float dz = en.position.z - hero.z;
    if (!(dx * dx + dz * dz <= kAuraActorRangeSq)) return false;  // NaN is out of reach
    if (!en.effects.empty()) return true;
    return en.is_monster == 0 && (aura_name_is_phantom_soldier(en.code_name) ||
                                  en.code_name.find(kPhantomPhrase) != std::string::npos);
}

const WorldEntity* aura_actor_next(AuraActorIter& it) {
    while (it.current != it.end) {
        const WorldEntity* en = it.current++;
        if (aura_actor_wanted(*en, it.hero)) return en;
    }
    return nullptr;
}

std::optional<AuraActorSnapshot> scene_collect_actor_lights(AuraActorIter& it) {
    const WorldEntity* en = aura_actor_next(it);
    if (!en) return std::nullopt;
    AuraActorSnapshot s;
    s.id = en->id;
    s.type_id = en->type_id;
    s.level = en->level;
    s.name = en->code_name;
    s.display_name = en->display_name;
    s.armor_set = en->armor_set;
    s.weapon_mesh = en->weapon_mesh;
    s.offhand_mesh = en->offhand_mesh;
    s.wings_mesh = en->wings_mesh;
    s.scale = en->scale;
    s.position = en->position;
    s.is_monster = en->is_monster;
    s.buffs = en->effects;
    return s;
}

}  // namespace zo
