#include "render_engine/engine/render_passes/instancing.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "platform/ascii.h"

namespace zo {
namespace {

constexpr size_t kInsertionSortLimit = 20;
constexpr float kShadowSmallRadius = 0.7f;
constexpr float kShadowSmallReach = 26.0f;
constexpr float kReflectionMinRadius = 1.15f;
constexpr float kLatePassMode = 2.5f;
constexpr float kFarDraw2 = 784.0f;  // 28 squared: far opaque draws sort after every near one
constexpr uint64_t kFarKeyBit = uint64_t{1} << 36;
// The crowd past the nearest monsters sorts after everything else of the main pass, in batches of
// its own: they draw with the crowd's pipelines.
constexpr uint64_t kCrowdKeyBit = uint64_t{1} << 37;
constexpr float kSphereSlack = 0.5f;
constexpr std::array<size_t, 6> kBatchReserve{128, 64, 16, 160, 32, 8};

constexpr float kWaterReach2 = 1024.0f;  // cells farther than 32 are not tested
constexpr float kWaterCellHalf = 8.0f;
constexpr float kWaterBoxPad = 0.5f;
constexpr float kWaterBoxHalfHeight = 0.85f;
constexpr std::string_view kNoReflectionMap = "ithmar";

bool sphere_visible(const FrustumPlanes& planes, glm::vec4 s) {
    for (const glm::vec4& p : planes)
        if (p.x * s.x + p.y * s.y + p.z * s.z + p.w < -(s.w + kSphereSlack)) return false;
    return true;
}

uint64_t sort_key(const MeshDrawRecord& r) {
    return uint64_t{r.mesh_index} * 16 + uint64_t{r.submesh_filter_a} * 2 + r.submesh_filter_b;
}

void sort_entries(std::vector<DrawSortEntry>& v) {
    // Keys tie-broken by record index: the order a stable sort gives, without its buffer.
    const auto less = [](const DrawSortEntry& a, const DrawSortEntry& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    };
    if (v.size() <= kInsertionSortLimit) {
        for (size_t i = 1; i < v.size(); ++i)
            for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
    } else {
        std::sort(v.begin(), v.end(), less);
    }
}

}  // namespace

Status write_buffer_clamped(const gpu::Device& device, const gpu::Queue& queue, gpu::Buffer buffer,
                            std::span<const uint8_t> bytes) {
    if (bytes.empty() || !buffer) return {};
    const uint64_t cap = gpu::buffer_size(device, buffer);
    const uint64_t len = std::min<uint64_t>(bytes.size(), cap) & ~uint64_t{3};
    if (len == 0) return {};
    return gpu::queue_write_buffer(queue, buffer, 0, bytes.first(static_cast<size_t>(len)));
}

void thin_particles_by_density(std::vector<VfxInstance>& list, uint8_t density, float size_scale) {
    if (density == 3) {
        for (VfxInstance& p : list) p.pos_size.w *= size_scale;
        return;
    }
    if (density > 1) return;
    const size_t period = density == 0 ? 5 : 3;
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (i % period < 2) list[out++] = list[i];
    list.resize(out);
}

ParticleCounts prepare_particle_streams(FrameLists& lists, std::optional<size_t> alpha_world_len,
                                        std::optional<size_t> additive_world_len, uint8_t density,
                                        std::vector<VfxInstance>& scratch) {
    scratch.clear();
    // The wardrobe's alpha particles come first in the scratch list, its additive ones after.
    size_t alpha_aside = 0;
    if (alpha_world_len && lists.alpha_particles.size() > *alpha_world_len) {
        scratch.insert(scratch.end(), lists.alpha_particles.begin() + static_cast<ptrdiff_t>(*alpha_world_len),
                       lists.alpha_particles.end());
        alpha_aside = scratch.size();
        lists.alpha_particles.resize(*alpha_world_len);
    }
    if (additive_world_len && lists.additive_particles.size() > *additive_world_len) {
        scratch.insert(scratch.end(),
                       lists.additive_particles.begin() + static_cast<ptrdiff_t>(*additive_world_len),
                       lists.additive_particles.end());
        lists.additive_particles.resize(*additive_world_len);
    }
    thin_particles_by_density(lists.alpha_particles, density, 1.0f);
    thin_particles_by_density(lists.additive_particles, density, 1.08f);
    thin_particles_by_density(lists.fire_particles, density, 1.1f);

    ParticleCounts c;
    c.alpha_world = static_cast<uint32_t>(std::min(lists.alpha_particles.size(), kAlphaParticleCapacity));
    c.additive_world = static_cast<uint32_t>(std::min(lists.additive_particles.size(), kAdditiveParticleCapacity));
    const auto append_fitting = [](std::vector<VfxInstance>& list, std::span<const VfxInstance> aside, size_t cap) {
        const size_t room = list.size() < cap ? cap - list.size() : 0;
        const size_t n = std::min(room, aside.size());
        list.insert(list.end(), aside.begin(), aside.begin() + static_cast<ptrdiff_t>(n));
    };
    const std::span<const VfxInstance> aside(scratch);
    append_fitting(lists.alpha_particles, aside.first(alpha_aside), kAlphaParticleCapacity);
    append_fitting(lists.additive_particles, aside.subspan(alpha_aside), kAdditiveParticleCapacity);
    c.alpha_total = static_cast<uint32_t>(std::min(lists.alpha_particles.size(), kAlphaParticleCapacity));
    c.additive_total = static_cast<uint32_t>(std::min(lists.additive_particles.size(), kAdditiveParticleCapacity));
    return c;
}

WaterDecision decide_water(const MapDrawTables& tables, std::string_view map_name, float water_height,
                           glm::vec3 camera_target, const FrustumPlanes& main_planes, uint8_t water_quality,
                           bool studio) {
    WaterDecision d;
    const bool no_reflection_map = ascii_iequals(map_name, kNoReflectionMap);
    // That map runs the cell test even without water geometry of its own.
    if (!tables.has_water && !no_reflection_map) return d;
    for (size_t i = 0; i < kTerrainChunks; ++i) {
        if (tables.water_cells[i] != 1) continue;
        const float x0 = static_cast<float>(i % 16) * 16.0f;
        const float z0 = static_cast<float>(i / 16) * 16.0f;
        const float dx = std::max(std::abs(x0 + kWaterCellHalf - camera_target.x) - kWaterCellHalf, 0.0f);
        const float dz = std::max(std::abs(z0 + kWaterCellHalf - camera_target.z) - kWaterCellHalf, 0.0f);
        if (!(dx * dx + dz * dz <= kWaterReach2)) continue;
        const glm::vec3 lo{x0 - kWaterBoxPad, water_height - kWaterBoxHalfHeight, z0 - kWaterBoxPad};
        const glm::vec3 hi{x0 + 16.0f + kWaterBoxPad, water_height + kWaterBoxHalfHeight, z0 + 16.0f + kWaterBoxPad};
        if (aabb_in_frustum(main_planes, lo, hi)) {
            d.visible = true;
            break;
        }
    }
    d.reflection = d.visible && water_quality >= 2 && !studio && !no_reflection_map;
    return d;
}

void build_model_draw_lists(const DrawListInputs& in, std::vector<DrawSortEntry>& scratch,
                            std::vector<ModelInstanceRef>& instances, ModelDrawLists& lists) {
    instances.clear();
    for (size_t l = 0; l < kDrawListCount; ++l) {
        lists[l].clear();
        if (l < kBatchReserve.size()) lists[l].reserve(kBatchReserve[l]);
    }
    const size_t world_end = std::min(in.records.size(), in.world_mark);
    const auto class_of = [&](const MeshDrawRecord& r) -> uint8_t {
        return draw_override(r) != 0 ? kClassOverride : in.meshes[r.mesh_index]->pass_bits;
    };
    const auto late_mode = [&](const MeshDrawRecord& r) {
        return r.draw_slot < in.slots.size() && in.slots[r.draw_slot].motion_params.z > kLatePassMode;
    };
    const auto dist2 = [&](const MeshDrawRecord& r) {
        const glm::vec3 d = glm::vec3(r.sphere) - in.camera_target;
        return glm::dot(d, d);
    };
    const auto in_crowd = [&](const MeshDrawRecord& r) {
        return r.draw_slot < in.slots.size() && model_slot_in_crowd(in.slots[r.draw_slot]);
    };

    bool full = false;
    const auto build = [&](size_t list, size_t first, size_t last, bool sorted, const FrustumPlanes* planes,
                           auto&& take, auto&& extra_key) {
        if (full) return;
        scratch.clear();
        for (size_t i = first; i < last; ++i) {
            const MeshDrawRecord& r = in.records[i];
            if (r.mesh_index >= in.meshes.size() || !in.meshes[r.mesh_index]) continue;
            if (!take(r, class_of(r))) continue;
            if (planes && !sphere_visible(*planes, r.sphere)) continue;
            scratch.push_back({sorted ? sort_key(r) + extra_key(r) : 0, static_cast<uint32_t>(i), 0});
        }
        if (sorted) sort_entries(scratch);
        std::vector<ModelBatch>& out = lists[list];
        // Only the main pass draws the crowd apart; elsewhere its records batch with the others.
        const bool crowd_apart = list == kDrawMainOpaque;
        bool last_in_crowd = false;
        for (const DrawSortEntry& e : scratch) {
            if (instances.size() >= kMaxModelInstances) {
                full = true;
                return;
            }
            const MeshDrawRecord& r = in.records[e.index];
            const auto at = static_cast<uint32_t>(instances.size());
            instances.push_back({r.draw_slot, r.pose_index * kBonesPerPose, r.prev_pose_index * kBonesPerPose, 0});
            const bool crowd = crowd_apart && in_crowd(r);
            const bool same_crowd = crowd == last_in_crowd;
            last_in_crowd = crowd;
            if (!out.empty()) {
                ModelBatch& b = out.back();
                if (b.mesh_index == r.mesh_index && b.sort_a == r.submesh_filter_a && b.sort_b == r.submesh_filter_b &&
                    b.override_byte == draw_override(r) && b.end_instance == at && same_crowd) {
                    ++b.end_instance;
                    continue;
                }
            }
            out.push_back({r.mesh_index, at, at + 1, class_of(r), r.submesh_filter_a, r.submesh_filter_b, draw_override(r)});
        }
    };
    const auto no_extra = [](const MeshDrawRecord&) { return uint64_t{0}; };
    const auto blended = [](const MeshDrawRecord& r, uint8_t c) {
        return (c & kClassBlendedMask) != 0 || draw_override(r) != 0;
    };

    if (in.shadows)
        build(kDrawShadow, 0, world_end, true, &in.light_planes,
              [&](const MeshDrawRecord& r, uint8_t c) {
                  if (r.casts_shadow != 1 || draw_override(r) == 1 || (c & kClassShadowMask) == 0) return false;
                  return !(r.sphere.w < kShadowSmallRadius && dist2(r) > kShadowSmallReach * kShadowSmallReach);
              },
              no_extra);
    if (in.reflection) {
        build(kDrawReflOpaque, 0, world_end, true, &in.reflection_planes,
              [](const MeshDrawRecord& r, uint8_t c) {
                  return r.casts_shadow == 1 && draw_override(r) != 1 && (c & kClassOpaqueMask) != 0 &&
                         r.sphere.w >= kReflectionMinRadius;
              },
              no_extra);
        build(kDrawReflBlended, 0, world_end, false, &in.reflection_planes, blended, no_extra);
    }
    build(kDrawMainOpaque, 0, world_end, true, &in.main_planes,
          [](const MeshDrawRecord& r, uint8_t c) { return draw_override(r) == 0 && (c & kClassOpaqueMask) != 0; },
          [&](const MeshDrawRecord& r) {
              return (dist2(r) > kFarDraw2 ? kFarKeyBit : uint64_t{0}) | (in_crowd(r) ? kCrowdKeyBit : uint64_t{0});
          });
    build(kDrawTranslucent, 0, world_end, false, &in.main_planes,
          [&](const MeshDrawRecord& r, uint8_t c) { return blended(r, c) && !late_mode(r); }, no_extra);
    build(kDrawLateBlended, 0, world_end, false, &in.main_planes,
          [&](const MeshDrawRecord& r, uint8_t c) { return blended(r, c) && late_mode(r); }, no_extra);
    if (in.wardrobe) {
        const size_t first = world_end;
        const size_t last = in.records.size();
        build(kDrawWardrobeOpaque, first, last, true, nullptr,
              [](const MeshDrawRecord& r, uint8_t c) { return draw_override(r) != 1 && (c & kClassOpaqueMask) != 0; },
              no_extra);
        build(kDrawWardrobeBlended, first, last, false, nullptr, blended, no_extra);
    }
}

StudioCamera wardrobe_studio_camera(UiRect rect, glm::vec2 camera_pair) {
    // NaN inputs fall to the clamps' lower ends rather than into the matrices.
    const auto clampf = [](float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; };
    const float aspect = clampf(rect.w / std::max(rect.h, 1.0f), 0.42f, 1.95f);
    const float d = clampf(camera_pair.x, 4.2f, 10.6f);
    const float h = clampf(camera_pair.y, 0.38f, 1.68f);
    StudioCamera cam;
    cam.eye = {0.0f, h + d / 8.0f, -d};
    cam.distance = d;
    const glm::vec3 target{0.0f, h, 0.0f};
    cam.forward = glm::normalize(target - cam.eye);
    const glm::mat4 view = glm::lookAtRH(cam.eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 proj = glm::perspectiveRH_ZO(glm::radians(30.0f), aspect, 0.25f, 40.0f);
    cam.view_proj = proj * view;
    return cam;
}

StudioSubject studio_subject(const UiState& ui, bool world_ready) {
    constexpr float kMinSide = 32.0f;
    const auto big = [](UiRect r) { return r.w >= kMinSide && r.h >= kMinSide; };
    StudioSubject s;
    if (!world_ready || ui.auth.on_account_screens) return s;
    if (ui.premium_shop_open) {
        const PremiumPreview& p = ui.premium_preview;
        if (big(p.rect)) s = {true, p.rect, {p.distance, p.pitch}};
    } else if (ui.wardrobe_open == 1 && big(ui.wardrobe_rect)) {
        s = {true, ui.wardrobe_rect, ui.wardrobe_camera};
    }
    return s;
}

GlobalFrameUniforms wardrobe_frame_block(const StudioCamera& camera, float world_clock, glm::vec4 main_render_params) {
    GlobalFrameUniforms u{};
    u.view_proj = u.light_view_proj = u.unjittered_vp = u.prev_unjittered_vp = camera.view_proj;
    u.camera_pos_time = glm::vec4(camera.eye, world_clock);
    u.sun_dir_water_y = {-0.3397792f, 0.6395844f, -0.6895519f, -50.0f};
    u.sun_color_clip_sign = {1.44f, 1.3f, 1.12f, 0.0f};
    u.sky_ambient_point_count = {0.5f, 0.6f, 0.78f, 2.0f};
    u.ground_ambient_torch = {0.26f, 0.25f, 0.22f, 1.0f};
    u.fog_color_viewport_w = {0.012f, 0.011f, 0.011f, 1024.0f};
    u.viewport_h_pad = glm::vec4(1024.0f, camera.forward);
    u.point_lights[0] = {{-2.2f, 2.4f, -2.8f, 12.0f}, {1.0f, 0.92f, 0.8f, 1.65f}};
    u.point_lights[1] = {{2.4f, 2.1f, 2.2f, 12.0f}, {0.7f, 0.82f, 1.0f, 1.35f}};
    u.fish_count_daylight = {0.0f, 1.0f, 0.0f, camera.distance};
    u.render_params = main_render_params;
    u.render_params.y = -1.0f;  // preview
    return u;
}

}  // namespace zo
