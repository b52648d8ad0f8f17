// The player's items and the items on the ground: the rules the world answers itself.
#pragma once

#include <string>

namespace zo {

struct WorldState;

// Called right after the ground-loot list was replaced: brings the loot ids seen so far up to date
// and, unless `silent`, announces jewels that dropped near the hero.
void ws_apply_ground_loot(WorldState& world, bool silent);

// Shows a short text over an item: drops the item's older text and every expired one first.
void ws_push_item_float_text(WorldState& world, std::string key, bool success, std::string text, float seconds);

}  // namespace zo
