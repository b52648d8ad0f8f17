// The premium shop's hero preview panel: the rectangle the scene draws the hero into, what is
// previewed (nickname effect, frame, gear shader, dance, crest), the nameplate over the hero's head,
// the caption chip, the control buttons and the hint line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint8_t kShopNoDance = 255;

struct ShopPreviewPick {
    uint8_t nick = 0;
    uint8_t frame = 0;
    uint8_t shader = 0;             // 0: none
    uint8_t dance = kShopNoDance;   // below 44 when a dance is previewed
    bool crest = false;
};
ShopPreviewPick shop_preview_pick(const UiState& ui, const WorldState& world);

struct ShopCaption {
    std::string_view text;
    glm::vec4 accent{0.0f};
    glm::vec4 color{0.0f};
};
ShopCaption shop_preview_caption(const UiState& ui, const WorldState& world, const ShopPreviewPick& pick,
                                 std::array<char, 96>& buf);

struct ShopPreviewGeometry {
    float px = 0.0f;
    float py = 0.0f;
    float pw = 0.0f;
    UiRect viewport;
};
ShopPreviewGeometry shop_preview_geometry(float margin, float column_right, float top, float column_h, float screen_w);

// The projected anchor's fraction down the viewport: 0.26 when the anchor lies on the camera plane.
float shop_anchor_fraction(float clip_y, float clip_w);
// The nameplate's centre line for a camera distance and look-at height and an anchor height.
float shop_nameplate_y(UiRect viewport, float distance, float height, float anchor);

void ui_draw_shop_preview_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                const WorldState& world, float screen_w, glm::vec2 cursor, float margin,
                                float column_right, float column_top, float column_h);

}  // namespace zo
