// Grass batches: the starting map's density mask near the water line, instances sorted into cells
// of 4 x 4 tiles with height bounds, and each batch's instance buffer and bind group.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/memory_hints.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/assets/world_terrain/upload_steps.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/asset_path.h"

namespace zo {

namespace {

constexpr size_t kGrassMaskSide = 256;
constexpr float kBareBelow = 0.16f;   // no grass this close above the water ...
constexpr float kFullAbove = 0.48f;   // ... full grass from here up
constexpr float kUntouched = 0.96f;   // denser than this, a blade is left as it is
constexpr float kBladeSink = 0.03f;

float clamp_coord(float v) { return v >= 0.0f ? std::min(v, 254.99f) : 0.0f; }  // NaN gives 0

uint32_t grass_cell_coord(float v) {
    // The floor: below 0 and NaN give 0 either way, and from 0 up it is the truncation.
    const float c = v * 0.25f;
    if (!(c >= 0.0f)) return 0;
    return c >= 63.0f ? 63u : static_cast<uint32_t>(c);
}

// Bilinear sample of a 256 x 256 grid at (x, z) within 0..254.99.
float grass_grid_bilinear(std::span<const float> g, float x, float z) {
    const auto c = static_cast<size_t>(x), r = static_cast<size_t>(z);
    const float fx = x - static_cast<float>(c), fz = z - static_cast<float>(r);
    const float top = g[r * kGrassMaskSide + c] * (1.0f - fx) + g[r * kGrassMaskSide + c + 1] * fx;
    const float bottom = g[(r + 1) * kGrassMaskSide + c] * (1.0f - fx) + g[(r + 1) * kGrassMaskSide + c + 1] * fx;
    return top * (1.0f - fz) + bottom * fz;
}

}  // namespace

std::vector<float> grass_density_mask(const OxMap& map) {
    if (!is_starting_map(map.map_name) || map.heights.size() < kOxMapCells || map.base_tile_layers.size() < kOxMapCells)
        return {};
    const float w = map.water_level_y;
    std::vector<float> mask(kOxMapCells);
    for (size_t i = 0; i < kOxMapCells; ++i) {
        const float h = map.heights[i];
        if (h <= w + kBareBelow) mask[i] = 0.0f;
        else if (h >= w + kFullAbove) mask[i] = 1.0f;
        else {
            const float t = std::clamp((h - (w + kBareBelow)) / (kFullAbove - kBareBelow), 0.0f, 1.0f);
            mask[i] = t * t * (3.0f - 2.0f * t);
        }
    }
    std::vector<float> copy;
    for (int pass = 0; pass < 2; ++pass) {
        copy = mask;
        for (size_t r = 1; r < kGrassMaskSide - 1; ++r)
            for (size_t c = 1; c < kGrassMaskSide - 1; ++c) {
                const size_t i = r * kGrassMaskSide + c;
                if (!(copy[i] > 0.001f)) continue;
                const float sides = copy[i - kGrassMaskSide] + copy[i + kGrassMaskSide] + copy[i - 1] + copy[i + 1];
                const float corners = copy[i - kGrassMaskSide - 1] + copy[i - kGrassMaskSide + 1] + copy[i + kGrassMaskSide - 1] + copy[i + kGrassMaskSide + 1];
                mask[i] = (4.0f * copy[i] + 2.0f * sides + corners) / 16.0f;
            }
    }
    return mask;
}

GrassCells grass_sort_cells(std::span<const OxGrassInstance> instances, std::span<const float> density,
                            std::span<const float> heights) {
    const bool masked = density.size() >= kOxMapCells && heights.size() >= kOxMapCells;
    std::vector<OxGrassInstance> kept;  // thinned and grounded; off the mask the instances as they are
    std::vector<uint16_t> cell_of;
    if (masked) {
        kept.reserve(instances.size());
        prefault_for_writing(kept.data(), kept.capacity() * sizeof(OxGrassInstance));
    }
    cell_of.reserve(instances.size());
    std::vector<uint32_t> counts(kGrassCells, 0);
    std::vector<glm::vec2> bounds(kGrassCells, {std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity()});
    for (OxGrassInstance g : instances) {
        if (masked) {
            const float x = clamp_coord(g.pos_scale.x), z = clamp_coord(g.pos_scale.z);
            const float d = grass_grid_bilinear(density, x, z);
            if (d < kUntouched) {
                const float k = std::clamp((d - 0.34f) / 0.58f, 0.0f, 1.0f);
                const float v = std::sin(z * 78.233f + x * 12.9898f) * 43758.547f;
                const float r = std::abs(v - std::trunc(v));
                if (k <= 0.02f || k < r) continue;
                const float shrink = 0.42f + 0.58f * k;
                g.pos_scale.w *= shrink;
                g.extra.x *= shrink;
                g.pos_scale.y = grass_grid_bilinear(heights, x, z) - kBladeSink;
            }
        }
        const uint32_t cell = grass_cell_coord(g.pos_scale.x) + uint32_t{kGrassGridSide} * grass_cell_coord(g.pos_scale.z);
        const float y = g.pos_scale.y;
        glm::vec2& b = bounds[cell];
        b.x = std::min(b.x, y - 0.25f);
        b.y = std::max(b.y, y + std::max(std::abs(g.pos_scale.w), 0.55f) * 1.45f);
        ++counts[cell];
        if (masked) kept.push_back(g);
        cell_of.push_back(static_cast<uint16_t>(cell));
    }
    GrassCells out;
    out.cell_ranges.resize(kGrassCells);
    out.cell_heights.resize(kGrassCells);
    std::vector<uint32_t> place(kGrassCells);
    uint32_t at = 0;
    for (size_t c = 0; c < kGrassCells; ++c) {
        place[c] = at;
        out.cell_ranges[c] = {at, at + counts[c]};
        out.cell_heights[c] = counts[c] == 0 ? glm::vec2(0.0f) : bounds[c];
        at += counts[c];
    }
    // Each slot's blade first (4 bytes a blade, scattered in cache), then the blades gathered in
    // slot order: scattering the 64-byte blades themselves wrote a cache line a blade at random.
    std::vector<uint32_t> order(at);
    for (size_t k = 0; k < cell_of.size(); ++k) order[place[cell_of[k]]++] = static_cast<uint32_t>(k);
    const OxGrassInstance* from = masked ? kept.data() : instances.data();
    out.instances.reserve(at);
    prefault_for_writing(out.instances.data(), out.instances.capacity() * sizeof(OxGrassInstance));
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) __builtin_prefetch(from + order[i + kAhead]);
        out.instances.push_back(from[order[i]]);
    }
    return out;
}

