// Items and coins lying on the ground near the hero: coin piles scattered from the loot id, items
// laid on their flattest side with a fixed turn, a drop hop, spinning jewels, rarity glow and lights.
#pragma once

#include <cstdint>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace zo {

struct EngineState;
struct OxMap;
struct ItemRecord;

inline constexpr std::string_view kCoinMeshPath = "items/consumables/Zen/zen.oxmesh";
inline constexpr uint64_t kGroundItemKeyBits = 0x50000000;
inline constexpr uint64_t kGroundCoinKeyBits = 0x52000000;
inline constexpr float kGroundLootRangeSq = 240.25f;  // 15.5 tiles around the hero
// Ground items light the scene while the extra-lights list holds fewer than this.
inline constexpr size_t kGroundLootLightRoom = 54;

// The in-cell offset after clamping to ±0.38 and pushing away from blocked neighbours (outside the
// grid, or attribute bits 2 and 3). NaN offsets count as 0.
glm::vec2 ground_loot_offset(const OxMap& map, int32_t cell_x, int32_t cell_z, glm::vec2 offset);

// 4..14 coins from the amount.
uint32_t ground_coin_count(int64_t amount);

// Coin j of a pile: where it lies relative to the pile centre (y 0), its rotation and bounce.
struct GroundCoin {
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float bounce = 0.0f;
};
GroundCoin ground_coin(uint64_t loot_id, uint32_t j, float spread, float age);

// The rotation that lays an item flat: a quarter turn about z or x for the thinnest side, none for
// spinning items or items already thinnest in height.
glm::quat ground_item_base_rotation(glm::vec3 extents, bool keep_upright);

// The drop hop during the first 0.4 s, then the hover of spinning items.
float ground_item_hop(float age, bool spinning, float clock, float phase);

struct GroundItemGlow {
    glm::vec3 tint{0.0f};
    float rim = 0.26f;
    float level = 0.0f;
    float rarity = 0.0f;
};
// Highlighted, ancient, excellent and spinning items glow apart; a loot without an item glows plainly.
GroundItemGlow ground_item_glow(const ItemRecord* item, bool highlighted, bool spinning);

// Draws every ground loot within range of the hero and appends the lights of notable items.
void scene_draw_ground_loot(EngineState& engine, glm::vec3 hero_position, float clock);

}  // namespace zo
