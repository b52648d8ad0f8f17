// The process-wide moves catalog: per destination code, the subtitle, level, zen cost and VIP lock
// that the realm may change without a new client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zo {

struct JsonMoveEntry {
    std::string code;
    std::string subtitle;
    uint32_t min_level = 0;
    uint64_t zen_cost = 0;
    bool vip_only = false;
};

// A copy of the catalog's entry for `code` (exact, case-sensitive), taken under the read lock;
// none when the catalog has no such code. The first call builds the catalog.
std::optional<JsonMoveEntry> moves_catalog_lookup(std::string_view code);

}  // namespace zo
