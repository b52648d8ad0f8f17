// Settings reaching the renderer: applying the settings window's changes with the rebuilds they
// need, dynamic resolution, the day phase, saving, the status labels and surface-format changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/gpu/texture_format.h"
#include "world_sim/world_state.h"

namespace zo {

struct EngineState;  // engine_state.h

inline constexpr std::string_view kSaveStatusFailed = "SAVE FAILED (DISK I/O)";

inline constexpr float kDrsStep = 0.05f;
inline constexpr float kDrsHoldSeconds = 1.25f;
inline constexpr float kDrsScaleMin = 0.55f;
inline constexpr float kDrsScaleMax = 1.0f;

// Once per rendered frame on the main thread: applies a changed settings copy (or, without one,
// runs dynamic resolution) and saves on request.
void apply_settings_changes(EngineState& engine, float fps);
// At a frame boundary: a settings change whose pipelines were building behind the frames is applied
// once they are ready (its targets remade, what it replaced released); true when it was this call.
bool follow_settings_change(EngineState& engine, float fps);

// Fills the settings window's status fields of the UI state.
void refresh_render_status_labels(EngineState& engine, float fps);

// Rebuilds what depends on the surface formats when either differs from those in force; returns 0.
int on_surface_format_changed(EngineState& engine, gpu::TextureFormat swapchain_format,
                              gpu::TextureFormat view_format);

// Sets day_phase and day_phase_override from a time_of_day_override value and the local clock.
void apply_day_phase(WorldState& world, uint8_t time_of_day_override, const Clock& clock);
// The phase of an hour of the local clock: 0 dawn, 1 day, 2 dusk, 3 night.
uint8_t day_phase_for_hour(int hour);

}  // namespace zo
