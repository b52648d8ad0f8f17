// NPC dialog routing and the guild crest store: which window a talked-to NPC opens, chosen from its
// name, and the crest lookup the nameplates use.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zo {

struct UiState;
struct WorldState;

// What a keyword row of the router opens.
enum class NpcRoute : uint8_t {
    Vault,
    ChaosMachine,
    Shop,
    Reliquary,
    QuestsPage,
    Guild,
    Trials,
    FactionPage,
    Refinery,
    EventGateway,
};

// One row of the router: its keywords (any contained in the lower-cased name matches), what it
// opens and, by kind, the shop key and title or the page/tab number.
struct NpcRouteRow {
    std::span<const std::string_view> keywords;
    NpcRoute route = NpcRoute::Shop;
    std::string_view shop_key;
    std::string_view shop_title;
    uint8_t page = 0;
};

inline constexpr std::string_view kNpcGreeting = "{}: Stand vigilant, warrior of ZO.";

// The rows in match order; the first matching row wins.
std::span<const NpcRouteRow> npc_route_rows();
// The index of the row the name matches (the craftsman's row also takes the exact name "yorin" or a
// name starting with "yorin "); none when no row matches.
std::optional<size_t> npc_route_match(std::string_view npc_name);

// Opens what an NPC the hero reached offers, by its name: stops the helper, resets the transient
// item state, anchors the window at the hero and opens the matched row's window, or greets.
void route_npc_dialog(UiState& ui, std::string_view npc_name, WorldState& world);

}  // namespace zo
