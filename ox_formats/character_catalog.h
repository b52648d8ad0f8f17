// The character catalog: playable classes with their titles, bare bodies and starting gear, and every
// piece of visible equipment (armour sets, weapons, off-hand items, wings and capes) and the emotes.
// One JSON document; each record reads in object or array form from the same field table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_json_reader.h"
#include "platform/result.h"

namespace zo {
struct PackSet;
}

namespace zo {

// Colours an item takes when its catalog entry leaves them out.
inline constexpr glm::vec3 kOxDefaultPartColor1{1.0f, 0.5f, 0.0f};
inline constexpr glm::vec3 kOxDefaultPartColor2{0.9f, 0.9f, 0.9f};
inline constexpr glm::vec3 kOxDefaultAncientColor{0.1f, 0.6f, 1.0f};

// The bare-body mesh of each equipment slot.
struct OxBaseBodySlots {
    std::string helm_mesh;
    std::string armor_mesh;
    std::string pants_mesh;
    std::string gloves_mesh;
    std::string boots_mesh;

    bool operator==(const OxBaseBodySlots&) const = default;
};

struct OxClassDef {
    uint8_t class_id = 0;
    std::string code;
    std::string tier1_name;
    std::string tier2_name;
    std::string tier3_name;
    bool is_female = false;
    float model_scale = 0.0f;
    OxBaseBodySlots tier1_base;
    OxBaseBodySlots tier2_base;
    OxBaseBodySlots tier3_base;
    std::string default_armor_code;
    std::string default_wing_code;
    std::string default_weapon_code;
    std::optional<std::string> default_offhand_code;

    bool operator==(const OxClassDef&) const = default;
};

struct OxArmorSetDef {
    std::string code;
    std::string display_name;
    std::vector<std::string> allowed_classes;
    bool keep_base_head_visible = false;
    std::optional<std::string> helm_mesh;
    std::optional<std::string> armor_mesh;
    std::optional<std::string> pants_mesh;
    std::optional<std::string> gloves_mesh;
    std::optional<std::string> boots_mesh;
    glm::vec3 glow_rgb{0.0f};
    glm::vec3 part_color1 = kOxDefaultPartColor1;
    glm::vec3 part_color2 = kOxDefaultPartColor2;
    glm::vec3 ancient_color = kOxDefaultAncientColor;
    bool suppress_level_fx = false;

    bool operator==(const OxArmorSetDef&) const = default;
};

struct OxWeaponDef {
    std::string code;
    std::string display_name;
    std::string category;  // "Spear", "Polearm", "Bow", "Crossbow", "Scepter", "Claw", "Staff", "Stick", ...
    std::vector<std::string> allowed_classes;
    // Weapon family: 0 and 11 unarmed (11 the fist stance of the claws), 1 one-handed, 2 dual wield,
    // 3 two-handed sword, 4 two-handed rune sword, 5 spear or other reach weapon, 6 scythe, 7 bow,
    // 8 crossbow, 9 wand or stick, 10 scepter.
    uint8_t stance = 0;
    bool is_two_handed = false;
    bool is_skinned_to_rig = false;
    std::optional<std::string> right_hand_mesh;
    std::optional<std::string> left_hand_mesh;
    glm::vec3 glow_rgb{0.0f};
    glm::vec3 part_color1 = kOxDefaultPartColor1;
    glm::vec3 part_color2 = kOxDefaultPartColor2;
    glm::vec3 ancient_color = kOxDefaultAncientColor;
    bool suppress_level_fx = false;
    uint16_t skill_id = 0;  // 0 none

    bool operator==(const OxWeaponDef&) const = default;
};

struct OxOffhandDef {
    std::string code;
    std::string display_name;
    std::string category;  // "Shield", "Book", ...
    std::vector<std::string> allowed_classes;
    std::string mesh_path;
    glm::vec3 glow_rgb{0.0f};
    glm::vec3 part_color1 = kOxDefaultPartColor1;
    glm::vec3 part_color2 = kOxDefaultPartColor2;
    glm::vec3 ancient_color = kOxDefaultAncientColor;
    bool suppress_level_fx = false;
    uint16_t skill_id = 0;  // the summoner books grant 709, 710 and 711

