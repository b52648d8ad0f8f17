// Window events of the game window. Only the least handling exists yet: a close request ends the
// loop, a resize configures the surface again (a failure ends the run), a redraw runs the frame tick.
#pragma once

#include "render_engine/app/client_app/client_app.h"

namespace zo {

void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event);

}  // namespace zo
