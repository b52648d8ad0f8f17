// Checks that an emitter's skipping of shapes a layer has no room for changes nothing: the emitter
// runs into layers filled to leave a given room, once through the real primitive table (which lets
// it skip) and once through a copy of that table (the same primitives, but every shape is worked out
// and the primitives drop what does not fit), and both runs must give the same bytes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo::test {

struct LayerRoom {
    size_t vertices_left, indices_left;
};

// Rooms around the sizes of the shapes the emitters skip: none, a quad, a leaf, ribbons of 7, 9, 25,
// 40 and 49 points, a heal cross, a rock, and rooms where only one of the two caps binds.
inline constexpr LayerRoom kSkipRooms[] = {
    {0, 0},     {4, 6},     {14, 36},   {14, 47},    {15, 48},    {18, 48},   {50, 144}, {80, 234}, {97, 288},
    {98, 287},  {98, 288},  {131, 131}, {132, 132},  {360, 360},  {3000, 23}, {3000, 400}, {45, 3000}, {400, 3000}};

inline void expect_same_tail(const VfxLayer& skipped, const VfxLayer& drawn, const LayerRoom& room) {
    ASSERT_EQ(skipped.vertices.size(), drawn.vertices.size());
    ASSERT_EQ(skipped.indices.size(), drawn.indices.size());
    ASSERT_EQ(skipped.velocities.size(), drawn.velocities.size());
    const size_t first_vertex = kVfxLayerMaxVertices - room.vertices_left;
    const size_t first_index = kVfxLayerMaxIndices - room.indices_left;
    EXPECT_EQ(std::memcmp(skipped.vertices.data() + first_vertex, drawn.vertices.data() + first_vertex,
                          (skipped.vertices.size() - first_vertex) * sizeof(VfxVertex)),
              0);
    EXPECT_EQ(std::memcmp(skipped.indices.data() + first_index, drawn.indices.data() + first_index,
                          (skipped.indices.size() - first_index) * sizeof(uint32_t)),
              0);
    EXPECT_EQ(std::memcmp(skipped.velocities.data(), drawn.velocities.data(),
                          skipped.velocities.size() * sizeof(glm::vec3)),
              0);
}

// `emit(batch, fire)` draws one effect. Each room is applied to both layers at once.
template <class Emit>
void expect_skipped_shapes_change_nothing(Emit&& emit) {
    static const SkillPrimitives every_shape{};
    // Filled once and cut back or grown for each room: the emitters never read what the fill holds.
    VfxBatch skipped, drawn;
    for (const LayerRoom& room : kSkipRooms) {
        SCOPED_TRACE("room for " + std::to_string(room.vertices_left) + " vertices, " +
                     std::to_string(room.indices_left) + " indices");
        std::vector<WorldFireIn> skipped_fire, drawn_fire;
        for (VfxBatch* b : {&skipped, &drawn})
            for (VfxLayer* l : {&b->veil, &b->add}) {
                l->vertices.resize(kVfxLayerMaxVertices - room.vertices_left);
                l->indices.resize(kVfxLayerMaxIndices - room.indices_left);
                l->velocities.clear();
            }
        emit(skipped, skipped_fire);
        const SkillPrimitives* before = skill_primitives_install(&every_shape);
        emit(drawn, drawn_fire);
        skill_primitives_install(before);
        expect_same_tail(skipped.veil, drawn.veil, room);
        expect_same_tail(skipped.add, drawn.add, room);
        ASSERT_EQ(skipped_fire.size(), drawn_fire.size());
        EXPECT_EQ(std::memcmp(skipped_fire.data(), drawn_fire.data(), skipped_fire.size() * sizeof(WorldFireIn)), 0);
    }
}

}  // namespace zo::test
