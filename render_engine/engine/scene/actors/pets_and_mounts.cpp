#include "render_engine/engine/scene/actors/pets_and_mounts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "ox_formats/pose.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/mesh_prefetch.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "world_sim/camera.h"
#include "zo_vfx/mount_trail.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

constexpr float kPetPi = std::numbers::pi_v<float>;
constexpr size_t kPetLightLimit = 46;
constexpr size_t kPetParticleLimit = 8190;
constexpr uint32_t kPetUnderwaterMap = 7;

glm::quat pet_facing(float yaw) { return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)); }

glm::quat pet_euler_yxz(float yaw, float pitch, float roll) {
    return glm::quat_cast(glm::mat3(glm::eulerAngleYXZ(yaw, pitch, roll)));
}

float pet_smoothstep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

float pet_finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }

// The pet state counts only for the same item and while the world placed it.
bool pet_state_applies(const CompanionDrawInput& in) { return in.pet_state.item == in.item && in.pet_state.placed; }

bool pet_character_screens(const EngineState& e) {
    return e.world_ready && e.ui.auth.on_account_screens && e.ui.auth.logged_in;
}

void pet_light(EngineState& e, glm::vec3 p, float range, glm::vec3 colour, float intensity) {
    if (e.frame_lists.extra_lights.size() >= kPetLightLimit) return;
    PointLightGpu l;
    l.pos_range = {p, range};
    l.color_intensity = {colour, intensity};
    e.frame_lists.extra_lights.push_back(l);
}

void pet_particle(EngineState& e, glm::vec3 p, float size, glm::vec4 colour, glm::vec4 params) {
    std::vector<VfxInstance>& list = e.frame_lists.additive_particles;
    if (list.size() > kPetParticleLimit) return;
    list.push_back(VfxInstance{glm::vec4(p, size), colour, params});
}

// The Spirit of Guardian's core, four circling motes and three sinking sparks.
void pet_guardian_spirit_particles(EngineState& e, glm::vec3 at, float t) {
    const float g = 0.78f + 0.22f * std::sin(3.1f * t);
    pet_particle(e, at, 0.24f * g, glm::vec4(glm::vec3(0.85f, 0.42f, 1.35f) * g, 0.54f), {10.0f, 0.85f * t, 0.0f, 0.0f});
    for (int k = 0; k < 4; ++k) {
        const float fk = static_cast<float>(k);
        const float th = 2.25f * t + fk * kPetPi / 2.0f;
        const float s = 0.5f + 0.5f * std::sin(4.2f * t + 1.57f * fk);
        const float c = s * s;
        const glm::vec3 off(0.17f * std::cos(th), 0.045f * std::sin(1.5f * th), 0.17f * std::sin(th));
        pet_particle(e, at + off, 0.078f + 0.048f * c, glm::vec4(1.35f, 0.92f, 1.95f, 0.82f) * c,
                     {12.0f, 90.0f + fk, 2.1f * t + fk, 1.0f});
    }
    for (int j = 0; j < 3; ++j) {
        const float fj = static_cast<float>(j);
        const float cyc = 0.58f * t + 0.333f * fj;
        const float u = cyc - std::floor(cyc);
        const float a = 0.9f * t + 2.094f * fj;
        const float r = 0.09f + 0.06f * u;
        const float fade = std::sin(kPetPi * u);
        const glm::vec3 p = at + glm::vec3(r * std::cos(a), 0.08f - 0.26f * u, r * std::sin(a));
        pet_particle(e, p, 0.042f + 0.022f * fade, glm::vec4(1.05f, 0.72f, 1.65f, 0.62f) * fade,
                     {10.0f, 1.7f * t + fj, 0.0f, 0.0f});
    }
}

// The first live Earthshake within 2.5 of the owner.
std::optional<float> pet_earthshake_progress(const EngineState& e, glm::vec3 owner) {
    for (const ActiveSkillFx& fx : e.world.hero.skill_fx) {
        if (fx.code_name != "Earthshake") continue;
        const glm::vec3 d = fx.origin - owner;
        if (!(glm::dot(d, d) < 6.25f)) continue;
        return std::clamp(pet_finite(fx.elapsed) / std::max(pet_finite(fx.duration), 0.05f), 0.0f, 1.0f);
    }
    return std::nullopt;
}

