#include "zo_vfx/vfx_move_target.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ox_formats/image_decode.h"

namespace zo {

const std::array<std::string_view, kMoveTargetTextureCount> kMoveTargetTexturePaths = {
    "vfx/move_target/MoveTarget_RuneCircle.png", "vfx/move_target/MoveTarget_CompassRing.png",
    "vfx/move_target/MoveTarget_StarCross.png",  "vfx/move_target/MoveTarget_CrystalGrad.png",
    "vfx/move_target/MoveTarget_Sparkle.png",
};

namespace {

constexpr float kMtPi = 3.14159265358979f;
constexpr uint8_t kMarkerNone = 2;
constexpr float kFadeSeconds = 0.38f;
constexpr uint32_t kSpriteVertexLimit = 4092;
constexpr size_t kMarkerTextureMaxSide = 4096;

float mt_frac(float v) { return v - std::floor(v); }

bool finite_vec(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Zero for a zero-length or non-finite vector: sprites built on it collapse and show nothing.
glm::vec3 normalize_or_zero(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 0.0f && std::isfinite(len) ? v / len : glm::vec3(0.0f);
}

float srgb_to_linear(float x) { return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f); }

float bob(float t) { return 1.22f + 0.28f * (0.5f + 0.5f * std::sin(7.8f * t)); }

// The crystal's 26 points: top tip, rings 1..8 (azimuth 0, then the -z and +z corners), bottom tip.
constexpr glm::vec3 kCrystalPoints[26] = {
    {0.0f, 0.3162f, 0.0f},
    {0.0296f, 0.2222f, 0.0f},    {-0.0148f, 0.2222f, -0.0256f},  {-0.0148f, 0.2222f, 0.0256f},
    {0.0630f, 0.1426f, 0.0f},    {-0.0315f, 0.1426f, -0.0546f},  {-0.0315f, 0.1426f, 0.0546f},
    {0.1154f, 0.0788f, 0.0f},    {-0.0577f, 0.0788f, -0.1000f},  {-0.0577f, 0.0788f, 0.1000f},
    {0.1931f, 0.0227f, 0.0010f}, {-0.0974f, 0.0227f, -0.1667f},  {-0.0974f, 0.0227f, 0.1687f},
    {0.1443f, -0.0408f, 0.0f},   {-0.0722f, -0.0408f, -0.1250f}, {-0.0688f, -0.0378f, 0.1191f},
    {0.0981f, -0.1255f, 0.0f},   {-0.0491f, -0.1255f, -0.0850f}, {-0.0491f, -0.1255f, 0.0850f},
    {0.0626f, -0.2601f, 0.0f},   {-0.0313f, -0.2601f, -0.0543f}, {-0.0313f, -0.2601f, 0.0542f},
    {0.0275f, -0.4559f, 0.0f},   {-0.0138f, -0.4559f, -0.0238f}, {-0.0138f, -0.4559f, 0.0238f},
    {0.0f, -0.7367f, 0.0f},
};
constexpr uint8_t kTopTip = 0;
constexpr uint8_t kBottomTip = 25;
constexpr uint8_t ring_point(int ring, int k) { return static_cast<uint8_t>(1 + 3 * (ring - 1) + k % 3); }

using CrystalTriangle = std::array<uint8_t, 3>;
// 3 at the top, 6 per band between rings 1..8, 6 at the bottom (three of them degenerate).
constexpr std::array<CrystalTriangle, 51> crystal_triangles() {
    std::array<CrystalTriangle, 51> t{};
    size_t n = 0;
    for (int k = 0; k < 3; ++k) t[n++] = {kTopTip, ring_point(1, k), ring_point(1, k + 1)};
    for (int r = 1; r < 8; ++r)
        for (int k = 0; k < 3; ++k) {
            t[n++] = {ring_point(r, k), ring_point(r, k + 1), ring_point(r + 1, k)};
            t[n++] = {ring_point(r, k + 1), ring_point(r + 1, k + 1), ring_point(r + 1, k)};
        }
    for (int k = 0; k < 3; ++k) {
        t[n++] = {ring_point(8, k), ring_point(8, k + 1), kBottomTip};
        t[n++] = {ring_point(8, k + 1), kBottomTip, kBottomTip};
    }
    return t;
}
constexpr std::array<CrystalTriangle, 51> kCrystalTriangles = crystal_triangles();

MoveTargetVsIn mt_vertex(glm::vec3 pos, uint32_t tex, glm::vec4 normal, glm::vec4 uv_pull, glm::vec4 tint) {
    return {pos, tex, normal, uv_pull, tint};
}

void push_crystal(MoveTargetMarker& m, glm::vec3 base, float age, float fade, glm::vec3 eye) {
    const float theta = glm::radians(260.0f) * age;
    const float ct = std::cos(theta), st = std::sin(theta);
    const auto rotate = [&](glm::vec3 v) { return glm::vec3(v.x * ct + v.z * st, v.y, -v.x * st + v.z * ct); };
    const glm::vec3 centre = base + glm::vec3(0.0f, bob(age), 0.0f);
    for (const CrystalTriangle& tri : kCrystalTriangles) {
        glm::vec3 p[3] = {kCrystalPoints[tri[0]], kCrystalPoints[tri[1]], kCrystalPoints[tri[2]]};
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (glm::dot(n, n) < 1e-10f) continue;
        n = glm::normalize(n);
        const glm::vec3 c = (p[0] + p[1] + p[2]) / 3.0f;
        // Outward for this doubly pointed shape: the centre sits a little below the origin.
        if (glm::dot(n, glm::vec3(c.x, (c.y + 0.16f) / 4.0f, c.z)) < 0.0f) {
            n = -n;
            std::swap(p[1], p[2]);
        }
        const glm::vec3 rn = rotate(n);
        const glm::vec3 placed_c = rotate(c) * 1.12f + centre;
        if (glm::dot(eye - placed_c, rn) <= 0.0f) continue;  // back faces are culled here, so no sorting
        if (m.crystal_vertices.size() + 3 > kMoveTargetCrystalCapacity) break;
        for (const glm::vec3& q : p) {
            const float u = std::clamp((q.y + 0.74f) / 1.06f, 0.0f, 1.0f);
            m.crystal_vertices.push_back(mt_vertex(rotate(q) * 1.12f + centre, 5, glm::vec4(rn, q.y),
                                                   {u, 0.5f, 0.02f, 1.08f}, {1.0f, 1.0f, 1.0f, fade}));
        }
    }
}

void push_arcs(MoveTargetMarker& m, glm::vec3 target, float age, float fade, glm::vec3 eye, glm::vec3 right) {
    const float trail = std::clamp(age, 0.008f, 0.16f);
    for (int k = 0; k < 4; ++k) {
        const float w = (k % 2 == 0) ? 0.021f : -0.021f;
        std::array<glm::vec3, 10> pts;
        for (int i = 0; i < 10; ++i) {
            const float tau = std::max(0.0f, age - (static_cast<float>(i) / 9.0f) * trail);
            const float phi = 7.2f * tau + static_cast<float>(k) * kMtPi / 2.0f;
            pts[i] = {target.x + 0.22f * std::cos(phi),
                      target.y + bob(tau) - 0.34f + 0.12f * std::sin(1.5f * phi + static_cast<float>(k)) + w,
                      target.z + 0.22f * std::sin(phi)};
        }
        if (m.additive_vertices.size() + 20 > kMoveTargetVertexCapacity ||
            m.additive_indices.size() + 54 > kMoveTargetIndexCapacity)
            return;
        const auto first = static_cast<uint32_t>(m.additive_vertices.size());
        for (int i = 0; i < 10; ++i) {
            const float f = static_cast<float>(i) / 9.0f;
            // Both directions are unit length, so the fallback only takes over where the ribbon
            // runs toward the eye (or has not moved yet).
            const glm::vec3 tangent = normalize_or_zero(i < 9 ? pts[i + 1] - pts[i] : pts[9] - pts[8]);
            const glm::vec3 c = glm::cross(tangent, normalize_or_zero(eye - pts[i]));
            const glm::vec3 side = glm::dot(c, c) < 0.001f ? right : normalize_or_zero(c);
            const float half = 0.0225f - 0.02f * f;
            const float g = std::clamp(0.85f * (0.94f - 0.2f * f), 0.0f, 1.0f);
            const float b = std::clamp(0.25f * (0.38f - 0.22f * f), 0.0f, 1.0f);
            const glm::vec4 tint(2.35f, 2.35f * srgb_to_linear(g), 2.35f * srgb_to_linear(b), (1.0f - f) * 0.95f * fade);
            for (const float v : {0.0f, 1.0f})
                m.additive_vertices.push_back(mt_vertex(pts[i] + side * (v == 0.0f ? -half : half), 3,
                                                        {0.0f, 1.0f, 0.0f, 0.0f}, {f, v, 0.04f, 1.0f}, tint));
        }
        for (uint32_t i = 0; i < 9; ++i) {
            const uint32_t o = first + 2 * i;
            m.additive_indices.insert(m.additive_indices.end(), {o, o + 2, o + 1, o + 1, o + 2, o + 3});
        }
    }
}

void push_sparkles(MoveTargetMarker& m, glm::vec3 core, float age, float fade, glm::vec3 r, glm::vec3 u) {
    const glm::vec3 warm(1.75f, 1.1793f, 0.0822f);
    move_target_push_sprite(m, core, r, u, 0.64f + 0.1f * std::sin(20.0f * age), 0.04f, warm, fade);
    move_target_push_sprite(m, core, r, u, 0.38f + 0.07f * std::cos(25.0f * age), 0.05f, {2.15f, 1.8681f, 0.5888f}, fade);
    for (int i = 0; i < 10; ++i) {
        const auto fi = static_cast<float>(i);
        const float t = mt_frac(0.19f * fi + (2.2f + 0.45f * static_cast<float>(i % 3)) * age);
        const float s = (0.14f + 0.045f * static_cast<float>(i % 4)) * std::sin(kMtPi * t);
        const float a = 3.7f * 0.6283185f * fi + (i % 2 == 0 ? 2.5f : -2.5f) * age;
        const glm::vec3 c = core + glm::vec3(s * std::cos(a),
                                             1.15f * s * (0.35f * std::cos(0.6283185f * fi + 6.0f * age) + 0.22f * (fi - 4.5f)),
                                             s * std::sin(a));
        move_target_push_sprite(m, c, r, u, 0.24f - 0.15f * t, 0.04f, warm, fade);
    }
    for (int j = 0; j < 16; ++j) {
        const auto fj = static_cast<float>(j);
        const float p = 0.24f + 0.042f * static_cast<float>(j % 5);
        const float o = mt_frac((0.067f * fj + age) / p);
        const float s = 0.85f * std::sin(0.73f * fj);
        const float c = std::sqrt(std::max(0.0f, 1.0f - s * s));
        const float beta = 2.39996f * fj + 0.4f;
        const float radius = p * o * (0.2f + 0.1f * static_cast<float>(j % 5)) + 0.05f;
        const glm::vec3 at = core + radius * glm::vec3(c * std::cos(beta), s, c * std::sin(beta));
        const float env = o < 0.35f ? 0.55f + 0.45f * o / 0.35f : std::max(0.0f, 1.0f - (o - 0.35f) / 0.65f);
        const float q = 0.5f * static_cast<float>(j % 3);
        const glm::vec3 tint = 1.65f * glm::vec3(1.0f, srgb_to_linear(std::clamp(0.95f - 0.21f * q, 0.0f, 1.0f)),
                                                 srgb_to_linear(std::clamp(0.42f - 0.24f * q, 0.0f, 1.0f)));
        move_target_push_sprite(m, at, r, u, (0.14f + 0.036f * static_cast<float>(j % 4)) * env, 0.04f, tint,
                                (1.0f - 0.35f * o) * fade);
    }
}

}  // namespace

MoveTargetMip move_target_mip_next(const MoveTargetMip& level) {
    MoveTargetMip next;
    next.width = std::max(1u, level.width / 2);
    next.height = std::max(1u, level.height / 2);
    next.pixels.resize(size_t{next.width} * next.height * 4);
    if (level.width == 0 || level.height == 0 || level.pixels.size() < size_t{level.width} * level.height * 4)
        return next;
    const auto at = [&](uint32_t x, uint32_t y, uint32_t ch) {
        return uint32_t{level.pixels[(size_t{std::min(y, level.height - 1)} * level.width + std::min(x, level.width - 1)) * 4 + ch]};
    };
    for (uint32_t y = 0; y < next.height; ++y)
        for (uint32_t x = 0; x < next.width; ++x)
            for (uint32_t ch = 0; ch < 4; ++ch) {
                const uint32_t sum = at(2 * x, 2 * y, ch) + at(2 * x + 1, 2 * y, ch) + at(2 * x, 2 * y + 1, ch) +
                                     at(2 * x + 1, 2 * y + 1, ch);
                next.pixels[(size_t{y} * next.width + x) * 4 + ch] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return next;
}

gpu::TextureView move_target_load_texture(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                          std::string_view path, gpu::TextureView fallback, gpu::Texture* made) {
    if (packs == nullptr) return fallback;
    auto bytes = read_asset(*packs, path);
    if (!bytes) return fallback;
    auto image = decode_image_pixels(*bytes, kMarkerTextureMaxSide);
    if (!image || image->width == 0 || image->height == 0 ||
        image->pixels.size() != size_t{image->width} * image->height * 4)
        return fallback;
    std::vector<MoveTargetMip> mips;
    mips.push_back({image->width, image->height, std::move(image->pixels)});
    while (mips.back().width > 1 || mips.back().height > 1) mips.push_back(move_target_mip_next(mips.back()));

    gpu::TextureDescriptor td;
    td.label = std::string(path);
    td.size = {mips[0].width, mips[0].height, 1};
    td.mip_level_count = static_cast<uint32_t>(mips.size());
    td.format = gpu::TextureFormat::Rgba8UnormSrgb;
    td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    auto texture = gpu::create_texture(device, td);
    if (!texture) return fallback;
    for (uint32_t level = 0; level < mips.size(); ++level) {
        gpu::TexelCopyTextureInfo dst;
        dst.texture = *texture;
        dst.mip_level = level;
        const MoveTargetMip& m = mips[level];
        if (!gpu::queue_write_texture(queue, dst, m.pixels, {0, 4 * m.width, m.height}, {m.width, m.height, 1})) {
            gpu::release(device, *texture);
            return fallback;
        }
    }
    auto view = gpu::create_texture_view(device, *texture);
    if (!view) {
        gpu::release(device, *texture);
        return fallback;
    }
    *made = *texture;
    return *view;
}

Result<MoveTargetMarker> move_target_new(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                         gpu::BindGroupLayout layout, gpu::Sampler sampler, gpu::TextureView fallback) {
    MoveTargetMarker m;
    m.crystal_vertices.reserve(kMoveTargetCrystalCapacity);
    m.additive_vertices.reserve(kMoveTargetVertexCapacity);
    m.additive_indices.reserve(kMoveTargetIndexCapacity);
    const auto fail = [&](Error e) -> Result<MoveTargetMarker> {
        move_target_release(device, m);
        return forward_error(error_with_context("Could not create the move-target marker", std::move(e)));
    };
    for (uint32_t i = 0; i < kMoveTargetTextureCount; ++i) {
        gpu::Texture made;
        const gpu::TextureView view =
            move_target_load_texture(device, queue, packs, kMoveTargetTexturePaths[i], fallback, &made);
        if (made) {
            m.textures[i] = made;
            m.views[i] = view;
        }
    }
    gpu::BindGroupDescriptor bd;
    bd.label = "move_target_tex_bg";
    bd.layout = layout;
    for (uint32_t i = 0; i < kMoveTargetTextureCount; ++i)
        bd.entries.push_back(gpu::bind_view(i, m.textures[i] ? m.views[i] : fallback));
    bd.entries.push_back(gpu::bind_sampler(5, sampler));
    auto group = gpu::create_bind_group(device, bd);
    if (!group) return fail(std::move(group.error()));
    m.bind_group = *group;
    const struct {
        const char* label;
        uint64_t size;
        gpu::BufferUsages usage;
        gpu::Buffer MoveTargetMarker::*slot;
    } buffers[] = {
        {"move_target_crystal_vb", uint64_t{kMoveTargetCrystalCapacity} * 64,
         gpu::BufferUsageVertex | gpu::BufferUsageCopyDst, &MoveTargetMarker::crystal_vb},
        {"move_target_additive_vb", uint64_t{kMoveTargetVertexCapacity} * 64,
         gpu::BufferUsageVertex | gpu::BufferUsageCopyDst, &MoveTargetMarker::additive_vb},
        {"move_target_additive_ib", uint64_t{kMoveTargetIndexCapacity} * 4,
         gpu::BufferUsageIndex | gpu::BufferUsageCopyDst, &MoveTargetMarker::additive_ib},
    };
    for (const auto& b : buffers) {
        gpu::BufferDescriptor d;
        d.label = b.label;
        d.size = b.size;
        d.usage = b.usage;
        auto buffer = gpu::create_buffer(device, d);
        if (!buffer) return fail(std::move(buffer.error()));
        m.*b.slot = *buffer;
    }
    return m;
}

void move_target_release(const gpu::Device& device, MoveTargetMarker& m) {
    if (!device) return;
    if (m.bind_group) gpu::release(device, m.bind_group);
    for (gpu::Buffer* b : {&m.crystal_vb, &m.additive_vb, &m.additive_ib})
        if (*b) gpu::release(device, *b);
    for (uint32_t i = 0; i < kMoveTargetTextureCount; ++i) {
        if (m.views[i] && m.textures[i]) gpu::release(device, m.views[i]);
        if (m.textures[i]) gpu::release(device, m.textures[i]);
    }
    m = MoveTargetMarker{};
}

void move_target_push_ground_layer(MoveTargetMarker& m, const OxMap& map, glm::vec3 centre, uint32_t texture,
                                   float size, float rotation_deg, float lift, float depth_pull, glm::vec3 tint,
                                   float alpha) {
    if (m.additive_vertices.size() + 49 > kMoveTargetVertexCapacity ||
        m.additive_indices.size() + 216 > kMoveTargetIndexCapacity)
        return;
    const float s = std::max(size, 0.05f);
    const float a = glm::radians(rotation_deg);
    const float ca = std::cos(a), sa = std::sin(a);
    const auto fx = static_cast<int64_t>(std::floor(centre.x));
    const auto fz = static_cast<int64_t>(std::floor(centre.z));
    const float water = map.water_level_y;
    const auto first = static_cast<uint32_t>(m.additive_vertices.size());
    for (int64_t gz = fz - 3; gz <= fz + 3; ++gz) {
        for (int64_t gx = fx - 3; gx <= fx + 3; ++gx) {
            const size_t cell = static_cast<size_t>(std::clamp<int64_t>(gz, 0, 255)) * 256 +
                                static_cast<size_t>(std::clamp<int64_t>(gx, 0, 255));
            float h = cell < map.heights.size() ? map.heights[cell] : 1.65f;
            const bool on_map = gx >= 0 && gx <= 255 && gz >= 0 && gz <= 255;
            const uint8_t attr = cell < map.attributes.size() ? map.attributes[cell] : 0;
            // A marker on a bridge over water stays on the bridge.
            if (on_map && (attr & 0x0C) == 0 && h < water + 0.15f && centre.y > water + 0.55f) h = centre.y;
            const float dx = (static_cast<float>(gx) - centre.x) / s;
            const float dz = (static_cast<float>(gz) - centre.z) / s;
            const float u = dx * ca - dz * sa + 0.5f;
            const float v = dx * sa + dz * ca + 0.5f;
            m.additive_vertices.push_back(mt_vertex({static_cast<float>(gx), h + lift, static_cast<float>(gz)}, texture,
                                                    {0.0f, 1.0f, 0.0f, 0.0f}, {u, v, depth_pull, 1.0f},
                                                    glm::vec4(tint, alpha)));
        }
    }
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t c = 0; c < 6; ++c) {
            const uint32_t v = first + r * 7 + c;
            m.additive_indices.insert(m.additive_indices.end(), {v, v + 7, v + 8, v, v + 8, v + 1});
        }
}

void move_target_push_sprite(MoveTargetMarker& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up, float size,
                             float depth_pull, glm::vec3 tint, float alpha) {
    if (!(size > 0.001f) || !(alpha > 0.001f) || m.additive_vertices.size() > kSpriteVertexLimit) return;
    const float h = size / 2.0f;
    const auto d = static_cast<uint32_t>(m.additive_vertices.size());
    const glm::vec4 normal(0.0f, 1.0f, 0.0f, 0.0f);
    const glm::vec4 ta(tint, alpha);
    m.additive_vertices.push_back(mt_vertex(centre - right * h - up * h, 4, normal, {0.0f, 1.0f, depth_pull, 1.0f}, ta));
    m.additive_vertices.push_back(mt_vertex(centre + right * h - up * h, 4, normal, {1.0f, 1.0f, depth_pull, 1.0f}, ta));
    m.additive_vertices.push_back(mt_vertex(centre + right * h + up * h, 4, normal, {1.0f, 0.0f, depth_pull, 1.0f}, ta));
    m.additive_vertices.push_back(mt_vertex(centre - right * h + up * h, 4, normal, {0.0f, 0.0f, depth_pull, 1.0f}, ta));
    m.additive_indices.insert(m.additive_indices.end(), {d, d + 2, d + 1, d, d + 3, d + 2});
}

std::optional<MoveTargetLight> move_target_build(MoveTargetMarker& m, const HeroMoveMarker& state, const OxMap& map,
                                                 glm::vec3 eye, glm::vec3 target) {
    m.crystal_vertices.clear();
    m.additive_vertices.clear();
    m.additive_indices.clear();
    m.crystal_count = 0;
    m.ground_split = 0;
    m.additive_index_count = 0;
    const float life = state.remaining;
    const float age = state.age;
    const glm::vec3 p = state.position;
    if (state.state == kMarkerNone || !(life > 0.0004f) || !std::isfinite(life) || !std::isfinite(age) ||
        !finite_vec(p))
        return std::nullopt;
    const float fade = std::min(1.0f, life / kFadeSeconds);
    const glm::vec3 core(p.x, p.y + bob(age) - 0.34f, p.z);

    move_target_push_ground_layer(m, map, p, 0, 1.16f, -50.0f * age, 0.024f, 0.06f, {1.35f, 0.644f, 0.0536f}, fade);
    move_target_push_ground_layer(m, map, p, 0, 1.4152f, 50.0f * age, 0.028f, 0.06f, {1.2f, 0.504f, 0.0327f}, fade);
    move_target_push_ground_layer(m, map, p, 1, 1.52f - 0.74f * mt_frac(1.65f * age), 0.0f, 0.032f, 0.07f,
                                  {1.45f, 0.977f, 0.1545f}, fade);
    const float pulse = std::fmod(3.6f * age, 2.0f);
    move_target_push_ground_layer(m, map, p, 2, 2.08f - 0.8f * (1.0f - std::abs(pulse - 1.0f)), 0.0f, 0.036f, 0.08f,
                                  {1.5f, 0.8557f, 0.0825f}, fade);
    m.ground_split = static_cast<uint32_t>(std::min<size_t>(m.additive_indices.size(), kMoveTargetIndexCapacity));

    push_crystal(m, p, age, fade, eye);
    m.crystal_count = static_cast<uint32_t>(m.crystal_vertices.size());

    const glm::vec3 f = normalize_or_zero(target - eye);
    const glm::vec3 right = normalize_or_zero(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), f));
    const glm::vec3 up = glm::cross(f, right);
    push_arcs(m, p, age, fade, eye, right);
    push_sparkles(m, core, age, fade, right, up);
    m.additive_index_count = static_cast<uint32_t>(std::min<size_t>(m.additive_indices.size(), kMoveTargetIndexCapacity));
    return MoveTargetLight{{p.x, p.y + 0.38f, p.z}, 1.85f, {1.0f, 0.538f, 0.055f}, 0.55f * fade};
}

