// The emote wheel configurator: a centred window with the wheel large and static on the left, a
// card for the slot being edited, and the player's emotes (free ones and owned dances) as a grid
// of tiles on the right that place an emote on the slot or play it at once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kEmoteConfiguratorTitle = "Emotes & Dances  ·  Wheel Configurator";

// The configurator's tile list: the free emotes 0..6, then every owned dance's id in the catalog's
// display order.
struct MyEmotes {
    std::array<uint8_t, 51> ids{};
    uint8_t count = 0;
};
MyEmotes emote_configurator_list(uint64_t owned_dances);

// The window's rectangle and its two columns on a screen.
struct EmoteConfiguratorLayout {
    UiRect window;
    float x0 = 0.0f, y0 = 0.0f, content_w = 0.0f, footer_y = 0.0f;
    float left_w = 0.0f;   // the wheel column
    float right_x = 0.0f;  // the emotes column
    float right_w = 0.0f;
};
EmoteConfiguratorLayout emote_configurator_layout(float screen_w, float screen_h);

void ui_panel_emote_configurator(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                 glm::vec2 cursor);

}  // namespace zo
