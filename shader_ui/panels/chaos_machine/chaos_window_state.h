// What the chaos machine window keeps between frames: the placed items copied from the bag, and the
// local recipe check and requirement lines with the inputs they were made for, so a steady frame
// neither copies storage anew nor checks the recipe again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/chaos_machine/chaos_grid.h"

namespace zo {

// What the success, fee and output blocks show: the local check, or the server's preview of the
// same grid state (a preview for another hash, or hash 0, is ignored).
struct ChaosOutcome {
    bool ready = false;
    std::string title;
    std::string output;
    std::string reason;
    uint64_t fee = 0;
    bool excess = false;
    uint32_t rate = 0;
    uint32_t vip_part = 0;
};

struct ChaosWindowState {
    std::vector<ItemRecord> placed;  // the placed bag items in grid order; assignment reuses storage
    // The last local check and what it was made for.
    bool checked = false;
    std::vector<ItemRecord> checked_items;
    std::string checked_key;
    bool checked_vip = false;
    ChaosOutcome local;
    ChaosRequirementLines lines;  // the recipe card's lines for the same items and recipe
    ChaosOutcome shown;  // this frame's outcome
};

}  // namespace zo
