#include "zo_vfx/skills/global/helper_range_ring.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kRingTau = 6.28318530717959f;
constexpr uint32_t kRingStations = 97;
constexpr float kTickHalf = 0.165f;

float ring_range(uint8_t value, uint8_t top) { return static_cast<float>(std::clamp<uint8_t>(value, 1, top)); }

VfxVertex ring_vertex(const glm::vec3& pos, float u, float v, float phase, float style_id, const glm::vec4& colour) {
    VfxVertex out;
    out.pos_ws = pos;
    out.sub_mode = 18;
    out.normal_phase = glm::vec4(0.0f, 1.0f, 0.0f, phase);
    out.uv_params = glm::vec4(u, v, 0.0f, style_id);
    out.color_primary = colour;
    return out;
}

// The band's triangle list never changes: built once, offset by the append.
const std::array<uint32_t, kGroundBandIndices>& ring_band_indices() {
    static const std::array<uint32_t, kGroundBandIndices> indices = [] {
        std::array<uint32_t, kGroundBandIndices> out{};
        for (uint32_t k = 0; k < kRingStations - 1; ++k) {
            const uint32_t b = 2 * k;
            const uint32_t tri[6] = {b, b + 1, b + 3, b, b + 3, b + 2};
            std::copy(tri, tri + 6, out.begin() + 6 * k);
        }
        return out;
    }();
    return indices;
}

void push_tick_marks(VfxLayer& veil, const OxMap& map, float cx, float cz, float r1, float r2, float hr, float time,
                     float style_id, const glm::vec4& colour) {
    static constexpr uint32_t kTickIndices[6] = {0, 1, 2, 0, 2, 3};
    const int n = static_cast<int>(std::min(3.0f * hr, 18.0f)) + 6;
    const float rm = 0.5f * (r1 + r2);
    for (int i = 0; i < n; ++i) {
        if (!vfx_layer_has_room(veil, 4, 6)) return;
        const float a = kRingTau * static_cast<float>(i) / static_cast<float>(n) + 0.12f * time;
        const float ca = std::cos(a), sa = std::sin(a);
        const float mx = cx + rm * ca, mz = cz + rm * sa;
        // Corners in the order (-r, -s), (-r, +s), (+r, +s), (+r, -s) with their uvs.
        const float sr[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        const float ss[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
        const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const float phase = static_cast<float>(i % 16) + 0.25f;
        std::array<VfxVertex, 4> quad;
        for (int c = 0; c < 4; ++c) {
            const float x = mx + kTickHalf * (sr[c] * ca - ss[c] * sa);
            const float z = mz + kTickHalf * (sr[c] * sa + ss[c] * ca);
            quad[c] = ring_vertex({x, ox_map_height_at(map, x, z) + 0.256f, z}, us[c], vs[c], phase, style_id, colour);
        }
        vfx_layer_append(veil, quad, kTickIndices);
    }
}

}  // namespace

void push_ground_band(const glm::vec3& centre, const OxMap& map, VfxLayer& layer, float radius, float half_width,
                      float lift, float start_angle, float phase, float style_id, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kGroundBandVertices, kGroundBandIndices)) return;
    const float r_in = std::max(radius - half_width, 0.05f);
    const float r_out = radius + half_width;
    std::array<VfxVertex, kGroundBandVertices> band;
    for (uint32_t i = 0; i < kRingStations; ++i) {
        const float t = static_cast<float>(i) / 96.0f;
        const float a = kRingTau * t + start_angle;
        const float ca = std::cos(a), sa = std::sin(a);
        const float xi = centre.x + r_in * ca, zi = centre.z + r_in * sa;
        const float xo = centre.x + r_out * ca, zo = centre.z + r_out * sa;
        band[2 * i] = ring_vertex({xi, ox_map_height_at(map, xi, zi) + lift, zi}, t, 0.0f, phase, style_id, colour);
        band[2 * i + 1] = ring_vertex({xo, ox_map_height_at(map, xo, zo) + lift, zo}, t, 1.0f, phase, style_id, colour);
    }
    vfx_layer_append(layer, band, ring_band_indices());
}

void vfx_helper_range_ring(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, uint8_t hunting_range,
                           uint8_t pickup_range, uint8_t pvp_self_defense, uint8_t pvp_counter_range, float time,
                           uint8_t running) {
    VfxLayer& veil = batch.veil;
    const bool on = running != 0;
    const float t = time;
    const float hr = ring_range(hunting_range, 8);
    const float r1 = hr + 0.5f;
    const float r2 = std::max(r1 - 0.26f, 0.65f);
    const float style = on ? 1.0f : 0.0f;
    const glm::vec4 hunt = on ? glm::vec4(0.01f, 1.0f, 0.04f, 0.96f) : glm::vec4(1.0f, 0.01f, 0.02f, 0.96f);
    const glm::vec4 echo = on ? glm::vec4(0.01f, 0.95f, 0.04f, 0.8f) : glm::vec4(0.98f, 0.01f, 0.02f, 0.8f);
    push_ground_band(centre, map, veil, r1, 0.168f, 0.242f, 0.14f * t, 1.15f, style, hunt);
    push_ground_band(centre, map, veil, r2, 0.094f, 0.236f, -0.1f * t, 2.45f, style, echo);
    push_tick_marks(veil, map, centre.x, centre.z, r1, r2, hr, t, on ? 3.0f : 2.0f, hunt);

    float r3 = ring_range(pickup_range, 8) + 0.5f;
    // The same range as the hunting ring would hide it: it moves inside instead.
    if (std::abs(r3 - r1) < 0.22f) r3 = std::max(r1 - 0.36f, 0.75f);
    push_ground_band(centre, map, veil, r3, 0.078f, 0.25f, -0.16f * t, 4.15f, 4.0f, {1.0f, 0.78f, 0.06f, 0.88f});

    if (pvp_self_defense != 0) {
        float r4 = ring_range(pvp_counter_range, 10) + 0.5f;
        if (std::abs(r4 - r1) < 0.22f) r4 = r1 + 0.28f;
        else if (std::abs(r4 - r3) < 0.2f) r4 += 0.24f;
        push_ground_band(centre, map, veil, r4, 0.078f, 0.254f, 0.18f * t, 5.85f, 5.0f, {0.98f, 0.16f, 1.0f, 0.88f});
    }
    if (on) push_ground_band(centre, map, veil, 0.56f, 0.095f, 0.24f, 0.35f * t, 3.75f, 1.0f, {0.01f, 1.0f, 0.04f, 0.94f});
}

}  // namespace zo
