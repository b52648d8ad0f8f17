#include "render_engine/app/client_app/window_loop.h"

#include "render_engine/app/client_app/window_events.h"

namespace zo {

Result<EventLoop> create_event_loop() { return create_sdl_event_loop(); }

Status run_event_loop(EventLoop& loop, ClientApp& app) {
    EventLoopHandlers handlers;
    handlers.resumed = [&app](EventLoop& l) { handle_resume(app, l); };
    handlers.window_event = [&app](EventLoop& l, WindowId id, const WindowEvent& e) {
        handle_window_event(app, l, id, e);
    };
    handlers.events_drained = [&app](EventLoop& l) { handle_events_drained(app, l); };
    return pump_event_loop(loop, handlers);
}

}  // namespace zo
