#include "shader_ui/panels/hud/action_bar.h"

namespace zo {

void hud_action_bar(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                    float, WorldState&, glm::vec2) {}

void hud_buff_bar(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                  float, WorldState&, glm::vec2) {}

}  // namespace zo
