// The guardian preview: the town guardian NPC of the map from afar and close up with its aura
// preview, then an elf under the guardian's blessing, alone and stacked with greater defense.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"

namespace zo {

struct EngineState;
struct EntitySim;
struct WorldState;

inline constexpr uint32_t kGuardianShotCount = 4;
inline constexpr std::string_view kGuardianFiles[kGuardianShotCount] = {
    "01_GuardianNPC_Town_Iso.png", "02_GuardianNPC_Town_Closeup.png", "03_ShadowPhantom_Buff_OnHero.png",
    "04_ShadowPhantom_Stacked_With_GreaterDef.png"};
inline constexpr std::string_view kGuardianCode = "ShadowPhantomSoldier";
inline constexpr std::string_view kGuardianNamePart = "Shadow Phantom";
// Where the guardian is looked for, and framed when the map has none.
inline constexpr float kGuardianSearchX = 132.0f;
inline constexpr float kGuardianSearchZ = 165.0f;
inline constexpr float kGuardianDefaultX = 132.5f;
inline constexpr float kGuardianDefaultZ = 165.5f;
inline constexpr float kGuardianClearReach = 12.0f;
inline constexpr uint16_t kGuardianBlessingBuff = 3;  // the shadow phantom blessing
inline constexpr uint16_t kGreaterDefenseBuff = 2;

// The guardian point: of the NPCs whose code is "ShadowPhantomSoldier" or whose display name holds
// "Shadow Phantom" (case matters), the one nearest (132, 165) on the ground, the earlier on a tie;
// none: (132.5, ground, 165.5).
glm::vec3 find_guardian_point(const WorldState& world);

// Removes the monsters (never NPCs) at most 12 tiles from `guardian` on the ground, keeping the
// order of the rest; returns how many went.
size_t clear_monsters_near_guardian(EntitySim& entities, glm::vec3 guardian);

// Everything shot 1 to 4 writes before its capture (the hero, its buffs, the clock, the aura
// preview flag and the camera), framed on the guardian point.
void stage_guardian_shot(EngineState& engine, uint32_t shot, glm::vec3 guardian);

// The whole script with its frames rendered through `hooks`.
Status capture_guardian_preview_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks);

}  // namespace zo
