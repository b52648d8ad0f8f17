#include "render_engine/engine/scene/gear_decorations.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/ascii.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/camera.h"
#include "zo_vfx/equipment/item_glow_sparks.h"

namespace zo {
namespace {

constexpr float kGearPi = 3.14159265f;
constexpr float kGearTau = 6.28318531f;
constexpr float kGearGolden = 2.39996f;
constexpr uint32_t kGearPaletteStride = 192;

bool gear_path_contains(std::string_view path, std::string_view word) {
    for (size_t i = 0; i + word.size() <= path.size(); ++i) {
        size_t k = 0;
        while (k < word.size() && ascii_lower(path[i + k]) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

// fract keeps the sign of its argument here: x − trunc(x).
float gear_fract(float x) { return x - std::trunc(x); }

// These two hash constants differ from the lightning jitter's in float32; they must stay as written.
float gear_hash_a(float x) { return std::fabs(gear_fract(std::sin(x) * 43758.55f)); }
float gear_hash_b(float x) { return std::fabs(gear_fract(std::sin(x) * 24634.63f)); }

// The registered mesh; no loading. A path not in normal form is normalised into a buffer kept
// from call to call, so a steady frame does not allocate for it.
const GpuMesh* gear_find_mesh(const EngineState& e, std::string_view path) {
    if (is_normal_asset_path(path)) return find_gpu_mesh(e.assets, path);
    thread_local std::string normalised;
    normalised.assign(path);
    for (char& c : normalised)
        if (c == '\\') c = '/';
    normalised.erase(0, std::min(normalised.find_first_not_of('/'), normalised.size()));
    for (char& c : normalised) c = ascii_lower(c);
    return find_gpu_mesh(e.assets, normalised);
}

struct ShellStyleRow {
    glm::vec3 base;
    glm::vec3 highlight;
    float second;
    float first;
};

// Index 0 unused: styles 1..16 are gear shaders, 17 DamageReflection, 18 Berserker.
constexpr std::array<ShellStyleRow, 19> kShellStyles{{
    {{0, 0, 0}, {0, 0, 0}, 0, 0},
    {{1.38f, 0.2f, 0.72f}, {0.46f, 0.82f, 1.42f}, 0.2f, 0.36f},
    {{0.62f, 0.14f, 1.62f}, {0.2f, 1.38f, 1.05f}, 0.24f, 0.48f},
    {{1.38f, 0.18f, 0.02f}, {1.85f, 0.82f, 0.1f}, 0.2f, 0.38f},
    {{0.58f, 1.18f, 1.52f}, {1.45f, 0.42f, 1.32f}, 0.18f, 0.34f},
    {{1.28f, 0.76f, 0.08f}, {1.62f, 1.18f, 0.28f}, 0.16f, 0.32f},
    {{0.14f, 0.82f, 1.52f}, {0.68f, 1.32f, 1.75f}, 0.18f, 0.34f},
    {{0.04f, 1.24f, 0.84f}, {0.28f, 1.62f, 1.22f}, 0.2f, 0.38f},
    {{0.08f, 1.42f, 1.82f}, {1.68f, 0.14f, 1.08f}, 0.24f, 0.5f},
    {{1.36f, 0.04f, 0.1f}, {1.88f, 0.2f, 0.24f}, 0.26f, 0.5f},
    {{1.18f, 0.98f, 0.62f}, {1.55f, 1.28f, 0.68f}, 0.14f, 0.28f},
    {{1.18f, 0.02f, 0.04f}, {1.62f, 0.08f, 0.1f}, 0.18f, 0.34f},
    {{0.86f, 0.46f, 1.65f}, {1.55f, 0.72f, 1.28f}, 0.2f, 0.36f},
    {{1.85f, 0.48f, 0.06f}, {0.18f, 1.05f, 1.82f}, 0.22f, 0.44f},
    {{0.1f, 0.24f, 1.48f}, {0.62f, 0.14f, 1.65f}, 0.08f, 0.18f},
    {{0.14f, 0.72f, 1.82f}, {1.35f, 1.72f, 2.1f}, 0.16f, 0.32f},
    {{0.08f, 0.96f, 1.28f}, {0.95f, 1.55f, 1.72f}, 0.18f, 0.36f},
    {{0.86f, 0.16f, 2.18f}, {1.46f, 0.48f, 2.52f}, 0.24f, 0.48f},
    {{1.38f, 0.04f, 0.58f}, {2.12f, 0.16f, 0.96f}, 0.1f, 0.22f},
}};

// Styles whose armour and wings shells get a second layer.
bool shell_style_has_second_layer(uint8_t style) {
    switch (style) {
        case 4: case 5: case 6: case 10: case 11: case 16: return false;
        default: return true;
    }
}

// One retained vertex in world space: skinned through the palette when the mesh and draw are
// skinned and its weights usable, else its bind position.
glm::vec3 shell_sample_position(const EngineState& e, const GpuMesh& mesh, const SkinSample& v, bool skinned,
                                uint32_t pose_slot, const glm::mat4& model) {
    glm::vec4 p(v.position, 1.0f);
    const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
    if (mesh.skinned && skinned && sum > 0.001f) {  // NaN weights fail the test
        const std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
        glm::vec4 acc(0.0f);
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            const float w = v.weights[k] / sum;
            if (!(w > 0.0001f)) continue;
            const uint64_t index = uint64_t{pose_slot} * kGearPaletteStride +
                                   std::min<uint32_t>(v.joints[static_cast<size_t>(k)], kGearPaletteStride - 1);
            if (index >= palette.size()) continue;
            acc += w * (palette[static_cast<size_t>(index)] * p);
            any = true;
        }
        // No weight reached the palette: the bind position, not the origin.
        if (any) p = acc;
    }
    return glm::vec3(model * p);
}

void shell_wisps(EngineState& e, std::string_view path, const glm::mat4& model, bool skinned, uint32_t pose_slot,
                 uint8_t style, bool wings, bool weapon, bool book) {
    const GpuMesh* mesh = gear_find_mesh(e, path);
    if (mesh == nullptr || mesh->skin_samples.empty()) return;
    size_t wanted = 5;
    if (wings) wanted = 14;
    else if (weapon) wanted = book ? 3 : 6;
    else if (book) wanted = 3;
    else if (gear_path_contains(path, "helm")) wanted = 3;
    else if (gear_path_contains(path, "armor")) wanted = 7;
    else if (gear_path_contains(path, "pants") || gear_path_contains(path, "gloves") ||
             gear_path_contains(path, "boots"))
        wanted = 4;
    const size_t k_count = mesh->skin_samples.size();
    const size_t n = std::min(wanted, k_count);
    std::array<glm::vec3, 24> points{};
    glm::vec3 centre(0.0f);
    for (size_t i = 0; i < n; ++i) {
        const size_t index = (2 * i + 1) * k_count / (2 * n);
        points[i] = shell_sample_position(e, *mesh, mesh->skin_samples[index], skinned, pose_slot, model);
        centre += points[i];
    }
    centre /= static_cast<float>(n);
    const float pull = book ? 0.48f : (wings ? 0.24f : 0.16f);
    for (size_t i = 0; i < n; ++i) points[i] = points[i] * (1.0f - pull) + centre * pull;
    const float phase = static_cast<float>(mesh->id) * 0.317f + (wings ? 1.7f : (weapon ? 3.1f : 0.5f));
    const float size = wings ? 1.14f : (book ? 0.44f : (weapon ? 0.98f : 0.92f));
    draw_mist_wisps(e, std::span<const glm::vec3>(points.data(), n), e.world.world_clock, phase, size,
                    book ? 0.24f : 1.0f, style == 18);
}

VfxInstance gear_instance(glm::vec3 pos, float size, glm::vec3 colour, float alpha, glm::vec4 params) {
    return VfxInstance{glm::vec4(pos, size), glm::vec4(colour, alpha), params};
}

// The mote of gear shader g at index i, or false when g makes none.
struct MoteShape {
    float kind, theta, radius, y, size, alpha, z, w;
    glm::vec3 colour;
};

bool gear_mote(uint8_t g, uint32_t idx, float h1, float h2, float t, float seed, float py, MoteShape& m) {
    const float i = static_cast<float>(idx);
    const bool even = idx % 2 == 0;
    auto life = [&](float a, float b, float c) { return gear_fract((a + b * h1) * t + h2 + c * i); };
    auto fades = [](float f, float fin, float fout) {
        return std::clamp(f / fin, 0.0f, 1.0f) * std::clamp((1.0f - f) / fout, 0.0f, 1.0f);
    };
    switch (g) {
        case 1: {
            const float f = life(0.28f, 0.14f, 0.09f);
            static constexpr glm::vec3 kCols[3] = {{1.72f, 0.36f, 0.92f}, {1.85f, 0.62f, 1.12f}, {0.68f, 1.25f, 1.85f}};
            m = {36, kGearGolden * i + 0.55f * t + 0.55f * std::sin(4 * h1 + 6.283f * f),
                 0.42f + 0.52f * h1 + 0.16f * std::sin(1.4f * t + i),
                 even ? py + 2.15f - 1.85f * f : py + 0.55f + 1.45f * f, even ? 0.078f : 0.068f,
                 fades(f, 0.16f, 0.22f) * 0.92f, even ? 1.7f * i + 1.8f * t : 0.28f * std::sin(2.6f * t + i), 1,
                 kCols[idx % 3]};
            return true;
        }
        case 3: {
            const float f = life(0.68f, 0.42f, 0.11f);
            m = {38, kGearGolden * i + 0.95f * t + 0.35f * std::sin(5 * h1 + 7 * f), 0.28f + 0.52f * h1 + 0.24f * f,
                 py + 0.18f + 2.05f * std::pow(f, 0.82f), 0.115f + 0.045f * h2, fades(f, 0.12f, 0.26f) * 0.94f,
                 0.25f * std::sin(2.2f * t + i), 1.42f,
                 even ? glm::vec3(1.95f, 0.42f, 0.04f) : glm::vec3(2.05f, 1.12f, 0.16f)};
            return true;
        }
        case 4: {
            const float f = gear_fract(0.34f * t + h1 + 0.13f * i);
            m = {39, kGearGolden * i + 0.48f * t, 0.48f + 0.44f * h2,
                 py + 0.42f + 1.48f * h1 + 0.14f * std::sin(1.7f * i + 2.4f * t), even ? 0.068f : 0.088f,
                 fades(f, 0.18f, 0.22f) * 0.92f, 0.9f * i + 1.4f * t, 1.18f, glm::vec3(1.45f, 1.55f, 1.75f)};
            return true;
        }
        case 5: {
            const float f = life(0.36f, 0.16f, 0.0f);
            m = {40, kGearGolden * i + 0.92f * t, 0.46f + 0.36f * h1, py + 1.98f - 1.58f * f, 0.082f + 0.024f * h2,
                 fades(f, 0.16f, 0.24f) * 0.9f, 1.1f * t + i, 1,
                 even ? glm::vec3(1.82f, 1.24f, 0.22f) : glm::vec3(1.98f, 1.62f, 0.58f)};
            return true;
        }
        case 6: {
            const float f = life(0.26f, 0.14f, 0.08f);
            m = {41, kGearGolden * i + 0.45f * std::sin(5 * h1 + 0.65f * t), 0.44f + 0.56f * h1,
                 py + 2.25f - 2.02f * f, 0.078f + 0.022f * h2, fades(f, 0.15f, 0.22f) * 0.94f, 1.4f * i + 0.95f * t, 1,
                 even ? glm::vec3(0.42f, 1.38f, 1.92f) : glm::vec3(0.85f, 1.68f, 2.05f)};
            return true;
        }
        case 7: {
            const float f = life(0.52f, 0.22f, 0.12f);
            m = {42, 5.4f * f + 1.35f * t + 1.2f * h1 + (even ? 0.0f : kGearPi),
                 0.36f + 0.24f * (1.0f - 0.45f * f) + 0.1f * h2, py + 0.22f + 1.82f * f, 0.064f + 0.02f * h1,
                 fades(f, 0.16f, 0.24f) * 0.9f, 0, 1.26f,
                 even ? glm::vec3(0.1f, 1.68f, 1.18f) : glm::vec3(0.36f, 1.88f, 1.54f)};
            return true;
        }
        case 8: {
            const float f = life(0.58f, 0.26f, 0.11f);
            m = {43, (kGearPi / 4) * static_cast<float>(idx % 8) + 0.7f * seed,
                 0.56f + 0.24f * static_cast<float>(idx / 8),
                 py + 0.22f + 1.95f * (0.65f * f + 0.35f * std::floor(14 * f) / 14), 0.066f + 0.016f * h2,
                 fades(f, 0.12f, 0.18f) * 0.94f, 0, 1,
                 even ? glm::vec3(0.1f, 1.68f, 1.98f) : glm::vec3(1.82f, 0.18f, 1.28f)};
            return true;
        }
        case 9: {
            const float s = even ? 1.0f : -1.0f;
            m = {44, kGearGolden * i + s * (1.15f + 0.35f * h1) * t, 0.48f + 0.4f * h2,
                 py + 0.38f + 1.52f * h1 + 0.1f * std::sin(1.8f * t + i), 0.075f + 0.018f * h1,
                 (0.65f + 0.35f * std::sin(1.5f * i + 4.2f * t)) * 0.92f, 1.2f * t * s + i, 1,
                 even ? glm::vec3(1.72f, 0.08f, 0.16f) : glm::vec3(1.32f, 0.04f, 0.1f)};
            return true;
        }
        case 10: {
            const float f = life(0.24f, 0.12f, 0.1f);
            const float v = std::sin(1.9f * i + 2.1f * t);
            m = {45, kGearGolden * i + 0.38f * v, 0.46f + 0.52f * h1, py + 2.28f - 1.98f * f, 0.078f + 0.02f * h2,
                 fades(f, 0.16f, 0.24f) * 0.92f, 0.35f + 0.65f * v, 1.55f,
                 even ? glm::vec3(1.75f, 1.62f, 1.24f) : glm::vec3(1.82f, 1.45f, 0.72f)};
            return true;
        }
        case 12: {
            const float f = life(0.48f, 0.24f, 0.11f);
            const uint32_t q = idx % 4;
            static constexpr glm::vec3 kCols[4] = {
                {1.35f, 0.78f, 2.15f}, {0.42f, 2.05f, 1.38f}, {2.1f, 0.78f, 1.65f}, {2.15f, 1.52f, 0.42f}};
            m = {48, (kGearPi / 2) * static_cast<float>(q) + 1.15f * t - 0.95f * f + seed, 0.66f + 0.2f * h1,
                 py + 0.85f + 0.26f * static_cast<float>(q) + 0.16f * std::sin(2.2f * t + i), 0.046f + 0.016f * h2,
                 fades(f, 0.14f, 0.28f) * 0.94f, 1.6f * t + i, 1, kCols[q]};
            return true;
        }
        case 13: {
            const float f = life(0.42f, 0.22f, 0.1f);
            const float turn = 3.2f * f + 1.05f * t;
            m = {49, kGearGolden * i + (even ? turn : -turn), 0.46f + 0.42f * h1,
                 even ? py + 0.26f + 1.85f * f : py + 2.12f - 1.75f * f,
                 even ? 0.088f + 0.024f * h2 : 0.068f + 0.018f * h2, fades(f, 0.14f, 0.22f) * 0.94f,
                 even ? 0.0f : 1.1f * t + i, even ? 1.38f : 1.0f,
                 even ? glm::vec3(2.05f, 0.62f, 0.08f) : glm::vec3(0.42f, 1.48f, 2.15f)};
            return true;
        }
        case 16: {
            const float f = life(0.38f, 0.18f, 0.11f);
            m = {52, kGearGolden * i + 0.55f * std::sin(4 * h1 + 1.2f * t), 0.42f + 0.48f * h1, py + 0.25f + 1.92f * f,
                 0.058f + 0.02f * h2, fades(f, 0.14f, 0.22f) * 0.92f, 0, 1,
                 even ? glm::vec3(0.24f, 1.48f, 1.88f) : glm::vec3(0.72f, 1.88f, 2.08f)};
            return true;
        }
        default: return false;  // 11, 14 and 15 make no mote; 2 is drawn as stars
    }
}

struct GearCountFactors {
    uint32_t n;
    float f1, f2, f3;
};
constexpr std::array<GearCountFactors, 9> kGearCountFactors{{
    {0, 0, 0, 0},
    {4, 0.78f, 0.82f, 0.76f},
    {6, 0.84f, 0.86f, 0.84f},
    {10, 0.9f, 0.92f, 0.92f},
    {12, 0.93f, 0.94f, 0.95f},
    {14, 0.96f, 0.96f, 0.97f},
    {16, 0.98f, 0.98f, 0.99f},
    {18, 1, 1, 1},
    {20, 1, 1, 1},
}};

constexpr std::array<glm::vec3, 14> kBoltNodes{{
    {0, 1.72f, 0.05f}, {-0.28f, 1.44f, 0.04f}, {0.28f, 1.44f, 0.04f}, {0, 1.24f, 0.16f}, {-0.46f, 1.04f, 0.18f},
    {0.46f, 1.04f, 0.2f}, {0.58f, 1.5f, 0.32f}, {-0.56f, 1.42f, -0.18f}, {0.56f, 1.42f, -0.18f},
    {-0.84f, 1.82f, -0.32f}, {0.84f, 1.82f, -0.32f}, {0, 0.9f, 0.12f}, {-0.22f, 0.34f, 0.08f}, {0.22f, 0.34f, 0.08f},
}};
constexpr std::array<std::array<uint8_t, 2>, 14> kBoltPairs{{
    {1, 2}, {0, 1}, {0, 2}, {2, 5}, {5, 6}, {3, 4}, {3, 5}, {7, 9}, {8, 10}, {9, 10}, {1, 7}, {2, 8}, {11, 12}, {11, 13},
}};

struct DreamwingsPose {
    float speed, base, swing, step, factor, scale;
};
constexpr DreamwingsPose kDreamwingsWorld{1.05f, 0.86f, 0.13f, 1.9f, 1.6f, 0.62f};
constexpr DreamwingsPose kDreamwingsPreview{0.72f, 0.82f, 0.08f, 1.8f, 1.4f, 0.65f};
constexpr std::array<std::string_view, 4> kDreamwingsBodies{
    "items/pets/Dreamwings/DreamwingKitty.oxmesh", "items/pets/Dreamwings/DreamwingBunny.oxmesh",
    "items/pets/Dreamwings/DreamwingBear.oxmesh", "items/pets/Dreamwings/DreamwingHamster.oxmesh"};
constexpr std::array<glm::vec3, 4> kDreamwingsTints{
    glm::vec3(0.62f, 0.36f, 1.25f), glm::vec3(0.24f, 1.12f, 0.72f), glm::vec3(1.22f, 0.45f, 0.92f),
    glm::vec3(1.25f, 0.78f, 0.22f)};
constexpr std::string_view kDreamwingLeft = "items/pets/Dreamwings/DreamwingWingL.oxmesh";
constexpr std::string_view kDreamwingRight = "items/pets/Dreamwings/DreamwingWingR.oxmesh";
constexpr glm::vec3 kDreamwingWingTint{1.18f, 1.15f, 1.35f};

// The pet meshes' paths in normal form, built once, so that the pushes do not normalise every frame.
struct DreamwingsPaths {
    std::array<std::string, 4> bodies;
    std::string left, right;
};
const DreamwingsPaths& dreamwings_paths() {
    static const DreamwingsPaths paths{
        {normalize_asset_path(kDreamwingsBodies[0]), normalize_asset_path(kDreamwingsBodies[1]),
         normalize_asset_path(kDreamwingsBodies[2]), normalize_asset_path(kDreamwingsBodies[3])},
        normalize_asset_path(kDreamwingLeft), normalize_asset_path(kDreamwingRight)};
    return paths;
}

void dreamwings_push(EngineState& e, std::string_view path, const glm::mat4& m, glm::vec3 tint, float rim) {
    push_mesh_instance(e, path, m, false, 0, tint, 0.0f, 0.0f, false, rim, true, {1.0f, 0.72f, 0.28f},
                       {0.85f, 0.92f, 1.0f}, {0.2f, 0.75f, 1.0f}, false);
}

}  // namespace

size_t level_glow_spark_points(const EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                               std::array<glm::vec3, kMaxLevelGlowSparkPoints>& out) {
    if (skinned) return 0;
    const GpuMesh* mesh = gear_find_mesh(e, mesh_path);
    if (mesh == nullptr || mesh->skinned) return 0;
    const size_t n = std::min(mesh->spark_points.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = glm::vec3(model * glm::vec4(mesh->spark_points[i], 1.0f));
    return n;
}

void draw_item_level_sparkles(EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                              uint32_t pose_slot, bool wide, float glow, float time, float phase) {
    const AuthScreenState& auth = e.ui.auth;
    if (!(glow > 0.01f) || (e.world_ready && auth.on_account_screens && auth.logged_in)) return;
    const bool book = gear_path_contains(mesh_path, "books/");
    const glm::vec3 highlight{2.35f, 0.72f, 0.08f};
    push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, {1.92f, 0.14f, 0.018f}, highlight, 0, 1.0f,
                                 book ? 0.009f : (wide ? 0.048f : 0.044f), (book ? 0.68f : 0.98f) * glow);
    push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, {1.62f, 0.065f, 0.01f}, highlight, 0, 1.0f,
                                 book ? 0.016f : (wide ? 0.078f : 0.074f), (book ? 0.44f : 0.66f) * glow);
    std::array<glm::vec3, kMaxLevelGlowSparkPoints> points;
    const size_t n = level_glow_spark_points(e, mesh_path, model, skinned, points);
    if (n > 0) vfx_item_glow_sparks(e.vfx_batch, std::span<const glm::vec3>(points.data(), n), n, time, glow, phase);
}

void draw_aura_shells(EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                      uint32_t pose_slot, uint8_t style, bool wings, bool weapon) {
    if (style < 1 || style > 18) return;
    const ShellStyleRow& row = kShellStyles[style];
    const bool s17 = style == 17;
    const bool book = gear_path_contains(mesh_path, "books/");
    float slot_kind = 0.0f, scale = 1.0f, first = 0.0f, second = 0.0f;
    bool second_layer = weapon || shell_style_has_second_layer(style);
    if (book) {
        slot_kind = wings ? 2.0f : (weapon ? 1.0f : 0.0f);
        scale = s17 ? 0.62f : 0.72f;
        first = s17 ? 0.008f : 0.004f;
        second = s17 ? 0.015f : 0.008f;
    } else if (wings) {
        slot_kind = 2.0f;
        scale = s17 ? 0.92f : (style == 18 ? 0.76f : 0.56f);
        first = s17 ? 0.044f : 0.01f;
        second = s17 ? 0.074f : 0.022f;
    } else if (weapon) {
        slot_kind = 1.0f;
        scale = s17 ? 1.28f : 1.0f;
        first = s17 ? 0.044f : 0.012f;
        second = s17 ? 0.074f : 0.026f;
        second_layer = true;
    } else {
        first = s17 ? 0.044f : 0.009f;
        second = s17 ? 0.074f : 0.02f;
    }
    push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, row.base, row.highlight, style, slot_kind,
                                 first, row.first * scale);
    if (second_layer)
        push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, row.highlight, row.base, style,
                                     slot_kind, second, row.second * scale);
    if (style == 14 || style == 18) shell_wisps(e, mesh_path, model, skinned, pose_slot, style, wings, weapon, book);
}

