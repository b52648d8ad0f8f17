// The minimap's state. Only the fields the application shell reads or writes are declared so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zo {

struct MinimapState {
    bool enlarged = false;
    uint32_t map_id = 0;
    std::vector<size_t> selected_markers;  // indices of the current map's markers
};

}  // namespace zo
