// The per-redraw frame tick: measures the frame, takes the boot thread's result, keeps the window
// cursor and the display settings in step, and runs either the loading screen (before the engine
// state exists) or one game frame: input continuation, world, UI, audio, the login backdrop or
// the game picture, present and pacing.
#pragma once

#include <cstdint>
#include <string_view>

#include "render_engine/app/client_app/client_app.h"

namespace zo {

inline constexpr std::string_view kBootThreadGoneText =
    "Engine background boot thread terminated unexpectedly.\nCheck crash.txt for panic details.";
inline constexpr std::string_view kBootThreadPanicCaption = "VardoZo \u2014 Boot Thread Panic";
inline constexpr std::string_view kEngineInitErrorHead = "OrvexEngine initialization error:\n\n";
inline constexpr std::string_view kEngineInitErrorCaption = "VardoZo \u2014 Engine Init Error";
inline constexpr std::string_view kBootSplashFrameLabel = "BootSplash_Frame";
inline constexpr std::string_view kGameFrameLabel = "Frame_Encoder";
inline constexpr std::string_view kRelaunchForUpdateArg = "--relaunch-for-update";

inline constexpr float kFpsSampleWeight = 0.08f;
inline constexpr float kMinFrameSeconds = 0.00005f;
inline constexpr float kMaxFrameSeconds = 0.05f;
inline constexpr float kDayPhaseRefreshSeconds = 30.0f;
// The world steps by real time: a frame longer than one world step (the world tick's own 0.05 s
// at most) runs several. A frame simulates at most this much, so a freeze (a debugger, a window
// drag) does not replay its whole length at once.
inline constexpr float kMaxSimulatedFrameSeconds = 1.0f;

enum class BootPoll : uint8_t { Pending, Ready, Stopped, Failed, Disconnected, NotWaiting };

// Takes the boot result without waiting; every outcome but Pending, Ready and NotWaiting asks the
// loop to exit, failures after their report. Ready installs the engine state.
BootPoll take_boot_result(ClientApp& app, EventLoop& loop);

// The frame time in seconds since the last reading (0 when the clock has not moved on), which
// becomes the last reading; folds the frame into the smoothed rate.
float measure_frame_time(ClientApp& app, std::chrono::steady_clock::time_point now);

// How a frame's time is simulated: `count` world steps of `seconds` each. A frame of at most one
// world step is that one step, as measured; a longer one is cut into equal steps that fit.
struct WorldSteps {
    uint32_t count = 1;
    float seconds = 0.0f;
};
WorldSteps world_steps_for_frame(float dt);

// The game frame's pace: the cap, lowered to the background cap while the window lacks focus
// (0 = unpaced).
uint32_t game_frame_fps_target(uint32_t fps_cap, uint32_t bg_fps_cap, bool has_window, bool focused);

void frame_tick(ClientApp& app, EventLoop& loop);

}  // namespace zo