void draw_mist_wisps(EngineState& e, std::span<const glm::vec3> points, float time, float phase, float size,
                     float strength, bool berserker) {
    if (points.empty()) return;
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const std::array<glm::vec3, 12>& chain = e.actor_motion_chain;
    const float size_a = std::clamp(size, 0.9f, 1.16f);
    const float size_b = std::clamp(size, 0.42f, 1.16f);
    const float k_size = berserker ? 0.78f : 1.0f;
    const float k_width = berserker ? 0.92f : 1.0f;
    const float veil_alpha = berserker ? 0.62f : 0.58f;
    const float add_alpha = berserker ? 0.16f : 0.13f;
    const glm::vec3 v = 0.52f * e.actor_velocity_fast + 0.48f * e.actor_velocity_slow;
    const float lx = 1.38f * v.x, lz = 1.38f * v.z, ly = 1.18f - 0.94f * v.y;
    const bool ribbon = glm::dot(chain[0], chain[0]) > 0.01f;
    std::vector<VfxInstance>& alpha_list = e.frame_lists.alpha_particles;
    std::vector<VfxInstance>& add_list = e.frame_lists.additive_particles;
    for (size_t idx = 0; idx < points.size(); ++idx) {
        const glm::vec3 P = points[idx];
        const float i = static_cast<float>(idx);
        const bool even = idx % 2 == 0;
        const float x = 12.9898f * i + 78.233f * phase;
        const float h1 = gear_hash_a(x);
        const float h2 = gear_hash_b(2.137f * x + 9.41f);
        const float flicker = 0.9f + 0.1f * std::sin(6.28318f * h2 + (0.42f * h1 + 1.35f) * time);
        const glm::vec3 colour = berserker ? (even ? glm::vec3(1.72f, 0.1f, 0.72f) : glm::vec3(1.24f, 0.04f, 0.46f))
                                           : (even ? glm::vec3(0.48f, 0.12f, 1.28f) : glm::vec3(0.16f, 0.28f, 1.38f));
        if (ribbon) {
            const float w = (0.34f * h1 + 0.68f) * size * k_size * flicker;
            const float rise = (0.38f * h1 + 0.72f) * size_b * k_size;
            const float swirl = 0.14f * strength;
            std::array<glm::vec3, 9> trail;
            for (int j = 0; j <= 8; ++j) {
                const float s = static_cast<float>(j) / 8.0f;
                const float u = 11.0f * s;
                const int a = std::min(static_cast<int>(std::floor(u)), 11);
                const int b = std::min(static_cast<int>(std::floor(u)), 10) + 1;
                const float t = u - static_cast<float>(a);
                const glm::vec3 C = chain[static_cast<size_t>(a)] * (1.0f - t) + chain[static_cast<size_t>(b)] * t;
                const glm::vec3 D = (C - chain[0]) * rise;
                const float taper = 1.0f - std::min(0.9f, 0.82f * glm::length(D));
                const float A = -2.4f * s + (0.36f * h2 + 1.3f) * time - 1.79f * i + phase;
                const float B = -2.6f * s + (0.38f * h1 + 1.45f) * time + 2.17f * i + phase;
                trail[static_cast<size_t>(j)] = {P.x + D.x + std::sin(B) * s * swirl, P.y + D.y + taper * s * w,
                                                 P.z + D.z + std::cos(A) * s * swirl};
            }
            push_wisp_trail(e.vfx_batch, trail, eye, (0.12f * h2 + 0.34f) * size_a * strength * k_width,
                            1.93f * i + phase, colour, veil_alpha, add_alpha);
            continue;
        }
        if (alpha_list.size() > kWispAlphaLimit) return;
        const float r = std::fabs(gear_fract(0.86f * h1 + 0.07f));
        const float a1 = 2.17f * i + 1.35f * time + phase;
        const float a2 = 1.79f * i + 1.22f * time - phase;
        const glm::vec3 d(0.1f * std::sin(a1) - lx, ly, 0.1f * std::cos(a2) - lz);
        const float L = std::max(glm::length(d), 0.05f);
        const glm::vec3 dir = d / L;
        const float k = std::clamp(0.26f * L + 0.76f, 0.95f, 1.85f);
        const float q = std::clamp(r, 0.06f, 0.94f);
        const float size1 = (0.16f * h1 + 0.36f) * size * k_size * k * flicker;
        const float hw = (0.11f * h2 + 0.3f) * size_a * strength * k_width;
        const glm::vec3 pos = P + dir * 0.56f * size1;
        alpha_list.push_back(gear_instance(pos, size1, colour, veil_alpha, glm::vec4(55.0f + q, hw * dir)));
        if (add_list.size() <= kGearMoteAdditiveLimit - 1) {
            const glm::vec3 glow = berserker
                                       ? (even ? glm::vec3(1.92f, 0.14f, 0.84f) : glm::vec3(1.48f, 0.05f, 0.56f))
                                       : (even ? glm::vec3(0.54f, 0.14f, 1.48f) : glm::vec3(0.2f, 0.3f, 1.56f));
            add_list.push_back(gear_instance(pos, 0.94f * size1, glow, berserker ? 0.15f : 0.12f,
                                             glm::vec4(56.0f + q, 0.88f * hw * dir)));
        }
    }
}

