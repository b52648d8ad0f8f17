// The character window (docked window kind 1): its frame and three tabs, and the titles tab with
// the category and ownership filters, paging and the equip and clear buttons. The two other tabs
// live in character_stats_tab and character_auto_reset_tab.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/s6_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// A text the window shows and the colour it is drawn in.
struct CharacterText {
    std::string_view text;
    glm::vec4 color{1.0f};
};
using CharacterTextBuf = std::array<char, 160>;

// The warm panels' text colours.
inline constexpr glm::vec4 kCharWhite{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kCharMuted{0.715f, 0.685f, 0.645f, 1.0f};
inline constexpr glm::vec4 kCharDim{0.575f, 0.55f, 0.52f, 1.0f};
inline constexpr glm::vec4 kCharGold{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kCharMutedGold{0.855f, 0.73f, 0.525f, 1.0f};
inline constexpr glm::vec4 kCharOrange{0.95f, 0.62f, 0.3f, 1.0f};
inline constexpr glm::vec4 kCharClosed{0.465f, 0.445f, 0.42f, 0.96f};

inline constexpr std::string_view kCharDash = "\u2014";
inline constexpr size_t kTitlesVisibleRows = 6;
inline constexpr std::string_view kTitlesEmpty = "No titles match this filter.";
inline constexpr std::string_view kTitlesEmptyHint = "Switch filter tabs above to browse all titles.";
inline constexpr std::string_view kTitleNoneEquipped = "None Equipped (Clean Nameplate)";

// The command stat is open to the hero: the record grants it, or the hero's class code is the dark
// lord's in any letter case. The window and the dispatcher share this one rule.
bool character_command_open(const WorldState& world);

// The badge of a title category: the first keyword group its trimmed, lower-cased text holds.
struct TitleBadge {
    std::string_view label;
    glm::vec4 base{0.74f, 0.76f, 0.82f, 1.0f};
};
TitleBadge title_category_badge(std::string_view category);
// Whether a category text is listed under category tab 0..4 (0 ALL lists every one).
bool title_in_category(std::string_view category, uint8_t tab);

// One step of the walk over the catalog entries of a category tab, in catalog order.
struct TitleCategoryIter {
    const TitleDef* pos = nullptr;
    const TitleDef* end = nullptr;
    uint8_t tab = 0;
};
const TitleDef* titles_next_in_category(TitleCategoryIter& it);

// The counts over a category (locked counted before the ownership view is applied) and the length
// of the list the view shows.
struct TitleCounts {
    uint64_t all = 0;
    uint64_t owned = 0;
    uint64_t locked = 0;
    uint64_t shown = 0;
};
TitleCounts title_counts(const std::vector<TitleDef>& catalog, uint8_t category, uint8_t view);

// The hero's active title, trimmed: the record's, or offline and without one, the season state's.
std::string_view character_active_title(const WorldState& world);
// A row is active when the active title names its display name or its key, trimmed and in any
// letter case.
bool title_row_active(std::string_view active, const TitleDef& def);

// The selected tab, view and category, each read within its range.
uint8_t character_tab(const UiState& ui);
uint8_t titles_view(const UiState& ui);
uint8_t titles_category(const UiState& ui);

void ui_draw_character_titles_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                  float y, WorldState& world, float cursor_x, float cursor_y);
// The whole window with its top-left corner at (x, y).
void ui_panel_character_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, WorldState& world, float cursor_x, float cursor_y);
// The frame root's call for the docked character window.
void ui_panel_character(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
