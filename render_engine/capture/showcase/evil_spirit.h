// The evil spirit series: on map 2 a wizard's EvilSpirit swarm from afar and close up, then an elf
// under the infinity arrow buff. A warm-up shot first loads the map; its file is removed at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kEvilSpiritShotCount = 4;  // the warm-up and three kept shots
inline constexpr std::string_view kEvilSpiritFiles[kEvilSpiritShotCount] = {
    "00_warmup.png", "01_EvilSpirit_Ithmar_Full.png", "02_EvilSpirit_Ithmar_Closeup_Cast2.png",
    "03_InfinityArrow_Feathers_3D.png"};
inline constexpr uint32_t kEvilSpiritMapId = 2;
inline constexpr uint16_t kEvilSpiritSkillId = 311;

// Empties the hero's skill effects and adds the one EvilSpirit cast at `elapsed` seconds of its
// 1.45 s, cast from the hero's position toward 3 tiles along both ground axes.
void stage_evil_spirit_cast(EngineState& engine, float elapsed);

// What shot 0 to 3 writes before its capture: the loadouts, the map id, the hero's place (from
// shot 1, on the map loaded by then), the clock, the cast and the camera.
void stage_evil_spirit_shot(EngineState& engine, uint32_t shot);

// The whole script with its frames rendered through `hooks`.
Status capture_evil_spirit_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks);

}  // namespace zo
