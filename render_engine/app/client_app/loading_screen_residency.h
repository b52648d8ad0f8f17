// The loading screen's renderer outside the screens that draw it: the account screens, the world's
// entry waiting for its sets, a settings change's warm-up in the world and the fade over the world's
// frames after either draw it, and nothing else does. In the world it goes (some twenty pipelines,
// which a software device keeps compiled in the process, and its key art), and the account
// screens' class-creation and character-stage backdrop pipelines with it; a screen that draws them
// again makes them again first.
#pragma once

#include <cstdint>

#include "platform/result.h"

namespace zo {

struct ClientApp;

// Below this opacity the loading screen is not drawn.
inline constexpr float kLoadingScreenVisibleAlpha = 0.005f;

// World frames without the loading screen before it goes: the frames still in flight that drew it
// are done by then, so the release does not wait for the device.
inline constexpr uint32_t kLoadingScreenIdleFrames = 3;

// Whether this frame draws the loading screen.
bool loading_screen_drawn(const ClientApp& app, bool on_account_screens, bool world_sets);

// Releases the renderer after kLoadingScreenIdleFrames frames that did not draw it, and makes it
// again (as it was made at the window's bring-up) for a frame that draws it; the account screens'
// backdrops are made again on those screens only. A renderer the app never had is not made. The
// error is the re-creation's.
Status fit_loading_screen(ClientApp& app, bool drawn);

}  // namespace zo