    bool operator==(const OxOffhandDef&) const = default;
};

// One cloth strip of a cape, as the cloth solver takes it.
struct OxCapeStripDef {
    std::string label;
    std::string albedo_path;
    std::optional<std::string> normal_path;
    std::optional<std::string> mask_path;
    glm::vec3 anchor_offset{0.0f};
    uint8_t cols = 0;
    uint8_t rows = 0;
    float width_m = 0.0f;
    float height_m = 0.0f;
    float damping = 0.0f;
    float wind_scale = 0.0f;
    bool curved_shoulders = false;
    bool short_shoulder = false;
    bool alpha_cutout = false;

    bool operator==(const OxCapeStripDef&) const = default;
};

struct OxWingDef {
    std::string code;
    std::string display_name;
    uint8_t tier = 0;
    std::vector<std::string> allowed_classes;
    bool is_cape = false;
    uint64_t link_bone = 0;            // the bone the item hangs from
    glm::vec3 local_offset{0.0f};      // from that bone
    glm::vec3 local_euler_deg{0.0f};   // rotation from that bone, degrees
    std::optional<std::string> mesh_path;
    std::optional<std::string> rig_path;
    std::string effect_kind;
    std::vector<OxCapeStripDef> cape_strips;

    bool operator==(const OxWingDef&) const = default;
};

struct OxEmoteDef {
    std::string code;
    std::string display_name;
    std::string clip_name;
    bool looping = false;

    bool operator==(const OxEmoteDef&) const = default;
};

struct OxCharacterCatalog {
    std::vector<OxClassDef> classes;
    std::vector<OxArmorSetDef> armor_sets;
    std::vector<OxWingDef> wings;
    std::vector<OxWeaponDef> weapons;
    std::vector<OxOffhandDef> offhands;
    std::vector<OxEmoteDef> emotes;

    bool operator==(const OxCharacterCatalog&) const = default;
};

// Reads one catalog document; the first failure stops it and no partial catalog is kept.
Result<OxCharacterCatalog> parse_character_catalog(std::span<const uint8_t> bytes);

inline constexpr std::string_view kCharacterCatalogPath = "characters/catalog.json";

// The boot's load step: reads the catalog from the packs. A read failure passes up unchanged; a
// parse failure reads "Failed to parse characters/catalog.json" with the reader's message as cause.
Result<OxCharacterCatalog> load_character_catalog(const PackSet& packs);

bool ox_json_read(OxJsonReader& r, OxBaseBodySlots& out);
bool ox_json_read(OxJsonReader& r, OxClassDef& out);
bool ox_json_read(OxJsonReader& r, OxArmorSetDef& out);
bool ox_json_read(OxJsonReader& r, OxWeaponDef& out);
bool ox_json_read(OxJsonReader& r, OxOffhandDef& out);
bool ox_json_read(OxJsonReader& r, OxCapeStripDef& out);
bool ox_json_read(OxJsonReader& r, OxWingDef& out);
bool ox_json_read(OxJsonReader& r, OxEmoteDef& out);
bool ox_json_read(OxJsonReader& r, OxCharacterCatalog& out);
void ox_json_write(OxJsonWriter& w, const OxBaseBodySlots& v);
void ox_json_write(OxJsonWriter& w, const OxClassDef& v);
void ox_json_write(OxJsonWriter& w, const OxArmorSetDef& v);
void ox_json_write(OxJsonWriter& w, const OxWeaponDef& v);
void ox_json_write(OxJsonWriter& w, const OxOffhandDef& v);
void ox_json_write(OxJsonWriter& w, const OxCapeStripDef& v);
void ox_json_write(OxJsonWriter& w, const OxWingDef& v);
void ox_json_write(OxJsonWriter& w, const OxEmoteDef& v);
void ox_json_write(OxJsonWriter& w, const OxCharacterCatalog& v);

}  // namespace zo
