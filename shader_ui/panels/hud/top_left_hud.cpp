#include "shader_ui/panels/hud/top_left_hud.h"

namespace zo {

void hud_game_panel(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                    float, WorldState&, glm::vec2) {}

}  // namespace zo