// The horse's hoof flames, its hoofprints and its light. The flames and prints follow the ground
// speed along the heading: the pet state's, or a gallop's 3.8 without one.
void pet_dark_horse_effects(EngineState& e, const CompanionDrawInput& in, const CompanionPlacement& place,
                            const glm::mat4& world, std::string_view mesh_path, float t) {
    std::span<const glm::mat4> pose;
    if (const OxRig* rig = rig_of_mesh(e.assets, mesh_path)) {
        OxPoseBuffers& b = e.pose_buffers;
        ox_rig_evaluate_pose_into(*rig, place.clip, place.clip_time, place.loops ? TimeMode::Loop : TimeMode::Clamp,
                                  b.scratch, b.pose);
        pose = b.pose;
    }
    const DarkHorseHoofPoints hoofs = dark_horse_hoof_points(world, place.position, place.rotation, place.scale, pose);
    const bool applies = pet_state_applies(in);
    const bool galloping = applies ? in.pet_state.moving : in.owner_state == kOwnerMoving;
    const float speed = applies ? pet_finite(in.pet_state.speed) : (galloping ? 3.8f : 0.0f);
    // The model faces -Z; its heading is that axis on the ground.
    const glm::vec3 ahead = place.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
    const float flat = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    const glm::vec3 heading = flat > 1e-6f ? glm::vec3(ahead.x / flat, 0.0f, ahead.z / flat) : glm::vec3(0.0f);
    VfxBatch& batch = e.vfx_batch;
    const auto veil_mark = static_cast<uint32_t>(batch.veil.vertices.size());
    const auto add_mark = static_cast<uint32_t>(batch.add.vertices.size());
    const float phase = static_cast<float>(in.key & 0xFFFF) * 0.29f;
    vfx_dark_horse_hellfire(batch, e.frame_lists.fire_particles, e.world.map, place.position, place.rotation, hoofs,
                            place.scale, galloping, place.rearing.has_value(), place.rearing.value_or(0.0f),
                            ws_camera_eye(e.world.camera), t, phase);
    vfx_batch_fill_velocity(batch, veil_mark, add_mark, place.position, speed * heading, 1.2f, 0.35f);
    const glm::vec3 ground(place.position.x, ox_map_height_at(e.world.map, place.position.x, place.position.z),
                           place.position.z);
    vfx_mount_hoofprint_stamp(e.mount_trail, in.key, ground, heading, speed, e.world.map);
}

// The raven's glow while perched, its ambient particles while flying.
void pet_raven_effects(EngineState& e, const CompanionDrawInput& in, const CompanionPlacement& place, float box_width,
                       float t) {
    const glm::vec3 velocity = (pet_state_applies(in) && !place.perched) ? in.pet_state.velocity : glm::vec3(0.0f);
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const float phase = static_cast<float>(in.key & 0xFFFF) * 0.31f;
    VfxBatch& batch = e.vfx_batch;
    const auto veil_mark = static_cast<uint32_t>(batch.veil.vertices.size());
    const auto add_mark = static_cast<uint32_t>(batch.add.vertices.size());
    if (place.perched) {
        vfx_dark_raven_glow(batch, place.position, place.rotation, velocity, true, eye, t, phase);
        vfx_batch_fill_velocity(batch, veil_mark, add_mark, place.position, velocity, 0.8f, 0.25f);
    } else {
        const float size = std::clamp(0.5f * pet_finite(box_width) * place.scale, 0.45f, 1.15f);
        vfx_dark_raven_ambient(batch, in.key, place.position, place.rotation, velocity, size, eye, t, phase);
        vfx_batch_fill_velocity(batch, veil_mark, add_mark, place.position, velocity, 2.2f, 0.25f);
    }
}

}  // namespace

