// The interface review series: the top-left panel and its invasion tracker with the helper off and
// on, the world content modal on two tabs, the jewel bank with an event-box tooltip, the staff crest
// and nameplate, the party frames with the party search, a remote player's context menu with a
// linked-item chat line, and the trade window beside guild and inventory. One world tick before
// every shot.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "net_protocol/wire/guild_record.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/social_records.h"
#include "platform/result.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kUiFixesShotCount = 9;
// There is no shot 06; 03b sits between 03 and 04.
inline constexpr std::string_view kUiFixesFiles[kUiFixesShotCount] = {
    "01_TopLeft_Panel_Invasion_ZeroPets_And_HelperH_Off.png",
    "02_TopLeft_ActiveInvasions_UnderPanel_And_HelperH_On.png",
    "03_WorldInvasions_CenteredModal_Schedule.png",
    "03b_WorldInvasions_CenteredModal_AlertsSwitches.png",
    "04_JewelBank_SortedDescending_And_EventBoxTooltip.png",
    "05_GM_3DCrest_ElevatedNameplate_Rediro_And_TopButtons.png",
    "07_PartyStack_UnderPets_ClassAvatars_PartySearch_And_Minimap.png",
    "08_RemotePlayer_ContextMenu_ChatToolbarFit_And_LinkedItemTooltip.png",
    "09_TradeWindow_GuildPanel_And_Inventory.png"};
inline constexpr float kUiFixesFrameRate = 240.0f;
inline constexpr uint64_t kUiFixesChatLineSeq = 99999;
inline constexpr uint32_t kUiFixesPetItem = 1808;

// The sample records of the series, as the shots store them.
ItemRecord ui_fixes_linked_blade();
std::vector<ItemRecord> ui_fixes_event_boxes();
ItemRecord ui_fixes_pet_item();
// The pendant, both rings, the bag copy of the blade and the bless bundle, in that order.
std::vector<ItemRecord> ui_fixes_shot9_items();
PartyState ui_fixes_party();
std::vector<PartyListing> ui_fixes_party_listings();
PlayerRecord ui_fixes_remote_record();
GuildState ui_fixes_guild();
TradeState ui_fixes_trade();

// The hero, world and camera before the first shot.
void stage_ui_fixes_world(EngineState& engine);
// What shot `index` (0 to 8, in file order) writes before its tick.
void stage_ui_fixes_shot(EngineState& engine, uint32_t index);
// What it writes after the tick: the second tracker list of shot 02, synced to the world clock.
void stage_ui_fixes_after_tick(EngineState& engine, uint32_t index);

// capture_ui_fixes is declared with the other tool scripts.

}  // namespace zo
