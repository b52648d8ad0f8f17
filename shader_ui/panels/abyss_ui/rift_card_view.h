// One rift card as the rift panels show it: views into a synced card record or the built-in card
// table, so a frame's card list is rebuilt without copying any text.
#pragma once

#include <cstdint>
#include <string_view>

namespace zo {

struct RiftCardView {
    std::string_view kind;
    std::string_view name;
    std::string_view description;
    uint64_t damage_dealt = 0;
    uint64_t damage_mitigated = 0;
    uint64_t healing_done = 0;
    uint32_t kills = 0;
    uint16_t op = 0;
    uint8_t tier = 0;  // 0 common .. 3 mythic
    uint8_t level = 0;
    uint8_t max_level = 0;  // 90 or more: a stacking card
    uint32_t order = 0;     // position in the source list, the last sort key
};

}  // namespace zo
