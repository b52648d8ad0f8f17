#include "render_engine/engine/scene/cape_cloth.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/mesh_registry.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr float kCapeRebuildDistanceSq = 12.25f;  // 3.5 units: a teleport, not a step
constexpr float kCapeMaxDt = 0.1f;
constexpr float kCapeWindTick = 0.04f;

// Heading of the body: the yaw of its third column; a degenerate column gives atan2(0, -0) = pi.
float cape_body_yaw(const glm::mat4& body) {
    const glm::vec3 z(body[2]);
    const float s = 1.0f / std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    if (std::isfinite(s) && s > 0.0f) return std::atan2(-z.x * s, z.z * s);
    return std::atan2(0.0f, -0.0f);
}

CapeCloth cape_build_strip(const OxWingDef& wing, const OxCapeStripDef& strip, bool use_slot_key, uint32_t slot,
                           const glm::mat4& body, std::span<const glm::mat4> bones, size_t bone_count, float yaw) {
    CapeCloth cloth = cape_cloth_new(wing.code, strip, body, bones, bone_count, yaw);
    if (use_slot_key) cloth.cloth_mesh_path = cape_slot_mesh_path(wing.code, strip.label, slot);
    return cloth;
}

// One step of every cloth; a cloth whose step fails is built again from the current pose.
void cape_step_all(CharacterCapeState& s, const OxWingDef& wing, bool use_slot_key, uint32_t slot,
                   const glm::mat4& body, std::span<const glm::mat4> bones, size_t bone_count, float yaw) {
    for (size_t i = 0; i < s.cloths.size(); ++i) {
        CapeCloth& cloth = s.cloths[i];
        const float strength = cloth.narrow
                                   ? static_cast<float>(cape_next_random(s) % 5 + 1) * 0.04f * cloth.wind_scale
                                   : cloth.wind_scale * s.wind;
        if (!cape_cloth_step(cloth, strength, s.wind_tick, body, bones, bone_count, yaw) && i < wing.cape_strips.size())
            cloth = cape_build_strip(wing, wing.cape_strips[i], use_slot_key, slot, body, bones, bone_count, yaw);
    }
}

}  // namespace

std::string cape_slot_mesh_path(std::string_view wing_code, std::string_view strip_label, uint32_t slot) {
    return normalize_asset_path(fmt::format("items/wings/{}/cloth_{}_slot{}.oxmesh", wing_code, strip_label, slot));
}

void cape_state_empty(CharacterCapeState& state) {
    state.key.clear();
    state.cloths.clear();
}

uint32_t cape_next_random(CharacterCapeState& state) {
    state.rng_state = state.rng_state * 1'664'525u + 1'013'904'223u;
    return state.rng_state >> 8;
}

void cape_cloth_update(CharacterCapeState& s, bool use_slot_key, uint32_t slot, const OxWingDef& wing,
                       const glm::mat4& body, std::span<const glm::mat4> bones, size_t bone_count, float dt,
                       const gpu::Queue& queue, const LoadedAssets& assets, std::vector<std::string_view>& keys) {
    keys.clear();
    bone_count = std::min(bone_count, bones.size());
    const float yaw = cape_body_yaw(body);
    if (wing.cape_strips.empty()) {
        cape_state_empty(s);
        return;
    }
    const glm::vec3 position(body[3]);
    const glm::vec3 moved = position - s.last_body_position;
    // NaN distances do not rebuild: a body that left the finite range keeps its last cloth.
    const bool rebuild = s.key != wing.code || s.cloths.empty() || glm::dot(moved, moved) > kCapeRebuildDistanceSq;
    if (rebuild) {
        s.last_body_delta = glm::vec3(0.0f);
        s.last_body_position = position;
        s.key = wing.code;
        std::vector<CapeCloth> fresh;
        fresh.reserve(wing.cape_strips.size());
        for (const OxCapeStripDef& strip : wing.cape_strips)
            fresh.push_back(cape_build_strip(wing, strip, use_slot_key, slot, body, bones, bone_count, yaw));
        s.cloths = std::move(fresh);
        s.step_accumulator = 0.0f;
        s.wind = kCapeRebuildWind;
        for (uint32_t i = 0; i < kCapeWarmupSteps; ++i) {
            ++s.wind_tick;
            cape_step_all(s, wing, use_slot_key, slot, body, bones, bone_count, yaw);
        }
    } else {
        s.last_body_delta = moved;
        s.last_body_position = position;
        // NaN fails both comparisons of the clamp's callers; treat it as no time.
        const float d = std::isfinite(dt) ? std::clamp(dt, 0.0f, kCapeMaxDt) : 0.0f;
        s.wind_accumulator += d;
        while (s.wind_accumulator >= kCapeWindTick) {
            s.wind_accumulator -= kCapeWindTick;
            ++s.wind_tick;
            const uint32_t r = cape_next_random(s);
            s.wind = std::clamp(s.wind + static_cast<float>(static_cast<int>(r % 200) - 100) * 0.001f, 0.05f, 0.95f);
        }
        s.step_accumulator += d;
        uint32_t k = static_cast<uint32_t>(std::floor(s.step_accumulator / kCapeSubstep));
        if (k > kCapeMaxSubsteps) {
            s.step_accumulator = 0.0f;  // a hitch: the excess time is dropped
            k = kCapeMaxSubsteps;
        } else {
            s.step_accumulator -= static_cast<float>(k) * kCapeSubstep;
        }
        if (k == 0)
            for (CapeCloth& cloth : s.cloths) cape_pin_top_row(cloth, body, bones, bone_count);
        for (uint32_t i = 0; i < k; ++i) cape_step_all(s, wing, use_slot_key, slot, body, bones, bone_count, yaw);
    }

    for (CapeCloth& cloth : s.cloths) cape_cloth_vertices(cloth);
    if (assets.mesh_registry.empty()) return;
    for (const CapeCloth& cloth : s.cloths) {
        const GpuMesh* mesh = find_gpu_mesh(assets, cloth.cloth_mesh_path);
        if (!mesh || cloth.vertices.empty()) continue;
        const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(cloth.vertices.data()),
                                             cloth.vertices.size() * sizeof(OxMeshVertex)};
        // A refused write (a buffer smaller than the grid) leaves last frame's cloth: skip the draw.
        if (gpu::queue_write_buffer(queue, mesh->vertex_buffer, 0, bytes)) keys.push_back(cloth.cloth_mesh_path);
    }
}

void mesh_sample_points(const CharacterCapeState& state, std::vector<glm::vec3>& out, uint32_t n) {
    uint64_t c = 0;
    for (const CapeCloth& cloth : state.cloths) c += cloth.vertices.size();
    if (n == 0 || c == 0) return;
    const uint64_t k = std::min<uint64_t>(n, c);
    for (uint64_t j = 0; j < k; ++j) {
        uint64_t index = ((2 * j + 1) * c) / (2 * k);
        for (const CapeCloth& cloth : state.cloths) {
            if (index < cloth.vertices.size()) {
                const glm::vec3 p = cloth.vertices[index].pos;
                if (p.x * p.x + p.y * p.y + p.z * p.z > 0.01f) out.push_back(p);  // unwritten vertices sit at 0
                break;
            }
            index -= cloth.vertices.size();
        }
    }
}

}  // namespace zo
