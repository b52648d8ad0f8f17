// The full-screen world content hub: the event rows split into invasions and mini-bosses, the
// header, currencies, main and realm tabs, the centre notice card, and the invasion schedule,
// overview and PvP arena pages it draws inside its content area.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/event_tracker_records.h"
#include "shader_ui/panels/invasion_data.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// ---- Modal frame -------------------------------------------------------------------------------

struct WorldContentLayout {
    float margin = 20.0f;
    float content_w = 900.0f;
    float content_h = 520.0f;
};
WorldContentLayout world_content_layout(float screen_w, float screen_h);

// The event rows as the pages read them; the index lists keep their storage between frames.
struct WorldContentSplit {
    std::vector<uint32_t> invasions;   // indices into the full row list, in row order
    std::vector<uint32_t> minibosses;  // indices, stably sorted by monster level
    uint32_t live_invasions = 0;
    std::optional<uint32_t> next_invasion;  // index into the full row list
    uint32_t minibosses_alive = 0;
    std::vector<uint64_t> sort_keys;  // scratch of the mini-boss sort
};
bool world_content_is_miniboss(std::string_view kind);
void world_content_split_rows(std::span<const EventTrackerEntry> rows, WorldContentSplit& out);

// One activity's daily allowance: free entries and a second allowance bought with an item.
struct ContentEntryCounters {
    uint8_t free_left = 0;
    uint8_t free_per_day = 0;
    uint8_t second_used = 0;
    uint8_t second_per_day = 0;
    bool vip = false;
};
enum class ContentActivity : uint8_t { Trials = 0, Bastion = 1, Rift = 2 };
// The positional counter fields of the content records under the names the pages use.
ContentEntryCounters content_entry_counters(const WorldState& world, ContentActivity activity);

struct ContentEntryLimits {
    uint32_t free_limit = 0;
    uint32_t second_limit = 0;
    uint32_t used = 0;         // free limit - free left, not below 0
    uint32_t second_shown = 0;  // min(second limit, second used)
};
ContentEntryLimits content_entry_limits(const ContentEntryCounters& c, ContentActivity activity, bool vip);

// "TRIALS (3/5)": used + second shown over free limit + second limit.
std::string_view realm_tab_label(std::array<char, 48>& buf, std::string_view plain, const ContentEntryLimits& l);

// The notice card's opacity; none when the banner is blank or has 0.05 s or less left.
std::optional<float> world_content_notice_opacity(std::string_view text, float seconds_left);

// "{:02}:{:02}:{:02}" with unwrapped hours.
std::string_view content_hms(std::array<char, 32>& buf, uint64_t seconds);

// ---- Invasion schedule -------------------------------------------------------------------------

struct InvasionGroup {
    std::string_view name;
    uint16_t level = 0;
    uint16_t alive = 0;  // saturated at 65,535
    uint16_t total = 0;
    std::array<std::string_view, 8> continents{};
    uint8_t continent_count = 0;
};
// Alive and total of a row, summed in 32 bits and saturated; a total of 0 reads 1.
struct RowCounts {
    uint16_t alive = 0;
    uint16_t total = 1;
};
RowCounts invasion_row_counts(const EventTrackerEntry& row);
// Groups by monster name, stably sorted by level; `out` keeps its storage.
void invasion_force_groups(const EventTrackerEntry& row, std::vector<InvasionGroup>& out);
std::string_view invasion_group_continents(std::array<char, 160>& buf, const InvasionGroup& g);
// The warp zone of the detail, falling back to zone 10 "VARNETH 2".
InvasionZone invasion_detail_zone(const EventTrackerEntry& row, std::span<const InvasionGroup> groups,
                                  uint64_t selected_force);
// The mini-boss detail's zone: warp location, locations, first monster's map key; none without.
std::optional<InvasionZone> miniboss_detail_zone(const EventTrackerEntry& row);
std::string_view miniboss_art_key(std::string_view name, size_t index);

struct InvasionFallbackTexts {
    std::string_view locations;
    std::string_view schedule;
    std::string_view rewards;
};
InvasionFallbackTexts invasion_fallback_texts(std::string_view key);

void ui_draw_invasion_schedule(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, float w, float h, std::span<const EventTrackerEntry> rows,
                               std::span<const uint32_t> invasions, std::span<const uint32_t> minibosses,
                               bool show_minibosses, glm::vec2 cursor);

// ---- Overview ----------------------------------------------------------------------------------

struct OverviewFigures {
    ContentEntryLimits trials, bastion, rift;
    bool trials_exhausted = false, bastion_exhausted = false, rift_exhausted = false;
    uint64_t trial_keys = 0, orders = 0, sigils = 0;
    uint32_t stars = 0;
    uint64_t ig_tickets = 0, dg_tickets = 0;
};
OverviewFigures overview_figures(const WorldState& world);
// clamp(stars / 90, 0.03, 1).
float overview_stars_fill(uint32_t stars);

void ui_draw_content_overview(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, float w, float h, const WorldState& world, const WorldContentSplit& split,
                              std::span<const EventTrackerEntry> rows, glm::vec2 cursor);

// ---- PvP arenas --------------------------------------------------------------------------------

// The arena block's positional fields under the page's names.
struct PvpArenaView {
    std::string_view queued_mode;
    uint16_t queue_seconds = 0;
    uint16_t deploy_countdown = 0;
    uint8_t queue_found = 0;
    uint8_t queue_needed = 0;
    std::string_view division;
    int32_t royale_mmr = 0;
    uint32_t royale_wins = 0, royale_kills = 0, royale_crowns = 0;
    std::array<int32_t, 3> mmr{};
    std::array<uint32_t, 3> wins{}, losses{};
    uint32_t blood_marks = 0;
    uint8_t bg_free_used = 0, bg_free_per_day = 0;
    std::array<uint32_t, 2> tickets_bag{}, tickets_vault{};  // chaos castle, illusion temple
};
PvpArenaView pvp_arena_view(const WorldState& world);
// clamp(1 - deploy / 12, 0.08, 1).
float pvp_deploy_fill(uint16_t deploy_countdown);
struct BattlegroundEntry {
    uint32_t limit = 3;
    uint32_t used = 0;
    uint64_t bag = 0, vault = 0;
    bool enterable = false;
};
BattlegroundEntry pvp_battleground_entry(const WorldState& world, const PvpArenaView& v, size_t card);

void ui_draw_pvp_arenas_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                             float y, float w, float h, const WorldState& world, glm::vec2 cursor);

// ---- The modal ---------------------------------------------------------------------------------

void ui_panel_world_content(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                            glm::vec2 cursor);

}  // namespace zo
