#include "shader_ui/panels/zo_helper/helper_session.h"

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// Long enough that a world sync still carrying the old run flag cannot start it again.
constexpr uint64_t kRestartGuardNs = 1'200'000'000;

bool helper_session_active(const UiState& ui, const WorldState& world) {
    return ui.helper_running || world.local_player.helper_running || world.local_player.helper_paused ||
           world.offline_helper_active != 0;
}

// Clears the run flags and, online, tells the server with the hero's tile (NaN and negative as 0,
// capped at 255).
void helper_session_halt(UiState& ui, WorldState& world) {
    // The world holds the run flags; the UI's copy is refreshed from them every frame.
    world.local_player.helper_running = false;
    world.local_player.helper_paused = false;
    world.offline_helper_active = 0;
    ui.helper_running = false;
    if (world.net.cached_online != 0) {
        const auto [x, z] = helper_hero_tile(world);
        net_send_helper_control(world.net, "STOP", &ui.helper_config, x, z);
    }
}

void helper_session_close_overlay(UiState& ui) {
    ui.offline_helper_prompt_open = false;
    ui.offline_start_guard.reset();
}

}  // namespace

void ui_stop_helper(UiState& ui, WorldState& world) {
    helper_session_close_overlay(ui);
    ui.helper_restart_guard = world.clock.monotonic_ns() + kRestartGuardNs;
    helper_session_halt(ui, world);
    ws_push_ui_event(world, UiEvent{});
}

void ui_stop_helper_if_running(UiState& ui, WorldState& world) {
    helper_session_close_overlay(ui);
    if (helper_session_active(ui, world)) helper_session_halt(ui, world);
}

}  // namespace zo
