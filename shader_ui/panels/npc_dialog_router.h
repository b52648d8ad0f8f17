// NPC dialog routing and the guild crest store. Only the crest lookup the nameplates use is here
// so far; decoding and uploading crest pictures belongs to the guild window's work.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zo {

struct UiState;
struct WorldState;

// Opens what an NPC the hero reached offers, by its name.
// Least form: stops the auto-play helper and notes the lower-cased name; the item and trading
// windows' issue opens the vault, the chaos machine, the shops and the quest windows.
void route_npc_dialog(UiState& ui, std::string_view npc_name, WorldState& world);

// The atlas key "ui:glogo:" + the lower-cased guild name of the guild's crest, when both texts are
// non-empty after trimming and the atlas holds that region; none otherwise.
std::optional<std::string> guild_logo_atlas_region(UiState& ui, std::string_view guild_name, std::string_view logo_text);

}  // namespace zo
