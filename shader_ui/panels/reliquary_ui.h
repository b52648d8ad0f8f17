// "Hobbe's Tavern Reliquary": the loot-case window. Up to six offered cases as cards, the eased
// reel that spins to the won item, the odds line with the pity counter, the open button, the drops
// grid with exact odds and the hovered drop's detail card. The cases, prices, balances, odds, spin
// result and pity counters come from the world's season block; the window draws them and turns
// clicks into UI actions 296..299.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net_protocol/wire/s6_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kReliquaryTitle = "Hobbe's Tavern Reliquary";
inline constexpr std::string_view kReliquarySyncing = "Syncing Hobbe's Tavern Reliquary cases...";
inline constexpr size_t kReliquaryMaxCases = 6;
inline constexpr size_t kReliquaryMaxDrops = 16;
inline constexpr float kReliquaryLandingCell = 38.0f;
inline constexpr float kReliquarySpinSeconds = 4.35f;
inline constexpr float kReliquaryFastSpinSeconds = 1.2f;

// The drop record's fields as the window reads them (the wire names them by position).
struct ReliquaryDropView {
    std::string_view name;
    int32_t code = 0;
    uint16_t odds = 0;  // hundredths of a percent, of 10,000
    uint8_t tier = 0;   // 0 common, 1 rare, 2 mythic, 3 jackpot
    uint8_t item_kind = 0;
    uint8_t level = 0;
    bool skill = false;
    bool luck = false;
    uint8_t option = 0;
    uint8_t excellent = 0;
    bool ancient = false;
    uint8_t sockets = 0;
    std::string_view class_field;
};
ReliquaryDropView reliquary_drop_view(const S6CaseReward& reward);

UiRect reliquary_window_rect(float screen_w, float screen_h);
// "0.80%", "16.0%", "16.05%"; odds above 10,000 read as 10,000.
std::string reliquary_odds_text(uint16_t odds);
// Values below 26 read as 25.
uint16_t reliquary_pity_threshold(uint16_t raw);
// The case's pity counter (a case number above 5 uses the seventh counter), capped at the threshold.
uint16_t reliquary_pity_counter(const S6ReliquarySync& reliquary, uint8_t case_number);
// The name with a trailing " Case", then a trailing " Vault", removed.
std::string reliquary_card_name(std::string_view name);
// The selected case's index into the offered list (clamped to the shown cases); none when empty.
std::optional<size_t> reliquary_selected_index(const UiState& ui, const WorldState& world);

struct ReliquaryOpenButton {
    std::string label;
    bool enabled = false;
    bool greyed = false;
};
ReliquaryOpenButton reliquary_open_button(bool rolling, bool game_master, const S6ReliquaryCase& c, int64_t qesh,
                                          int64_t vardocoin);

// Reel position in cells: eased from 2.5 to the landing cell while rolling, then resting on it.
// Non-finite inputs are read as 0.
float reliquary_reel_position(float landing_offset, float elapsed, float spin_seconds, bool rolling);
// Left edge of reel cell i for a reel position and the marker's centre x.
float reliquary_reel_cell_x(size_t index, float position, float centre_x);

// The detail card's label and value rows for a drop.
std::vector<std::pair<std::string, std::string>> reliquary_detail_rows(const ReliquaryDropView& drop);

// Executes the reliquary actions 296..299 for the dispatcher; false for any other action.
bool reliquary_apply_action(UiState& ui, WorldState& world, const UiAction& action);
// The reveal timer the per-frame UI update runs: a new spin result starts the reel rolling for the
// spin time (shorter with fast spin); rolling ends when it has passed.
void reliquary_update_reveal(UiState& ui, const WorldState& world, float dt);

void ui_panel_reliquary(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                        glm::vec2 cursor);

}  // namespace zo
