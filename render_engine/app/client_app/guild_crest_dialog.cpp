#include "render_engine/app/client_app/guild_crest_dialog.h"

#include "platform/log.h"

namespace zo {

bool start_guild_crest_dialog(ClientApp& app, EventLoop& /*loop*/) {
    if (!app.engine || !app.engine->ui.crest_request) return false;
    app.engine->ui.crest_request = false;
    log_line("ClientApp", "crest file dialog not available; drop a picture file on the window instead");
    return true;
}

}  // namespace zo
