// The hall of fame: a centred modal with seven ranking boards (six player boards and the guild
// board), each with its filter row, banner or dominance card, and the scrolling list of the rows
// the server answered the last "QUERY" with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/s6_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint8_t kHallOfFameBoardCount = 7;
inline constexpr uint8_t kHallOfFameGuildBoard = 5;
inline constexpr uint8_t kHallOfFameCovenantBoard = 3;

// A stored board above the last one draws as the last one (CONQUEST).
uint8_t hall_of_fame_board_shown(uint8_t stored);

struct HallOfFameGeometry {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float list_top = 0.0f, list_h = 0.0f;  // the list area below the header band
    uint64_t visible_rows = 0;
};

HallOfFameGeometry hall_of_fame_geometry(float screen_w, float screen_h, uint8_t board_shown);

// One player row under the names the window reads. The synced row keeps its fields positionally:
// guild_name is bracket_text, score_text subtitle, score board_value, name_lit highlight,
// class_index class_id and crest_board crest; negative level, master level and resets read as 0.
struct HallOfFameEntry {
    std::string_view name, guild_name, score_text;
    uint64_t score = 0;
    uint32_t level = 0, resets = 0;
    uint16_t rank = 0, master_level = 0;
    uint8_t name_lit = 0, class_index = 0, crest_board = 0;
};
HallOfFameEntry hall_of_fame_entry(const S6LegendRow& row);

// One guild row: master_name is guild_text, war_wins wins, total_power power.
struct HallOfFameGuild {
    std::string_view name, master_name;
    int64_t total_power = 0;
    uint32_t war_wins = 0;
    uint16_t rank = 0, members = 0;
};
HallOfFameGuild hall_of_fame_guild(const S6GuildLegendRow& row);

// "DW" .. "RF" for classes 0..6, "HERO" for any other value.
std::string_view hall_of_fame_class_name(uint8_t class_index);

// The crest region "ui:rank_crest_{word}_{rank}" of a rank 1..3 row, or empty: no crest for other
// ranks, for crest_board 10 and above, or for crest_board 0 on a board without a crest word.
std::string_view hall_of_fame_crest_key(std::array<char, 48>& buf, uint8_t board_shown, uint8_t crest_board,
                                        uint16_t rank);
// The badge drawn in place of a missing crest: only for crest_board 1..9, else empty.
std::string_view hall_of_fame_crest_badge(uint8_t crest_board);

// Draws the window while it is open and the account screens are not shown; of the UI state it
// writes only the list's scroll maximum.
void ui_panel_hall_of_fame_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                  std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                  glm::vec2 cursor);

}  // namespace zo
