// The window library's event loop, run on the main thread with the application object's handlers.
#pragma once

#include "platform/result.h"
#include "platform/window.h"
#include "render_engine/app/client_app/client_app.h"

namespace zo {

Result<EventLoop> create_event_loop();
// Returns when a handler asks the loop to exit; an error carries the window library's message.
Status run_event_loop(EventLoop& loop, ClientApp& app);

}  // namespace zo
