// What every skill effect emitter shares: the per-effect inputs the skill pass computes, the small
// formulas (directions from a yaw, envelopes, hashes, eye-facing axes, rotations), the append for
// emitters that write triangles themselves, and the table through which emitters reach the geometry
// primitives (the real ones in the client; tests swap in recording ones).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/skills/skill_clamp.h"
#include "zo_vfx/vfx_arrow_pieces.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_bolts_arcs.h"
#include "zo_vfx/vfx_crystals_relics.h"
#include "zo_vfx/vfx_fire_emitters.h"
#include "zo_vfx/vfx_lofts.h"
#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_ribbon_rings.h"
#include "zo_vfx/vfx_rocks_ice.h"
#include "zo_vfx/vfx_shells.h"
#include "zo_vfx/vfx_terrain_primitives.h"
#include "zo_vfx/vfx_terrain_shapes.h"
#include "zo_vfx/vfx_volumes.h"
#include "zo_vfx/vfx_wraith_skull.h"
#include "zo_vfx/equipment/aura_shapes.h"

namespace zo {

// A caster's live position and yaw.
struct CasterPose {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

// The inputs the skill pass forms once per drawn effect; emitters take the ones they need.
struct SkillFxContext {
    float time = 0.0f;
    glm::vec3 eye{0.0f};
    float progress = 0.0f;
    float fade = 0.0f;
    CasterPose caster_pose;
    glm::vec3 origin_body{0.0f};
    glm::vec3 target_body{0.0f};
    glm::vec3 target_ground{0.0f};
    glm::vec3 origin_ground{0.0f};
    std::optional<size_t> remote_caster;
    uint64_t spirit_group_count = 1;
    uint64_t spirit_wraith_count = 0;
    uint32_t spirit_serial = 0;
    uint64_t blade_combo_count = 0;
    bool cast_by_hero = false;
    bool caster_is_gladiator = false;
    bool full_detail = true;
};

// Below this envelope an emitter draws nothing, and the skill pass calls none.
inline constexpr float kSkillFxMinEnvelope = 0.005f;

// clamp(elapsed / max(duration, 0.05), 0, 1); a NaN anywhere gives 0.
float skill_fx_progress(float elapsed, float duration);
// Rise over the first 0.08 s of elapsed time, fall over the last 0.24 of progress.
float skill_fx_fade(float elapsed, float progress);

// v / |v|, or the zero vector when the reciprocal length is not a finite positive number. Inline:
// emitters call it for every spark and glint.
inline glm::vec3 normalize_or_zero(const glm::vec3& v) {
    const float inv = 1.0f / std::sqrt(glm::dot(v, v));
    if (!(std::isfinite(inv) && inv > 0.0f)) return glm::vec3(0.0f);
    return v * inv;
}
// normalize_or_zero with a named fallback in place of the zero vector.
inline glm::vec3 normalize_or(const glm::vec3& v, const glm::vec3& fallback) {
    const glm::vec3 n = normalize_or_zero(v);
    return n == glm::vec3(0.0f) ? fallback : n;
}
glm::vec3 forward(float yaw);
glm::vec3 side(float yaw);
float smoothstep(float e0, float e1, float x);
float ramp_envelope(float x, float rise, float fall);
float sin_hash(float x);
float sin_hash01(float x);
float sin_hash_floor(float x);
float index_hash(float k);
// x - trunc(x): the signed fraction many emitters cycle their elements with.
inline float skill_fract(float x) { return x - std::trunc(x); }

// f(float(k)) for k = 0 to N - 1, for an emitter to make once the values its loops work out from the
// element index alone (sines of it): worked out at run time through the same library calls, the
// index hidden from the compiler so that none is folded at build time, possibly rounded otherwise.
template <size_t N, class F>
std::array<float, N> skill_index_table(F&& f) {
    std::array<float, N> out{};
    for (size_t k = 0; k < N; ++k) {
        float fk = static_cast<float>(k);
        asm("" : "+m"(fk));
        out[k] = f(fk);
    }
    return out;
}

struct EyeAxes {
    glm::vec3 a{1.0f, 0.0f, 0.0f};  // first half extent
    glm::vec3 b{0.0f, 1.0f, 0.0f};  // second half extent
};
EyeAxes eye_facing_axes(const glm::vec3& eye, const glm::vec3& at, const glm::vec3& first_fallback);

glm::quat rot_yxz(float a, float b, float c);
glm::quat rot_arc(const glm::vec3& u, const glm::vec3& v);
// The (x, y, z, w) form some primitives take.
inline glm::vec4 quat_xyzw(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

// For emitters that write triangles themselves: appends `vertices` with a zero velocity each (so the
// velocity list stays as long as the vertex list; the caller's velocity fill overwrites the zeros)
// and `indices`, counted from the first new vertex, offset by the layer's vertex count. All or
// nothing: false when the caps leave no room or an index points outside the new vertices.
bool vfx_layer_append(VfxLayer& layer, std::span<const VfxVertex> vertices, std::span<const uint32_t> indices);

// Emitters that feed mist puffs (kind 20) stop below this many records of the alpha list.
inline constexpr size_t kSkillMistPuffLimit = 4095;
// Appends one mist puff billboard when the list holds fewer than `limit` records; false when skipped.
bool skill_append_mist_puff(std::vector<VfxInstance>& alpha, const glm::vec3& position, float size,
                            const glm::vec4& colour, float age, float rotation, float seed,
                            size_t limit = kSkillMistPuffLimit);

// The geometry primitives as emitters reach them.
struct SkillPrimitives {
    decltype(&push_3d_quad) quad = &push_3d_quad;
    decltype(&push_3d_ribbon) ribbon = &push_3d_ribbon;
    decltype(&push_3d_crossed_spark_streak) spark_streak = &push_3d_crossed_spark_streak;
    decltype(&push_3d_leaf) leaf = &push_3d_leaf;
    decltype(&push_3d_heal_cross) heal_cross = &push_3d_heal_cross;
    decltype(&push_3d_feather) feather = &push_3d_feather;
    decltype(&push_3d_faceted_rock) faceted_rock = &push_3d_faceted_rock;
    decltype(&push_3d_snowflake) snowflake = &push_3d_snowflake;
    decltype(&push_3d_dome_arc) dome_arc = &push_3d_dome_arc;
    decltype(&push_3d_blade_arc) blade_arc = &push_3d_blade_arc;
    decltype(&push_3d_elemental_sphere) elemental_sphere = &push_3d_elemental_sphere;
    decltype(&push_3d_lance_cone) lance_cone = &push_3d_lance_cone;
    decltype(&push_3d_mach_vapor_cone) mach_vapor_cone = &push_3d_mach_vapor_cone;
    decltype(&push_fire_along_path) fire_along_path = &push_fire_along_path;
    decltype(&push_fire_ground_ring) fire_ground_ring = &push_fire_ground_ring;
    decltype(&push_terrain_contrast_bed) contrast_bed = &push_terrain_contrast_bed;
    decltype(&push_terrain_ribbon_ring) terrain_ribbon_ring = &push_terrain_ribbon_ring;
    decltype(&push_terrain_sacred_seal) terrain_sacred_seal = &push_terrain_sacred_seal;
    decltype(&push_terrain_seal_light_streams) seal_light_streams = &push_terrain_seal_light_streams;
    decltype(&push_terrain_seal_light_extrusion) seal_light_extrusion = &push_terrain_seal_light_extrusion;
    decltype(&push_terrain_fire_crown) fire_crown = &push_terrain_fire_crown;
    decltype(&push_terrain_aura_curtain) aura_curtain = &push_terrain_aura_curtain;
    decltype(&push_terrain_wind_tornado) wind_tornado = &push_terrain_wind_tornado;
    decltype(&push_terrain_god_ray_shaft) god_ray_shaft = &push_terrain_god_ray_shaft;
    decltype(&push_terrain_heal_sanctuary) heal_sanctuary = &push_terrain_heal_sanctuary;
    decltype(&push_terrain_heal_light_extrusion) heal_light_extrusion = &push_terrain_heal_light_extrusion;
    decltype(&vfx_aura_ribbon_ring) aura_ribbon_ring = &vfx_aura_ribbon_ring;
    decltype(&push_3d_faceted_crystal) faceted_crystal = &push_3d_faceted_crystal;
    decltype(&push_3d_lightning_tendrils) lightning_tendrils = &push_3d_lightning_tendrils;
    decltype(&push_3d_dome) dome = &push_3d_dome;
    decltype(&push_3d_cursed_thorn) cursed_thorn = &push_3d_cursed_thorn;
    decltype(&push_3d_comet_trail) comet_trail = &push_3d_comet_trail;
    decltype(&push_terrain_magma_eruption) magma_eruption = &push_terrain_magma_eruption;
    decltype(&push_3d_nova_dome) nova_dome = &push_3d_nova_dome;
    decltype(&push_3d_sculpted_dragon_head) dragon_head = &push_3d_sculpted_dragon_head;
    decltype(&push_3d_sculpted_phoenix) phoenix = &push_3d_sculpted_phoenix;
    decltype(&push_3d_basalt_monolith) basalt_monolith = &push_3d_basalt_monolith;
    decltype(&push_3d_arrow_sheath) arrow_sheath = &push_3d_arrow_sheath;
    decltype(&push_3d_arrow_flight_rings) arrow_flight_rings = &push_3d_arrow_flight_rings;
    decltype(&push_3d_venom_droplet) venom_droplet = &push_3d_venom_droplet;
    decltype(&push_3d_ice_cluster) ice_cluster = &push_3d_ice_cluster;
    decltype(&push_3d_streaming_plume) streaming_plume = &push_3d_streaming_plume;
    decltype(&push_3d_twister_tornado) twister_tornado = &push_3d_twister_tornado;
    // The lord's casts, the spirit swarms and the scene's projectiles and wraith strands.
    decltype(&push_3d_star_glint) star_glint = &push_3d_star_glint;
    decltype(&push_3d_chain_span) chain_span = &push_3d_chain_span;
    decltype(&push_3d_sacred_seal) sacred_seal = &push_3d_sacred_seal;
    decltype(&push_3d_lightning_bolt) lightning_bolt = &push_3d_lightning_bolt;
    decltype(&push_3d_plume_puffs) plume_puffs = &push_3d_plume_puffs;
    decltype(&push_3d_sculpted_raven) sculpted_raven = &push_3d_sculpted_raven;
    decltype(&vfx_royal_flare) royal_flare = &vfx_royal_flare;
    decltype(&push_fire_ball_core) fire_ball_core = &push_fire_ball_core;
    decltype(&push_fire_trail) fire_trail = &push_fire_trail;
    decltype(&push_fire_tongue_ring) fire_tongue_ring = &push_fire_tongue_ring;
    decltype(&push_fire_inferno_ring) fire_inferno_ring = &push_fire_inferno_ring;
    decltype(&push_terrain_scorched_crater) scorched_crater = &push_terrain_scorched_crater;
    decltype(&push_terrain_magma_extrusion) magma_extrusion = &push_terrain_magma_extrusion;
    decltype(&push_terrain_curling_wave) curling_wave = &push_terrain_curling_wave;
    decltype(&push_terrain_hellfire_star) hellfire_star = &push_terrain_hellfire_star;
    decltype(&push_terrain_frost_sheet) frost_sheet = &push_terrain_frost_sheet;
    decltype(&push_fire_breath) fire_breath = &push_fire_breath;
    decltype(&push_fire_cluster) fire_cluster = &push_fire_cluster;
    // The progression effects, the bastion towers and the rift aura.
    decltype(&push_3d_ribbon_ring) ribbon_ring = &push_3d_ribbon_ring;
    decltype(&push_3d_aegis_shield_arc) aegis_shield_arc = &push_3d_aegis_shield_arc;
    decltype(&push_3d_sculpted_wraith_skull_head_tinted) wraith_skull_tinted = &push_3d_sculpted_wraith_skull_head_tinted;
};

// The table in use: the real primitives unless a test installed another. Main thread only.
const SkillPrimitives& skill_primitives();
// Installs `table` (null restores the real one) and returns the one it replaces.
const SkillPrimitives* skill_primitives_install(const SkillPrimitives* table);

// Whether an emitter should work out the shapes it sends to `layer`. False only when the real
// primitives are in use and the layer cannot take even the smallest shape they draw (a quad: 4
// vertices, 6 indices), so every such call would be dropped; a test's table sees every call.
bool skill_layer_open(const VfxLayer& layer);
// The same test for a shape of `vertices` vertices and `indices` indices: false only when the real
// primitives would drop it for want of room, so its inputs need not be worked out.
bool skill_layer_fits(const VfxLayer& layer, uint64_t vertices, uint64_t indices);
// The room a ribbon through `points` points (two or more) takes: two vertices a point, six indices
// a segment.
inline bool skill_ribbon_fits(const VfxLayer& layer, uint64_t points) {
    return skill_layer_fits(layer, 2 * points, points > 0 ? 6 * (points - 1) : 0);
}

}  // namespace zo