Result<std::optional<MoveTargetLight>> move_target_update(MoveTargetMarker& m, const gpu::Queue& queue,
                                                          const HeroMoveMarker& state, const OxMap& map, glm::vec3 eye,
                                                          glm::vec3 target) {
    const std::optional<MoveTargetLight> light = move_target_build(m, state, map, eye, target);
    const auto bytes = [](const auto& list, size_t n) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(list.data()), n * sizeof(list[0]));
    };
    if (!m.crystal_vertices.empty() && m.crystal_vb) {
        if (auto st = gpu::queue_write_buffer(queue, m.crystal_vb, 0, bytes(m.crystal_vertices, m.crystal_count)); !st)
            return forward_error(std::move(st.error()));
    }
    if (!m.additive_vertices.empty() && !m.additive_indices.empty() && m.additive_vb && m.additive_ib) {
        const size_t vc = std::min<size_t>(m.additive_vertices.size(), kMoveTargetVertexCapacity);
        if (auto st = gpu::queue_write_buffer(queue, m.additive_vb, 0, bytes(m.additive_vertices, vc)); !st)
            return forward_error(std::move(st.error()));
        if (auto st = gpu::queue_write_buffer(queue, m.additive_ib, 0, bytes(m.additive_indices, m.additive_index_count));
            !st)
            return forward_error(std::move(st.error()));
    }
    return light;
}

