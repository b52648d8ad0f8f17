#include "world_sim/inventory_and_items.h"

#include <algorithm>
#include <utility>

#include "world_sim/world_state.h"

namespace zo {

// Jewel-drop announcements are not built yet: nothing is announced.
void ws_apply_ground_loot(WorldState&, bool) {}

void ws_push_item_float_text(WorldState& world, std::string key, bool success, std::string text, float seconds) {
    const float now = world.world_clock;
    std::erase_if(world.item_flashes,
                  [&](const ItemFlash& f) { return f.key == key || f.seconds <= now - f.start; });
    world.item_flashes.push_back(ItemFlash{std::move(key), std::move(text), now, seconds, success ? uint8_t{1} : uint8_t{0}});
}

}  // namespace zo
