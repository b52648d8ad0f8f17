// Skeletons, clips and box meshes of the sample content, and the shared humanoid skeleton with the
// clips the hero's animation choice names.
#include "tools/sample_content/sample_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "tools/sample_content/sample_content.h"

namespace zo::sample {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float shape_value(Shape shape, float u, float cycles, float phase) {
    switch (shape) {
        case Shape::Sine: return std::sin(2.0f * kPi * cycles * u + phase);
        case Shape::Arc: return std::sin(kPi * u);
        case Shape::Rise: return u * u * (3.0f - 2.0f * u);
    }
    return 0.0f;
}

}  // namespace

OxRig rig_from_bones(std::string name, const std::vector<BoneSpec>& bones) {
    OxRig rig;
    rig.name = std::move(name);
    for (const BoneSpec& b : bones) {
        OxBone bone;
        bone.name = b.name;
        bone.parent = b.parent;
        bone.rest_pos = b.local;
        rig.bones.push_back(std::move(bone));
    }
    return rig;
}

std::vector<glm::vec3> rest_positions(const OxRig& rig) {
    std::vector<glm::vec3> out(rig.bones.size());
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        const int32_t p = rig.bones[i].parent;
        out[i] = rig.bones[i].rest_pos + (p >= 0 && static_cast<size_t>(p) < i ? out[static_cast<size_t>(p)] : glm::vec3(0.0f));
    }
    return out;
}

