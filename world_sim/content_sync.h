// Applying a server packet's content payload to the world's content state: sections replace the
// client's, start flags clear the other runs, tower shots become beams, estate workers become
// walkers and run reports are merged or replaced.
#pragma once

#include "net_protocol/wire/content_records.h"
#include "ox_formats/ox_map.h"
#include "world_sim/content_state.h"

namespace zo {

inline constexpr float kBeamStartLift = 1.85f;
inline constexpr float kBeamEndLift = 0.95f;
inline constexpr float kLaneFlashSeconds = 0.54f;
inline constexpr float kTowerMatchRadius = 1.25f;
inline constexpr float kNewWorkerPhaseStep = 0.27f;

// Seconds a tower shot's beam lasts, by shot kind.
float beam_lifetime(uint8_t shot_kind);

void ws_apply_content_sync(ContentState& content, ContentPayload payload, const OxMap& map);

}  // namespace zo