DarkHorseHoofPoints dark_horse_hoof_points(const glm::mat4& world, glm::vec3 position, glm::quat rotation, float scale,
                                           std::span<const glm::mat4> pose) {
    struct Leg {
        float x, z;
        std::array<size_t, 3> bones;  // upper, middle, hoof
    };
    constexpr std::array<Leg, 4> kLegs{Leg{-0.18f, -0.34f, {32, 33, 35}}, Leg{0.18f, -0.34f, {38, 39, 41}},
                                       Leg{-0.18f, 0.36f, {46, 47, 49}}, Leg{0.18f, 0.36f, {52, 53, 55}}};
    const glm::vec3 ax = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 az = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    DarkHorseHoofPoints out{};
    for (size_t leg = 0; leg < kLegs.size(); ++leg) {
        const Leg& l = kLegs[leg];
        if (pose.size() > l.bones[2]) {
            for (size_t k = 0; k < 3; ++k) out[3 * leg + k] = glm::vec3(world * glm::vec4(glm::vec3(pose[l.bones[k]][3]), 1.0f));
            continue;
        }
        const glm::vec3 hoof = position + l.x * scale * ax + l.z * scale * az + glm::vec3(0.0f, 0.06f, 0.0f);
        out[3 * leg] = hoof + glm::vec3(0.0f, 0.44f * scale, 0.0f);
        out[3 * leg + 1] = hoof + glm::vec3(0.0f, 0.2f * scale, 0.0f);
        out[3 * leg + 2] = hoof;
    }
    return out;
}

std::optional<CompanionLook> companion_look(int32_t item, uint8_t variant) {
    const std::string_view mesh = pet_mesh_path(item, variant);
    switch (item) {
        case kGuardianAngelItem: return CompanionLook{mesh, {0.42f, 0.8f, 1.0f}, 0.44f, CompanionKind::Floating};
        case kImpItem: return CompanionLook{mesh, {1.0f, 0.34f, 0.16f}, 0.42f, CompanionKind::Floating};
        case kBrannochItem: return CompanionLook{mesh, {0.95f, 0.88f, 0.68f}, 1.0f, CompanionKind::Mount};
        case kPelloxItem: return CompanionLook{mesh, {1.0f, 0.46f, 0.18f}, 1.0f, CompanionKind::Mount};
        case kDiruVodevItem: return CompanionLook{mesh, {1.0f, 0.42f, 0.12f}, 1.0f, CompanionKind::Mount};
        case kVivoDozevItem: return CompanionLook{mesh, {0.98f, 0.72f, 0.24f}, 1.0f, CompanionKind::Raven};
        case kRediroItem: {
            // The colour bits as the mesh takes them: gold, then black, then blue, else red.
            const glm::vec3 glow = (variant & 4)   ? glm::vec3(1.0f, 0.84f, 0.26f)
                                   : (variant & 1) ? glm::vec3(0.86f, 0.22f, 0.32f)
                                   : (variant & 2) ? glm::vec3(0.24f, 0.68f, 1.0f)
                                                   : glm::vec3(1.0f, 0.28f, 0.16f);
            return CompanionLook{mesh, glow, 0.9f, CompanionKind::Mount};
        }
        case kDemonItem: return CompanionLook{mesh, {1.0f, 0.2f, 0.26f}, 0.48f, CompanionKind::Floating};
        case kSpiritOfGuardianItem: return CompanionLook{mesh, {0.84f, 0.56f, 1.0f}, 0.4f, CompanionKind::Floating};
        default: return std::nullopt;
    }
}

MountRear mount_rearing(float p) {
    p = std::clamp(pet_finite(p), 0.0f, 1.0f);
    if (p < 0.46f) {
        const float n = pet_smoothstep(p / 0.46f);
        return {0.22f * n, 0.58f * n};
    }
    if (p < 0.62f) {
        const float n = std::clamp((p - 0.46f) / 0.16f, 0.0f, 1.0f);
        return {0.22f * (1.0f - n * n), 0.58f * (1.0f - n) - 0.16f * n * n};
    }
    const float n = std::clamp((p - 0.62f) / 0.38f, 0.0f, 1.0f);
    return {0.0f, -0.16f * (1.0f - pet_smoothstep(n))};
}

