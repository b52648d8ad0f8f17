#include "render_engine/app/client_app/window_loop.h"

namespace zo {

// The window shell is not built yet: the game mode cannot start.
Result<EventLoop> create_event_loop() {
    return make_error("The window event loop is not available in this build");
}

Status run_event_loop(EventLoop& loop, ClientApp& app) {
    (void)loop;
    (void)app;
    return make_error("The window event loop is not available in this build");
}

}  // namespace zo
