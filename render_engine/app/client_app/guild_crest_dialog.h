// The guild window's request for a crest picture file.
#pragma once

#include "platform/window.h"
#include "render_engine/app/client_app/client_app.h"

namespace zo {

// Takes the UI's crest request; true when one was set (the click that raised it is then done).
// The file dialog itself is not available yet: the request is logged and dropped, and a crest
// file dropped on the window does the same work.
bool start_guild_crest_dialog(ClientApp& app, EventLoop& loop);

}  // namespace zo
