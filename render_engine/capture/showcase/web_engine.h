// The presentation series of the running game: the live HUD with party, chat and potions, the TAB
// map with a route, the settings pages, the auto-stats page beside the helper, the stronghold, three
// world content pages, the master skill tree, two window pairs, and the snow map before and with
// the hero's footprint trail. Most shots change windows only and run no world tick.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "net_protocol/wire/content_records.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/party_records.h"
#include "platform/result.h"
#include "world_sim/ground_marks.h"

namespace zo {

struct EngineState;
struct HeroState;
struct OxMap;

inline constexpr uint32_t kWebEngineShotCount = 14;
inline constexpr std::string_view kWebEngineFiles[kWebEngineShotCount] = {
    "01_Full_Gameplay_Live_HUD.png",       "02_Minimap_TabMap_AutoTracking.png",
    "03_Settings_Quality_Panel.png",       "04_Settings_PostFX_Panel.png",
    "05_Twin_AutoStats_And_ZoHelper.png",  "06_Modal_Stronghold_Sanctuary.png",
    "07_Modal_Bastion_Defense.png",        "08_Modal_Abyssal_Survivor.png",
    "09_Modal_Eclipse_Royale.png",         "10_Modal_Master_Skill_Tree.png",
    "11_Twin_JewelBank_And_WorldWarp.png", "12_Twin_Vault_And_Inventory.png",
    "13_World_Ithmar_Snow_Warmup.png",     "13_World_Ithmar_Snow_Footprints.png"};
inline constexpr float kWebEngineFrameRate = 240.0f;
inline constexpr float kWebEngineLastFrameRate = 241.5f;
inline constexpr uint32_t kWebEngineSnowMap = 2;
inline constexpr uint32_t kWebEngineFootprintCount = 16;
inline constexpr int32_t kWebEngineRouteX = 186;
inline constexpr int32_t kWebEngineRouteY = 120;

// The sample records of the series.
std::vector<ItemRecord> web_engine_potions();
PartyState web_engine_party();
EstateState web_engine_estate();
// Sixteen prints behind a hero facing 0.52 rad, alternating sides, on the loaded ground.
std::vector<Footprint> web_engine_footprints(const HeroState& hero, const OxMap& map);

// Everything before the first shot.
void stage_web_engine_world(EngineState& engine);
// Whether shot 1 to 14 ticks the world.
bool web_engine_shot_ticks(uint32_t shot);
// What shot 1 to 14 writes before its tick (or before its capture when it has none).
void stage_web_engine_shot(EngineState& engine, uint32_t shot);
// What it writes after its tick: the close camera of the last shot.
void stage_web_engine_after_tick(EngineState& engine, uint32_t shot);

// capture_web_engine is declared with the other tool scripts.

}  // namespace zo
