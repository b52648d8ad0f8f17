#include "zo_vfx/vfx_batch_split.h"

namespace zo {

uint32_t skill_shader_file_of(uint32_t sub_mode) {
    switch (sub_mode) {
        case 0: case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 13: case 14:
        case 17: case 18: case 30:
            return 0;
        case 3: case 10: case 12: case 15: case 20: case 23: case 24: case 29:
            return 1;
        default:  // 16, 19, 21, 22, 25-28 and every unknown sub-mode
            return 2;
    }
}

void split_skill_triangles(std::span<const VfxVertex> vertices, std::span<const uint32_t> indices,
                           SkillBatchSplit& out) {
    size_t triangles = indices.size() / 3;
    std::array<uint32_t, kSkillShaderFileCount> counts{};
    // One pass to count, one to place: the output list is reused frame to frame without sorting.
    auto file_of_triangle = [&](size_t t) {
        uint32_t first = indices[t * 3];
        return first < vertices.size() ? skill_shader_file_of(vertices[first].sub_mode) : 0u;
    };
    for (size_t t = 0; t < triangles; ++t) counts[file_of_triangle(t)] += 3;
    uint32_t start = 0;
    for (uint32_t f = 0; f < kSkillShaderFileCount; ++f) {
        out.ranges[f] = {start, counts[f]};
        start += counts[f];
    }
    out.indices.resize(start);
    std::array<uint32_t, kSkillShaderFileCount> cursor{out.ranges[0].first, out.ranges[1].first, out.ranges[2].first};
    for (size_t t = 0; t < triangles; ++t) {
        uint32_t& c = cursor[file_of_triangle(t)];
        for (size_t k = 0; k < 3; ++k) out.indices[c++] = indices[t * 3 + k];
    }
}

}  // namespace zo
