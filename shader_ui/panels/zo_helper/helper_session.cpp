#include "shader_ui/panels/zo_helper/helper_session.h"

#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

void ui_stop_helper(UiState& ui, WorldState& world) {
    (void)world;
    ui.helper_running = false;
    ui.offline_helper_prompt_open = false;
}

}  // namespace zo
