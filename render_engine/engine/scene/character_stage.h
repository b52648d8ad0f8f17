// The character screens' stage: the selected roster character (or the creation preview) at the
// map's centre, drifting motes, the per-slot cape states and three fixed lights.
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "render_engine/engine/scene/scene_build.h"

namespace zo {

struct EngineState;
struct PlayerRecord;

inline constexpr glm::vec3 kStagePoint{128.0f, 2.0f, 128.0f};
inline constexpr uint32_t kStageRosterSlots = 5;
inline constexpr uint64_t kStageRosterActorKey = 0x28000010;
inline constexpr uint64_t kStageCreationActorKey = 0x28000099;
inline constexpr size_t kStageMoteCount = 20;
inline constexpr size_t kStageAdditiveCap = 8191;  // motes stop one short of the list's 8,192

// Loop length of a dance clip in seconds (4.0 for an unlisted "dance..." clip); none for others.
std::optional<float> dance_loop_length(std::string_view clip);

// The greeting's weight h seconds after the chosen class changed: rises over 0.34 s, then fades.
float stage_greeting_weight(float h);

// The roster record the stage shows: the one in the selected slot, else the first, else none.
const PlayerRecord* stage_shown_character(const std::vector<PlayerRecord>& roster, uint8_t selected_slot);

// The whole character-screen scene; returns the three stage lights.
SceneFrameLights build_character_stage(EngineState& engine);

}  // namespace zo
