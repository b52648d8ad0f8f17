#include "shader_ui/panels/world_map/world_map.h"

namespace zo {

void ui_panel_world_map(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                        float, WorldState&, glm::vec2) {}

}  // namespace zo
