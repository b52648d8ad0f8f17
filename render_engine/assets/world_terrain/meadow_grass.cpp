// Starting-town meadow grass fill: meadow cells with fewer than five grass instances get jittered
// copies of a pure-grass batch's typical instance, each cell drawing from its own seeded xorshift
// so the same map always gets the same grass.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/lanes4.h"
#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

struct GrassTemplate {
    uint64_t batch_index = 0;
    float extra_x_mean = 0.0f;
    float scale_mean = 0.0f;
};

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool pure_grass(const OxGrassBatch& b) {
    const std::string name = ascii_lower(b.batch_name);
    const std::string path = ascii_lower(b.mesh_path);
    if (name.find("grass") == std::string::npos && path.find("grass") == std::string::npos) return false;
    for (std::string_view no : {"flower", "plant", "fern"})
        if (name.find(no) != std::string::npos) return false;
    return true;
}

GrassTemplate make_template(size_t batch, std::span<const OxGrassInstance> instances) {
    float extra = 0.0f;
    float scale = 0.0f;
    for (const OxGrassInstance& g : instances) {
        extra += std::fabs(g.extra.x);
        scale += std::fabs(g.pos_scale.w);
    }
    const auto n = static_cast<float>(instances.size());
    return {batch, clamp_f(extra / n, 0.55f, 1.45f), clamp_f(scale / n, 0.45f, 1.35f)};
}

// Bilinear sample of a 256 x 256 grid at (px, pz), both in [0, 254.999) as every candidate's are:
// the truncation is the floor there, and the cell is inside the grid.
[[gnu::always_inline]] inline float bilinear_inside(std::span<const float> v, float px, float pz) {
    const auto c = static_cast<int32_t>(px);
    const auto r = static_cast<int32_t>(pz);
    const float fx = px - static_cast<float>(c);
    const float fz = pz - static_cast<float>(r);
    const float v00 = v[idx(c, r)], v10 = v[idx(c + 1, r)], v01 = v[idx(c, r + 1)], v11 = v[idx(c + 1, r + 1)];
    return (1.0f - fz) * (v00 + fx * (v10 - v00)) + fz * (v01 + fx * (v11 - v01));
}

// Four such samples at once, lane by lane the same operations.
[[gnu::always_inline]] inline F32x4 bilinear_inside4(std::span<const float> v, F32x4 px, F32x4 pz) {
    const I32x4 c = __builtin_convertvector(px, I32x4);  // truncation
    const I32x4 r = __builtin_convertvector(pz, I32x4);
    const F32x4 fx = px - __builtin_convertvector(c, F32x4);
    const F32x4 fz = pz - __builtin_convertvector(r, F32x4);
    F32x4 v00, v10, v01, v11;
    for (int k = 0; k < 4; ++k) {
        const size_t i = idx(c[k], r[k]);
        v00[k] = v[i];
        v10[k] = v[i + 1];
        v01[k] = v[i + kSide];
        v11[k] = v[i + kSide + 1];
    }
    const F32x4 one = {1.0f, 1.0f, 1.0f, 1.0f};
    return (one - fz) * (v00 + fx * (v10 - v00)) + fz * (v01 + fx * (v11 - v01));
}

}  // namespace

uint32_t meadow_cell_seed(int32_t col, int32_t row) {
    const uint32_t s = (static_cast<uint32_t>(col) * 0x9E3779B9u) ^ (static_cast<uint32_t>(row) * 0x85EBCA6Bu) ^ 0xA53C9E4Du;
    return s == 0 ? 1u : s;
}

