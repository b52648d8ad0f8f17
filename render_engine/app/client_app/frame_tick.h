// The per-redraw frame tick. Only its boot phase exists yet: it takes the boot thread's result
// (reporting a failure or a vanished boot thread), draws the loading screen and paces it.
#pragma once

#include <string_view>

#include "render_engine/app/client_app/client_app.h"

namespace zo {

inline constexpr std::string_view kBootThreadGoneText =
    "Engine background boot thread terminated unexpectedly.\nCheck crash.txt for panic details.";
inline constexpr std::string_view kBootThreadPanicCaption = "VardoZo \u2014 Boot Thread Panic";
inline constexpr std::string_view kEngineInitErrorHead = "OrvexEngine initialization error:\n\n";
inline constexpr std::string_view kEngineInitErrorCaption = "VardoZo \u2014 Engine Init Error";
inline constexpr std::string_view kBootSplashFrameLabel = "BootSplash_Frame";

enum class BootPoll : uint8_t { Pending, Ready, Stopped, Failed, Disconnected, NotWaiting };

// Takes the boot result without waiting; every outcome but Pending, Ready and NotWaiting asks the
// loop to exit, failures after their report.
BootPoll take_boot_result(ClientApp& app, EventLoop& loop);

void frame_tick(ClientApp& app, EventLoop& loop);

}  // namespace zo
