// The premium shop's cosmetic catalogs: nickname effects 1..30, nameplate frames 1..20 and Mythic
// gear shaders 1..16 looked up by id, with the frames' art geometry, the catalog collections and the
// eight gear slots the shaders go on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec4.hpp>

namespace zo {

struct NickStyleDef {
    std::string_view name;
    std::string_view style;  // tier word, the key of its accent colour
    std::string_view description;
    int64_t price = 0;
};
struct NameplateFrameDef {
    std::string_view name;
    std::string_view style;
    std::string_view description;
    int64_t price = 0;
};
struct GearShaderDef {
    std::string_view name;
    std::string_view tier;
    std::string_view description;
    int64_t price = 0;
    glm::vec4 primary{1.0f};    // marks the shader in the UI: accents, captions, slot lines
    glm::vec4 secondary{1.0f};  // fills a thumbnail the atlas lacks
};

// How a frame's art sits around a name: the stretch fractions kept at its ends, its height at scale
// 1, the fraction of that height at which the name's centre line sits, and the gap to the name.
struct NameplateFrameArt {
    float left = 0.0f;
    float right = 0.0f;
    float height = 0.0f;
    float anchor = 0.5f;
    float margin = 0.0f;
};

struct CosmeticCollection {
    std::string_view title;
    std::string_view price_range;
    std::span<const uint8_t> members;  // ids in display order
};

struct GearSlotDef {
    std::string_view label;
    std::string_view default_icon;
    uint8_t equipment_slot = 0;
};

inline constexpr uint8_t kNickStyleCount = 30;
inline constexpr uint8_t kNameplateFrameCount = 20;
inline constexpr uint8_t kGearShaderCount = 16;
inline constexpr uint8_t kGearSlotCount = 8;

// The row of an id; null for 0 (none) and for ids past the catalog's end.
const NickStyleDef* premium_nick_style(uint8_t id);
const NameplateFrameDef* premium_nameplate_frame(uint8_t id);
const GearShaderDef* premium_gear_shader(uint8_t id);
const NameplateFrameArt* premium_nameplate_frame_art(uint8_t id);

std::span<const CosmeticCollection> nick_style_collections();
std::span<const CosmeticCollection> nameplate_frame_collections();
std::span<const CosmeticCollection> gear_shader_collections();

// Tile i is bit i of the slot mask and byte i of the hero's gear shader slots.
const std::array<GearSlotDef, kGearSlotCount>& gear_slot_defs();
// Slot group buttons: label and the mask they set.
struct GearSlotGroup {
    std::string_view label;
    uint8_t mask = 0;
};
inline constexpr std::array<GearSlotGroup, 4> kGearSlotGroups{{
    {"ALL (8)", 255}, {"ARMOR (5)", 31}, {"WEAPONS (2)", 96}, {"WINGS (1)", 128}}};

// Whether bit id − 1 of an owned set is set; false for 0 and ids past 32.
inline bool cosmetic_owned(uint32_t set, uint8_t id) { return id >= 1 && id <= 32 && ((set >> (id - 1)) & 1u) != 0; }

}  // namespace zo