void upload_grass(UploadContext& up, const OxMap& map, std::vector<GrassBatch>& out) {
    const std::vector<float> density = grass_density_mask(map);
    const gpu::BindGroupLayout layout = up.pipelines.bind_group_layouts.grass_mat_bgl;
    for (const OxGrassBatch& batch : map.grass_batches) {
        if (batch.instances.empty()) continue;
        const OxMaterialDesc& m = batch.material;
        const SharedTextureView blade = m.albedo_path.empty()
                                            ? up.fallback_white
                                            : upload_texture(up, m.albedo_path, TextureKind::Color, true, up.fallback_white);
        const SharedTextureView meadow =
            m.normal_path ? upload_texture(up, *m.normal_path, TextureKind::Color, false, up.fallback_white)
                          : up.fallback_white;
        const SharedTextureView flower =
            m.mask_path ? upload_texture(up, *m.mask_path, TextureKind::Color, false, up.fallback_white) : meadow;

        GrassCells cells = grass_sort_cells(batch.instances, density, map.heights);
        GrassBatch g;
        g.mesh_name = normalize_asset_path(batch.mesh_path);
        if (blade && meadow && flower) {
            up.objects->views.insert(up.objects->views.end(), {blade, meadow, flower});
            g.bind_group = upload_bind_group(up, {"grass_bg_" + batch.batch_name, layout,
                                                  {gpu::bind_view(0, blade->view), gpu::bind_view(1, meadow->view),
                                                   gpu::bind_view(2, flower->view)}});
        }
        g.instances = upload_buffer(up, "grass_ibuf_" + batch.batch_name,
                                    {reinterpret_cast<const uint8_t*>(cells.instances.data()),
                                     cells.instances.size() * sizeof(OxGrassInstance)},
                                    gpu::BufferUsageVertex);
        g.cell_ranges = std::move(cells.cell_ranges);
        g.cell_heights = std::move(cells.cell_heights);
        out.push_back(std::move(g));
    }
}

}  // namespace zo
