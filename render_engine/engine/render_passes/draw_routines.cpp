#include "render_engine/engine/render_passes/draw_routines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace zo {
namespace {

constexpr float kFrustumSlack = 0.35f;
constexpr float kChunkMargin = 1.25f;
constexpr float kChunkSpan = 16.0f;
constexpr float kChunkHeightMargin = 0.5f;

uint32_t clamp_u32(uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())); }

// Filter byte A: skip armour parts, and map-object parts too when B is 1; B alone: skip map-object
// parts.
bool passes_filters(const ModelBatch& b, const SubmeshDraw& s) {
    if (b.sort_a != 0) {
        if (s.armor_part) return false;
        if (b.sort_b == 1 && s.map_part) return false;
    } else if (b.sort_b != 0 && s.map_part) {
        return false;
    }
    return true;
}

// One sweep over the batches that carry `class_bit`; `wants` decides per submesh. A batch marked
// in `plain_batches` draws with `plain` where there is one (a crowd batch with `crowd` first), in the
// list's order all the same.
template <typename Wants>
void model_sweep(gpu::RenderPass& pass, std::span<const ModelBatch> batches, std::span<const SharedGpuMesh> meshes,
                 gpu::Buffer instances, gpu::BindGroup model_draw_group, gpu::BindGroup frame_group,
                 gpu::RenderPipeline pipeline, uint8_t class_bit, Wants wants, gpu::RenderPipeline plain = {},
                 gpu::RenderPipeline crowd = {}, std::span<const uint8_t> plain_batches = {}) {
    const auto first = std::find_if(batches.begin(), batches.end(), [&](const ModelBatch& b) {
        return (b.class_byte & class_bit) != 0 && b.mesh_index < meshes.size() && meshes[b.mesh_index];
    });
    if (first == batches.end()) return;
    const auto pipeline_of = [&](size_t i) {
        const uint8_t mark = i < plain_batches.size() ? plain_batches[i] : 0;
        if (crowd && mark == kCrowdBatch) return crowd;
        return plain && mark != 0 ? plain : pipeline;
    };
    gpu::RenderPipeline current = pipeline_of(static_cast<size_t>(first - batches.begin()));
    gpu::set_pipeline(pass, current);
    gpu::set_bind_group(pass, 0, frame_group);
    gpu::set_bind_group(pass, 2, model_draw_group);
    gpu::set_vertex_buffer(pass, 1, instances);
    uint32_t bound = std::numeric_limits<uint32_t>::max();
    for (size_t i = 0; i < batches.size(); ++i) {
        const ModelBatch& b = batches[i];
        // The builders never emit a mesh outside the table; a stray one is skipped, not read.
        if ((b.class_byte & class_bit) == 0 || b.mesh_index >= meshes.size() || !meshes[b.mesh_index]) continue;
        if (b.end_instance <= b.first_instance) continue;
        const GpuMesh& mesh = *meshes[b.mesh_index];
        const gpu::RenderPipeline want = pipeline_of(i);
        for (const SubmeshDraw& s : mesh.submeshes) {
            // A material the device refused leaves the submesh undrawn.
            if (!s.bind_group || !passes_filters(b, s) || !wants(b, s)) continue;
            if (current != want) {
                current = want;
                gpu::set_pipeline(pass, current);
            }
            if (bound != b.mesh_index) {
                gpu::set_vertex_buffer(pass, 0, mesh.vertex_buffer);
                gpu::set_index_buffer(pass, mesh.index_buffer, gpu::IndexFormat::Uint32);
                bound = b.mesh_index;
            }
            gpu::set_bind_group(pass, 1, s.bind_group);
            gpu::draw_indexed(pass, s.index_count, b.end_instance - b.first_instance, s.first_index, 0,
                              b.first_instance);
        }
    }
}

}  // namespace

bool aabb_in_frustum(const FrustumPlanes& planes, glm::vec3 box_min, glm::vec3 box_max) {
    for (const glm::vec4& p : planes) {
        const float x = p.x >= 0.0f ? box_max.x : box_min.x;
        const float y = p.y >= 0.0f ? box_max.y : box_min.y;
        const float z = p.z >= 0.0f ? box_max.z : box_min.z;
        if (p.x * x + p.y * y + p.z * z + p.w < -kFrustumSlack) return false;
    }
    return true;
}

