// Tabs 1 to 4 of the estate window: the goblin crew and tavern, the expeditions board, the talisman
// forge with the apothecary, and the decrees with the research academy. Each is drawn from the
// synced estate every frame into the tab body of `EstateTabFrame`; every verb is an "ESTATE"
// content action, a tab switch, a locked notice or (firing) the two-click dismissal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

// Where the crew, recruit and expedition fields sit in the synced records.
uint8_t estate_worker_xp(const EstateWorker& w);            // worker_byte_c
uint8_t estate_worker_exams(const EstateWorker& w);         // worker_byte_f
uint8_t estate_worker_exam_stored(const EstateWorker& w);   // worker_byte_g
std::string_view estate_worker_trait(const EstateWorker& w);  // the third text trimmed, else the second
uint8_t estate_recruit_slot(const TavernCandidate& c);      // candidate_byte_a
uint8_t estate_recruit_rank(const TavernCandidate& c);      // candidate_byte_b
uint32_t estate_expedition_worker(const EstateExpedition& x);  // expedition_u32_a
uint8_t estate_expedition_zone(const EstateExpedition& x);     // expedition_byte_b
uint8_t estate_expedition_rank(const EstateExpedition& x);     // expedition_byte_c
uint32_t estate_expedition_total(const EstateExpedition& x);   // expedition_u32_b
std::string_view estate_status_text(const EstateState& e);     // estate_name
int64_t estate_scout_cost(const EstateState& e);               // estate_i64

// ---- Goblin crew ----
std::string_view estate_rank_name(uint8_t rank);
std::string_view estate_zone_name(uint8_t zone);
// Sum over the facility rows of max(extra slots, tier slots).
int estate_facility_stations(const EstateState& e);
struct EstateStamina {
    int shown = 0;
    int max = 20;
};
EstateStamina estate_shown_stamina(const EstateWorker& w);
bool estate_worker_hungry(const EstateWorker& w, uint8_t drill_rank);
int estate_exam_chance(const EstateWorker& w);
// The feed-all button: enabled carries FEED_ALL_WORKERS.
struct EstateFeedAll {
    std::string_view label;
    bool enabled = false;
    uint64_t cost = 0;
};
EstateFeedAll estate_feed_all(const EstateState& e, int64_t zen, std::array<char, 32>& buf);
// Rows that fit between the list top and bottom (at least 2).
uint64_t estate_crew_visible_rows(float list_top, float bottom);
// The roster header: capacity shown as at least 6 (ROSTER FULL counts from at least 4).
std::string_view estate_crew_header(std::array<char, 160>& buf, const EstateState& e);
// The row's job text.
std::string_view estate_worker_job(const EstateState& e, const EstateWorker& w, std::array<char, 96>& buf);

// ---- Expeditions ----
struct EstateMission {
    std::string_view name, subtitle, art, mesh, jewels;
    uint32_t timber, stone, iron;
    uint32_t qesh_min, qesh_max;
    uint32_t herbs, xp;
    uint8_t index, tier, hours;
};
const std::array<EstateMission, 4>& estate_missions();
int estate_tavern_tier(const EstateState& e);
std::string_view estate_slots_title(std::array<char, 96>& buf, const EstateState& e, bool vip);
// Roster indices of the goblins that can scout, idle first, then yield and level descending (stable).
void estate_available_scouts(std::vector<uint32_t>& out, const EstateState& e);
// The worker whose id is the selected one, else the first listed; none for an empty list.
const EstateWorker* estate_pick_scout(const EstateState& e, const std::vector<uint32_t>& scouts,
                                      std::optional<int32_t> selected);
std::pair<uint64_t, uint64_t> estate_mission_spoils(const EstateMission& m, uint32_t scout_bonus);
// The mission's action button: look 1 enabled button, 2 clickable tab button, 0 disabled.
struct EstateMissionButton {
    std::string_view label;
    UiAction action;
    uint8_t look = 0;
};
EstateMissionButton estate_mission_button(const EstateState& e, const EstateMission& m, const EstateWorker* scout,
                                          int slots, std::array<char, 160>& buf);

// ---- Forge and apothecary ----
std::string_view estate_fee_text(std::array<char, 32>& buf, uint64_t fee);
struct EstateTalismanButton {
    std::string_view label;
    UiAction action;
    uint8_t look = 0;  // 1 FORGE, 2 clickable locked notice, 0 disabled
};
EstateTalismanButton estate_talisman_button(const EstateState& e, size_t talisman, int64_t zen,
                                            std::array<char, 32>& buf);
struct EstateElixirCost {
    uint32_t leaf = 0, bud = 0, lotus = 0;
    uint64_t zen = 0;
};
EstateElixirCost estate_elixir_cost(uint8_t type, bool rank10);
int estate_elixir_minutes(uint8_t distill_rank, uint8_t decree);
// The joined cost line; the bool says it carries the rank-10 note (drawn gold).
std::pair<std::string_view, bool> estate_elixir_cost_line(std::array<char, 96>& buf, uint8_t type, bool rank10);
// The apothecary column's list: wide resets list 24, narrow clamps its offset to 4. Returns the
// first elixir shown.
uint64_t estate_apothecary_list(UiState& ui, bool wide);

// One elixir card.
void ui_draw_estate_apothecary(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float cx,
                               float cy, float cw, float ch, uint8_t type, uint8_t required_tier, uint8_t sanctum_tier,
                               int32_t minutes, std::string_view name, std::string_view effect, std::string_view mesh,
                               const EstateState& e, int64_t zen, bool suppress_preview, float mouse_x, float mouse_y);

// ---- Decrees and research ----
struct EstateResearchCost {
    uint64_t stone = 0, timber = 0, iron = 0, leaf = 0, zen = 0;
};
EstateResearchCost estate_research_cost(size_t id, uint8_t rank);
float estate_research_row_height(float body_h);

// The tab bodies.
void ui_draw_estate_crew_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                             const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor);
void ui_draw_estate_expeditions_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                    const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor,
                                    std::optional<EstateHoverCard>& hover);
void ui_draw_estate_workshop_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor,
                                 std::optional<EstateHoverCard>& hover);
void ui_draw_estate_research_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor);

}  // namespace zo
