#include "zo_vfx/vfx_layer.h"

#include <gtest/gtest.h>

#include <vector>

namespace zo {
namespace {

TEST(VfxLayer, RoomCountsBothListsUpToTheDrawnLimitsWithoutWrapping) {
    VfxLayer layer;
    layer.vertices.resize(kVfxLayerMaxVertices - 4);
    layer.indices.resize(kVfxLayerMaxIndices - 6);
    EXPECT_TRUE(vfx_layer_has_room(layer, 4, 6));   // ends exactly full
    EXPECT_FALSE(vfx_layer_has_room(layer, 5, 6));
    EXPECT_FALSE(vfx_layer_has_room(layer, 4, 7));
    // A count near 2^64 must not wrap around to a small sum.
    EXPECT_FALSE(vfx_layer_has_room(layer, ~uint64_t{0} - 2, 0));
    EXPECT_FALSE(vfx_layer_has_room(layer, 0, ~uint64_t{0}));
    // A layer already past the limit (validation cuts it later) has no room at all.
    layer.vertices.resize(kVfxLayerMaxVertices + 1);
    EXPECT_FALSE(vfx_layer_has_room(layer, 0, 0));
}

TEST(VfxLayer, GridIndicesWindEachCellAsTwoTrianglesFromTheBase) {
    VfxLayer layer;
    layer.indices = {7};  // what an earlier shape left stays in front
    vfx_layer_push_grid_indices(layer, 10, 3, 2);
    const std::vector<uint32_t> expected = {7, 10, 13, 11, 11, 13, 14, 11, 14, 12, 12, 14, 15};
    EXPECT_EQ(layer.indices, expected);

    // A single row or column has no cells.
    VfxLayer line;
    vfx_layer_push_grid_indices(line, 0, 5, 1);
    vfx_layer_push_grid_indices(line, 0, 1, 5);
    EXPECT_TRUE(line.indices.empty());
}

}  // namespace
}  // namespace zo
