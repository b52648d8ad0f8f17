#include "render_engine/app/client_app/window_events.h"

#include <algorithm>

#include "render_engine/app/client_app/frame_tick.h"

namespace zo {

void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event) {
    if (!app.window || window_id(*app.window) != id) return;
    switch (event.kind) {
        case WindowEventKind::CloseRequested:
            if (app.boot_progress) request_boot_shutdown(*app.boot_progress);
            exit_event_loop(loop);
            return;
        case WindowEventKind::Resized:
            if (app.surface && app.device && app.surface_config && event.size.width > 0 && event.size.height > 0) {
                app.surface_config->width = std::max(event.size.width, kMinWindowSide);
                app.surface_config->height = std::max(event.size.height, kMinWindowSide);
                (void)gpu::configure_surface(*app.surface, *app.device, *app.surface_config);
            }
            return;
        case WindowEventKind::RedrawRequested: frame_tick(app, loop); return;
        default: return;
    }
}

}  // namespace zo
