#include "shader_ui/panels/zo_helper/helper_session.h"

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// Long enough that a world sync still carrying the old run flag cannot open the exit prompt.
constexpr uint64_t kRestartGuardNs = 200'000'000;

}  // namespace

void ui_stop_helper(UiState& ui, WorldState& world) {
    ui.offline_helper_prompt_open = false;
    ui.offline_start_guard.reset();
    ui.helper_restart_guard = world.clock.monotonic_ns() + kRestartGuardNs;
    // The world holds the run flags; the UI's copy is refreshed from them every frame.
    world.local_player.helper_running = false;
    world.offline_helper_active = 0;
    ui.helper_running = false;
    if (world.net.cached_online != 0) {
        const auto [x, z] = helper_hero_tile(world);
        net_send_helper_control(world.net, "STOP", &ui.helper_config, x, z);
    }
    ws_push_ui_event(world, UiEvent{});
}

void ui_stop_helper_if_running(UiState& ui, WorldState& world) {
    if (ui.helper_running || world.local_player.helper_running || world.offline_helper_active != 0)
        ui_stop_helper(ui, world);
}

}  // namespace zo
