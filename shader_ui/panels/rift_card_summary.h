// The rift card tile (skill icon, rank strip, owned and hover looks) and the card summary popup
// (name, rank, description, evolution recipe, combat performance) that the rift HUD, the card
// draft and the rift results draw for the card under the cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/panels/abyss_ui/rift_card_view.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr float kRiftSummaryTextWidth = 298.0f;

// At the top rank of a card that does not stack (max rank below 90). A special card is one of
// rift_card_is_evolution.
bool rift_card_maxed(const RiftCardView& c);

// The popup's line under the title: "MYTHIC EVOLUTION", "{kind}  ·  STACKS x{rank}" or
// "{kind}  ·  RANK {rank} / {max}".
std::string_view rift_summary_sub_line(std::array<char, 160>& buf, const RiftCardView& c);

// The combat performance rows: only those whose value is not 0, in their fixed order.
struct RiftPerformanceRow {
    std::string_view label;
    std::string_view value;
    glm::vec4 colour{1.0f};
};
struct RiftPerformance {
    std::array<RiftPerformanceRow, 4> rows;
    size_t count = 0;
    std::array<char, 96> damage{}, mitigated{}, healed{}, kills{};
};
void rift_summary_performance(RiftPerformance& out, const RiftCardView& c, uint64_t run_damage,
                              uint32_t combat_seconds);

// The popup's height for its description, recipe and performance line counts.
float rift_summary_height(size_t description_lines, size_t recipe_lines, size_t performance_rows);
// The content's left edge and the popup's top: right of the anchor when the popup fits there,
// else left of it; held 10 px inside the screen.
glm::vec2 rift_summary_origin(float anchor_x, float anchor_y, float height, float screen_w, float screen_h);

// A card tile; true when the cursor is inside the rectangle (edges included).
bool ui_draw_rift_card_icon(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, const RiftCardView& card, bool owned,
                            glm::vec2 cursor);
// The card's summary popup beside the anchor, appended to the top-layer quads.
void ui_draw_rift_build_summary(UiState& ui, const RiftCardView& card, uint64_t run_damage, uint32_t combat_seconds,
                                float screen_w, float screen_h, glm::vec2 anchor);

}  // namespace zo