void move_target_draw(const MoveTargetMarker& m, gpu::RenderPass& pass, gpu::RenderPipeline additive,
                      gpu::RenderPipeline crystal, gpu::BindGroup global_group) {
    const uint32_t a = m.crystal_count, b = m.additive_index_count, c = m.ground_split;
    if (a == 0 && b == 0) return;
    const auto use_additive = [&] {
        gpu::set_pipeline(pass, additive);
        gpu::set_bind_group(pass, 0, global_group);
        gpu::set_bind_group(pass, 1, m.bind_group);
        gpu::set_vertex_buffer(pass, 0, m.additive_vb);
        gpu::set_index_buffer(pass, m.additive_ib, gpu::IndexFormat::Uint32);
    };
    // The ground layers lie under the crystal; the ribbons, glow, sparks and motes over it.
    if (std::min(b, c) > 0) {
        use_additive();
        gpu::draw_indexed(pass, std::min(b, c), 1, 0, 0, 0);
    }
    if (a > 0) {
        gpu::set_pipeline(pass, crystal);
        gpu::set_bind_group(pass, 0, global_group);
        gpu::set_bind_group(pass, 1, m.bind_group);
        gpu::set_vertex_buffer(pass, 0, m.crystal_vb);
        gpu::draw(pass, a, 1, 0, 0);
    }
    if (c < b) {
        use_additive();
        gpu::draw_indexed(pass, b - c, 1, c, 0, 0);
    }
}

}  // namespace zo
