// The terrain preparation's two forms of one map file, for the tests that compare what the client
// keeps with them: the map as read and as the CPU passes prepare it, each as the upload keeps it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ox_formats/ox_map.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_triangle_check.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"

namespace zo::test {

inline std::vector<uint8_t> map_bytes(const OxMap& map) {
    auto bytes = write_ox_map(map);
    EXPECT_TRUE(bytes);
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

// The upload's own edits of the map record: the skirt, the chunk order and the covering pairs.
inline OxMap as_uploaded(OxMap map) {
    terrain_drop_bad_triangles(map);
    terrain_add_skirt(map);
    std::vector<TerrainLayerDraw> tables = terrain_sort_chunks(map);
    terrain_pair_covering(map, tables);
    return map;
}

// The map as the file holds it, and as the CPU passes leave it, each as the upload keeps it.
struct PreparedPair {
    OxMap read;
    OxMap prepared;
};
inline PreparedPair prepared_pair(const std::vector<uint8_t>& bytes) {
    auto read = read_ox_map(bytes);
    EXPECT_TRUE(read);
    OxMap prepared = read ? *read : OxMap{};
    terrain_prepare_map(prepared);
    return {as_uploaded(read ? *read : OxMap{}), as_uploaded(std::move(prepared))};
}

}  // namespace zo::test
