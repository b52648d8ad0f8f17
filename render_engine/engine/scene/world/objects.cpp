#include "render_engine/engine/scene/world/objects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/assets/world_terrain/prop_catalog.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/draw_routines.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/prop_motion.h"
#include "render_engine/float_checks.h"
#include "zo_vfx/maps/world_object_glow.h"

namespace zo {
namespace {

namespace F = WorldPropFlags;

constexpr float kSmallReach2 = 1156.0f;        // 34: small props
constexpr float kSmallAnimReach2 = 1024.0f;    // 32: small props stop swaying
constexpr float kSkinReach2 = 1764.0f;         // 42: idle poses
constexpr float kShadowOnlyReach2 = 784.0f;    // 28: casters outside the view
constexpr float kFountainReach2 = 3136.0f;     // 56: fountain mist and its moving draw
constexpr float kTrapReach2 = 1444.0f;         // 38: trap fires
constexpr float kFireSpotReach2 = 1936.0f;     // 44: fire spots
constexpr float kClusterReach2 = 1296.0f;      // 36: bubbles over sea life
constexpr float kPortalReach2 = 576.0f;        // 24: portal and crystal lights
constexpr float kColumnReach2 = 2116.0f;       // 46: bubble columns
constexpr float kPropReflectionReach2 = 1024.0f;   // 32: water blocks that switch the reflection on
constexpr float kPropRoofReach2 = 256.0f;          // 16: roofs over the hero
constexpr float kPropBlockHalf = 8.0f;
constexpr float kPropBlockMargin = 6.0f;
constexpr uint32_t kPropUnderwaterMap = 7;
constexpr uint32_t kPropCastleMap = 2;
constexpr uint32_t kPropSkyMap = 10;
constexpr float kSkyHeroLightReach = 4.2f;
constexpr size_t kMaxPropSkinMatrices = 147'455;  // appended only while at most this many
constexpr float kPropMinRadius = 0.75f;
constexpr float kPropStaticAllowance = 0.35f;
constexpr float kPropSkinnedAllowance = 2.2f;
constexpr std::string_view kPropIdleClip = "Idle";
constexpr std::string_view kPropNoReflectionMap = "ithmar";
constexpr glm::vec3 kPartColour1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kPartColour2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kAncientColour{0.2f, 0.75f, 1.0f};

constexpr std::array<glm::vec3, 4> kPhaseSun{{{0.663593f, 0.442395f, -0.603267f},
                                              {-0.461921f, 0.763174f, -0.451879f},
                                              {-0.740148f, 0.340068f, -0.580116f},
                                              {0.380152f, 0.720288f, -0.580232f}}};

struct PropRect {
    float x0, x1, z0, z1;
    bool holds(glm::vec3 p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
};
struct PropBuilding {
    PropRect hero;
    PropRect prop;
};
constexpr PropBuilding kCastleBuildings[] = {
    {{224.5f, 237.5f, 19.6f, 28.8f}, {224.0f, 238.0f, 19.0f, 29.5f}},
    {{203.6f, 216.8f, 11.8f, 32.8f}, {203.0f, 217.5f, 11.0f, 33.5f}},
    {{185.2f, 194.8f, 42.2f, 51.8f}, {185.0f, 195.5f, 42.0f, 52.5f}},
    {{200.8f, 209.8f, 54.2f, 63.8f}, {200.5f, 210.5f, 54.0f, 64.5f}},
    {{223.6f, 232.8f, 36.2f, 45.8f}, {223.0f, 233.5f, 36.0f, 46.5f}},
    {{215.5f, 236.5f, 222.5f, 239.5f}, {215.0f, 237.0f, 222.0f, 240.0f}},
    {{9.5f, 29.8f, 16.0f, 36.2f}, {9.0f, 30.5f, 15.5f, 36.5f}},
};
constexpr std::string_view kCastleRoofs[] = {"CastleSideGallery", "CastleIronBrazier", "CastleVaultedCorridor",
                                             "CastleOuterBrazieronWall"};

float prop_dist2(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool prop_sphere_inside(const FrustumPlanes& planes, glm::vec3 c, float r) {
    for (const glm::vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
}

float prop_block_distance(size_t block, float target) {
    const float centre = static_cast<float>(block) * kPropBlockSize + kPropBlockHalf;
    return std::max(std::abs(centre - target) - kPropBlockHalf, 0.0f);
}

struct PropFrame {
    FrustumPlanes main{};
    FrustumPlanes reflection{};
    FrustumPlanes sun{};
    bool reflection_on = false;
    bool shadows = false;
};

PropFrame prop_frame(const EngineState& e, glm::vec3 target) {
    PropFrame f;
    const CameraState& cam = e.world.camera;
    CameraState projected = cam;
    projected.aspect = std::max(finite_or(cam.aspect, 1.0f), 0.1f);
    f.main = frustum_planes_of(ws_camera_projection(projected) * ws_camera_view_matrix(projected));

    const PreparedTerrain& terrain = e.assets.terrain;
    const MapDrawTables& tables = terrain.tables;
    const float water = finite_or(terrain.map.water_level_y, 0.0f);
    if (e.render_config.water_quality == 2 && tables.has_water &&
        !ascii_iequals(terrain.map.map_name, kPropNoReflectionMap)) {
        for (size_t i = 0; i < kTerrainChunks && !f.reflection_on; ++i) {
            if (tables.water_cells[i] != 1) continue;
            const float dx = prop_block_distance(i % kPropGridSide, target.x);
            const float dz = prop_block_distance(i / kPropGridSide, target.z);
            if (!(dx * dx + dz * dz <= kPropReflectionReach2)) continue;
            const float x0 = static_cast<float>(i % kPropGridSide) * kPropBlockSize;
            const float z0 = static_cast<float>(i / kPropGridSide) * kPropBlockSize;
            if (aabb_in_frustum(f.main, {x0 - 0.5f, water - 0.85f, z0 - 0.5f}, {x0 + 16.5f, water + 0.85f, z0 + 16.5f}))
                f.reflection_on = true;
        }
        if (f.reflection_on) f.reflection = frustum_planes_of(ws_camera_reflection_view_projection(projected, water));
    }

    if (e.render_config.shadow_quality != 0) {
        f.shadows = true;
        const glm::vec3 sun = prop_sun_direction(e.world.day_phase_override, e.clock);
        const float d = finite_or(cam.distance, kCameraStartDistance);
        const glm::vec3 forward = camera_forward_of(cam.pitch, cam.yaw);
        const float len = std::sqrt(forward.x * forward.x + forward.z * forward.z);
        const glm::vec3 horizontal = len > 1e-6f ? glm::vec3(forward.x / len, 0.0f, forward.z / len) : glm::vec3(0.0f);
        const glm::vec3 centre = target + horizontal * (0.16f * d);
        const uint32_t size =
            e.gpu.shadow_map_size != 0 ? e.gpu.shadow_map_size : e.render_config.shadow_map_size;
        // The same snapped view the shadow pass draws with, so that every caster emitted here lands in it.
        f.sun = frustum_planes_of(snapped_light_view_projection(centre, sun, shadow_half_extent(false, d), size));
    }
    return f;
}

float prop_nearest_player(const WorldState& w, glm::vec3 p) {
    float best = prop_dist2(w.hero.position, p);
    for (const RemotePlayer& r : w.remote_players) best = std::min(best, prop_dist2(r.position, p));
    return std::sqrt(best);
}

struct PropMeshCache {
    std::array<PropMeshSlot, kPropMeshCacheSize> slots{};
    size_t count = 0;
};

const PropMeshSlot* resolve_prop_mesh(EngineState& e, PropMeshCache& cache, const WorldPropEntry& entry,
                                      PropMeshSlot& scratch) {
    for (size_t i = 0; i < cache.count; ++i)
        if (cache.slots[i].mesh_hash == entry.mesh_hash) return &cache.slots[i];
    const GpuMesh* mesh = find_gpu_mesh(e.assets, entry.mesh_path);
    if (!mesh) {
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, entry.mesh_path);
        mesh = find_gpu_mesh(e.assets, entry.mesh_path);
    }
    if (!mesh) return nullptr;
    scratch = {entry.mesh_hash, mesh->id, (mesh->aabb_min + mesh->aabb_max) * 0.5f,
               glm::length(mesh->aabb_max - mesh->aabb_min) * 0.5f, 1};
    if (cache.count == cache.slots.size()) return &scratch;
    cache.slots[cache.count] = scratch;
    return &cache.slots[cache.count++];
}

// The shared idle pose of the mesh in this variant, evaluated on a miss; none without its rig or
// with the palette full.
std::optional<uint32_t> prop_idle_pose(EngineState& e, const WorldPropEntry& entry, const GpuMesh& mesh,
                                       uint8_t variant, float weight, float speed, float t) {
    std::vector<PropPoseEntry>& poses = e.frame_lists.prop_poses;
    for (const PropPoseEntry& p : poses)
        if (p.mesh_hash == entry.mesh_hash && p.variant == variant) return p.palette_offset;
    const OxRig* rig = find_rig(e.assets, *entry.rig_path);
    std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
    if (!rig || palette.size() > kMaxPropSkinMatrices) return std::nullopt;
    OxPoseBuffers& b = e.pose_buffers;
    ox_rig_evaluate_pose_weighted_into(*rig, kPropIdleClip, speed * t + 0.79f * static_cast<float>(variant),
                                       TimeMode::Loop, weight, b.scratch, b.pose);
    ox_rig_skin_matrices_into(b.pose, mesh.bind_poses, kSkinBonesPerPose, b.skin);
    const std::vector<glm::mat4>& skin = b.skin;
    const auto offset = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
    for (size_t i = 0; i < kSkinBonesPerPose; ++i) palette.push_back(i < skin.size() ? skin[i] : glm::mat4(1.0f));
    poses.push_back({entry.mesh_hash, variant, offset});
    return offset;
}

float prop_max_column(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// The weapon upgrade level shown on the hero: the main hand's item byte when the armour comes per
// part, else the gear level.
uint32_t prop_hero_weapon_level(const HeroState& hero) {
    return hero.armor_from_parts != 0 ? hero.cosmetics[0].kind : hero.gear_level;
}

}  // namespace

float prop_sky_hero_light(float dist, uint32_t level) {
    if (!(dist < kSkyHeroLightReach)) return 0.0f;  // NaN too
    const float k = level >= 11 ? 0.24f : level >= 7 ? 0.15f : 0.05f;
    const float f = 1.0f - std::max(dist, 0.0f) / kSkyHeroLightReach;
    return f * f * k;
}

float prop_draw_range(uint8_t q) { return q == 0 ? 36.0f : q == 1 ? 42.0f : 48.0f; }

glm::vec3 prop_sun_direction(uint8_t phase, const Clock& clock) {
    if (phase <= 3) return kPhaseSun[phase];
    const LocalTime t = clock.local_time ? clock.local_time() : LocalTime{};
    const float hours = static_cast<float>(t.hour) + static_cast<float>(t.minute) / 60.0f +
                        static_cast<float>(t.second) / 3600.0f;
    const glm::vec3 d = ws_time_of_day_lighting(hours).sun_direction;
    const float len = glm::length(d);
    return len > 1e-6f && std::isfinite(len) ? d / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

PropBlockSpan prop_block_span(float target, float range) {
    const auto block = [](float v) {
        const float b = std::floor(v / kPropBlockSize);
        if (!(b > 0.0f)) return size_t{0};  // NaN too
        return b >= static_cast<float>(kPropGridSide - 1) ? kPropGridSide - 1 : static_cast<size_t>(b);
    };
    return {block(target - (kPropBlockHalf + range)), block(target + kPropBlockHalf + range)};
}

bool prop_roof_cut(uint32_t map_id, const OxPlacedObject& o, glm::vec3 hero, bool hero_indoors) {
    if (!hero_indoors) return false;
    const bool near = prop_dist2(o.pos, hero) <= kPropRoofReach2;
    if (map_id == 0)
        return near && (o.is_tavern_roof || o.object_code == "TavernShingleRoofMain" ||
                        o.object_code == "TavernShingleRoofPorch");
    if (map_id == kPropCastleMap) {
        if (std::find(std::begin(kCastleRoofs), std::end(kCastleRoofs), o.object_code) == std::end(kCastleRoofs))
            return false;
        return std::any_of(std::begin(kCastleBuildings), std::end(kCastleBuildings),
                           [&](const PropBuilding& b) { return b.hero.holds(hero) && b.prop.holds(o.pos); });
    }
    return near && o.is_tavern_roof;
}

bool prop_canopy_faded(uint32_t map_id, std::string_view name, glm::vec3 prop, glm::vec3 hero, bool hero_indoors) {
    const float h2 = prop_dist2(prop, hero);
    const bool town = map_id == 0 || map_id == 95;
    const bool grove = map_id == 3 || map_id == 95;
    if (name == "TimberPorchCanopy") return town && h2 <= 8.41f;
    if (name == "ElvenPavilionDome") return grove && h2 <= 12.25f;
    if (name == "RadiantManaCrystal") return grove && h2 <= 38.44f && hero_indoors;
    if (name == "MerchantMarketCanopy") return town && h2 <= 12.96f;
    return false;
}

void scene_draw_map_objects(EngineState& e) {
    std::vector<PointLightGpu>& lights = e.frame_lists.extra_lights;
    PreparedTerrain& terrain = e.assets.terrain;
    const WorldState& w = e.world;
    if (terrain.prop_entries.size() != terrain.placed_objects.size()) world_prop_catalog(terrain);

    const float range = prop_draw_range(e.render_config.world_lod_quality);
    const float range2 = range * range;
    const glm::vec3 target = w.camera.target;
    const float t = w.world_clock;
    const uint32_t map_id = e.loaded_map_id;
    const bool indoors = w.indoors != 0;
    const glm::vec3 hero = w.hero.position;
    const PropBlockSpan bx = prop_block_span(target.x, range);
    const PropBlockSpan bz = prop_block_span(target.z, range);
    e.actor_key = 0;
    e.actor_instance_seq = 0;
    if (bz.lo > bz.hi) return;
    const PropFrame frame = prop_frame(e, target);

    std::vector<ModelDrawSlot>& slots = e.frame_lists.model_draw_slots;
    std::vector<MeshDrawRecord>& records = e.frame_setup.scene.records;
    const size_t first_record = records.size();
    const bool sky_map = map_id == kPropSkyMap;
    const uint32_t hero_weapon_level = prop_hero_weapon_level(w.hero);
    // The sky map lights each prop's instances from its light mask, the lightning flash and the hero.
    const auto sky_tint = [&](size_t first_slot, glm::vec3 pos) {
        if (!sky_map || slots.size() <= first_slot) return;
        const float near_hero = prop_sky_hero_light(std::sqrt(prop_dist2(pos, hero)), hero_weapon_level);
        const glm::vec4 light = vfx_sky_object_light(vfx_mask_grid_sample(pos.x, pos.z),
                                                     vfx_world_object_glow(e.aurvek_fx.flash, pos.x, pos.z, t),
                                                     near_hero);
        for (size_t i = first_slot; i < slots.size(); ++i) slots[i].glow_upgrade = light;
    };
    PropMeshCache cache;
    PropMeshSlot scratch;
    const float block_reach = (range + kPropBlockMargin) * (range + kPropBlockMargin);
    const std::vector<OxPlacedObject>& objects = terrain.placed_objects;
    const std::vector<WorldPropEntry>& entries = terrain.prop_entries;

    for (size_t zb = bz.lo; zb <= bz.hi; ++zb) {
        const float dz = prop_block_distance(zb, target.z);
        for (size_t xb = bx.lo; xb <= bx.hi; ++xb) {
            const float dx = prop_block_distance(xb, target.x);
            if (block_reach < dx * dx + dz * dz) continue;
            for (const uint32_t index : terrain.prop_grid[zb * kPropGridSide + xb]) {
                if (index >= objects.size() || index >= entries.size()) continue;
                const OxPlacedObject& o = objects[index];
                const WorldPropEntry& entry = entries[index];
                const uint16_t flags = entry.flags;
                const glm::vec3 pos = o.pos;
                const float g2 = prop_dist2(pos, target);
                if (flags & F::BUBBLE_COLUMN) {
                    if (map_id == kPropUnderwaterMap && g2 <= kColumnReach2 &&
                        prop_sphere_inside(frame.main, {pos.x, pos.y + 1.8f, pos.z}, 3.9f))
                        emit_bubble_column(e.frame_lists.alpha_particles, pos, index, t);
                    continue;
                }
                if (flags & F::HIDDEN) continue;
                if (flags & F::FIRE_SPOT) {
                    if (g2 <= kFireSpotReach2 && prop_sphere_inside(frame.main, {pos.x, pos.y + 0.6f, pos.z}, 3.9f))
                        emit_fire_spot({e.frame_lists.alpha_particles, e.frame_lists.fire_particles, lights}, w.map,
                                       o.object_code, pos, o.scale, index, g2, t);
                    continue;
                }

                // Culling: written so that NaN distances and positions are culled.
                if (!(g2 <= range2)) continue;
                bool in_main = false;
                bool shadow_only = false;
                if (flags & F::FOLIAGE) {
                    if (!(g2 <= kSmallReach2) || !prop_sphere_inside(frame.main, {pos.x, pos.y + 0.8f, pos.z}, 2.7f))
                        continue;
                    in_main = true;
                } else {
                    const bool tall = (flags & F::STRUCTURE) != 0;
                    const glm::vec3 c{pos.x, pos.y + (tall ? 3.2f : 1.6f), pos.z};
                    const float r = tall ? 8.1f : 4.3f;
                    in_main = prop_sphere_inside(frame.main, c, r);
                    const bool visible = in_main || (frame.reflection_on && prop_sphere_inside(frame.reflection, c, r));
                    if (!visible) {
                        if (!(frame.shadows && g2 <= kShadowOnlyReach2 && prop_sphere_inside(frame.sun, c, r))) continue;
                        shadow_only = true;
                    }
                }

                if (!shadow_only && in_main) {
                    if ((flags & F::SEA_LIFE) && map_id == kPropUnderwaterMap && g2 <= kClusterReach2)
                        emit_bubble_cluster(e.frame_lists.alpha_particles, lights, pos, index, g2, t);
                    if (g2 <= kPortalReach2) emit_portal_light(lights, o.object_code, pos, index, t);
                }
                if ((flags & F::ROOF) && prop_roof_cut(map_id, o, hero, indoors)) continue;
                const uint8_t fade = (flags & F::CANOPY) && prop_canopy_faded(map_id, o.object_code, pos, hero, indoors)
                                         ? 1
                                         : 0;

                glm::mat4 model = entry.model;
                bool moved = false;
                if (flags & F::ANIMATED) {
                    const PropTransform p = prop_motion(o.object_code, pos, o.rot, o.scale, entry.rig_path.has_value(),
                                                        prop_nearest_player(w, pos), t);
                    model = prop_transform_matrix(p);
                    moved = p.moved;
                    if (!shadow_only && in_main && g2 <= kTrapReach2)
                        emit_trap_fire(e.frame_lists.fire_particles, o.object_code, pos, index, t);
                }

                const PropMeshSlot* mesh_slot = resolve_prop_mesh(e, cache, entry, scratch);
                if (!mesh_slot) continue;
                const GpuMesh* mesh = gpu_mesh_by_id(e.assets, mesh_slot->mesh_id);
                if (!mesh) continue;

                const bool fountain_near = (flags & F::FOUNTAIN) && g2 <= kFountainReach2;
                if (fountain_near && !shadow_only && entry.rig_path) {
                    if (const OxRig* rig = find_rig(e.assets, *entry.rig_path); rig && rig->bones.size() >= 2) {
                        OxPoseBuffers& b = e.pose_buffers;
                        ox_rig_evaluate_pose_weighted_into(*rig, kPropIdleClip, t + 0.27f * static_cast<float>(index),
                                                           TimeMode::Loop, 1.0f, b.scratch, b.pose);
                        emit_fountain_mist(e.frame_lists.alpha_particles, b.pose, model, pos, t);
                    }
                }

                std::optional<uint32_t> palette;
                const uint8_t variant = static_cast<uint8_t>(index % 4);
                if (entry.rig_path && !shadow_only && g2 <= kSkinReach2 &&
                    !((flags & F::FOLIAGE) && g2 > kSmallAnimReach2) && mesh_slot->loaded && !fountain_near) {
                    float weight = 1.0f, speed = 1.0f;
                    if (flags & F::AUTUMN_MAPLE) weight = 0.24f, speed = 0.58f;
                    else if (flags & F::TREE) weight = 0.42f, speed = 0.82f;
                    else if (map_id == 2 || map_id == 3 || map_id == 51 || map_id == 95) weight = 1.0f, speed = 1.0f;
                    else if (flags & F::NAMED_SHRUB) weight = 0.48f, speed = 0.72f;
                    palette = prop_idle_pose(e, entry, *mesh, variant, weight, speed, t);
                }
                const bool skinned = palette.has_value();
                const bool solid = (flags & F::SOLID) != 0;

                if (moved || fountain_near) {
                    e.actor_key = index | kPropInstanceKeyBit;
                    e.actor_instance_seq = 0;
                    const size_t before = records.size();
                    const size_t first_slot = slots.size();
                    push_mesh_instance(e, entry.mesh_path, model, skinned, palette.value_or(0), glm::vec3(0.0f), 0.0f,
                                       0.0f, false, 0.0f, solid, kPartColour1, kPartColour2, kAncientColour, false);
                    if (fade && records.size() > before) records.back().submesh_filter_b = 1;
                    sky_tint(first_slot, pos);
                    continue;
                }
                if (slots.size() >= kMaxModelDrawSlots) continue;
                uint32_t prev_palette = 0;
                float history = 0.0f;
                if (skinned && !e.reset_temporal_history) {
                    for (const PropPoseEntry& p : e.frame_lists.prop_poses_prev)
                        if (p.mesh_hash == entry.mesh_hash && p.variant == variant) {
                            prev_palette = p.palette_offset;
                            history = 1.0f;
                            break;
                        }
                }
                ModelDrawSlot s;
                s.model_mat = model;
                s.prev_model_mat = model;
                s.glow_upgrade = glm::vec4(0.0f);
                s.extra_flags = {skinned ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
                s.part_color1 = {kPartColour1, 0.0f};
                s.part_color2 = {kPartColour2, 0.0f};
                s.ancient_color = {kAncientColour, 0.0f};
                s.motion_params = {history, history, 0.0f, 0.0f};
                s.cosmetic_fx = glm::vec4(0.0f);
                s._pad1 = glm::vec4(0.0f);

                MeshDrawRecord r;
                r.mesh_index = mesh_slot->mesh_id;
                r.draw_slot = static_cast<uint32_t>(slots.size());
                r.pose_index = palette.value_or(0);
                r.prev_pose_index = prev_palette;
                const float radius = std::max(mesh_slot->radius * prop_max_column(model), kPropMinRadius) +
                                     (skinned ? kPropSkinnedAllowance : kPropStaticAllowance);
                r.sphere = glm::vec4(glm::vec3(model * glm::vec4(mesh_slot->centre, 1.0f)), radius);
                r.casts_shadow = solid ? 1 : 0;
                r.submesh_filter_b = fade;
                slots.push_back(s);
                records.push_back(r);
                sky_tint(slots.size() - 1, pos);
            }
        }
    }
    e.actor_key = 0;
    e.actor_instance_seq = 0;

    // Stable by (mesh, fade): the draw slots rise in the order the records were added, so they break ties.
    if (records.size() - first_record >= 2)
        std::sort(records.begin() + static_cast<std::ptrdiff_t>(first_record), records.end(),
                  [](const MeshDrawRecord& a, const MeshDrawRecord& b) {
                      if (a.mesh_index != b.mesh_index) return a.mesh_index < b.mesh_index;
                      if (a.submesh_filter_b != b.submesh_filter_b) return a.submesh_filter_b < b.submesh_filter_b;
                      return a.draw_slot < b.draw_slot;
                  });
}

}  // namespace zo
