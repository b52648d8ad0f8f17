// Records for the checks and benchmarks that draw many models or item previews at once, each with a
// record of its own: materials and preview records that differ where the shaders' switches read
// them, and a quad facing the preview camera.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ox_formats/ox_mesh.h"
#include "render_engine/pipelines/shader_interface.h"

namespace zo::test {

// Materials that differ in the values their switches read but take the same paths (an opaque
// material, no flipbook, no plant sway, no class, cut-out and chrome values of their own), so the
// frames of many records and of one do the same shading work.
inline ModelMaterialUniforms varied_material(uint32_t i) {
    const float f = static_cast<float>(i);
    ModelMaterialUniforms m;
    m.base_color = glm::vec4(1.0f);
    m.flags[0] = 0;
    m.flags[2] = i % 2;  // the chasm exemption, which only a chasm map reads
    m.params0 = {0.1f + 0.02f * f, 0.2f, 0.5f, 0.005f * f};
    m.params1 = {1.0f, 0.0005f * f, 0.0f, 0.0f};
    m.uv_frames = glm::vec4(0.01f * f, 0.05f * f, 0.0f, 0.0f);
    m.body_light_blend = {1.0f, 1.0f, 1.0f, 0.6f + 0.02f * f};
    m.special_chrome_col = {0.2f, 0.3f, 0.4f, 0.01f * f};
    m.extra_mat = {0.02f * f, 0.0f, 0.02f * f, 0.02f * f};
    return m;
}

// Preview records (upgrade level, rarity, hover and the suppressed flag differ), each in a slot of
// its own for a dynamic offset.
inline constexpr uint64_t kPreviewRecordSlotBytes = 256;  // the dynamic-offset alignment

inline std::vector<OxMeshVertex> preview_quad() {
    std::vector<OxMeshVertex> quad;
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        OxMeshVertex v;
        v.pos = {x * 0.8f, y * 0.8f, 0.0f};
        v.normal = {0.0f, 0.0f, -1.0f};
        v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
        v.uv = {x * 0.5f + 0.5f, 0.5f - y * 0.5f};
        quad.push_back(v);
    }
    return quad;
}

inline std::vector<uint8_t> preview_records(uint32_t count) {
    std::vector<uint8_t> records(kPreviewRecordSlotBytes * count);
    for (uint32_t i = 0; i < count; ++i) {
        UiItem3dUniforms u;
        u.item_params = {static_cast<float>(i % 16), static_cast<float>(i % 5), i % 2 ? 1.0f : 0.0f, 3.0f};
        u.part_color1 = {0.8f, 0.6f, 0.2f, i % 4 == 3 ? 1.0f : 0.0f};
        u.part_color2 = {0.2f, 0.4f, 0.9f, 0.0f};
        std::memcpy(records.data() + kPreviewRecordSlotBytes * i, &u, sizeof u);
    }
    return records;
}

}  // namespace zo::test
