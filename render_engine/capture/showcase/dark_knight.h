// The dark knight showcase: 19 staged shots of the class's party buff, combo burst, shield guard,
// basic weapon skills and combat skills, each from a fresh loadout with its target dummies, one
// live effect record (or a running buff) and a fixed camera, in three subfolders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kDarkKnightShotCount = 19;
inline constexpr float kDarkKnightTileX = 186.5f;
inline constexpr float kDarkKnightTileZ = 128.0f;
inline constexpr float kDarkKnightFacing = 1.18f;
inline constexpr std::string_view kDarkKnightFolders[3] = {"01_Buffy_i_Combo", "02_Skille_Broni_i_Tarczy",
                                                           "03_Skille_Bojowe_DK"};
inline constexpr uint16_t kGreaterFortitudeBuff = 8;

// The subfolder and file of shot 1 to 19.
std::string_view dark_knight_folder(uint32_t shot);
std::string_view dark_knight_file(uint32_t shot);

// The loadout every shot starts from: the scene reset, no creatures, day, the class at tier 3, its
// armour, the weapon (falling back to "SwordOfDestruction"), the shield when given, the wings when
// asked for, no buffs, effects, hits, summon or companions, the hero on the tile and the clock at 14.5.
void stage_dark_knight_loadout(EngineState& engine, float tile_x, float tile_z, float facing, std::string_view weapon,
                               std::optional<std::string_view> offhand, bool wings);

// Appends one effect record as the world pushes it for a cast, facing `facing`.
void push_dark_knight_skill_fx(float facing, EngineState& engine, uint16_t skill_id, std::string_view code_name,
                               std::string_view delivery_kind, std::string_view element, std::string_view weapon_code,
                               glm::vec3 tint, glm::vec3 caster, glm::vec3 target, float radius, uint8_t count,
                               float elapsed, float duration);

// Everything shot 1 to 19 writes before its capture: loadout, dummies, effect or buff, camera.
void stage_dark_knight_shot(EngineState& engine, uint32_t shot);

// The whole script with its frames rendered through `hooks`.
Status capture_dark_knight_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks);

}  // namespace zo
