// The trading and world-event review series: the command panel, the item market on its buy and
// sell tabs, the world invasions page, the invaded start town with seven bosses, the inventory with
// the vault and the destroy prompt, an elf with bow, quiver and pet, and the helper's missing-heal
// badge. One world tick comes before every shot.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kMarketQaShotCount = 10;
inline constexpr std::string_view kMarketQaFiles[kMarketQaShotCount] = {
    "01_CommandPanel_And_TopLeftIcons.png",
    "01B_CommandPanel_Scrolled_Guild.png",
    "02_ItemMarket_BuyTab_3DCards.png",
    "03_ItemMarket_Currencies_And_Tooltip.png",
    "04_ItemMarket_SellTab_All10Currencies.png",
    "05_WorldInvasions_RewardsLore_FixedOrder.png",
    "06_VarnethInvasion_3DBosses_24KGold_And_Weapons.png",
    "07_Inventory_Vault_Sort_And_DestroyModal.png",
    "08_Elf_Bow_BackQuiver_And_ShoulderPet.png",
    "09_ZoHelper_NoHealSpell_Badge.png"};
inline constexpr float kMarketQaFrameRates[kMarketQaShotCount] = {240.0f, 240.3f, 240.6f, 241.2f, 241.8f,
                                                                  242.4f, 243.0f, 243.6f, 244.2f, 244.8f};
inline constexpr uint32_t kMarketQaMonsterCount = 7;
// The Golden Dragon's monster id: shot 7 frames the first entity of this id.
inline constexpr int32_t kMarketQaDragonId = 13;
// The skill the helper badge of the last shot misses.
inline constexpr uint16_t kMarketQaHealSkill = 401;
// The destroy prompt of shot 8 names an item no staged record bears.
inline constexpr std::string_view kMarketQaDestroyUid = "demo-destroy-uuid";

// The hero, records, invasions, the seven monsters, the market demo and the bag, in that order;
// no mesh is loaded and nothing ticks.
void stage_market_qa_world(EngineState& engine);

// What shot 1 to 10 writes before its tick.
void stage_market_qa_shot(EngineState& engine, uint32_t shot);

// What shot 7 and 9 write after their tick: the camera on the Golden Dragon (or the fallback view
// kept), and the close camera on the elf.
void stage_market_qa_after_tick(EngineState& engine, uint32_t shot);

// capture_market_qa is declared with the other tool scripts.

}  // namespace zo
