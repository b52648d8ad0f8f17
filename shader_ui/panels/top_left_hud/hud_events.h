// What the top-left column reads of the world event list: the live invasions, the one-time
// announcement of a newly live invasion (shared by the column and the world content card, so only
// one of them raises it in a frame) and the countdown text the cards and trackers print.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/event_tracker_records.h"

namespace zo {

struct UiState;
struct WorldState;

// The list indexes of the events that are invasions (not mini-bosses) and live, in list order.
std::vector<uint32_t> hud_live_invasions(std::span<const EventTrackerEntry> events);
// The same indexes written over `live`, which keeps its storage.
void hud_live_invasions(std::span<const EventTrackerEntry> events, std::vector<uint32_t>& live);

// Maps where the invasion notice stays silent: the event and instance maps.
bool hud_invasion_quiet_map(uint32_t map_id);

// Announces the first live invasion once: when its id differs from the stored one, stores the id
// and selects it in the world content window, then shows the centre notice unless the hero is on a
// quiet map, inside an instance, or the alert setting is off. With no live invasion the stored id
// is cleared. Returns the first live invasion's list index, if any.
std::optional<uint32_t> hud_announce_invasion(UiState& ui, std::span<const EventTrackerEntry> events,
                                              const WorldState& world);

// "HH:MM:SS" of a number of seconds; the hours widen past two digits (u32 max is "1193046:28:15").
std::string hud_countdown_text(uint32_t seconds);

}  // namespace zo