CompanionPlacement companion_placement(const CompanionDrawInput& in, const CompanionLook& look, glm::vec3 lo,
                                       glm::vec3 hi, const OxMap& map, std::optional<float> earthshake) {
    CompanionPlacement out;
    const float t = pet_finite(in.time);
    const float yaw = pet_finite(in.owner_yaw);
    const float S = pet_finite(in.owner_scale, 1.0f);
    const glm::vec3 r(std::cos(yaw), 0.0f, -std::sin(yaw));
    const glm::vec3 f(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::quat facing = pet_facing(yaw + kPetPi);
    const glm::vec3 ext = hi - lo;
    const glm::vec3 centre = 0.5f * (lo + hi);
    const bool applies = pet_state_applies(in);
    const CompanionSlot& st = in.pet_state;
    const bool dead = in.owner_state == kOwnerDead;

    if (look.kind == CompanionKind::Mount) {
        out.ridden = applies ? st.ridden : (!in.safe_zone && in.owner_state < 5);
        const float k = out.ridden ? 1.0f : (in.item == kDiruVodevItem ? 0.64f : 0.56f);
        const float s = std::clamp(S * look.base * k, 0.22f, 1.6f);
        out.scale = std::isfinite(s) ? s : 0.22f;
        const float c = (out.ridden && !applies) ? 0.03f : 0.04f;
        float lift = std::min(std::max(-lo.y * out.scale, 0.0f), c);
        if (in.item == kPelloxItem) {
            if (out.ridden) lift = 0.04f + 0.03f * std::sin(3.6f * t);
            else if (applies) lift = 0.03f + 0.02f * std::sin(2.8f * t);
        }
        if (applies) {
            out.position = st.position + glm::vec3(0.0f, lift, 0.0f);
            out.rotation = pet_facing(st.yaw + kPetPi);
            const PetClip clip = ws_pet_anim_clip(st, in.owner_state);
            out.clip = clip.clip;
            out.loops = clip.loops;
            out.clip_time = st.anim_time;
        } else if (!out.ridden) {
            const glm::vec3 p = in.owner_position - 1.12f * r - 0.38f * f;
            out.position = glm::vec3(p.x, ox_map_height_at(map, p.x, p.z) + lift, p.z);
            out.rotation = facing;
            out.clip = "Idle";
            out.clip_time = t;
        } else {
            out.position = in.owner_position + glm::vec3(0.0f, lift, 0.0f);
            out.rotation = facing;
            float speed = 1.0f;
            if (in.owner_state == kOwnerAttacking) {
                out.clip = "Attack1";
                out.loops = false;
                speed = 1.2f;
            } else if (in.owner_state == kOwnerMoving) {
                out.clip = in.item == kDiruVodevItem ? "Action" : "Walk";
                speed = 1.35f;
            } else {
                out.clip = "Idle";
            }
            out.clip_time = speed * t;
        }
        if (out.ridden && (in.owner_state == kOwnerAttacking || in.owner_state == kOwnerCasting)) {
            const bool rage = in.item == kRediroItem &&
                              (in.owner_clip == "skillRageRediro" || in.owner_clip == "skillRediroPlasmaStorm");
            out.clip = rage ? "Attack2" : "Attack1";
            out.loops = false;
            out.clip_time = pet_finite(in.owner_clip_time) * (rage ? 1.18f : 1.12f);
        }
        if (in.item == kDiruVodevItem) {
            std::optional<float> p = earthshake;
            if (!p && out.ridden && in.owner_clip == "skillDarkLordEarthshake")
                p = std::clamp(pet_finite(in.owner_clip_time) / 0.909f, 0.0f, 1.0f);
            if (p) {
                const MountRear rear = mount_rearing(*p);
                out.rearing = p;
                out.clip = "Attack1";
                out.loops = false;
                out.clip_time = 1.059f * *p;
                out.rotation = out.rotation * glm::angleAxis(rear.pitch, glm::vec3(1.0f, 0.0f, 0.0f));
                out.position.y += rear.lift;
            }
        }
        out.translation = out.position;
        return out;
    }

    // Floating pets and the raven.
    const bool raven = look.kind == CompanionKind::Raven;
    glm::vec3 anchor;
    if (in.fixed_position) {
        anchor = *in.fixed_position;
    } else {
        const glm::vec3 b = in.overhead_anchor ? *in.overhead_anchor + glm::vec3(0.0f, -0.34f, 0.0f)
                                               : in.owner_position + glm::vec3(0.0f, 1.38f, 0.0f);
        anchor = b + 0.04f * S * f - 0.24f * S * r;
    }
    out.perched = raven && in.safe_zone && !dead && (!applies || st.strike_timer <= 0.0f);
    if (raven) {
        out.scale = std::clamp((out.perched ? 0.54f : 0.48f) * S, 0.14f, 1.8f);
    } else {
        out.scale = std::clamp(look.base / std::max({ext.x, ext.y, ext.z, 0.05f}), 0.05f, 3.5f);
    }
    if (!std::isfinite(out.scale)) out.scale = raven ? 0.14f : 0.05f;
    const float s = out.scale;
    // Perched: the pivot near the feet sits a little above the anchor.
    const glm::quat perch_rot = pet_facing(yaw + kPetPi - 0.14f);
    const glm::vec3 pivot = glm::vec3(centre.x, lo.y + 0.08f * ext.y, centre.z) * s;
    const glm::vec3 perch_point = anchor + glm::vec3(0.0f, 0.36f * ext.y * s, 0.0f);
    if (out.perched) {
        out.rotation = perch_rot;
        out.position = perch_point;
        out.translation = perch_point - perch_rot * pivot;
        out.clip = "Idle";
        out.clip_time = t;
        return out;
    }
    if (applies) {
        float pitch = 0.0f;
        if (raven) {
            const glm::vec3 v = st.velocity;
            pitch = std::clamp(std::atan2(-v.y, std::max(std::sqrt(v.x * v.x + v.z * v.z), 0.25f)), -0.95f, 0.95f);
            if (!std::isfinite(pitch)) pitch = 0.0f;
        }
        out.rotation = pet_euler_yxz(pet_finite(st.yaw) + kPetPi, pitch, pet_finite(st.bank));
        out.position = st.position;
        out.translation = st.position - out.rotation * (centre * s);
        if (raven && in.safe_zone && !dead && st.strike_timer > 0.0f) {
            const float w = std::clamp(1.0f - st.strike_timer / (0.2f * std::max(st.strike_length, 0.25f)), 0.0f, 1.0f);
            out.rotation = glm::slerp(out.rotation, perch_rot, w);
            out.position = w * perch_point + (1.0f - w) * st.position;
            out.translation = w * (perch_point - perch_rot * pivot) + (1.0f - w) * out.translation;
        }
        const PetClip clip = ws_pet_anim_clip(st, in.owner_state);
        out.clip = clip.clip;
        out.loops = clip.loops;
        out.clip_time = st.anim_time;
        return out;
    }
    out.rotation = facing;
    out.clip = "Idle";
    if (raven) {
        const glm::vec3 b = in.overhead_anchor ? *in.overhead_anchor + glm::vec3(0.0f, -0.16f, 0.0f)
                                               : in.owner_position + glm::vec3(0.0f, 1.52f, 0.0f);
        const float d = S * (0.52f + 0.065f * std::cos(1.15f * t));
        const float a = 0.98f + 0.055f * std::sin(2.35f * t);
        const float bb = 0.14f + 0.055f * std::sin(1.65f * t);
        out.position = b - d * r - S * bb * f + glm::vec3(0.0f, S * a, 0.0f);
        out.clip_time = 1.25f * t;
    } else {
        struct Hover {
            float a1, a2, f, u, q;
        };
        const Hover h = in.item == kDemonItem              ? Hover{0.016f, 0.028f, 0.32f, 0.14f, -0.04f}
                        : in.item == kSpiritOfGuardianItem ? Hover{0.02f, 0.036f, 0.34f, 0.32f, -0.04f}
                                                           : Hover{0.014f, 0.026f, 0.28f, 0.08f, -0.02f};
        const glm::vec3 b = in.overhead_anchor ? *in.overhead_anchor + glm::vec3(0.0f, -0.24f, 0.0f)
                                               : in.owner_position + glm::vec3(0.0f, 1.44f, 0.0f);
        out.position = b + (h.f + h.a1 * std::cos(1.55f * t)) * r + h.q * f +
                       glm::vec3(0.0f, h.u + h.a2 * std::sin(2.65f * t), 0.0f);
        out.clip_time = 1.15f * t;
    }
    out.translation = out.position;
    return out;
}

std::optional<glm::vec3> scene_draw_pets_and_mounts(EngineState& e, const CompanionDrawInput& in) {
    const std::optional<CompanionLook> look = companion_look(in.item, in.variant_flags);
    if (!look) return std::nullopt;
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, look->mesh);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, look->mesh);
    if (!mesh) return std::nullopt;
    const bool screens = pet_character_screens(e);
    const std::optional<float> earthshake =
        (in.item == kDiruVodevItem && !screens) ? pet_earthshake_progress(e, in.owner_position) : std::nullopt;
    const CompanionPlacement place =
        companion_placement(in, *look, mesh->aabb_min, mesh->aabb_max, e.world.map, screens ? std::nullopt : earthshake);
    // The rear only plays outside the character screens.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), place.translation) * glm::mat4_cast(place.rotation) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(place.scale));

    std::optional<uint32_t> slot;
    if (place.perched) {
        // The perched raven holds a mount pose of its own rig.
        std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
        const OxRig* rig = rig_of_mesh(e.assets, look->mesh);
        if (rig && mesh->skinned && palette.size() + kSkinBonesPerPose <= kMaxSkinMatrices) {
            const float phase = static_cast<float>(in.key & 0xFFFF) * 0.31f;
            OxPoseBuffers& b = e.pose_buffers;
            ox_rig_evaluate_mount_pose_into(*rig, place.clip_time, phase, b.scratch, b.pose);
            ox_rig_skin_matrices_into(b.pose, mesh->bind_poses, kSkinBonesPerPose, b.skin);
            slot = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
            for (size_t i = 0; i < kSkinBonesPerPose; ++i) palette.push_back(i < b.skin.size() ? b.skin[i] : glm::mat4(1.0f));
        }
    } else {
        slot = pose_palette_for(e, look->mesh, place.clip, place.clip_time,
                                static_cast<uint8_t>(place.loops ? TimeMode::Loop : TimeMode::Clamp));
    }

    e.actor_key = in.key ^ (static_cast<uint64_t>(static_cast<uint32_t>(in.item)) | 0x180000u);
    e.actor_instance_seq = 0;
    const bool mount = look->kind == CompanionKind::Mount;
    const glm::vec3 glow = look->glow * (mount ? 0.24f : 0.28f);
    push_mesh_instance(e, look->mesh, world, slot.has_value(), slot.value_or(0), glow, 0.0f, 0.0f, false, 0.3f, true,
                       glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f), true);
    const glm::vec3 at = place.position;
    if (screens) return at;

    const float t = pet_finite(in.time);
    if (e.loaded_map_id == kPetUnderwaterMap) {
        const uint64_t item = static_cast<uint32_t>(in.item);
        if (mount)
            quorral_track_swimmer(e, in.key ^ (item | 0x56000000u), at + glm::vec3(0.0f, 0.58f * std::max(place.scale, 0.55f), 0.0f),
                                  std::clamp(place.scale, 0.55f, 1.35f), t);
        else
            quorral_track_swimmer(e, in.key ^ (item | 0x55000000u), at, 0.52f, t);
    }
    switch (in.item) {
        case kVivoDozevItem:
            pet_raven_effects(e, in, place, mesh->aabb_max.x - mesh->aabb_min.x, t);
            pet_light(e, at, -4.0f, {0.36f, 0.12f, 0.48f}, place.perched ? 0.22f : 0.42f);
            break;
        case kSpiritOfGuardianItem:
            pet_guardian_spirit_particles(e, at, t);
            pet_light(e, at, -4.4f, {0.74f, 0.46f, 1.0f}, 0.86f);
            break;
        case kDiruVodevItem:
            pet_dark_horse_effects(e, in, place, world, look->mesh, t);
            pet_light(e, at + glm::vec3(0.0f, 0.45f, 0.0f), -5.4f, {1.65f, 0.58f, 0.14f}, 0.95f);
            break;
        case kRediroItem: pet_light(e, at + glm::vec3(0.0f, 0.45f, 0.0f), -5.4f, look->glow, 0.95f); break;
        default: break;
    }
    return at;
}