void draw_gear_particles(std::vector<VfxInstance>& add, const std::array<uint8_t, 8>& gear_shaders, uint8_t slot_mask,
                         glm::vec3 P, float t, float seed) {
    std::array<uint8_t, 8> S{};
    uint32_t h = 0, c2 = 0, c15 = 0;
    for (size_t k = 0; k < 8; ++k) {
        const uint8_t g = gear_shaders[k];
        if ((slot_mask >> k & 1) == 0 || g < 1 || g > 16) continue;
        S[h++] = g;
        c2 += g == 2;
        c15 += g == 15;
    }
    if (h == 0) return;
    const GearCountFactors& fac = kGearCountFactors[h];

    // Motes; the stars of gear shader 2 keep their positions for the links.
    std::array<glm::vec3, 16> stars;
    size_t star_count = 0;
    for (uint32_t idx = 0; idx < fac.n; ++idx) {
        if (add.size() >= kGearMoteAdditiveLimit) break;
        const uint8_t g = S[idx % h];
        const float i = static_cast<float>(idx);
        const float h1 = gear_hash_a(12.9898f * i + 78.233f * seed);
        const float h2 = gear_hash_b(39.346f * i + 11.135f * seed);
        MoteShape m{};
        if (g == 2) {
            const float a = static_cast<float>(idx / 5);
            const float s = static_cast<float>(idx % 5);
            static constexpr glm::vec3 kStarCols[3] = {
                {1.65f, 1.32f, 2.25f}, {1.95f, 0.72f, 1.65f}, {0.68f, 1.85f, 1.62f}};
            m = {37, 2.15f * a + 0.42f * t + seed + 0.44f * s + 0.07f * std::sin(0.8f * t + i),
                 0.68f + 0.24f * std::fabs(std::sin(1.3f * s + a)),
                 P.y + 0.48f + 0.34f * s + 0.14f * std::sin(1.7f * a + 1.1f * t + i), 0.056f + 0.022f * h2,
                 (0.72f + 0.28f * std::sin(1.9f * i + 3.4f * t)) * 0.96f, 0, 1, kStarCols[idx % 3]};
        } else if (!gear_mote(g, idx, h1, h2, t, seed, P.y, m)) {
            continue;
        }
        const glm::vec3 pos(P.x + fac.f3 * m.radius * std::cos(m.theta), m.y, P.z + fac.f3 * m.radius * std::sin(m.theta));
        add.push_back(gear_instance(pos, m.size * fac.f1, m.colour, m.alpha * fac.f2, {m.kind, i, m.z, m.w}));
        if (g == 2 && star_count < stars.size()) stars[star_count++] = pos;
    }

    // Links along each arm of stars; the last star of an arm does not reach the next arm.
    for (size_t j = 0; j + 1 < star_count; ++j) {
        if ((j + 1) % 5 == 0) continue;
        if (add.size() > kGearMoteAdditiveLimit - 1) break;
        const glm::vec3 delta = stars[j + 1] - stars[j];
        const float d = glm::length(delta);
        if (!(d >= 0.12f && d <= 1.65f)) continue;
        const glm::vec3 colour = j % 2 == 0 ? glm::vec3(1.25f, 0.88f, 2.1f) : glm::vec3(1.55f, 0.62f, 1.85f);
        const float alpha = std::min(std::max(0.015f / std::max(d / 2, 0.05f), 0.018f), 0.24f);
        add.push_back(gear_instance((stars[j] + stars[j + 1]) * 0.5f, d / 2, colour, alpha,
                                    glm::vec4(46.0f, delta / d)));
    }

    if (c2 > 0) {
        const uint32_t n = std::clamp(c2 + 2, 3u, 6u);
        const float nf = static_cast<float>(n);
        for (uint32_t kk = 0; kk < n && add.size() <= kGearMoteAdditiveLimit - 1; ++kk) {
            const float k = static_cast<float>(kk);
            const float s = kk % 2 == 0 ? 1.0f : -1.0f;
            const float theta = kGearTau * k / nf + (0.58f + 0.14f * static_cast<float>(kk % 3)) * t * s + 1.3f * seed;
            const float R = (0.58f + 0.24f * std::fabs(std::sin(1.9f * k + 0.65f * t))) * fac.f3;
            const glm::vec3 pos(P.x + R * std::cos(theta), P.y + 0.56f + 1.24f * k / nf + 0.14f * std::sin(2.1f * k + 1.5f * t),
                                P.z + R * std::sin(theta));
            const glm::vec3 colour = kk % 2 == 0 ? glm::vec3(1.48f, 0.42f, 2.25f) : glm::vec3(1.75f, 0.36f, 1.85f);
            add.push_back(gear_instance(pos, (0.095f + 0.022f * std::fabs(std::sin(3.1f * k))) * fac.f1, colour,
                                        0.92f * fac.f2, {53.0f, k, k + 0.9f * t * s, 1.0f}));
        }
    }

    if (c15 > 0) {
        const uint32_t n = std::clamp(c15 + 3, 4u, 10u);
        for (uint32_t kk = 0; kk < n && add.size() < kGearMoteAdditiveLimit; ++kk) {
            const float k = static_cast<float>(kk);
            const float T = 3.7f * k + (5.2f + 1.15f * static_cast<float>(kk % 4)) * t + 7.1f * seed;
            if (gear_fract(T) > 0.78f) continue;  // dark this frame
            const float flash = std::floor(T);
            const float pick = std::fmod(std::floor(14.0f * gear_hash_a(31.7f * k + 127.1f * flash + 19.3f * seed)), 14.0f);
            if (!(pick >= 0.0f && pick < 14.0f)) continue;  // a non-finite clock or seed
            const int p = static_cast<int>(pick);
            const glm::vec3 j = 0.08f * glm::vec3(std::sin(5.3f * k + 19.7f * flash), std::cos(7.9f * k + 23.1f * flash),
                                                  std::sin(4.1f * k + 31.3f * flash));
            const glm::vec3 A = P + kBoltNodes[kBoltPairs[static_cast<size_t>(p)][0]] + j;
            const glm::vec3 B = P + kBoltNodes[kBoltPairs[static_cast<size_t>(p)][1]] +
                                glm::vec3(-0.7f * j.x, -0.5f * j.y, -0.7f * j.z);
            const float d = glm::length(B - A);
            if (!(d >= 0.14f && d <= 2.25f)) continue;
            const glm::vec3 colour = kk % 3 == 0   ? glm::vec3(0.34f, 0.92f, 2.45f)
                                     : kk % 3 == 1 ? glm::vec3(0.48f, 0.72f, 2.55f)
                                                   : glm::vec3(0.62f, 1.32f, 2.65f);
            add.push_back(gear_instance((A + B) * 0.5f, d / 2, colour,
                                        std::clamp(0.19f / std::max(d / 2, 0.1f), 0.24f, 0.46f),
                                        glm::vec4(51.0f, (B - A) / d)));
        }
    }
}

