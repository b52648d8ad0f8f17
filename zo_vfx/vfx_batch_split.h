// The effect batch's triangles sorted into the three skill shader files' index ranges: each layer
// (veil, additive) is drawn with three indexed draws, range i with the pipeline of file i.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_skill_textures.h"

namespace zo {

inline constexpr uint32_t kSkillShaderFileCount = 3;

// The shader file (0 seals and ribbons, 1 blades and relics, 2 cataclysms and volumes) that shades
// a sub-mode; anything above 30 goes to the last file, which has no branch for it.
uint32_t skill_shader_file_of(uint32_t sub_mode);

struct SkillIndexRange {
    uint32_t first = 0;  // first index in the sorted index list
    uint32_t count = 0;  // a multiple of 3
};

// The painted skill layers a triangle of this sub-mode, its vertices of these style ids, is shaded
// from (bit i: layer i); most sub-modes shade from their colours alone (the helper's range ring
// bands among them). A triangle whose vertices differ in style may show any style in between:
// every layer.
SkillLayerMask skill_shading_layers(uint32_t sub_mode, std::array<float, 3> styles);

struct SkillBatchSplit {
    std::vector<uint32_t> indices;  // the triangles regrouped by file, each group in batch order
    std::array<SkillIndexRange, kSkillShaderFileCount> ranges{};
    SkillLayerMask layers_read = 0;  // the painted layers the triangles' shading reads
    std::vector<uint8_t> file_of_triangle;  // scratch: each triangle's file, so vertices are read once
};

// Sorts whole triangles by the sub-mode of their first vertex. A triangle whose first index lies
// outside `vertices` goes to the first range (its draw then reads what the GPU buffer holds there);
// trailing indices that do not form a triangle are dropped.
void split_skill_triangles(std::span<const VfxVertex> vertices, std::span<const uint32_t> indices,
                           SkillBatchSplit& out);

}  // namespace zo