namespace {

// A chunk's box: its tiles with the frustum test's margins, over the heights of every layer drawn
// there. False for a chunk no layer draws.
bool chunk_box(std::span<const TerrainLayerDraw> layers, size_t i, glm::vec3& lo, glm::vec3& hi) {
    bool any = false;
    float h0 = 0.0f, h1 = 0.0f;
    for (const TerrainLayerDraw& layer : layers) {
        if (layer.chunks[i].count == 0) continue;
        h0 = any ? std::min(h0, layer.heights[i].x) : layer.heights[i].x;
        h1 = any ? std::max(h1, layer.heights[i].y) : layer.heights[i].y;
        any = true;
    }
    const float x0 = kChunkSpan * static_cast<float>(i % 16);
    const float z0 = kChunkSpan * static_cast<float>(i / 16);
    lo = {x0 - kChunkMargin, h0 - kChunkHeightMargin, z0 - kChunkMargin};
    hi = {x0 + kChunkSpan + kChunkMargin, h1 + kChunkHeightMargin, z0 + kChunkSpan + kChunkMargin};
    return any;
}

// Past the sphere's radius by this much: the shader's distance, rounded its own way, still ends
// beyond the radius.
constexpr float kLightReachMargin = 0.5f;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

void bind_light_slot(gpu::RenderPass& pass, gpu::BindGroup group, uint32_t slot) {
    const uint32_t offset[] = {static_cast<uint32_t>(uint64_t{slot} * kTerrainLightSlotBytes)};
    gpu::set_bind_group(pass, 2, group, offset);
}

}  // namespace

void assign_terrain_light_slots(std::span<const PointLightGpu> lights, std::span<const TerrainLayerDraw> layers,
                                TerrainLightSlots& out) {
    std::array<uint64_t, kTerrainChunks> chunk_masks{};
    const size_t n = std::min<size_t>(lights.size(), 64);
    for (size_t k = 0; k < n; ++k) {
        const glm::vec4& pr = lights[k].pos_range;
        // As the shaders read a light: non-finite parts as 0, clamped.
        const glm::vec3 p = glm::clamp(glm::vec3(finite_or_zero(pr.x), finite_or_zero(pr.y), finite_or_zero(pr.z)),
                                       glm::vec3(-1e5f), glm::vec3(1e5f));
        const float r = std::abs(std::clamp(finite_or_zero(pr.w), -1000.0f, 1000.0f));
        if (r <= 0.05f) continue;
        const float reach = r + kLightReachMargin + kChunkMargin;
        const auto cell = [](float v) { return std::clamp(static_cast<int>(std::floor(v / kChunkSpan)), 0, 15); };
        const int cx0 = cell(p.x - reach), cx1 = cell(p.x + reach), cz0 = cell(p.z - reach), cz1 = cell(p.z + reach);
        for (int cz = cz0; cz <= cz1; ++cz) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                const size_t i = static_cast<size_t>(cz) * 16 + static_cast<size_t>(cx);
                glm::vec3 lo, hi;
                if (!chunk_box(layers, i, lo, hi)) continue;
                if (glm::distance(glm::clamp(p, lo, hi), p) < r + kLightReachMargin) chunk_masks[i] |= uint64_t{1} << k;
            }
        }
    }
    // The light list ends the shader's loop, so a mask may keep bits past it.
    out.masks[0] = ~uint64_t{0};
    out.count = 1;
    for (size_t i = 0; i < kTerrainChunks; ++i) {
        uint32_t slot = 1;
        while (slot < out.count && out.masks[slot] != chunk_masks[i]) ++slot;
        if (slot == out.count) out.masks[out.count++] = chunk_masks[i];
        out.chunk_slot[i] = static_cast<uint16_t>(slot);
    }
}

void write_terrain_light_slot_bytes(const TerrainLightSlots& slots, std::span<uint8_t> out) {
    const size_t n = std::min<size_t>(slots.count, out.size() / kTerrainLightSlotBytes);
    for (size_t s = 0; s < n; ++s) {
        const uint32_t words[4] = {static_cast<uint32_t>(slots.masks[s]), static_cast<uint32_t>(slots.masks[s] >> 32),
                                   0u, 0u};
        std::memcpy(out.data() + s * kTerrainLightSlotBytes, words, sizeof(words));
    }
}