uint32_t dreamwings_count(uint32_t n) {
    if (n == 0) return 0;
    if (n <= 2) return 1;
    if (n <= 4) return 2;
    if (n <= 6) return 3;
    return 4;
}

void draw_dreamwings_pet(EngineState& e, const std::array<uint8_t, 8>& gear_shaders, uint8_t slot_mask,
                         glm::vec3 position, float t, float phase, bool preview) {
    uint32_t qualifying = 0;
    for (size_t k = 0; k < 8; ++k) qualifying += ((slot_mask >> k & 1) != 0 && gear_shaders[k] == 12);
    const uint32_t count = dreamwings_count(qualifying);
    if (count == 0) return;
    const DreamwingsPose& pose = preview ? kDreamwingsPreview : kDreamwingsWorld;
    const DreamwingsPaths& paths = dreamwings_paths();
    const float saved_shader = e.actor_gear_shader;
    const float saved_kind = e.actor_gear_slot_kind;
    e.actor_gear_shader = 0.0f;
    e.actor_gear_slot_kind = 0.0f;
    const glm::vec3 x_axis(1, 0, 0), y_axis(0, 1, 0), z_axis(0, 0, 1);
    for (uint32_t ci = 0; ci < count; ++ci) {
        const float i = static_cast<float>(ci);
        const float theta = kGearTau / static_cast<float>(count) * i + pose.speed * t + phase;
        const float r = pose.base + pose.swing * std::sin(pose.step * i + pose.factor * t);
        const glm::vec3 at(position.x + r * std::cos(theta),
                           position.y + 0.94f + 0.52f * static_cast<float>(ci % 2) +
                               0.22f * static_cast<float>(ci / 2) + 0.13f * std::sin(1.65f * i + 3.1f * t),
                           position.z + r * std::sin(theta));
        const float yaw = preview ? kGearPi + 0.42f * std::sin(1.3f * i + 1.8f * t)
                                  : std::atan2(-std::sin(theta), std::cos(theta));
        const float pitch = 0.14f * std::cos(1.65f * i + 3.1f * t);
        const float roll = 0.16f * std::sin(1.4f * i + 2.2f * t);
        glm::mat4 body = glm::translate(glm::mat4(1.0f), at);
        body = glm::rotate(body, yaw, y_axis);
        body = glm::rotate(body, pitch, x_axis);
        body = glm::rotate(body, roll, z_axis);
        body = glm::scale(body, glm::vec3(pose.scale));
        dreamwings_push(e, paths.bodies[ci], body, kDreamwingsTints[ci], 0.35f);
        const float f = 0.58f * std::sin(2.1f * i + 14.5f * t);
        glm::mat4 left = glm::translate(body, glm::vec3(0.068f, 0.032f, -0.078f));
        left = glm::rotate(left, f - 0.22f, y_axis);
        left = glm::rotate(left, 0.35f * f + 0.14f, z_axis);
        glm::mat4 right = glm::translate(body, glm::vec3(-0.068f, 0.032f, -0.078f));
        right = glm::rotate(right, 0.22f - f, y_axis);
        right = glm::rotate(right, -0.14f - 0.35f * f, z_axis);
        dreamwings_push(e, paths.left, left, kDreamwingWingTint, 0.42f);
        dreamwings_push(e, paths.right, right, kDreamwingWingTint, 0.42f);
    }
    e.actor_gear_shader = saved_shader;
    e.actor_gear_slot_kind = saved_kind;
}

}  // namespace zo
