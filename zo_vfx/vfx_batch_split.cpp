#include "zo_vfx/vfx_batch_split.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The style the shader reads from a vertex's style id (rounded, NaN as 0).
int32_t shader_style(float style_id) {
    if (std::isnan(style_id)) return 0;
    return static_cast<int32_t>(std::lround(std::clamp(style_id, -1e6f, 1e6f)));
}

}  // namespace

SkillLayerMask skill_shading_layers(uint32_t sub_mode, std::array<float, 3> styles) {
    const auto layer = [](int32_t l) { return SkillLayerMask{1} << std::clamp(l, 0, 27); };
    constexpr int32_t kFeather = 7, kSanctuary = 9, kRunes = 10, kVapour = 16, kWraith = 26;
    switch (sub_mode) {
        case 6: case 14:  // the sanctuary seals
            return layer(kSanctuary);
        case 12:
            return layer(kFeather);
        case 24:
            return layer(kWraith);
        case 1: case 3: case 13: case 17: case 18: case 30:
            break;  // by the style
        default:
            return 0;
    }
    const int32_t style = shader_style(styles[0]);
    if (shader_style(styles[1]) != style || shader_style(styles[2]) != style) return kAllSkillLayers;
    switch (sub_mode) {
        case 1: case 13: case 30:  // the seal at the style's layer
            return layer(style);
        case 17:  // the arrow of the style and its vapour
            return layer(style == 0 ? 13 : (style == 4 ? 15 : 14)) | layer(kVapour);
        case 18:  // the range ring's rune styles (its tick marks)
            return style == 2 || style == 3 ? layer(kRunes) : 0;
        case 3:  // the sprites: the feather, the rune and the painted sprites of layers 19-27
            if (style == 3) return layer(kFeather);
            if (style == 12) return layer(kRunes);
            return style >= 19 && style <= 27 ? layer(style) : 0;
    }
    return 0;
}

void split_skill_triangles(std::span<const VfxVertex> vertices, std::span<const uint32_t> indices,
                           SkillBatchSplit& out) {
    // The files of the 31 defined modes, looked up instead of switched on in the per-triangle loop.
    static const std::array<uint8_t, 31> kFiles = [] {
        std::array<uint8_t, 31> f{};
        for (uint32_t m = 0; m < f.size(); ++m) f[m] = static_cast<uint8_t>(skill_shader_file_of(m));
        return f;
    }();
    // The modes that may read a painted layer in some style: only their triangles' styles are read.
    static const std::array<bool, 31> kMayRead = [] {
        std::array<bool, 31> r{};
        for (uint32_t m = 0; m < r.size(); ++m) r[m] = skill_shading_layers(m, {0, 0, 1}) != 0;
        return r;
    }();
    const size_t triangles = indices.size() / 3;
    std::array<uint32_t, kSkillShaderFileCount> counts{};
    // One pass reads each triangle's first vertex and counts; the second places the triangles by
    // the files noted, so the output list is reused frame to frame without sorting.
    out.file_of_triangle.resize(triangles);
    out.layers_read = 0;
    uint8_t* files = out.file_of_triangle.data();
    const auto style_of = [&](uint32_t index) {
        return index < vertices.size() ? vertices[index].uv_params.w : 0.0f;
    };
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t first = indices[t * 3];
        uint8_t f = 0;
        if (first < vertices.size()) {
            const uint32_t mode = vertices[first].sub_mode;
            f = mode < kFiles.size() ? kFiles[mode] : uint8_t{2};
            if (mode < kMayRead.size() && kMayRead[mode])
                out.layers_read |= skill_shading_layers(
                    mode, {vertices[first].uv_params.w, style_of(indices[t * 3 + 1]), style_of(indices[t * 3 + 2])});
        }
        files[t] = f;
        counts[f] += 3;
    }
    uint32_t start = 0;
    for (uint32_t f = 0; f < kSkillShaderFileCount; ++f) {
        out.ranges[f] = {start, counts[f]};
        start += counts[f];
    }
    out.indices.resize(start);
    std::array<uint32_t, kSkillShaderFileCount> cursor{out.ranges[0].first, out.ranges[1].first, out.ranges[2].first};
    uint32_t* dst = out.indices.data();
    for (size_t t = 0; t < triangles; ++t) {
        uint32_t& c = cursor[files[t]];
        dst[c] = indices[t * 3];
        dst[c + 1] = indices[t * 3 + 1];
        dst[c + 2] = indices[t * 3 + 2];
        c += 3;
    }
}

}  // namespace zo