void draw_terrain_layer_chunks(gpu::RenderPass& pass, const TerrainLayerDraw& layer, const FrustumPlanes& planes,
                               const TerrainLightSlots& lights, gpu::BindGroup slot_group, bool border,
                               TerrainChunkPart part) {
    uint64_t start = 0;
    uint64_t end = 0;
    uint32_t run_slot = 0;
    uint32_t bound_slot = UINT32_MAX;
    const auto flush = [&] {
        if (end <= start) return;
        if (run_slot != bound_slot) bind_light_slot(pass, slot_group, bound_slot = run_slot);
        gpu::draw_indexed(pass, clamp_u32(end - start), 1, clamp_u32(start), 0, 0);
    };
    for (size_t i = 0; i < kTerrainChunks; ++i) {
        IndexRange r = layer.chunks[i];
        const uint32_t covered = std::min(layer.covered[i], r.count);
        if (part == TerrainChunkPart::Uncovered) r.count -= covered;
        if (part == TerrainChunkPart::Covered) r = {r.first + r.count - covered, covered};
        if (r.count == 0) continue;
        const float x0 = kChunkSpan * static_cast<float>(i % 16);
        const float z0 = kChunkSpan * static_cast<float>(i / 16);
        const glm::vec3 lo{x0 - kChunkMargin, layer.heights[i].x - kChunkHeightMargin, z0 - kChunkMargin};
        const glm::vec3 hi{x0 + kChunkSpan + kChunkMargin, layer.heights[i].y + kChunkHeightMargin,
                           z0 + kChunkSpan + kChunkMargin};
        if (!aabb_in_frustum(planes, lo, hi)) continue;
        const uint32_t slot = lights.chunk_slot[i] < lights.count ? lights.chunk_slot[i] : 0u;
        if (end > start && r.first == end && slot == run_slot) {
            end += r.count;
        } else {
            flush();
            start = r.first;
            end = uint64_t{r.first} + r.count;
            run_slot = slot;
        }
    }
    flush();
    if (border && layer.border.count > 0) {
        if (bound_slot != 0) bind_light_slot(pass, slot_group, 0);
        gpu::draw_indexed(pass, layer.border.count, 1, layer.border.first, 0, 0);
    }
}

void draw_static_model_instances(gpu::RenderPass& pass, std::span<const ModelBatch> batches,
                                 std::span<const SharedGpuMesh> meshes, gpu::Buffer model_instances,
                                 gpu::BindGroup model_draw_group, gpu::BindGroup frame_group,
                                 gpu::RenderPipeline first, gpu::RenderPipeline second, const PlainModelDraw& plain) {
    model_sweep(pass, batches, meshes, model_instances, model_draw_group, frame_group, first, 4,
                [](const ModelBatch&, const SubmeshDraw& s) { return s.render_mode <= 2 && !s.no_cull; }, plain.first,
                plain.crowd_first, plain.plain_batches);
    model_sweep(pass, batches, meshes, model_instances, model_draw_group, frame_group, second, 8,
                [](const ModelBatch&, const SubmeshDraw& s) { return s.render_mode <= 2 && s.no_cull; }, plain.second,
                plain.crowd_second, plain.plain_batches);
}

void draw_skinned_model_instances(gpu::RenderPass& pass, std::span<const ModelBatch> batches,
                                  std::span<const SharedGpuMesh> meshes, gpu::Buffer model_instances,
                                  gpu::BindGroup model_draw_group, gpu::BindGroup frame_group,
                                  gpu::RenderPipeline kind4, gpu::RenderPipeline kind5, gpu::RenderPipeline kind3) {
    model_sweep(pass, batches, meshes, model_instances, model_draw_group, frame_group, kind4, 0x10,
                [](const ModelBatch&, const SubmeshDraw& s) { return s.render_mode == 4; });
    model_sweep(pass, batches, meshes, model_instances, model_draw_group, frame_group, kind5, 0x20,
                [](const ModelBatch&, const SubmeshDraw& s) { return s.render_mode == 5; });
    model_sweep(pass, batches, meshes, model_instances, model_draw_group, frame_group, kind3, 0x40,
                [](const ModelBatch& b, const SubmeshDraw& s) { return b.override_byte != 0 || s.render_mode == 3; });
}