uint32_t xorshift32(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

float xorshift_unit(uint32_t x) { return static_cast<float>(x >> 8) / 16777216.0f; }

void fill_varneth_meadow_grass(OxMap& map, std::span<const uint8_t> classes, std::span<const float> path_weights,
                               float wl) {
    if (classes.size() < kCells || map.heights.size() < kCells) return;
    if (!path_weights.empty() && path_weights.size() < kCells) path_weights = {};
    const bool has_attributes = map.attributes.size() >= kCells;

    std::vector<uint16_t> count(kCells, 0);
    std::vector<glm::vec4> tint(kCells, glm::vec4(0.0f));
    std::vector<GrassTemplate> templates;
    size_t first_with_instances = map.grass_batches.size();
    for (size_t b = 0; b < map.grass_batches.size(); ++b) {
        const OxGrassBatch& batch = map.grass_batches[b];
        if (batch.instances.empty()) continue;
        if (first_with_instances == map.grass_batches.size()) first_with_instances = b;
        for (const OxGrassInstance& g : batch.instances) {
            const size_t c = idx(clampi(floor_i(g.pos_scale.x), 0, 255), clampi(floor_i(g.pos_scale.z), 0, 255));
            if (count[c] < 65535) ++count[c];
            tint[c] += glm::vec4(g.rot_tint.y, g.rot_tint.z, g.rot_tint.w, 1.0f);
        }
        if (pure_grass(batch))
            templates.push_back(
                make_template(b, std::span(batch.instances).first(std::min<size_t>(batch.instances.size(), 64))));
    }
    if (first_with_instances == map.grass_batches.size()) return;
    // For each cell, which of the seven cells from three left to three right of it in its row hold
    // grass (bit k: column col - 3 + k), so that the tint window adds only those. The others hold
    // +0, which leaves the sum as it is (it starts at +0, so it is never -0).
    std::vector<uint8_t> row_window(kCells, 0);
    for (int32_t row = 0; row < kSide; ++row)
        for (int32_t col = 3; col <= 252; ++col) {
            uint8_t bits = 0;
            for (int32_t k = 0; k < 7; ++k)
                if (count[idx(col - 3 + k, row)] != 0) bits |= static_cast<uint8_t>(1u << k);
            row_window[idx(col, row)] = bits;
        }
    if (templates.empty())
        templates.push_back(make_template(first_with_instances,
                                          std::span(map.grass_batches[first_with_instances].instances).first(1)));

    const float hmin = std::max(wl + 0.4f, 0.72f);
    auto fills = [&](int32_t col, int32_t row) {
        const size_t cell = idx(col, row);
        return !in_town_core_rect(col, row) && classes[cell] == kValleyMeadowGrass &&
               !(has_attributes && (map.attributes[cell] & 0x08)) && count[cell] <= 4;
    };
    size_t most = 0;
    for (int32_t row = 3; row <= 251; ++row)
        for (int32_t col = 3; col <= 251; ++col)
            if (fills(col, row)) most += 5u - count[idx(col, row)];
    // Room in each template's batch for every candidate: the lists grow once.
    for (const GrassTemplate& t : templates) {
        auto& instances = map.grass_batches[t.batch_index].instances;
        if (instances.capacity() - instances.size() < most)
            move_to_new_block(instances, instances.size() + most, instances.size() + most);
    }
    constexpr float kPattern[5][2] = {{0.24f, 0.24f}, {0.76f, 0.24f}, {0.24f, 0.76f}, {0.76f, 0.76f}, {0.5f, 0.5f}};
    for (int32_t row = 3; row <= 251; ++row)
        for (int32_t col = 3; col <= 251; ++col) {
            const size_t cell = idx(col, row);
            if (!fills(col, row)) continue;
            // Cols and rows 3..251: the window stays inside the grid.
            glm::vec4 around(0.0f);
            for (int32_t r = row - 3; r <= row + 3; ++r)
                for (uint32_t bits = row_window[idx(col, r)]; bits != 0; bits &= bits - 1)
                    around += tint[idx(col - 3 + std::countr_zero(bits), r)];
            const glm::vec3 cell_tint = around.w > 0.0f ? glm::vec3(around) / around.w : glm::vec3(0.9f, 0.92f, 0.86f);

            uint32_t seed = meadow_cell_seed(col, row);
            const int candidates = 5 - count[cell];
            for (int i = 0; i < candidates; ++i) {
                const float u1 = xorshift_unit(xorshift32(seed));
                const float u2 = xorshift_unit(xorshift32(seed));
                const float px = static_cast<float>(col) + clamp_f((u1 - 0.5f) * 0.34f + kPattern[i][0], 0.06f, 0.94f);
                const float pz = static_cast<float>(row) + clamp_f((u2 - 0.5f) * 0.34f + kPattern[i][1], 0.06f, 0.94f);
                // col and row are 3..251, so px, pz and the slope taps lie in 2.81..252.19.
                const float pw = path_weights.empty() ? 0.0f : bilinear_inside(path_weights, px, pz);
                // Written as "keep only when" so that a NaN sample drops the candidate.
                if (!(pw <= 0.38f)) continue;
                const float h = bilinear_inside(map.heights, px, pz);
                if (!(h >= hmin)) continue;
                // East, west, north and south taps.
                const F32x4 taps = bilinear_inside4(
                    map.heights, F32x4{std::min(px + 0.25f, 254.9f), std::max(px - 0.25f, 0.1f), px, px},
                    F32x4{pz, pz, std::min(pz + 0.25f, 254.9f), std::max(pz - 0.25f, 0.1f)});
                const glm::vec2 slope(clamp_f(2.0f * (taps[0] - taps[1]), -3.0f, 3.0f),
                                      clamp_f(2.0f * (taps[2] - taps[3]), -3.0f, 3.0f));
                const uint32_t x3 = xorshift32(seed);
                // One template is the usual case: no division for it.
                const GrassTemplate& t = templates.size() == 1 ? templates[0] : templates[x3 % templates.size()];
                const float u4 = xorshift_unit(xorshift32(seed));
                const float u5 = xorshift_unit(xorshift32(seed));
                const float u6 = xorshift_unit(xorshift32(seed));
                const float u7 = xorshift_unit(xorshift32(seed));
                OxGrassInstance g;
                g.pos_scale = {px, h, pz, clamp_f(1.0f - 1.45f * pw, 0.54f, 0.94f) * t.scale_mean * (0.84f + 0.28f * u5)};
                g.rot_tint = {2.0f * std::numbers::pi_v<float> * u6, cell_tint.r, cell_tint.g, cell_tint.b};
                g.extra = {t.extra_x_mean * (0.86f + 0.26f * u4), u7, 0.04f, 0.0f};
                g.ground_slope = {slope.x, slope.y, 0.0f, 0.0f};
                map.grass_batches[t.batch_index].instances.push_back(g);
            }
        }
}

}  // namespace zo
