// The first draws on a software device, which compiles each pipeline's machine code at its first
// draw and holds its one queue meanwhile: the character stage's frame with the world's sets, or
// the world's first frame, would compile for seconds in one frame, and the screen would not change
// until it ended. Until every pipeline such a frame sets has been drawn once, the frame is drawn
// behind the screen into a target of its own, letting in one new pipeline a frame, and the screen
// shows what it showed before, one frame at a time: the character list over the login backdrop,
// or the loading screen saying what it prepares.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/gpu/gpu.h"

namespace zo {

struct EngineState;

// Pipelines never drawn before that a warm-up frame lets in: one after a frame that its compiles
// held (each is a compile on the queue, of up to seconds), twice as many as the last after one they
// did not (a driver whose disk cache has them compiles next to nothing), at most the cap. A frame
// was held when it took the budget or more, and the budget more than the quickest of the warm-up
// before it (what a frame costs without compiles: on a busy machine that alone may pass the
// budget). The budget is the longest a screen may stand still and still look alive.
inline constexpr uint32_t kStageWarmupFirstDrawsCap = 64;
inline constexpr std::chrono::milliseconds kStageWarmupFrameBudget{500};
// The loading screen's line while the world's first frame warms behind it.
inline constexpr std::string_view kPreparingWorldShadersTemplate = "Preparing the world's shaders ({} compiled)...";
// The same after a settings change in the world, while its new pipelines warm.
inline constexpr std::string_view kPreparingSettingsShadersTemplate =
    "Preparing the new settings' shaders ({} compiled)...";

using WarmupClock = std::chrono::steady_clock::time_point (*)();

struct StageWarmup {
    WarmupClock now = &std::chrono::steady_clock::now;  // tests step their own
    bool warming = true;       // the frame still leaves pipelines out (it begins so on each screen)
    bool in_world = false;     // of the world's frames, else the character stage's
    bool world_shown = false;  // the world's first frames have drawn everything once this entry
    bool for_settings = false;  // the world's frames warm again after a settings change
    // No frame after the first of the last warm-up that ran over several frames was held by its
    // compiles (the driver's cache had them): the world's first frame is then drawn on the screen
    // at once, under the loading screen, which covers it whole.
    bool compiles_cheap = false;
    bool over_budget = false;  // a frame of this warm-up was held by its compiles
    gpu::Texture texture;      // the frame while it warms, of the screen's format and size
    gpu::TextureView view;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frames = 0;  // warm-up frames since it began
    uint32_t first_draws = 1;  // that the next warm-up frame lets in
    std::optional<std::chrono::steady_clock::duration> quickest;  // of this warm-up's frames measured so far
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point last_frame_at;  // the last warm-up frame's recording
};
// Whether a warm-up frame that took `took` was held by its compiles, the quickest of the warm-up's
// frames before it having taken `quickest` (none: it was the first).
bool held_by_compiles(std::chrono::steady_clock::duration took,
                      std::optional<std::chrono::steady_clock::duration> quickest);
// The first draws the next warm-up frame may let in, after one that let in `last` and was or was
// not held by its compiles.
uint32_t next_first_draws(uint32_t last, bool held);

// Whether this frame, drawn with the world's sets, goes through the warm-up: on a CPU adapter, the
// character stage's frames (the creation form draws its class backdrop alone), and the world's
// until its first frames have drawn everything once (later first draws in play stay where they
// come: a loading screen mid-play would hide more than a compile's hitch).
bool stage_warmup_applies(const StageWarmup& warmup, const EngineState& engine);
// One frame with the world's sets, into `surface_view` when the warm-up has ended (a character
// stage frame that still leaves a pipeline out starts it again), else into the warm-up's own
// target; true when the frame was drawn to the screen. A target that cannot be made is logged and
// the frame is drawn to the screen, compiles and all.
bool record_stage_frame(StageWarmup& warmup, EngineState& engine, gpu::CommandEncoder& encoder,
                        gpu::TextureView surface_view, gpu::Texture surface_texture, uint32_t width, uint32_t height,
                        float frame_value, bool software_cursor);
// A frame without the warm-up: one left unfinished is logged, its target released, and the next
// screen that applies warms again; back on the account screens, the next entry warms the world.
void stage_warmup_not_drawn(StageWarmup& warmup, const EngineState& engine);
// A settings change in the world switched to new pipelines: on a CPU adapter the world's frames
// warm again behind the screen (never drawn there at once, whatever the driver's cache held).
void stage_warmup_after_settings(StageWarmup& warmup, const EngineState& engine);
// Releases the warm-up's target (the device keeps it until the frames that use it are done).
void release_stage_warmup(StageWarmup& warmup, const gpu::Device& device);

}  // namespace zo