namespace {

void set_scissor(gpu::RenderPass& pass, const HudPixelRect& r) {
    gpu::set_scissor_rect(pass, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

// The interior less what quads drawn after it in the same run paint wholly opaque (their pixels
// would be overwritten): pieces of it, none at all when it is covered. The interior whole when
// the pieces would be more than the array holds.
constexpr size_t kMaxInteriorPieces = 16;
size_t uncovered_interior(const HudPixelRect& in, std::span<const UiQuad> later,
                          std::array<HudPixelRect, kMaxInteriorPieces>& pieces) {
    const auto empty = [](const HudPixelRect& r) { return r.x1 <= r.x0 || r.y1 <= r.y0; };
    pieces[0] = in;
    size_t count = 1;
    for (const UiQuad& q : later) {
        const std::optional<HudPixelRect> cover = hud_opaque_cover(q);
        if (!cover) continue;
        std::array<HudPixelRect, kMaxInteriorPieces> next;
        size_t n = 0;
        for (size_t i = 0; i < count; ++i) {
            const HudPixelRect& p = pieces[i];
            const HudPixelRect o{std::max(p.x0, cover->x0), std::max(p.y0, cover->y0), std::min(p.x1, cover->x1),
                                 std::min(p.y1, cover->y1)};
            // Apart, the piece stays; else what lies above, below, left and right of the overlap.
            const HudPixelRect around[] = {{p.x0, p.y0, p.x1, o.y0}, {p.x0, o.y1, p.x1, p.y1},
                                           {p.x0, o.y0, o.x0, o.y1}, {o.x1, o.y0, p.x1, o.y1}};
            const std::span<const HudPixelRect> parts =
                empty(o) ? std::span<const HudPixelRect>(&p, 1) : std::span<const HudPixelRect>(around);
            for (const HudPixelRect& part : parts) {
                if (empty(part)) continue;
                if (n == next.size()) {
                    pieces[0] = in;
                    return 1;
                }
                next[n++] = part;
            }
        }
        pieces = next;
        count = n;
    }
    return count;
}

// One frosted window body, `at` in the quad list: its interior (within the pass's scissor) with the
// interior pipeline, but where quads drawn after it in the run (`later`) paint over it wholly, the
// bands around it with the body's own; the pass's scissor put back.
template <typename Use>
void draw_frosted_window(gpu::RenderPass& pass, uint64_t at, const UiQuad& quad, const HudPixelRect& clip,
                         std::span<const UiQuad> later, const HudLookPipelines& looks, const Use& use) {
    const auto draw_one = [&] { gpu::draw(pass, 6, 1, 0, clamp_u32(at)); };
    const std::optional<HudPixelRect> inner = hud_frosted_interior(quad);
    HudPixelRect in{};
    if (inner) {
        in = {std::max(inner->x0, clip.x0), std::max(inner->y0, clip.y0), std::min(inner->x1, clip.x1),
              std::min(inner->y1, clip.y1)};
    }
    if (!inner || in.x1 <= in.x0 || in.y1 <= in.y0) {
        use(looks.frosted_window);
        draw_one();
        return;
    }
    std::array<HudPixelRect, kMaxInteriorPieces> pieces;
    const size_t count = uncovered_interior(in, later, pieces);
    if (count > 0) use(looks.frosted_interior);
    for (size_t i = 0; i < count; ++i) {
        set_scissor(pass, pieces[i]);
        draw_one();
    }
    // Above, below, then left and right of the interior: together with it, the clip exactly.
    use(looks.frosted_window);
    const HudPixelRect bands[] = {{clip.x0, clip.y0, clip.x1, in.y0},
                                  {clip.x0, in.y1, clip.x1, clip.y1},
                                  {clip.x0, in.y0, in.x0, in.y1},
                                  {in.x1, in.y0, clip.x1, in.y1}};
    for (const HudPixelRect& b : bands) {
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        set_scissor(pass, b);
        draw_one();
    }
    set_scissor(pass, clip);
}

// One experience bar, `at` in the quad list, under a scissor cut to the pixels it can draw within
// the pass's: a software rasteriser shades the empty rows above its rail as dearly as drawn ones.
void draw_experience_bar(gpu::RenderPass& pass, uint64_t at, const UiQuad& quad, const HudPixelRect& clip) {
    const std::optional<HudPixelRect> extent = hud_experience_bar_extent(quad);
    if (!extent) {
        gpu::draw(pass, 6, 1, 0, clamp_u32(at));
        return;
    }
    const HudPixelRect in{std::max(extent->x0, clip.x0), std::max(extent->y0, clip.y0),
                          std::min(extent->x1, clip.x1), std::min(extent->y1, clip.y1)};
    if (in.x1 <= in.x0 || in.y1 <= in.y0) return;  // none of its pixels inside the clip
    set_scissor(pass, in);
    gpu::draw(pass, 6, 1, 0, clamp_u32(at));
    set_scissor(pass, clip);
}

}  // namespace

void draw_ui_quad_runs(gpu::RenderPass& pass, uint64_t start, uint64_t end, UiLookRuns* runs) {
    if (start >= end) return;
    if (!runs || !runs->looks) {
        gpu::draw(pass, 6, clamp_u32(end - start), 0, clamp_u32(start));
        return;
    }
    const auto pipeline_of = [&](uint64_t i) {
        return i < runs->quads.size() ? hud_look_pipeline(*runs->looks, runs->quads[i], runs->full) : runs->full;
    };
    const auto use = [&](gpu::RenderPipeline p) {
        if (!(p == runs->current)) {
            gpu::set_pipeline(pass, p);
            runs->current = p;
        }
    };
    const HudLookPipelines& looks = *runs->looks;
    const bool split = runs->scissor && looks.frosted_window && looks.frosted_interior;
    // The pass's pipeline is the one last set: a run that keeps it sets nothing.
    for (uint64_t i = start; i < end;) {
        const gpu::RenderPipeline p = pipeline_of(i);
        uint64_t j = i + 1;
        while (j < end && pipeline_of(j) == p) ++j;
        if (runs->scissor && looks.by_look[kHudExperienceBarLook] && p == looks.by_look[kHudExperienceBarLook]) {
            use(p);
            for (; i < j; ++i) draw_experience_bar(pass, i, runs->quads[i], *runs->scissor);
            continue;
        }
        if (!split || !(p == looks.frosted_window)) {
            use(p);
            gpu::draw(pass, 6, clamp_u32(j - i), 0, clamp_u32(i));
            i = j;
            continue;
        }
        const uint64_t last = std::min<uint64_t>(end, runs->quads.size());
        for (; i < j; ++i)
            draw_frosted_window(pass, i, runs->quads[i], *runs->scissor, runs->quads.subspan(i + 1, last - (i + 1)),
                                looks, use);
    }
}

void draw_ui_quads_clipped(gpu::RenderPass& pass, uint64_t start, uint64_t end, uint32_t surface_width,
                           uint32_t surface_height, std::span<const UiClipEntry> clips, UiLookRuns* runs) {
    if (surface_width == 0 || surface_height == 0 || start >= end) return;
    const auto draw_range = [&](uint64_t a, uint64_t b) { draw_ui_quad_runs(pass, a, b, runs); };
    const auto whole_surface = [&] {
        gpu::set_scissor_rect(pass, 0, 0, surface_width, surface_height);
        if (runs) runs->scissor = HudPixelRect{0, 0, surface_width, surface_height};
    };
    // Pixel edges from floats: NaN counts as 0, and everything is kept inside the surface.
    const auto edge = [](double v, uint32_t limit) -> uint32_t {
        if (!(v > 0.0)) return 0;
        return static_cast<uint32_t>(std::min(v, static_cast<double>(limit)));
    };
    uint64_t c = start;
    for (const UiClipEntry& e : clips) {
        const uint64_t s = std::min(std::max(e.start, c), end);
        const uint64_t t = std::min(std::max(e.end, s), end);
        // An entry with nothing of this range (past it, before it, or empty) leaves the quads
        // still to draw for the next entry or the final unclipped range.
        if (s >= t) continue;
        if (c < s) {
            whole_surface();
            draw_range(c, s);
        }
        const uint32_t x0 = edge(std::floor(double{e.x}), surface_width);
        const uint32_t y0 = edge(std::floor(double{e.y}), surface_height);
        const uint32_t x1 = edge(std::ceil(double{e.x} + e.w), surface_width);
        const uint32_t y1 = edge(std::ceil(double{e.y} + e.h), surface_height);
        if (x0 < x1 && y0 < y1) {
            gpu::set_scissor_rect(pass, x0, y0, x1 - x0, y1 - y0);
            if (runs) runs->scissor = HudPixelRect{x0, y0, x1, y1};
            draw_range(s, t);
        }
        c = t;
    }
    if (c < end) {
        whole_surface();
        draw_range(c, end);
    }
}

}  // namespace zo
