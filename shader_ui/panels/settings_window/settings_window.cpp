#include "shader_ui/panels/settings_window/settings_window.h"

namespace zo {

void ui_panel_settings(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                       float, WorldState&, glm::vec2) {}

void ui_panel_hotkeys(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                      float, WorldState&, glm::vec2) {}

}  // namespace zo
