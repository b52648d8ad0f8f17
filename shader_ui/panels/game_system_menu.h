// The in-world "Game System" menu that Escape opens: shop, game panel, world content, rankings,
// options, switching character, the offline helper and leaving the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

void ui_main_menu_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                      glm::vec2 cursor);

// The offline-helper button: its label, look and whether it takes clicks.
struct OfflineHelperButton {
    std::string label;
    uint8_t look = 1;
    bool enabled = true;
};
// allowance: seconds left, -1 unlimited (read only online; offline the VIP flag decides).
OfflineHelperButton menu_offline_helper_button(bool online, int64_t allowance, bool unlimited, bool vip);

}  // namespace zo
