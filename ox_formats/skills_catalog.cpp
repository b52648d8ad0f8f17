// Skills and buffs catalog: records, parse, indexes and class skill lists.
#include "ox_formats/skills_catalog.h"

#include <algorithm>

#include "platform/embedded.h"

ZO_DECLARE_EMBEDDED(zo_skills_catalog_json)

namespace zo {

namespace {

using R = JsonRule;

constexpr JsonField<OxBuffAuraVisual> kAuraFields[] = {
    json_field<&OxBuffAuraVisual::auraKind>("auraKind"),
    json_field<&OxBuffAuraVisual::primaryMeshPath>("primaryMeshPath", R::Optional),
    json_field<&OxBuffAuraVisual::secondaryMeshPath>("secondaryMeshPath", R::Optional),
    json_field<&OxBuffAuraVisual::ribbonCount>("ribbonCount"),
    json_field<&OxBuffAuraVisual::weaponBoneGlow>("weaponBoneGlow"),
    json_field<&OxBuffAuraVisual::tintRgb>("tintRgb"),
    json_field<&OxBuffAuraVisual::spinDegPerSec>("spinDegPerSec"),
    json_field<&OxBuffAuraVisual::scale>("scale"),
};
constexpr JsonRecordDesc<OxBuffAuraVisual> kAuraDesc{"OxBuffAuraVisual", kAuraFields};

constexpr JsonField<OxBuffDef> kBuffFields[] = {
    json_field<&OxBuffDef::buffId>("buffId"),
    json_field<&OxBuffDef::codeName>("codeName"),
    json_field<&OxBuffDef::displayName>("displayName"),
    json_field<&OxBuffDef::isDebuff>("isDebuff"),
    json_field<&OxBuffDef::defaultDurationSec>("defaultDurationSec"),
    json_field<&OxBuffDef::statusIconPath>("statusIconPath"),
    json_field<&OxBuffDef::description>("description"),
    json_field<&OxBuffDef::auraVisual>("auraVisual"),
};
constexpr JsonRecordDesc<OxBuffDef> kBuffDesc{"OxBuffDef", kBuffFields};

// `description` defaults to empty when its key is absent; an array that stops there still fails on
// the required field after it.
constexpr JsonField<OxSkillDef> kSkillFields[] = {
    json_field<&OxSkillDef::skillId>("skillId"),
    json_field<&OxSkillDef::corvaneSkillId>("corvaneSkillId"),
    json_field<&OxSkillDef::groupId>("groupId"),
    json_field<&OxSkillDef::groupCode>("groupCode"),
    json_field<&OxSkillDef::codeName>("codeName"),
    json_field<&OxSkillDef::displayName>("displayName"),
    json_field<&OxSkillDef::description>("description", R::Default),
    json_field<&OxSkillDef::skillKind>("skillKind"),
    json_field<&OxSkillDef::element>("element"),
    json_field<&OxSkillDef::isItemSkill>("isItemSkill"),
    json_field<&OxSkillDef::baseDamage>("baseDamage"),
    json_field<&OxSkillDef::manaCost>("manaCost"),
    json_field<&OxSkillDef::agCost>("agCost"),
    json_field<&OxSkillDef::cooldownMs>("cooldownMs"),
    json_field<&OxSkillDef::range>("range"),
    json_field<&OxSkillDef::aoeRadius>("aoeRadius"),
    json_field<&OxSkillDef::hitCount>("hitCount"),
    json_field<&OxSkillDef::buffEffectId>("buffEffectId"),
    json_field<&OxSkillDef::buffDurationSec>("buffDurationSec"),
    json_field<&OxSkillDef::reqLevel>("reqLevel"),
    json_field<&OxSkillDef::allowedClasses>("allowedClasses"),
    json_field<&OxSkillDef::iconPath>("iconPath"),
    json_field<&OxSkillDef::animClip>("animClip"),
    json_field<&OxSkillDef::altAnimClip>("altAnimClip", R::Optional),
    json_field<&OxSkillDef::deliveryKind>("deliveryKind"),
    json_field<&OxSkillDef::projectileMeshPath>("projectileMeshPath", R::Optional),
    json_field<&OxSkillDef::impactMeshPath>("impactMeshPath", R::Optional),
    json_field<&OxSkillDef::vfxTexturePath>("vfxTexturePath", R::Optional),
    json_field<&OxSkillDef::tintRgb>("tintRgb"),
};
constexpr JsonRecordDesc<OxSkillDef> kSkillDesc{"OxSkillDef", kSkillFields};

constexpr JsonField<OxSkillsCatalog> kCatalogFields[] = {
    json_field<&OxSkillsCatalog::schemaVersion>("schemaVersion"),
    json_field<&OxSkillsCatalog::description>("description"),
    json_field<&OxSkillsCatalog::totalSkills>("totalSkills"),
    json_field<&OxSkillsCatalog::totalBuffs>("totalBuffs"),
    json_field<&OxSkillsCatalog::vfxTextures>("vfxTextures"),
    json_field<&OxSkillsCatalog::skills>("skills"),
    json_field<&OxSkillsCatalog::buffs>("buffs"),
};
constexpr JsonRecordDesc<OxSkillsCatalog> kCatalogDesc{"OxSkillsCatalog", kCatalogFields};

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

bool json_read(JsonReader& r, OxBuffAuraVisual& out) { return json_read_record(r, kAuraDesc, out); }
bool json_read(JsonReader& r, OxBuffDef& out) { return json_read_record(r, kBuffDesc, out); }
bool json_read(JsonReader& r, OxSkillDef& out) { return json_read_record(r, kSkillDesc, out); }
bool json_read(JsonReader& r, OxSkillsCatalog& out) { return json_read_record(r, kCatalogDesc, out); }
void json_write(JsonWriter& w, const OxBuffAuraVisual& v) { json_write_record(w, kAuraDesc, v); }
void json_write(JsonWriter& w, const OxBuffDef& v) { json_write_record(w, kBuffDesc, v); }
void json_write(JsonWriter& w, const OxSkillDef& v) { json_write_record(w, kSkillDesc, v); }
void json_write(JsonWriter& w, const OxSkillsCatalog& v) { json_write_record(w, kCatalogDesc, v); }

Result<OxSkillsCatalog> parse_skills_catalog(std::span<const uint8_t> bytes) {
    auto catalog = json_read_document<OxSkillsCatalog>(bytes);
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