OxAnimClip make_clip(const OxRig& rig, std::string name, float duration, bool looping, const std::vector<Swing>& swings,
                     const std::vector<Shift>& shifts) {
    // Enough keys for a smooth sine at two cycles; the sampler blends between them.
    constexpr int kKeys = 17;
    OxAnimClip clip;
    clip.name = std::move(name);
    clip.duration = duration;
    clip.sample_rate = static_cast<float>(kKeys - 1) / duration;
    clip.looping = looping;
    std::map<uint16_t, OxBoneTrack> tracks;
    for (int k = 0; k < kKeys; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(kKeys - 1);
        const float t = u * duration;
        std::map<uint16_t, glm::quat> turns;
        for (const Swing& s : swings) {
            if (s.bone >= rig.bones.size()) continue;
            const float angle = s.offset + s.amplitude * shape_value(s.shape, u, s.cycles, s.phase);
            auto [it, fresh] = turns.try_emplace(s.bone, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            it->second = it->second * glm::angleAxis(angle, glm::normalize(s.axis));
        }
        for (const auto& [bone, q] : turns) {
            OxBoneTrack& tr = tracks[bone];
            tr.bone_index = bone;
            tr.rot_keys.push_back({t, glm::vec4(q.x, q.y, q.z, q.w)});
        }
        for (const Shift& s : shifts) {
            if (s.bone >= rig.bones.size()) continue;
            OxBoneTrack& tr = tracks[s.bone];
            tr.bone_index = s.bone;
            tr.pos_keys.push_back({t, rig.bones[s.bone].rest_pos + s.delta * shape_value(s.shape, u, s.cycles, s.phase)});
        }
    }
    for (auto& [bone, tr] : tracks) clip.tracks.push_back(std::move(tr));
    return clip;
}

void MeshBuilder::wing_panel(glm::vec3 centre, glm::vec3 half, uint16_t bone, bool root_at_minus_x, const glm::mat3& turn) {
    const size_t first = mesh.vertices.size();
    tapered(centre, half, glm::vec2(1.0f), bone, turn);
    // Both faces show the wing the same way round: u from the root to the tip, v down from the top.
    const glm::mat3 back = glm::transpose(turn);
    for (size_t i = first; i < mesh.vertices.size(); ++i) {
        const glm::vec3 local = back * (mesh.vertices[i].pos - centre) / half;
        const float along = root_at_minus_x ? local.x : -local.x;
        mesh.vertices[i].uv = {(along + 1.0f) * 0.5f, (1.0f - local.y) * 0.5f};
    }
}

void MeshBuilder::box(glm::vec3 centre, glm::vec3 half, uint16_t bone, const glm::mat3& turn) {
    tapered(centre, half, glm::vec2(1.0f), bone, turn);
}

namespace {

// Faces of a box as (normal, tangent, bitangent); the tangent and bitangent span the face
// counter-clockwise seen from outside, and its texture runs along them.
const glm::vec3 kBoxFaces[6][3] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// The point of a rounded box seen through (a, b) of one face's plane, in the box's unit frame: the
// ray from the centre through the plane point meets the superellipsoid |x|^3 + |y|^3 + |z|^3 = 1,
// which keeps the face centres where the box had them and rounds the edges and corners. The top
// half narrows towards `top` smoothly, as the box's top face did.
glm::vec3 rounded_point(const glm::vec3 (&f)[3], float a, float b, glm::vec2 top) {
    constexpr float kPower = 3.0f;
    const glm::vec3 s = f[0] + f[1] * a + f[2] * b;
    const float norm = std::cbrt(std::pow(std::abs(s.x), kPower) + std::pow(std::abs(s.y), kPower) +
                                 std::pow(std::abs(s.z), kPower));
    glm::vec3 p = s / norm;
    const float up = std::clamp(p.y, 0.0f, 1.0f);
    p.x *= 1.0f + (top.x - 1.0f) * up;
    p.z *= 1.0f + (top.y - 1.0f) * up;
    return p;
}

}  // namespace

void MeshBuilder::tapered(glm::vec3 centre, glm::vec3 half, glm::vec2 top, uint16_t bone, const glm::mat3& turn) {
    if (round_steps > 0) {
        const int n = round_steps;
        const auto at = [&](const glm::vec3 (&f)[3], float a, float b) {
            return centre + turn * (rounded_point(f, a, b, top) * half);
        };
        for (const auto& f : kBoxFaces) {
            const auto base = static_cast<uint32_t>(mesh.vertices.size());
            for (int j = 0; j <= n; ++j) {
                for (int i = 0; i <= n; ++i) {
                    const float a = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
                    const float b = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
                    // Normals from the surface itself: the plane's parameters run on past the face
                    // edge onto the neighbouring faces, so the differences hold at the edges too.
                    constexpr float kStep = 1e-3f;
                    const glm::vec3 du = at(f, a + kStep, b) - at(f, a - kStep, b);
                    const glm::vec3 dv = at(f, a, b + kStep) - at(f, a, b - kStep);
                    OxMeshVertex v;
                    v.pos = at(f, a, b);
                    v.normal = glm::normalize(glm::cross(du, dv));
                    v.tangent = glm::vec4(glm::normalize(du), 1.0f);
                    v.uv = {(a + 1.0f) * 0.5f, (b + 1.0f) * 0.5f};
                    v.joints = {bone, 0, 0, 0};
                    v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
                    mesh.vertices.push_back(v);
                }
            }
            const auto row = static_cast<uint32_t>(n + 1);
            for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j)
                for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
                    const uint32_t q[4] = {base + j * row + i, base + j * row + i + 1, base + (j + 1) * row + i + 1,
                                           base + (j + 1) * row + i};
                    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(q[k]);
                }
        }
        return;
    }
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& f : kBoxFaces) {
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (const glm::vec2& c : corners) {
            glm::vec3 local = f[0] + f[1] * c.x + f[2] * c.y;
            if (local.y > 0.0f) local.x *= top.x, local.z *= top.y;
            OxMeshVertex v;
            v.pos = centre + turn * (local * half);
            v.normal = glm::normalize(turn * f[0]);
            v.tangent = glm::vec4(glm::normalize(turn * f[1]), 1.0f);
            v.uv = (c + glm::vec2(1.0f)) * 0.5f;
            v.joints = {bone, 0, 0, 0};
            v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            mesh.vertices.push_back(v);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
}

OxMaterialDesc flat_material(std::string name, std::string albedo, glm::vec4 base_color) {
    OxMaterialDesc m = ox_default_material();
    m.material_name = std::move(name);
    m.albedo_path = std::move(albedo);
    m.base_color = base_color;
    m.smoothness = 0.2f;
    m.ao_strength = 1.0f;
    return m;
}

OxMaterialDesc wing_material(std::string name, std::string albedo) {
    OxMaterialDesc m = flat_material(std::move(name), std::move(albedo));
    m.render_mode = OxRenderMode::AlphaCutout;
    m.alpha_cutoff = 0.5f;
    m.double_sided = true;
    m.smoothness = 0.3f;
    return m;
}

OxMesh finish_mesh(MeshBuilder&& b, std::string name, const OxMaterialDesc& material, const OxRig* rig) {
    OxMesh mesh = std::move(b.mesh);
    mesh.name = std::move(name);
    mesh.aabb_min = glm::vec3(1e9f);
    mesh.aabb_max = glm::vec3(-1e9f);
    for (const auto& v : mesh.vertices) {
        mesh.aabb_min = glm::min(mesh.aabb_min, v.pos);
        mesh.aabb_max = glm::max(mesh.aabb_max, v.pos);
    }
    OxSubMesh sub;
    sub.first_index = 0;
    sub.index_count = static_cast<uint32_t>(mesh.indices.size());
    sub.material = material;
    mesh.submeshes = {sub};
    if (rig) {
        mesh.is_skinned = true;
        for (const glm::vec3& p : rest_positions(*rig)) mesh.bind_poses.push_back(glm::translate(glm::mat4(1.0f), -p));
    }
    return mesh;
}

Status add_mesh(std::vector<PackFile>& out, std::string path, const OxMesh& mesh) {
    auto bytes = write_ox_mesh(mesh);
    if (!bytes) return std::unexpected(error_with_context(fmt::format("Could not write {}", path), std::move(bytes.error())));
    out.push_back({std::move(path), std::move(*bytes), true});
    return {};
}

Status add_rig(std::vector<PackFile>& out, std::string path, const OxRig& rig) {
    auto bytes = write_ox_rig(rig);
    if (!bytes) return std::unexpected(error_with_context(fmt::format("Could not write {}", path), std::move(bytes.error())));
    out.push_back({std::move(path), std::move(*bytes), true});
    return {};
}

std::vector<uint8_t> colour_png(uint64_t seed, glm::vec3 c) {
    const glm::vec3 b = glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)) * 255.0f;
    return flat_png(seed, 32, static_cast<uint8_t>(b.r), static_cast<uint8_t>(b.g), static_cast<uint8_t>(b.b));
}

