// The stronghold page: its frame (backdrop, title, balances, close button, tab strip), the content
// every tab shares (header bar, the two toasts, hover card, toast banner) and the choice of tab body.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct EstateState;
struct GameActionUiState;
struct RunReport;

struct EstateHoverRow {
    std::string value;
    std::string_view label;
    glm::vec4 color{1.0f};
};

struct EstateHoverCard {
    std::string title;
    std::string subtitle;
    std::vector<EstateHoverRow> rows;
    std::string description;
};

// What the estate window hands to the facilities tab.
struct EstateTabFrame {
    float x = 0.0f;
    float w = 0.0f;
    float top = 0.0f;
    float h = 0.0f;
    uint16_t tribute_bonus = 0;
    uint8_t vault_tier = 1;
    uint8_t sanctum_tier = 1;
    uint8_t vip = 0;
    uint8_t suppress_preview = 0;
};

// Where the figures the window reads sit in the synced record.
uint32_t estate_feast_seconds(const EstateState& estate);   // timer_seconds
uint16_t estate_tribute_bonus(const EstateState& estate);   // estate_u16_a
bool estate_vip_byte(const EstateState& estate);            // estate_byte_b
uint8_t estate_kind_tier(const EstateState& estate, uint8_t kind);  // first row of the kind, at least 1
// The stored bonus when non-zero, else 4 x the Stronghold Vault tier.
uint16_t estate_global_tribute_bonus(const EstateState& estate);

// Page geometry of a screen.
struct EstatePageLayout {
    float margin = 18.0f;
    float page_w = 900.0f;
    float page_h = 520.0f;
    float close_x = 0.0f;
};
EstatePageLayout estate_page_layout(float screen_w, float screen_h);

// The tab index drawn for a stored byte (above 4 reads 4), and a tab's label.
uint8_t estate_shown_tab(uint8_t stored);
std::string_view estate_tab_label(uint8_t tab, bool expedition_alert);
bool estate_expedition_alert(const EstateState& estate);

// The tribute toast of a stronghold result: records its non-zero id as the last presented one,
// clears the tribute-claim-pending flag and replaces any toast for six seconds.
void estate_raise_tribute_toast(GameActionUiState& a, const RunReport& report, uint64_t now_ns);
// Raises the result toast or, failing that, the forge/brew toast for this frame.
void estate_raise_toasts(GameActionUiState& a, const WorldState& world, uint64_t now_ns);

// The hover card's size and place in the content rectangle (x, y, w, h).
struct EstateHoverPlacement {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float rows_end = 0.0f;  // f, from the card's top
    size_t lines = 1;
};
EstateHoverPlacement estate_hover_card_place(UiState& ui, const EstateHoverCard& card,
                                             std::vector<std::string>& lines, float x, float y, float w, float h,
                                             glm::vec2 cursor);
void estate_draw_hover_card(UiState& ui, const EstateHoverCard& card, float x, float y, float w, float h,
                            glm::vec2 cursor);

// The header bar (tribute vault, ale feast, resource strip), filling the pending hover card.
void estate_draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                        float w, const WorldState& world, uint16_t tribute_bonus, bool vip, glm::vec2 cursor,
                        std::optional<EstateHoverCard>& hover);

// The content shared by every tab, inside (x, y, w, h).
void ui_draw_estate_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         float w, float h, WorldState& world, glm::vec2 cursor);

// The full-screen page; the root calls it with the screen size.
void ui_panel_estate(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                     std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                     glm::vec2 cursor);

}  // namespace zo
