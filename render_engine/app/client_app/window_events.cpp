#include "render_engine/app/client_app/window_events.h"

#include <utility>

#include "render_engine/app/client_app/frame_tick.h"
#include "render_engine/app/client_app/surface_frames.h"

namespace zo {

void handle_window_event(ClientApp& app, EventLoop& loop, WindowId id, const WindowEvent& event) {
    if (!app.window || window_id(*app.window) != id) return;
    switch (event.kind) {
        case WindowEventKind::CloseRequested:
            if (app.boot_progress) request_boot_shutdown(*app.boot_progress);
            exit_event_loop(loop);
            return;
        case WindowEventKind::Resized:
            // A minimised window reports no area; the surface waits for it to come back.
            if (event.size.width == 0 || event.size.height == 0) return;
            if (!app.surface || !app.device || !app.surface_config) return;
            // Showing the window reports its size once more; the swapchain already fits it.
            if (!app.surface_needs_configure && event.size.width == app.surface_config->width &&
                event.size.height == app.surface_config->height)
                return;
            if (auto st = configure_surface_to_window(app); !st) end_run_with_error(app, loop, std::move(st.error()));
            return;
        case WindowEventKind::RedrawRequested: frame_tick(app, loop); return;
        default: return;
    }
}

}  // namespace zo
