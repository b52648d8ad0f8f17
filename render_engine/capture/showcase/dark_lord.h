// The dark lord showcase: 21 staged shots of the class's two companions (the Diru Vodev at rest and
// at a gallop with its hoofprints, the Vivo Dozev perched, flying and striking), its party buffs and
// summon portal, the mounted Earthshake and the scepter skills, in three subfolders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kDarkLordShotCount = 21;
inline constexpr float kDarkLordTileX = 186.5f;
inline constexpr float kDarkLordTileZ = 128.0f;
inline constexpr float kDarkLordFacing = 1.18f;
inline constexpr std::string_view kDarkLordFolders[3] = {"01_Pety_i_Wierzchowiec", "02_Buffy_i_Portal",
                                                         "03_Skille_Bojowe_i_Konia"};
inline constexpr std::string_view kDarkLordWeapon = "SoleilScepter";
inline constexpr std::string_view kRavenWakeLabel = "DL_RavenWake_Step";
inline constexpr uint32_t kHoofprintTrailCount = 15;
inline constexpr float kHoofprintAgeStep = 0.075f;
inline constexpr uint32_t kRavenFlightSteps = 22;
inline constexpr float kRavenFlightStep = 0.045f;
inline constexpr size_t kHorseSlot = 1;
inline constexpr size_t kRavenSlot = 2;

// Horse, raven, cape and lighting of one shot.
struct DarkLordFlags {
    bool horse = false, raven = false, cape = false, lighting = false;
};

std::string_view dark_lord_folder(uint32_t shot);
std::string_view dark_lord_file(uint32_t shot);
DarkLordFlags dark_lord_flags(uint32_t shot);

// The loadout every shot starts from: the scene reset, the lighting as given, no creatures, day,
// the class at tier 3 with its armour and scepter, the cape when asked for, no buffs, effects,
// hits or summon, the companions of the flags, still companion slots, no hoofprints, the hero on
// the tile, the clock at 14.5, the hero on the horse and the cape settled when asked for.
void stage_dark_lord_loadout(EngineState& engine, float tile_x, float tile_z, float facing, bool horse, bool raven,
                             bool cape, bool lighting);

// Appends one effect record as the world pushes it for a cast (weapon code "SoleilScepter").
void push_dark_lord_skill_fx(float facing, EngineState& engine, uint16_t skill_id, std::string_view code_name,
                             std::string_view delivery_kind, std::string_view element, glm::vec3 tint,
                             glm::vec3 caster, glm::vec3 target, std::vector<glm::vec3> extra_targets, float radius,
                             uint8_t count, float elapsed, float duration);

// Everything shot 1 to 21 writes before its capture (shot 4's flight frames excepted): loadout,
// dummies, companions, hoofprints, hero pose, effect or buff, camera.
void stage_dark_lord_shot(EngineState& engine, uint32_t shot);

// Step `step` (0 to 21) of the raven's flight arc before shot 4's capture: the raven's place,
// motion and clock and the world clock. Renders nothing.
void stage_raven_flight_step(EngineState& engine, uint32_t step);

// The whole script with its frames (the flight frames too) rendered through `hooks`.
Status capture_dark_lord_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks);

}  // namespace zo
