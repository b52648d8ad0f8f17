// The premium shop's cosmetic catalogs: nickname effects 1..30, nameplate frames 1..20 and Mythic
// gear shaders 1..16, looked up by id.
// Least form: the rows carry the display names (and the shaders their primary colour); the catalog
// pages add the other columns (style word, price, description) with them.
#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec4.hpp>

namespace zo {

struct NickStyleDef {
    std::string_view name;
};
struct NameplateFrameDef {
    std::string_view name;
};
struct GearShaderDef {
    std::string_view name;
    glm::vec4 primary{1.0f};  // marks the shader in the UI: accents, captions, slot lines
};

inline constexpr uint8_t kNickStyleCount = 30;
inline constexpr uint8_t kNameplateFrameCount = 20;
inline constexpr uint8_t kGearShaderCount = 16;

// The row of an id; null for 0 (none) and for ids past the catalog's end.
const NickStyleDef* premium_nick_style(uint8_t id);
const NameplateFrameDef* premium_nameplate_frame(uint8_t id);
const GearShaderDef* premium_gear_shader(uint8_t id);

}  // namespace zo
