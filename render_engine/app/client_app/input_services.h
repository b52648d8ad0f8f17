// What the window-event and keyboard handlers call out to beyond the engine state, behind a table
// so that tests can watch or replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/result.h"
#include "platform/window.h"
#include "render_engine/app/client_app/client_app.h"
#include "render_engine/app/client_app/display_mode.h"
#include "render_engine/app/client_app/world_picking.h"

namespace zo {

struct InputServices {
    PickServices pick = default_pick_services();
    std::function<bool(const WorldState&, int32_t player_id)> can_attack_player;
    std::function<Status(UiState&, const std::string& path, WorldState&)> guild_logo_upload;
    std::function<bool(ClientApp&, EventLoop&)> start_guild_crest_dialog;
    std::function<void(const Window&, WindowMode, uint8_t resolution_index)> apply_window_mode;
};

// The owners' own operations.
const InputServices& default_input_services();

}  // namespace zo
