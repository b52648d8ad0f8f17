// Skills and buffs catalog: records, parse, indexes and class skill lists.
#include "ox_formats/skills_catalog.h"

#include <algorithm>

#include "platform/embedded.h"

ZO_DECLARE_EMBEDDED(zo_skills_catalog_json)

namespace zo {

namespace {

using R = OxJsonRule;

constexpr OxJsonField<OxBuffAuraVisual> kAuraFields[] = {
    ox_json_field<&OxBuffAuraVisual::auraKind>("auraKind"),
    ox_json_field<&OxBuffAuraVisual::primaryMeshPath>("primaryMeshPath", R::Optional),
    ox_json_field<&OxBuffAuraVisual::secondaryMeshPath>("secondaryMeshPath", R::Optional),
    ox_json_field<&OxBuffAuraVisual::ribbonCount>("ribbonCount"),
    ox_json_field<&OxBuffAuraVisual::weaponBoneGlow>("weaponBoneGlow"),
    ox_json_field<&OxBuffAuraVisual::tintRgb>("tintRgb"),
    ox_json_field<&OxBuffAuraVisual::spinDegPerSec>("spinDegPerSec"),
    ox_json_field<&OxBuffAuraVisual::scale>("scale"),
};
constexpr OxJsonRecordDesc<OxBuffAuraVisual> kAuraDesc{"OxBuffAuraVisual", kAuraFields};

constexpr OxJsonField<OxBuffDef> kBuffFields[] = {
    ox_json_field<&OxBuffDef::buffId>("buffId"),
    ox_json_field<&OxBuffDef::codeName>("codeName"),
    ox_json_field<&OxBuffDef::displayName>("displayName"),
    ox_json_field<&OxBuffDef::isDebuff>("isDebuff"),
    ox_json_field<&OxBuffDef::defaultDurationSec>("defaultDurationSec"),
    ox_json_field<&OxBuffDef::statusIconPath>("statusIconPath"),
    ox_json_field<&OxBuffDef::description>("description"),
    ox_json_field<&OxBuffDef::auraVisual>("auraVisual"),
};
constexpr OxJsonRecordDesc<OxBuffDef> kBuffDesc{"OxBuffDef", kBuffFields};

// `description` defaults to empty when its key is absent; an array that stops there still fails on
// the required field after it.
constexpr OxJsonField<OxSkillDef> kSkillFields[] = {
    ox_json_field<&OxSkillDef::skillId>("skillId"),
    ox_json_field<&OxSkillDef::corvaneSkillId>("corvaneSkillId"),
    ox_json_field<&OxSkillDef::groupId>("groupId"),
    ox_json_field<&OxSkillDef::groupCode>("groupCode"),
    ox_json_field<&OxSkillDef::codeName>("codeName"),
    ox_json_field<&OxSkillDef::displayName>("displayName"),
    ox_json_field<&OxSkillDef::description>("description", R::Default),
    ox_json_field<&OxSkillDef::skillKind>("skillKind"),
    ox_json_field<&OxSkillDef::element>("element"),
    ox_json_field<&OxSkillDef::isItemSkill>("isItemSkill"),
    ox_json_field<&OxSkillDef::baseDamage>("baseDamage"),
    ox_json_field<&OxSkillDef::manaCost>("manaCost"),
    ox_json_field<&OxSkillDef::agCost>("agCost"),
    ox_json_field<&OxSkillDef::cooldownMs>("cooldownMs"),
    ox_json_field<&OxSkillDef::range>("range"),
    ox_json_field<&OxSkillDef::aoeRadius>("aoeRadius"),
    ox_json_field<&OxSkillDef::hitCount>("hitCount"),
    ox_json_field<&OxSkillDef::buffEffectId>("buffEffectId"),
    ox_json_field<&OxSkillDef::buffDurationSec>("buffDurationSec"),
    ox_json_field<&OxSkillDef::reqLevel>("reqLevel"),
    ox_json_field<&OxSkillDef::allowedClasses>("allowedClasses"),
    ox_json_field<&OxSkillDef::iconPath>("iconPath"),
    ox_json_field<&OxSkillDef::animClip>("animClip"),
    ox_json_field<&OxSkillDef::altAnimClip>("altAnimClip", R::Optional),
    ox_json_field<&OxSkillDef::deliveryKind>("deliveryKind"),
    ox_json_field<&OxSkillDef::projectileMeshPath>("projectileMeshPath", R::Optional),
    ox_json_field<&OxSkillDef::impactMeshPath>("impactMeshPath", R::Optional),
    ox_json_field<&OxSkillDef::vfxTexturePath>("vfxTexturePath", R::Optional),
    ox_json_field<&OxSkillDef::tintRgb>("tintRgb"),
};
constexpr OxJsonRecordDesc<OxSkillDef> kSkillDesc{"OxSkillDef", kSkillFields};

constexpr OxJsonField<OxSkillsCatalog> kSkillsCatalogFields[] = {
    ox_json_field<&OxSkillsCatalog::schemaVersion>("schemaVersion"),
    ox_json_field<&OxSkillsCatalog::description>("description"),
    ox_json_field<&OxSkillsCatalog::totalSkills>("totalSkills"),
    ox_json_field<&OxSkillsCatalog::totalBuffs>("totalBuffs"),
    ox_json_field<&OxSkillsCatalog::vfxTextures>("vfxTextures"),
    ox_json_field<&OxSkillsCatalog::skills>("skills"),
    ox_json_field<&OxSkillsCatalog::buffs>("buffs"),
};
constexpr OxJsonRecordDesc<OxSkillsCatalog> kSkillsCatalogDesc{"OxSkillsCatalog", kSkillsCatalogFields};

// A skill is allowed when the class is listed and the effective tier reaches its lowest tier.
bool skill_allowed(const OxSkillDef& skill, std::string_view className, uint8_t tier) {
    const auto it = skill.allowedClasses.find(className);
    return it != skill.allowedClasses.end() && tier >= it->second;
}

const OxSkillDef* find_skill(const OxSkillsCatalog& catalog, uint16_t id) {
    const auto it = catalog.skillIndexById.find(id);
    if (it == catalog.skillIndexById.end() || it->second >= catalog.skills.size()) return nullptr;
    return &catalog.skills[it->second];
}

}  // namespace

bool ox_json_read(OxJsonReader& r, OxBuffAuraVisual& out) { return ox_json_read_record(r, kAuraDesc, out); }
bool ox_json_read(OxJsonReader& r, OxBuffDef& out) { return ox_json_read_record(r, kBuffDesc, out); }
bool ox_json_read(OxJsonReader& r, OxSkillDef& out) { return ox_json_read_record(r, kSkillDesc, out); }
bool ox_json_read(OxJsonReader& r, OxSkillsCatalog& out) { return ox_json_read_record(r, kSkillsCatalogDesc, out); }
void ox_json_write(OxJsonWriter& w, const OxBuffAuraVisual& v) { ox_json_write_record(w, kAuraDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxBuffDef& v) { ox_json_write_record(w, kBuffDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxSkillDef& v) { ox_json_write_record(w, kSkillDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxSkillsCatalog& v) { ox_json_write_record(w, kSkillsCatalogDesc, v); }

Result<OxSkillsCatalog> parse_skills_catalog(std::span<const uint8_t> bytes) {
    auto catalog = ox_json_read_document<OxSkillsCatalog>(bytes);
    if (!catalog) return catalog;
    skills_catalog_build_indexes(*catalog);
    return catalog;
}

void skills_catalog_build_indexes(OxSkillsCatalog& catalog) {
    catalog.skillIndexById.clear();
    catalog.skillIdByCode.clear();
    for (size_t i = 0; i < catalog.skills.size(); ++i) {
        const auto& s = catalog.skills[i];
        catalog.skillIndexById.insert_or_assign(s.skillId, i);
        catalog.skillIdByCode.insert_or_assign(s.codeName, s.skillId);
    }
    catalog.buffIndexById.clear();
    catalog.buffIdByCode.clear();
    for (size_t i = 0; i < catalog.buffs.size(); ++i) {
        const auto& b = catalog.buffs[i];
        catalog.buffIndexById.insert_or_assign(b.buffId, i);
        catalog.buffIdByCode.insert_or_assign(b.codeName, b.buffId);
    }
}

std::vector<uint16_t> skills_catalog_class_skills(const OxSkillsCatalog& catalog, std::string_view className,
                                                  uint8_t tier, uint16_t firstSkillId, uint16_t secondSkillId) {
    const uint8_t effective = tier == 0 ? 1 : tier;
    std::vector<uint16_t> out;
    out.reserve(24);
    if (firstSkillId != 0) {
        const auto* s = find_skill(catalog, firstSkillId);
        if (s && skill_allowed(*s, className, effective)) out.push_back(firstSkillId);
    }
    if (secondSkillId != 0 && secondSkillId != firstSkillId) {
        const auto* s = find_skill(catalog, secondSkillId);
        if (s && skill_allowed(*s, className, effective)) out.push_back(secondSkillId);
    }
    for (const auto& s : catalog.skills) {
        if (s.isItemSkill || !skill_allowed(s, className, effective)) continue;
        if (std::find(out.begin(), out.end(), s.skillId) != out.end()) continue;
        out.push_back(s.skillId);
    }
    return out;
}

std::span<const uint8_t> embedded_skills_catalog() {
    return embedded_bytes(zo_skills_catalog_json, zo_skills_catalog_json_size);
}

}  // namespace zo