namespace {

// What a texel of a plate texture is: the seam between plates, the trim (bevel) round each plate,
// a rivet on the trim, or the plate's face.
enum class PlateTexel : uint8_t { Seam, Trim, Rivet, Face };
constexpr int kPlateSize = 64;

struct PlateLayout {
    PlateTexel kind;
    bool lit;      // a trim texel on the side the bevel light comes from (top left)
    float height;  // 0 in the seams to 1 on the rivets
};

PlateLayout plate_layout(int x, int y) {
    // Every box face spans the whole texture: two plates split across the middle, each edged by a
    // dark seam and a trim bevelled towards the top left, with a rivet in each corner.
    constexpr int kHalf = kPlateSize / 2;
    const int py = y % kHalf;  // row inside its plate
    const int from_edge = std::min({x, kPlateSize - 1 - x, py, kHalf - 1 - py});
    for (int cx : {8, kPlateSize - 9})
        for (int cy : {8, kHalf - 9}) {
            const int dx = x - cx, dy = py - cy;
            if (dx * dx + dy * dy <= 4) return {PlateTexel::Rivet, true, 1.0f};
        }
    if (from_edge < 2) return {PlateTexel::Seam, false, 0.0f};
    if (from_edge < 5) {
        const bool lit = (x < kPlateSize / 2 && x - 2 <= py) || py < 5;
        return {PlateTexel::Trim, lit, 0.55f + 0.15f * static_cast<float>(from_edge - 2)};
    }
    return {PlateTexel::Face, false, 0.6f};
}

Rgba rgba_of(glm::vec3 v, float a = 1.0f) {
    const glm::vec3 b = glm::clamp(v, glm::vec3(0.0f), glm::vec3(1.0f)) * 255.0f + 0.5f;
    return {static_cast<uint8_t>(b.r), static_cast<uint8_t>(b.g), static_cast<uint8_t>(b.b),
            static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f)};
}

// The trim's metal: the plate's colour pulled towards warm gold, always brighter than the plate.
glm::vec3 trim_colour(glm::vec3 plate) {
    const glm::vec3 gold(0.92f, 0.74f, 0.38f);
    return glm::clamp(glm::mix(plate, gold, 0.62f) * 1.12f + 0.04f, glm::vec3(0.0f), glm::vec3(1.0f));
}

}  // namespace

GearTextures gear_textures(uint64_t seed, glm::vec3 c) {
    const glm::vec3 base = glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f));
    const glm::vec3 trim = trim_colour(base);
    const size_t n = static_cast<size_t>(kPlateSize * kPlateSize);
    std::vector<Rgba> albedo(n), mask(n), normal(n);
    std::vector<float> height(n);
    uint64_t s = seed * 0x9E3779B97F4A7C15ull + 0x5eed;
    std::array<float, kPlateSize> brush{};
    for (float& b : brush) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        b = 0.94f + 0.12f * static_cast<float>(s % 1000) / 1000.0f;
    }
    for (int y = 0; y < kPlateSize; ++y) {
        for (int x = 0; x < kPlateSize; ++x) {
            const size_t i = static_cast<size_t>(y * kPlateSize + x);
            const PlateLayout t = plate_layout(x, y);
            const float k = brush[static_cast<size_t>(x)];
            height[i] = t.height;
            // Mask channels as the model shader reads them: r metallic, g ambient occlusion, b height,
            // a smoothness. The faces sit in their trims' shade and the trims are bare polished metal,
            // so the lighting and the upgrade glow gather on the trims and rivets.
            switch (t.kind) {
                case PlateTexel::Seam:
                    albedo[i] = rgba_of(base * 0.28f);
                    mask[i] = rgba_of({0.30f, 0.18f, t.height}, 0.20f);
                    break;
                case PlateTexel::Trim:
                    albedo[i] = rgba_of(trim * (t.lit ? 1.18f : 0.86f));
                    mask[i] = rgba_of({0.92f, 1.0f, t.height}, 0.72f);
                    break;
                case PlateTexel::Rivet:
                    albedo[i] = rgba_of(trim * 1.3f + 0.1f);
                    mask[i] = rgba_of({0.95f, 1.0f, t.height}, 0.82f);
                    break;
                case PlateTexel::Face:
                    albedo[i] = rgba_of(base * k);
                    mask[i] = rgba_of({0.55f, 0.26f, t.height}, 0.38f + 0.1f * (k - 0.94f) / 0.12f);
                    break;
            }
        }
    }
    // Tangent-space normals from the height: x along u, y along v stored flipped, as the shader reads them.
    constexpr float kSlope = 3.0f;
    const auto h = [&](int x, int y) {
        return height[static_cast<size_t>(std::clamp(y, 0, kPlateSize - 1) * kPlateSize + std::clamp(x, 0, kPlateSize - 1))];
    };
    for (int y = 0; y < kPlateSize; ++y)
        for (int x = 0; x < kPlateSize; ++x) {
            const float du = (h(x + 1, y) - h(x - 1, y)) * 0.5f * kSlope, dv = (h(x, y + 1) - h(x, y - 1)) * 0.5f * kSlope;
            const glm::vec3 nt = glm::normalize(glm::vec3(-du, -dv, 1.0f));
            normal[static_cast<size_t>(y * kPlateSize + x)] = rgba_of({0.5f + 0.5f * nt.x, 0.5f - 0.5f * nt.y, 0.5f + 0.5f * nt.z});
        }
    return {png_bytes(kPlateSize, kPlateSize, albedo), png_bytes(kPlateSize, kPlateSize, mask),
            png_bytes(kPlateSize, kPlateSize, normal)};
}

