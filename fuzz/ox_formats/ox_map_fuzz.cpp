// Feeds arbitrary bytes to the .oxmap reader and queries a map it accepts.
#include <cstddef>
#include <cstdint>

#include "ox_formats/ox_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto map = zo::read_ox_map({data, size});
    if (!map) return 0;
    volatile float h = zo::ox_map_height_at(*map, 12.5f, 200.25f);
    volatile bool walk = zo::ox_map_line_walkable(*map, 0, 0, 40, 17);
    (void)h;
    (void)walk;
    return 0;
}
