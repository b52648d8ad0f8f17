// Tab 0 of the estate window: the 4 x 2 grid of facility cards (tier badge, output, focus chips,
// workers, upgrade ladder), the mine's vein selector, the option hover cards and the detail panel
// of the selected facility with its roster and upgrade bar. Everything is drawn from the synced
// estate each frame; every verb is an "ESTATE" content action.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/estate_ui/estate_production.h"
#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

inline constexpr uint8_t kWorkerAway = 0xFE;

// Text anchored on a line (vertical centre): shrink-to-fit, then cut with "..." into a stack
// buffer, so a steady frame allocates nothing. Shared by every estate tab.
struct EstateTabText {
    UiState& ui;
    std::vector<UiQuad>& quads;
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c);
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c);
    void centred(std::string_view t, float cx, float cy, float w, uint8_t style, float size, glm::vec4 c);
    void right(std::string_view t, float rx, float cy, float w, uint8_t style, float size, glm::vec4 c);
    float width(std::string_view t, uint8_t style, float size) const;
};

// A facility kind's name and short name (empty above 7).
std::string_view estate_facility_name(uint8_t kind);
std::string_view estate_facility_short_name(uint8_t kind);
// A goblin rank's row tint and icon key (ranks outside 1..4 read as the first row).
glm::vec3 estate_rank_tint(uint8_t rank);
std::string_view estate_rank_icon(uint8_t rank);

// Where the worker and expedition fields the tab reads sit in the synced records.
uint8_t estate_worker_rank(const EstateWorker& w);         // worker_byte_b
uint8_t estate_worker_stamina(const EstateWorker& w);      // worker_byte_d
uint8_t estate_worker_stamina_max(const EstateWorker& w);  // worker_byte_e
uint8_t estate_row_extra_slots(const EstateBuilding& row);  // building_byte_b
uint32_t estate_row_total_seconds(const EstateBuilding& row);     // building_u32_0
uint32_t estate_row_duration_seconds(const EstateBuilding& row);  // building_u32_1
uint8_t estate_expedition_slot(const EstateExpedition& x);        // expedition_byte_a

// The first row of a kind with a kind below 8, or none.
const EstateBuilding* estate_facility_row(const EstateState& e, uint8_t kind);
// Displayed tier: max(tier, 1), as an int so that T + 1 never wraps.
int estate_shown_tier(const EstateBuilding* row);
int estate_tier_slots(int tier);
int estate_worker_slots(const EstateBuilding* row);
uint64_t estate_rush_cost(int tier);
int estate_queue_count(const EstateState& e);
int estate_queue_capacity(const EstateState& e, bool vip);
int estate_manor_tier(const EstateState& e);
// The idle worker with the highest yield, then level; a full tie goes to the later row.
std::optional<size_t> estate_best_idle_worker(const EstateState& e);

// The workers of each station, sorted by yield desc, level desc, roster order: built once a frame.
struct EstateCrewGroups {
    std::array<std::vector<uint32_t>, kEstateFacilityKinds> stationed;
    std::vector<uint32_t> roster;  // the detail panel's grouped order
};
void estate_group_crew(EstateCrewGroups& g, const EstateState& e, uint8_t selected);

// The card's action button: look 0 none, 1 button, 2 tab button active and held, 3 plain tab button.
struct EstateCardButton {
    std::string_view label;
    UiAction action;
    uint8_t look = 0;
    float size = 10.6f;
};
EstateCardButton estate_card_button(const EstateState& e, uint8_t kind, int64_t zen, bool vip,
                                    std::array<char, 64>& buf);

// The detail panel's bottom bar when no upgrade runs and the tier is below 20; an empty label (a
// kind without a row) draws no button.
struct EstateDetailBar {
    std::string_view label;
    std::string_view missing;  // empty with no shortfall
    UiAction action;
    bool enabled = false;
};
EstateDetailBar estate_detail_bar(const EstateState& e, uint8_t kind, int64_t zen, bool vip,
                                  std::array<char, 64>& label_buf, std::array<char, 256>& missing_buf);

// The locked toast of a mine option (Chaos, Life, else Creation).
UiAction estate_vein_locked_toast(uint8_t option);
// Option ids and labels of a kind's focus chips (kinds 0, 1, 2, 7), and an option's minimum tier.
std::span<const std::string_view> estate_focus_labels(uint8_t kind);
int estate_focus_min_tier(uint8_t kind, uint8_t option);

void estate_focus_hover_card(EstateHoverCard& card_out, uint8_t decree, const EstateProductionSummary& summary,
                             uint8_t kind, int tier, uint8_t option, bool unlocked, bool active);

void ui_draw_estate_facilities_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                   const WorldState& world, const EstateTabFrame& frame, float mouse_x, float mouse_y,
                                   std::optional<EstateHoverCard>& hover_card);

}  // namespace zo
