// The party matching window: its frame and tab strip, the party settings tab with the edit copy of
// the settings, the find-party tab with its filtered and sorted list, and the three small widgets
// both tabs share (section header, check row, text field).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct PartyListing;
struct PartyViewer;
struct UiState;
struct WorldState;

inline constexpr uint8_t kPartyListRegion = 14;
inline constexpr size_t kPartyListVisibleRows = 5;

void ui_party_section_header(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float w,
                             std::string_view title);
void ui_party_checkbox(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       float w, std::string_view label, bool ticked, const UiAction& action, glm::vec2 cursor);
// `masked` draws one '*' per character (password fields).
void ui_party_text_field(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                         std::string_view text, std::string_view placeholder, uint64_t kind, uint64_t sub_id,
                         glm::vec2 cursor, bool masked = false);

// Takes the edit copy of the settings from the world the first time the window draws; later calls
// change nothing.
void party_matching_load_edit_copy(UiState& ui, const WorldState& world);

// The hero's values the listing filter compares.
PartyViewer party_matching_viewer(const WorldState& world);

// Indices of the listings that pass the filter, sorted by the mode (taken modulo 3: 0 party name,
// 1 leader, both by byte value ascending; 2 member count descending), equal keys in list order.
// Reuses the vector's storage.
void party_list_rows(std::span<const PartyListing> listings, const PartyViewer& viewer, bool show_all,
                     uint8_t sort_mode, std::vector<uint32_t>& rows);

}  // namespace zo