void scene_draw_gm_mark(EngineState& e, uint64_t key, glm::vec3 anchor, float t, float phase) {
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, kGmMarkMeshPath);
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, kGmMarkCoinMeshPath);
    if (!find_gpu_mesh(e.assets, kGmMarkMeshPath)) return;
    t = pet_finite(t);
    phase = pet_finite(phase);
    const glm::vec3 c = anchor + glm::vec3(0.0f, 0.36f + 0.03f * std::sin(2.85f * t + phase), 0.0f);
    const glm::quat q = pet_euler_yxz(2.15f * t + phase, 0.055f * std::sin(1.65f * t + phase), 0.0f);
    const glm::mat4 w = glm::translate(glm::mat4(1.0f), c) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), glm::vec3(0.56f));
    e.actor_key = key;
    e.actor_instance_seq = 0;
    push_mesh_instance(e, kGmMarkMeshPath, w, false, 0, {1.35f, 0.9f, 0.2f}, 15.0f, 0.0f, false, 0.78f, false,
                       {1.0f, 0.84f, 0.2f}, {0.98f, 0.16f, 0.18f}, {1.0f, 0.8f, 0.22f}, false);
    if (find_gpu_mesh(e.assets, kGmMarkCoinMeshPath))
        push_mesh_instance(e, kGmMarkCoinMeshPath, w, false, 0, {1.08f, 1.02f, 0.98f}, 0.0f, 0.0f, false, 0.28f, false,
                           glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f), true);
    // Top, bottom, right and left of the emblem, turning with it.
    constexpr std::array<glm::vec3, 4> kOffsets{glm::vec3(0.0f, 0.275f, 0.0f), glm::vec3(0.0f, -0.275f, 0.0f),
                                                glm::vec3(0.275f, 0.0f, 0.0f), glm::vec3(-0.275f, 0.0f, 0.0f)};
    constexpr std::array<float, 4> kShift{0.0f, 1.57f, 3.14f, 4.71f};
    for (size_t k = 0; k < 4; ++k) {
        const float b = std::max(0.55f + 0.45f * std::sin(5.2f * t + phase + kShift[k]), 0.0f);
        if (b < 0.22f) continue;
        const glm::vec4 tint = k < 2 ? glm::vec4(1.35f, 0.96f, 0.32f, 0.88f) : glm::vec4(1.25f, 0.38f, 0.24f, 0.82f);
        pet_particle(e, c + q * kOffsets[k], 0.11f + 0.06f * b, tint * b,
                     {12.0f, 2.4f * t + 0.9f * static_cast<float>(k), 0.0f, 0.0f});
    }
}

float mount_seat_height(int32_t mount, std::string_view clip) {
    if (clip.find("Mount") != std::string_view::npos || clip.find("Horse") != std::string_view::npos ||
        clip.find("Rider") != std::string_view::npos || clip.find("Rediro") != std::string_view::npos ||
        clip == "skillDarkLordEarthshake")
        return 0.0f;
    switch (mount) {
        case kBrannochItem: return 0.34f;
        case kPelloxItem: return 0.24f;
        case kDiruVodevItem: return 0.9f;
        case kVivoDozevItem: return 0.0f;
        case kRediroItem: return 0.52f;
        default: return 0.0f;
    }
}

}  // namespace zo