std::vector<uint8_t> plate_png(uint64_t seed, glm::vec3 c) { return gear_textures(seed, c).albedo; }

OxMaterialDesc plated_material(std::string name, const std::string& stem) {
    OxMaterialDesc m = flat_material(std::move(name), stem + ".png");
    m.mask_path = stem + "_M.png";
    m.normal_path = stem + "_N.png";
    m.bump_scale = 0.6f;
    return m;
}

void add_gear_textures(std::vector<PackFile>& out, const std::string& stem, uint64_t seed, glm::vec3 c) {
    GearTextures t = gear_textures(seed, c);
    out.push_back({stem + ".png", std::move(t.albedo), false});
    out.push_back({stem + "_M.png", std::move(t.mask), false});
    out.push_back({stem + "_N.png", std::move(t.normal), false});
}

std::vector<uint8_t> feather_png(uint64_t seed, glm::vec3 c) {
    // One wing seen flat, root at u = 0 and tip at u = 1, leading edge at the top: a band of small
    // coverts along the top, long flight feathers below with dark edges and a pale shaft each, their
    // rounded tips scalloping the trailing edge. Outside the wing the texel is transparent (cut out).
    constexpr int kSize = 64;
    constexpr int kFeathers = 7;
    const glm::vec3 base = glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f));
    std::vector<Rgba> px(static_cast<size_t>(kSize * kSize));
    uint64_t s = seed * 0xD1B54A32D192ED03ull + 0xfea7;
    std::array<float, kFeathers> tone{};
    for (float& t : tone) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        t = 0.9f + 0.16f * static_cast<float>(s % 1000) / 1000.0f;
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
            const float top = 0.04f + 0.16f * u * u;
            const float fu = u * kFeathers;
            const int feather = std::min(static_cast<int>(fu), kFeathers - 1);
            const float f = fu - static_cast<float>(feather);  // 0 .. 1 across one feather
            const float length = 0.96f - 0.5f * std::pow(u, 1.4f);
            const float tip = length - 0.09f * (1.0f - std::sin(kPi * f));
            if (v < top || v > tip) {
                px[static_cast<size_t>(y * kSize + x)] = {0, 0, 0, 0};
                continue;
            }
            const float coverts = top + 0.22f + 0.04f * std::sin(u * 40.0f);
            glm::vec3 col;
            if (v < coverts) {
                const float scale = glm::fract(u * 14.0f + (static_cast<int>(v * 20.0f) % 2) * 0.5f);
                col = base * (1.08f - 0.22f * std::pow(std::abs(scale - 0.5f) * 2.0f, 3.0f));
            } else {
                const float edge = std::pow(std::abs(f - 0.5f) * 2.0f, 6.0f);
                const float shaft = std::abs(f - 0.5f) < 0.06f ? 0.14f : 0.0f;
                const float toward_tip = (v - coverts) / std::max(tip - coverts, 0.05f);
                col = base * tone[static_cast<size_t>(feather)] * (1.0f - 0.5f * edge - 0.22f * toward_tip) + shaft;
            }
            px[static_cast<size_t>(y * kSize + x)] = rgba_of(col);
        }
    }
    return png_bytes(kSize, kSize, px);
}

