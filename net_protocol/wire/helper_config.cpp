// Helper settings: reading, writing and the ranges enforced before sending.
#include "net_protocol/wire/helper_config.h"

#include <algorithm>

namespace zo {

WireResult<HelperConfig> wire_read_helper_config(WireReader& in) { return wire_read<HelperConfig>(in); }

void wire_write_helper_config(WireWriter& w, const HelperConfig& config) { wire_write_value(w, config); }

HelperConfig helper_config_clamp(HelperConfig c) {
    auto clamp8 = [](uint8_t& v, uint8_t lo, uint8_t hi) { v = std::clamp(v, lo, hi); };
    auto clamp16 = [](uint16_t& v, uint16_t lo, uint16_t hi) { v = std::clamp(v, lo, hi); };
    clamp8(c.hunting_range, 1, 8);
    clamp8(c.potion_hp_percent, 10, 90);
    clamp8(c.drain_life_hp_percent, 10, 90);
    clamp16(c.return_delay, 3, 300);
    clamp8(c.option_11, 0, 3);
    clamp16(c.value_12, 1, 300);
    clamp8(c.option_14, 0, 3);
    clamp16(c.value_15, 1, 300);
    clamp8(c.heal_hp_percent, 10, 90);
    clamp16(c.value_26, 5, 600);
    clamp8(c.pickup_range, 1, 8);
    clamp8(c.min_upgrade_level, 0, 15);
    clamp8(c.pvp_counter_range, 1, 8);
    clamp8(c.value_53, 1, 30);

    // In place, so the list keeps its storage: survivors slide to the front in order.
    std::vector<int32_t>& ids = c.wishlist;
    size_t kept = 0;
    for (size_t i = 0; i < ids.size() && kept < kHelperWishlistMax; ++i) {
        const int32_t id = ids[i];
        if (id <= 0) continue;
        if (kept > 0 && ids[kept - 1] == id) continue;
        ids[kept++] = id;
    }
    ids.resize(kept);
    return c;
}

}  // namespace zo
