#include "world_sim/companions.h"

namespace zo {

bool has_dark_raven(const PlayerRecord& record) {
    return record.companion_item_1 == kVivoDozevItem || record.companion_item_3 == kVivoDozevItem;
}

void ws_companion_unplace(CompanionSlot& slot) {
    slot.placed = false;
    slot.moving = false;
    slot.velocity = {};
    slot.speed = 0.0f;
    slot.bank = 0.0f;
    slot.pending_turn = 0.0f;
}

// Not simulated yet: the slot only remembers its item.
void ws_pet_tick(CompanionSlot& slot, float, int32_t item, glm::vec3, float, float, bool, int32_t, uint8_t,
                 const OxMap&) {
    slot.item = item;
}

}  // namespace zo
