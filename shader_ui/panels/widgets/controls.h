// The second set of widget primitives: scrollbars that register their drag actions, tab buttons and
// an underlined tab bar, close, framed, pill and small buttons, the check-box row and the on/off
// switch, chips, icon tiles, the reward item with its 3D preview, the item-slot background, art
// cards with their hover animation, the clash banner, the frosted plaque and the title bar.
// Interactive widgets draw and register their click region in one call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// A tab of the underlined and plain tab bars.
struct UiTab {
    std::string_view label;
    UiAction action;
};

inline constexpr std::string_view kArtSilverVigil = "ui:art_silver_vigil";
inline constexpr std::string_view kArtCrimsonEclipse = "ui:art_crimson_eclipse";
inline constexpr size_t kCardHoverLimit = 128;

// Inside test with the edges included.
bool ui_point_in(UiRect r, glm::vec2 p);

void ui_hscrollbar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   float length, uint64_t offset, uint64_t visible, uint64_t total, uint8_t region, glm::vec2 cursor);
void ui_vscrollbar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   float length, uint64_t offset, uint64_t visible, uint64_t total, uint8_t region, glm::vec2 cursor);
void ui_tab_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                   std::string_view label, bool active, bool disabled, float label_size, const UiAction& action,
                   glm::vec2 cursor);
// A rect at least 25 px high becomes (x + 1, y - 4, 24, 24), in the caller's variable too.
void ui_close_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect& rect,
                     const UiAction& action, glm::vec2 cursor);
glm::vec2 ui_art_focal_point(std::string_view art_key);
// The mesh shown for a reward item code, or empty when the code shows its 2D icon.
std::string_view ui_reward_item_mesh(uint32_t item_code);
void ui_draw_reward_item(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view name,
                         std::string_view sub_text, std::string_view icon_key, float slot_rank, glm::vec3 accent,
                         uint8_t show_as_mesh, uint32_t item_code, glm::vec2 cursor);
float ui_chip(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float height, std::string_view text,
              glm::vec3 accent, glm::vec4 text_color);
void ui_icon_tile(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                  std::string_view icon_key, std::string_view fallback_text, std::string_view caption, bool selected,
                  const UiAction& action, glm::vec2 cursor);
void ui_tab_bar_underlined(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                           float width, std::span<const UiTab> tabs, size_t active_index, glm::vec2 cursor);
// look 0..9 picks the variant and label colours; a disabled button registers nothing.
void ui_framed_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, float label_size, uint8_t look, bool enabled, const UiAction& action,
                      glm::vec2 cursor);
void ui_draw_art_card(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view art_key, bool selected,
                      bool hovered, bool highlighted, bool banner_mode);
void ui_pill_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                    std::string_view label, bool selected, const UiAction& action, glm::vec2 cursor);
void ui_small_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                     std::string_view label, float label_size, float variant, float alpha, glm::vec4 label_color,
                     const UiAction& action, bool hovered);
void ui_checkbox_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                     std::string_view label, bool checked, bool disabled, const UiAction& action, glm::vec2 cursor);
void ui_toggle_switch(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, bool on, bool hovered);
void ui_draw_round_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float header_height, glm::vec4 accent);
void ui_title_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float bar_height, std::string_view title);
// allegiance: 0 none, 1 the Raveru Dirar, 2 the Crimson Syndicate.
void emit_covenant_clash_banner(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float share, uint8_t allegiance,
                                bool compact, bool hovered);
void ui_draw_item_slot_backdrop(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float rank, float upgrade_ratio,
                                glm::vec3 accent, bool hovered);
// The procedural sparkle field (widget 24) over a rect: style, intensity, tint and hover drive the
// shader; the texture rectangle carries a seed hashed from the rect so neighbouring slots differ.
void ui_draw_sparkles(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float style, float intensity,
                      glm::vec3 tint, bool hovered);

// The key under which an art card keeps its hover amount.
uint64_t ui_art_card_key(std::string_view art_key, float x, float y);
uint64_t ui_clash_banner_key(float x, float y);
// Eases the stored hover amount toward the hover state by the frame time and returns it.
float ui_card_hover_step(UiState& ui, uint64_t key, bool hovered, bool empty_when_full);

}  // namespace zo
