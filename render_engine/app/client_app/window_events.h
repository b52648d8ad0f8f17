// Window events of the game window: resizing, closing, focus, modifiers, a dropped crest file,
// the redraw that runs the frame tick, and the routing of the cursor, the wheel and the mouse
// buttons to the UI first and then to the world. Keys go to the keyboard branch.
#pragma once

#include "render_engine/app/client_app/client_app.h"
#include "render_engine/app/client_app/input_services.h"

namespace zo {

inline constexpr float kItemDropMinPixels = 22.0f;
inline constexpr float kCharacterListColumn = 348.0f;  // from the right edge

void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event);
void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event,
                         const InputServices& services);

// The wheel's notches: a pixel delta counts 24 pixels a notch, at most 4 either way, and nothing
// below 0.01; a line delta counts as it is. A value that is not finite counts as nothing.
float wheel_notches(const WindowEvent& wheel);

}  // namespace zo