namespace {

// Bone indices the clips move.
enum : uint16_t {
    kRoot = 0, kPelvis = 1, kSpine = 2, kSpine1 = 3, kSpine2 = 4, kNeck = 5,
    kLThigh = 8, kLCalf = 9, kRThigh = 12, kRCalf = 13,
    kRUpperArm = 30, kRForearm = 31, kLUpperArm = 38, kLForearm = 39,
};

const std::vector<BoneSpec>& humanoid_bones() {
    static const std::vector<BoneSpec> bones = {
        {"Root", -1, {0, 0, 0}},
        {"Pelvis", 0, {0, 0.95f, 0}},
        {"Spine", 1, {0, 0.12f, 0}},
        {"Spine1", 2, {0, 0.14f, 0}},
        {"Spine2", 3, {0, 0.14f, 0}},
        {"Neck", 4, {0, 0.16f, 0}},
        {"Head", 5, {0, 0.08f, 0}},
        {"HeadNub", 6, {0, 0.24f, 0}},
        {"L_Thigh", 1, {0.1f, -0.05f, 0}},
        {"L_Calf", 8, {0, -0.42f, 0}},
        {"L_Foot", 9, {0, -0.42f, 0}},
        {"L_Toe", 10, {0, -0.05f, 0.12f}},
        {"R_Thigh", 1, {-0.1f, -0.05f, 0}},
        {"R_Calf", 12, {0, -0.42f, 0}},
        {"R_Foot", 13, {0, -0.42f, 0}},
        {"R_Toe", 14, {0, -0.05f, 0.12f}},
        {"Jaw", 6, {0, 0.03f, 0.06f}},
        {"L_Eye", 6, {0.035f, 0.1f, 0.09f}},
        {"R_Eye", 6, {-0.035f, 0.1f, 0.09f}},
        {"L_Brow", 6, {0.035f, 0.13f, 0.09f}},
        {"R_Brow", 6, {-0.035f, 0.13f, 0.09f}},
        {"Skirt_Front", 1, {0, -0.08f, 0.12f}},
        {"Skirt_Back", 1, {0, -0.08f, -0.12f}},
        {"Skirt_Left", 1, {0.16f, -0.08f, 0}},
        {"Skirt_Right", 1, {-0.16f, -0.08f, 0}},
        {"L_Pauldron", 4, {0.2f, 0.12f, 0}},
        {"R_Pauldron", 4, {-0.2f, 0.12f, 0}},
        {"Cape_Upper", 4, {0, 0.1f, -0.13f}},
        {"Cape_Lower", 27, {0, -0.4f, -0.04f}},
        {"R_Clavicle", 4, {-0.06f, 0.1f, 0}},
        {"R_UpperArm", 29, {-0.14f, 0, 0}},
        {"R_Forearm", 30, {0, -0.28f, 0}},
        {"R_ForeTwist", 31, {0, -0.12f, 0}},
        {"R_Hand", 32, {0, -0.13f, 0}},
        {"R_Finger0", 33, {0, -0.08f, 0.03f}},
        {"R_Finger1", 33, {0, -0.09f, 0}},
        {"R_Finger2", 33, {0, -0.08f, -0.03f}},
        {"L_Clavicle", 4, {0.06f, 0.1f, 0}},
        {"L_UpperArm", 37, {0.14f, 0, 0}},
        {"L_Forearm", 38, {0, -0.28f, 0}},
        {"L_ForeTwist", 39, {0, -0.12f, 0}},
        {"L_ForeTwist1", 40, {0, -0.06f, 0}},
        {"L_Hand", 41, {0, -0.07f, 0}},
        {"L_Finger0", 42, {0, -0.08f, 0.03f}},
        {"L_Finger1", 42, {0, -0.09f, 0}},
        {"L_Finger2", 42, {0, -0.08f, -0.03f}},
        {"Ponytail", 6, {0, 0.06f, -0.11f}},
        {"BackMount", 4, {0, 0.05f, -0.17f}},
        {"L_WingRoot", 4, {0.08f, 0.06f, -0.15f}},
        {"R_WingRoot", 4, {-0.08f, 0.06f, -0.15f}},
        {"L_ShieldMount", 42, {0.04f, -0.02f, 0.05f}},
        {"R_WeaponMount", 33, {0, -0.06f, 0.02f}},
    };
    return bones;
}

const glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// What the hands hold decides where the arms rest.
enum class Hold { None, OneHand, TwoHand, Spear, Bow, Crossbow, Wand, Fists };

std::vector<Swing> hold_pose(Hold hold) {
    switch (hold) {
        case Hold::None: return {};
        case Hold::OneHand: return {{kRForearm, kX, 0, Shape::Sine, 1, 0, -0.7f}};
        case Hold::TwoHand:
            return {{kRUpperArm, kX, 0, Shape::Sine, 1, 0, -0.5f}, {kRForearm, kX, 0, Shape::Sine, 1, 0, -0.9f},
                    {kLUpperArm, kX, 0, Shape::Sine, 1, 0, -0.5f}, {kLForearm, kX, 0, Shape::Sine, 1, 0, -0.9f}};
        case Hold::Spear:
            return {{kRUpperArm, kX, 0, Shape::Sine, 1, 0, -0.3f}, {kRForearm, kX, 0, Shape::Sine, 1, 0, -1.2f}};
        case Hold::Bow: return {{kLUpperArm, kX, 0, Shape::Sine, 1, 0, -0.4f}, {kLForearm, kX, 0, Shape::Sine, 1, 0, -0.5f}};
        case Hold::Crossbow:
            return {{kRForearm, kX, 0, Shape::Sine, 1, 0, -1.3f}, {kLForearm, kX, 0, Shape::Sine, 1, 0, -1.3f}};
        case Hold::Wand: return {{kRForearm, kX, 0, Shape::Sine, 1, 0, -1.0f}};
        case Hold::Fists:
            return {{kRForearm, kX, 0, Shape::Sine, 1, 0, -1.6f}, {kLForearm, kX, 0, Shape::Sine, 1, 0, -1.6f}};
    }
    return {};
}

std::vector<Swing> joined(std::vector<Swing> a, const std::vector<Swing>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

OxAnimClip idle_clip(const OxRig& rig, std::string name, Hold hold, float sway) {
    std::vector<Swing> s = {{kSpine1, kX, 0.03f, Shape::Sine, 1, 0, 0},
                            {kNeck, kX, 0.02f, Shape::Sine, 1, 1.0f, 0},
                            {kRUpperArm, kZ, 0.04f * sway, Shape::Sine, 1, 0, -0.08f},
                            {kLUpperArm, kZ, -0.04f * sway, Shape::Sine, 1, 0, 0.08f}};
    return make_clip(rig, std::move(name), 2.4f, true, joined(std::move(s), hold_pose(hold)),
                     {{kPelvis, {0, -0.012f, 0}, Shape::Sine, 1, 0}});
}

OxAnimClip stride_clip(const OxRig& rig, std::string name, Hold hold, float duration, float stride, float lean) {
    std::vector<Swing> s = {
        {kLThigh, kX, stride, Shape::Sine, 1, 0, 0},
        {kRThigh, kX, stride, Shape::Sine, 1, kPi, 0},
        {kLCalf, kX, stride * 0.7f, Shape::Sine, 1, -kPi / 2, stride * 0.7f},
        {kRCalf, kX, stride * 0.7f, Shape::Sine, 1, kPi / 2, stride * 0.7f},
        {kSpine, kX, 0, Shape::Sine, 1, 0, lean},
    };
    if (hold == Hold::None || hold == Hold::Fists) {
        s.push_back({kRUpperArm, kX, stride * 0.8f, Shape::Sine, 1, 0, 0});
        s.push_back({kLUpperArm, kX, stride * 0.8f, Shape::Sine, 1, kPi, 0});
    } else {
        s.push_back({kLUpperArm, kX, stride * 0.6f, Shape::Sine, 1, kPi, 0});
    }
    return make_clip(rig, std::move(name), duration, true, joined(std::move(s), hold_pose(hold)),
                     {{kPelvis, {0, 0.025f, 0}, Shape::Sine, 2, kPi / 2}});
}

OxAnimClip fly_clip(const OxRig& rig, std::string name, bool moving) {
    std::vector<Swing> s = {{kRUpperArm, kZ, 0.15f, Shape::Sine, 1, 0, -1.1f},
                            {kLUpperArm, kZ, -0.15f, Shape::Sine, 1, 0, 1.1f},
                            {kLThigh, kX, 0.12f, Shape::Sine, 1, 0, 0.1f},
                            {kRThigh, kX, 0.12f, Shape::Sine, 1, kPi, 0.1f},
                            {kSpine, kX, 0, Shape::Sine, 1, 0, moving ? 0.35f : 0.0f}};
    return make_clip(rig, std::move(name), 1.6f, true, s, {{kPelvis, {0, 0.05f, 0}, Shape::Sine, 1, 0}});
}

// One swing of the weapon arm: raised, struck and back.
OxAnimClip strike_clip(const OxRig& rig, std::string name, Hold hold, bool left, float reach) {
    const uint16_t upper = left ? kLUpperArm : kRUpperArm, fore = left ? kLForearm : kRForearm;
    std::vector<Swing> s = {{upper, kX, -reach, Shape::Arc},
                            {fore, kX, -0.8f, Shape::Arc},
                            {kSpine1, kY, left ? -0.35f : 0.35f, Shape::Arc},
                            {kRThigh, kX, -0.25f, Shape::Arc}};
    return make_clip(rig, std::move(name), 0.8f, false, joined(std::move(s), hold_pose(hold)));
}

OxAnimClip shot_clip(const OxRig& rig, std::string name, bool crossbow) {
    std::vector<Swing> s = {{kLUpperArm, kX, 0, Shape::Sine, 1, 0, -1.5f},
                            {kRUpperArm, kX, -1.2f, Shape::Arc},
                            {kRForearm, kX, -1.4f, Shape::Arc},
                            {kSpine1, kY, 0.3f, Shape::Arc}};
    if (crossbow) s.push_back({kRUpperArm, kX, 0, Shape::Sine, 1, 0, -0.3f});
    return make_clip(rig, std::move(name), 0.9f, false, s);
}

OxAnimClip cast_clip(const OxRig& rig, std::string name, float duration) {
    std::vector<Swing> s = {{kRUpperArm, kX, -2.4f, Shape::Arc}, {kLUpperArm, kX, -2.4f, Shape::Arc},
                            {kSpine1, kX, -0.2f, Shape::Arc},     {kNeck, kX, -0.3f, Shape::Arc}};
    return make_clip(rig, std::move(name), duration, false, s);
}

OxAnimClip held_clip(const OxRig& rig, std::string name, std::vector<Swing> hold, std::vector<Shift> shifts = {}) {
    hold.push_back({kSpine1, kX, 0.03f, Shape::Sine, 1, 0, 0});
    return make_clip(rig, std::move(name), 2.4f, true, hold, std::move(shifts));
}

OxAnimClip dance_clip(const OxRig& rig, std::string name, float period, uint32_t variant) {
    const float arm = 1.6f + 0.25f * static_cast<float>(variant % 4);
    const float beats = static_cast<float>(4 + 2 * (variant % 3));
    std::vector<Swing> s = {{kRUpperArm, kZ, 0.5f, Shape::Sine, beats / 2, 0, -arm},
                            {kLUpperArm, kZ, 0.5f, Shape::Sine, beats / 2, kPi, arm},
                            {kRForearm, kX, 0.6f, Shape::Sine, beats, 0, -0.4f},
                            {kLForearm, kX, 0.6f, Shape::Sine, beats, kPi, -0.4f},
                            {kLThigh, kX, 0.25f, Shape::Sine, beats / 2, 0, 0},
                            {kRThigh, kX, 0.25f, Shape::Sine, beats / 2, kPi, 0},
                            {kSpine1, kZ, 0.15f, Shape::Sine, beats / 2, 0, 0},
                            {kNeck, kY, 0.3f, Shape::Sine, beats / 4, 0, 0}};
    return make_clip(rig, std::move(name), period, true, s,
                     {{kPelvis, {0.05f, -0.04f, 0}, Shape::Sine, beats, 0}});
}

}  // namespace

OxRig humanoid_rig() {
    OxRig rig = rig_from_bones("HumanoidMaster", humanoid_bones());
    struct IdleRow { const char* name; Hold hold; float sway; };
    const IdleRow idles[] = {
        {"idleMale", Hold::None, 1.0f},          {"idleFemale", Hold::None, 0.7f},
        {"idleSummoner", Hold::Wand, 0.7f},      {"idleRageFighter", Hold::Fists, 1.2f},
        {"idleDarkLord", Hold::None, 0.5f},      {"idleOneHandWeapon", Hold::OneHand, 1.0f},
        {"idleTwoHandSword", Hold::TwoHand, 1.0f}, {"idleTwoHandRuneSword", Hold::TwoHand, 0.8f},
        {"idleSpear", Hold::Spear, 1.0f},        {"idleScythe", Hold::Spear, 0.8f},
        {"idleBow", Hold::Bow, 1.0f},            {"idleCrossbow", Hold::Crossbow, 1.0f},
        {"idleWandOrStick", Hold::Wand, 1.0f},
    };
    for (const auto& r : idles) rig.clips.push_back(idle_clip(rig, r.name, r.hold, r.sway));

    struct StrideRow { const char* name; Hold hold; float duration; float stride; float lean; };
    const StrideRow strides[] = {
        {"walkMale", Hold::None, 1.1f, 0.45f, 0.0f},          {"walkFemale", Hold::None, 1.1f, 0.38f, 0.0f},
        {"walkDarkLord", Hold::None, 1.2f, 0.4f, -0.05f},     {"walkOneHandWeapon", Hold::OneHand, 1.1f, 0.45f, 0.0f},
        {"walkTwoHandSword", Hold::TwoHand, 1.1f, 0.45f, 0.05f}, {"walkTwoHandRuneSword", Hold::TwoHand, 1.1f, 0.45f, 0.05f},
        {"walkSpear", Hold::Spear, 1.1f, 0.45f, 0.0f},        {"walkScythe", Hold::Spear, 1.1f, 0.42f, 0.0f},
        {"walkBow", Hold::Bow, 1.1f, 0.45f, 0.0f},            {"walkCrossbow", Hold::Crossbow, 1.1f, 0.45f, 0.0f},
        {"walkWandOrStick", Hold::Wand, 1.1f, 0.45f, 0.0f},   {"walkSwim", Hold::None, 1.6f, 0.3f, 0.9f},
        {"runUnarmed", Hold::None, 0.7f, 0.8f, 0.15f},        {"runOneHandWeapon", Hold::OneHand, 0.7f, 0.8f, 0.15f},
        {"runDualWield", Hold::TwoHand, 0.7f, 0.8f, 0.2f},    {"runTwoHandSword", Hold::TwoHand, 0.7f, 0.8f, 0.2f},
        {"runTwoHandRuneSword", Hold::TwoHand, 0.7f, 0.8f, 0.2f}, {"runSpear", Hold::Spear, 0.7f, 0.8f, 0.15f},
        {"runBow", Hold::Bow, 0.7f, 0.8f, 0.15f},             {"runCrossbow", Hold::Crossbow, 0.7f, 0.8f, 0.15f},
        {"runWandOrStick", Hold::Wand, 0.7f, 0.8f, 0.15f},    {"runSwim", Hold::None, 1.2f, 0.4f, 1.2f},
    };
    for (const auto& r : strides) rig.clips.push_back(stride_clip(rig, r.name, r.hold, r.duration, r.stride, r.lean));

    for (const char* name : {"idleFlyWings", "idleFlyCrossbow"}) rig.clips.push_back(fly_clip(rig, name, false));
    for (const char* name : {"flyWings", "flyCrossbow"}) rig.clips.push_back(fly_clip(rig, name, true));

    struct StrikeRow { const char* name; Hold hold; bool left; float reach; };
    const StrikeRow strikes[] = {
        {"attackFist", Hold::Fists, false, 1.6f},          {"attackOneHandRight1", Hold::OneHand, false, 2.2f},
        {"attackOneHandRight2", Hold::OneHand, false, 1.8f}, {"attackDualLeft1", Hold::TwoHand, true, 2.0f},
        {"attackTwoHandSword1", Hold::TwoHand, false, 2.6f}, {"attackTwoHandRuneSword", Hold::TwoHand, false, 2.6f},
        {"attackSpear", Hold::Spear, false, 1.2f},          {"attackScythe1", Hold::Spear, false, 2.4f},
        {"attackDarkLordScepter", Hold::OneHand, false, 2.2f}, {"skillWizardWeapon1", Hold::Wand, false, 1.6f},
    };
    for (const auto& r : strikes) rig.clips.push_back(strike_clip(rig, r.name, r.hold, r.left, r.reach));
    for (const char* name : {"attackBow", "attackFlyBow"}) rig.clips.push_back(shot_clip(rig, name, false));
    for (const char* name : {"attackCrossbow", "attackFlyCrossbow"}) rig.clips.push_back(shot_clip(rig, name, true));
    rig.clips.push_back(cast_clip(rig, "skillNovaBegin", 1.2f));
    rig.clips.push_back(cast_clip(rig, "skillImpale", 0.9f));

    const std::vector<Swing> sit = {{kLThigh, kX, 0, Shape::Sine, 1, 0, -1.5f}, {kRThigh, kX, 0, Shape::Sine, 1, 0, -1.5f},
                                    {kLCalf, kX, 0, Shape::Sine, 1, 0, 1.5f},   {kRCalf, kX, 0, Shape::Sine, 1, 0, 1.5f},
                                    {kRForearm, kX, 0, Shape::Sine, 1, 0, -0.8f}, {kLForearm, kX, 0, Shape::Sine, 1, 0, -0.8f}};
    const std::vector<Shift> sit_down = {{kPelvis, {0, -0.42f, 0}, Shape::Sine, 0, kPi / 2}};
    rig.clips.push_back(held_clip(rig, "sitMale1", sit, sit_down));
    rig.clips.push_back(held_clip(rig, "sitFemale1", sit, sit_down));
    const std::vector<Swing> pose = {{kRUpperArm, kZ, 0, Shape::Sine, 1, 0, -0.6f}, {kRForearm, kX, 0, Shape::Sine, 1, 0, -1.4f},
                                     {kNeck, kZ, 0, Shape::Sine, 1, 0, 0.15f}};
    rig.clips.push_back(held_clip(rig, "poseMale1", pose));
    rig.clips.push_back(held_clip(rig, "poseFemale1", pose));
    const std::vector<Swing> heal = {{kRUpperArm, kX, 0.1f, Shape::Sine, 2, 0, -1.3f},
                                     {kLUpperArm, kX, 0.1f, Shape::Sine, 2, kPi, -1.3f}};
    rig.clips.push_back(held_clip(rig, "healingMale1", heal));
    rig.clips.push_back(held_clip(rig, "healingFemale1", heal));

    rig.clips.push_back(make_clip(rig, "die1", 1.2f, false,
                                  {{kPelvis, kX, 1.45f, Shape::Rise}, {kRUpperArm, kZ, -1.0f, Shape::Rise},
                                   {kLUpperArm, kZ, 1.0f, Shape::Rise}},
                                  {{kPelvis, {0, -0.8f, -0.3f}, Shape::Rise}}));
    rig.clips.push_back(make_clip(rig, "hitShock", 0.4f, false, {{kSpine1, kX, 0.35f, Shape::Arc}, {kNeck, kX, 0.3f, Shape::Arc}}));

    struct DanceRow { const char* name; float period; };
    const DanceRow dances[] = {{"danceApt", 3.2f}, {"danceRaiseTheRoof", 3.6f}, {"danceRunningMan", 4.0f},
                               {"danceMoonwalk", 4.4f}, {"danceMacarena", 4.8f}};
    uint32_t variant = 0;
    for (const auto& d : dances) rig.clips.push_back(dance_clip(rig, d.name, d.period, variant++));
    return rig;
}

}  // namespace zo::sample
