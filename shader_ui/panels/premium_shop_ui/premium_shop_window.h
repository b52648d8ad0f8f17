// The full-screen premium shop: layout, header band, tab bar, showcase carousel and the routing of
// the page area to the tab pages and the hero preview panel.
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

struct ShopLayout {
    float margin = 0.0f;
    float content_w = 0.0f;
    float page_h = 0.0f;      // the left column's height
    float left_w = 0.0f;
    float showcase_h = 0.0f;
    UiRect left_column;
    UiRect showcase;
    UiRect page;
};
ShopLayout shop_layout(float screen_w, float screen_h);

struct ShopTabStyle {
    float label_size = 0.0f;
    float spacing = 0.0f;
    float pad = 0.0f;  // inner margin
};
ShopTabStyle shop_tab_style(float screen_w);

inline constexpr std::array<std::string_view, 6> kPremiumShopTabLabels{"VIP PASS",    "BAG & VAULT",  "NICKNAME FX",
                                                                 "NAMEPLATES", "GEAR SHADERS", "EMOTES"};
inline constexpr float kShowcaseSeconds = 7.5f;

// The slide choice of a frame: advances 7.5 s after the last change unless the card is hovered.
void shop_showcase_tick(UiState& ui, float world_clock, bool hovering);

// Header texts: the VCoin balance clamped at 0, the VIP status (label or "STANDARD"), the Zen shown.
int64_t shop_header_zen(const WorldState& world);

void ui_panel_premium_shop_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                  std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                  glm::vec2 cursor);

}  // namespace zo
