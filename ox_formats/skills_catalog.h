// The skills and buffs catalog: one JSON document embedded in the engine library, its lookup
// indexes and the list of skills a class may use.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "ox_formats/ox_json_reader.h"
#include "platform/result.h"

namespace zo {

struct OxBuffAuraVisual {
    std::string auraKind;
    std::optional<std::string> primaryMeshPath;
    std::optional<std::string> secondaryMeshPath;
    uint8_t ribbonCount = 0;
    bool weaponBoneGlow = false;
    glm::vec3 tintRgb{0.0f};
    float spinDegPerSec = 0.0f;
    float scale = 0.0f;
};

struct OxBuffDef {
    uint16_t buffId = 0;
    std::string codeName;
    std::string displayName;
    bool isDebuff = false;
    uint32_t defaultDurationSec = 0;
    std::string statusIconPath;
    std::string description;
    OxBuffAuraVisual auraVisual;
};

struct OxSkillDef {
    uint16_t skillId = 0;
    uint16_t corvaneSkillId = 0;
    uint8_t groupId = 0;
    std::string groupCode;
    std::string codeName;
    std::string displayName;
    std::string description;
    std::string skillKind;
    std::string element;
    bool isItemSkill = false;
    uint32_t baseDamage = 0;
    uint32_t manaCost = 0;
    uint32_t agCost = 0;
    uint32_t cooldownMs = 0;
    uint8_t range = 0;
    float aoeRadius = 0.0f;
    uint8_t hitCount = 0;
    uint16_t buffEffectId = 0;
    uint32_t buffDurationSec = 0;
    uint16_t reqLevel = 0;
    std::map<std::string, uint8_t, std::less<>> allowedClasses;  // class name -> lowest tier
    std::string iconPath;
    std::string animClip;
    std::optional<std::string> altAnimClip;
    std::string deliveryKind;
    std::optional<std::string> projectileMeshPath;
    std::optional<std::string> impactMeshPath;
    std::optional<std::string> vfxTexturePath;
    glm::vec3 tintRgb{0.0f};
};

struct OxSkillsCatalog {
    std::string schemaVersion;
    std::string description;
    uint64_t totalSkills = 0;
    uint64_t totalBuffs = 0;
    std::map<std::string, std::string, std::less<>> vfxTextures;
    std::vector<OxSkillDef> skills;
    std::vector<OxBuffDef> buffs;
    // Filled by skills_catalog_build_indexes: positions and ids only.
    std::unordered_map<uint16_t, size_t> skillIndexById;
    std::unordered_map<std::string, uint16_t> skillIdByCode;
    std::unordered_map<uint16_t, size_t> buffIndexById;
    std::unordered_map<std::string, uint16_t> buffIdByCode;
};

Result<OxSkillsCatalog> parse_skills_catalog(std::span<const uint8_t> bytes);
void skills_catalog_build_indexes(OxSkillsCatalog& catalog);
std::vector<uint16_t> skills_catalog_class_skills(const OxSkillsCatalog& catalog, std::string_view className,
                                                  uint8_t tier, uint16_t firstSkillId, uint16_t secondSkillId);

// The document linked into the library at build time.
std::span<const uint8_t> embedded_skills_catalog();

bool ox_json_read(OxJsonReader& r, OxBuffAuraVisual& out);
bool ox_json_read(OxJsonReader& r, OxBuffDef& out);
bool ox_json_read(OxJsonReader& r, OxSkillDef& out);
bool ox_json_read(OxJsonReader& r, OxSkillsCatalog& out);
void ox_json_write(OxJsonWriter& w, const OxBuffAuraVisual& v);
void ox_json_write(OxJsonWriter& w, const OxBuffDef& v);
void ox_json_write(OxJsonWriter& w, const OxSkillDef& v);
void ox_json_write(OxJsonWriter& w, const OxSkillsCatalog& v);

}  // namespace zo
