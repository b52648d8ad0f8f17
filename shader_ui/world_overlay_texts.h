// The second half of the world overlay: speech bubbles over speakers, the clickable name labels
// of items on the ground and the floating combat texts. Steps of ui_draw_world_nameplates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"
#include "shader_ui/world_nameplates.h"

namespace zo {

struct GroundLoot;

// Bubble wrap re-measures the growing line for every word, so chat is cut to this many bytes.
inline constexpr size_t kBubbleTextCap = kWireTextCap;
inline constexpr size_t kMaxBubbleLines = 2;
inline constexpr float kBubbleTextSize = 11.8f;
inline constexpr float kLootLabelTextSize = 12.2f;
inline constexpr float kLootLabelHeight = 25.0f;
inline constexpr float kLootLabelMaxRise = 168.0f;

// At most two lines, each within max_w: the first break goes where the next word would pass
// max_w (inside a word wider than that); a second line too short for the rest ends in "...".
std::vector<std::string> ui_wrap_bubble_text(UiState& ui, std::string_view text, float max_w);
// What a ground item's label says, and its text and accent colours.
struct LootLabelLook {
    std::string text;
    glm::vec4 text_color{1.0f};
    glm::vec4 accent{1.0f};
};
LootLabelLook ui_loot_label_look(const GroundLoot& loot);

// Label boxes placed for the frame: sorted lowest first and pushed up out of each other.
struct LootLabelBox {
    uint64_t loot_id = 0;
    float left = 0.0f;
    float top = 0.0f;
    float w = 0.0f;
    float h = kLootLabelHeight;
};
void ui_stack_loot_labels(std::vector<LootLabelBox>& labels);

void ui_draw_chat_bubbles(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                          const OverlayServices& services);
void ui_draw_loot_labels(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                         const OverlayServices& services);
void ui_draw_combat_texts(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                          const OverlayServices& services);

}  // namespace zo
