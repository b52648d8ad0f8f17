// The ACTIVE INVASIONS and WORLD BOSSES cards of the top-left column.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/event_tracker_records.h"
#include "shader_ui/panels/top_left_hud/card_fold.h"
#include "shader_ui/panels/top_left_hud/hud_events.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// Draws whichever of the two trackers the show rules allow, starting at `y`; each card leaves `y`
// 14 pixels below itself. `live_invasions` holds the list indexes of the live invasions of `events`,
// in list order. Draws nothing for an empty event list.
void hud_event_trackers(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                        float& y, std::span<const EventTrackerEntry> events, std::span<const uint32_t> live_invasions,
                        const WorldState& world, glm::vec2 pointer, HudTooltipCard& tooltip);

// Whether the trackers are shown at all: the pin setting is on and the content window is closed.
bool hud_event_trackers_shown(const UiState& ui);
// The heights the two cards draw at, folded or open (the column measures before it draws). The
// invasion card's open height at `top` builds its blocks, which the card then draws; the boss card
// is 0 high when the list holds no world boss.
float hud_invasion_tracker_height(UiState& ui, float top, std::span<const EventTrackerEntry> events,
                                  std::span<const uint32_t> live_invasions, const WorldState& world, bool folded);
float hud_world_boss_tracker_height(std::span<const EventTrackerEntry> events, bool folded);

// Each card folded or open as `fold` says.
void hud_invasion_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                          float& y, std::span<const EventTrackerEntry> events, std::span<const uint32_t> live_invasions,
                          const WorldState& world, glm::vec2 pointer, HudCardFold fold);

void hud_world_boss_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                            float& y, std::span<const EventTrackerEntry> events, glm::vec2 pointer, HudTooltipCard& tooltip,
                            HudCardFold fold);

// ---- What the cards are built from (rebuilt every frame) ----

enum class InvasionLineKind : uint8_t { Heading, Species, Note };

struct InvasionLine {
    InvasionLineKind kind = InvasionLineKind::Note;
    std::string text;         // heading or note text; the species' shown name
    glm::vec4 colour{0.0f};   // a heading's own colour
    uint32_t alive = 0;       // species
    uint32_t total = 0;       // species
};

// One live invasion of the expanded ACTIVE INVASIONS card.
struct InvasionBlock {
    std::vector<InvasionLine> lines;
    const EventTrackerEntry* event = nullptr;
    uint32_t index = 0;  // in the event list
    float height = 0.0f;
    float progress = 0.0f;  // 0..1
};

// The expanded card's blocks as last built, with what they were built from. A frame whose live
// invasions, their names and rows, the hero's continent and the card's place are unchanged draws
// these again: building them formats and sorts, and allocates.
struct InvasionTrackerMemo {
    std::vector<InvasionBlock> blocks;
    std::vector<uint32_t> live;
    std::vector<std::string> names;                        // each block's event name
    std::vector<std::vector<EventTrackerLine>> rows;       // and its rows
    std::string continent;
    size_t event_count = 0;
    float top = 0.0f, bottom = 0.0f;
    bool built = false;
};

struct WorldBossEntry {
    const EventTrackerEntry* event = nullptr;
    uint32_t boss_index = 0;  // among the mini-boss events of the list
    bool alive = false;
};

// The continent the hero counts as being on: that of its map's zone title ("VARNETH" for a map
// without one); the event and instance maps have titles of their own and give "Continent".
std::string_view hud_hero_continent(uint32_t map_id);

InvasionBlock hud_invasion_block(const EventTrackerEntry& event, uint32_t index, std::string_view hero_continent);

// At most one entry per world boss key, in the keys' order.
std::vector<WorldBossEntry> hud_world_boss_entries(std::span<const EventTrackerEntry> events);
// The same into fixed storage, one slot per known boss; returns how many it wrote. The tracker
// uses this form so that a steady frame allocates nothing.
inline constexpr size_t kWorldBossSlots = 6;
size_t hud_world_boss_entries(std::span<const EventTrackerEntry> events, std::span<WorldBossEntry, kWorldBossSlots> out);

// A boss row's status: "ALIVE", "SOON" when it respawns at 0 s, else the countdown.
std::string hud_world_boss_status(const WorldBossEntry& entry);


}  // namespace zo
