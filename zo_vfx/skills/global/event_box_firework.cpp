#include "zo_vfx/skills/global/event_box_firework.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kFwPi = 3.14159265358979f;

struct FireworkShell {
    float offset_x, offset_z;
    float launch, burst, end;
    float height;
    glm::vec3 colour_a, colour_b;
    float size;
    float seed;
};

constexpr std::array<FireworkShell, 3> firework_shells{{
    {0.0f, 0.0f, 0.0f, 0.17f, 0.78f, 4.15f, {2.9f, 1.68f, 0.38f}, {2.75f, 0.34f, 0.62f}, 2.35f, 1.17f},
    {-0.54f, 0.28f, 0.07f, 0.26f, 0.9f, 4.85f, {0.36f, 1.92f, 2.95f}, {0.38f, 2.68f, 1.32f}, 2.55f, 3.73f},
    {0.54f, -0.26f, 0.14f, 0.35f, 0.99f, 4.5f, {2.98f, 2.18f, 0.72f}, {1.95f, 0.72f, 2.85f}, 2.7f, 6.41f},
}};

float fw_unit(float x) { return skill_clamp(x, 0.0f, 1.0f); }

void fw_record(std::vector<VfxInstance>& list, const glm::vec3& pos, float size, const glm::vec4& colour,
               const glm::vec4& params) {
    VfxInstance r;
    r.pos_size = glm::vec4(pos, size);
    r.color = colour;
    r.params = params;
    list.push_back(r);
}

// The rocket's climb: out from the box to above its burst point on a wobbling, slowing path.
glm::vec3 fw_rocket_point(const FireworkShell& s, float k, float ox, float oz, float g0, float q) {
    const float phi = 2.0f * kFwPi * 2.2f * q + 2.094f * k;
    const float w = std::max(std::sin(kFwPi * q), 0.15f) * (1.0f - q) * 0.24f;
    return {ox + s.offset_x * q + w * std::cos(phi), g0 + 0.14f + s.height * (1.0f - std::pow(1.0f - q, 1.65f)),
            oz + s.offset_z * q + w * std::sin(phi)};
}

}  // namespace

void vfx_skill_event_box_firework(VfxBatch& batch, std::vector<VfxInstance>& additive, const OxMap& map,
                                  const glm::vec3& origin, const glm::vec3& eye, float time, float progress) {
    const SkillPrimitives& P = skill_primitives();
    const float p = progress;
    if (!(fw_unit(14.0f * p) * fw_unit(3.2f * (1.0f - p)) > 0.004f)) return;
    const float ox = origin.x, oz = origin.z;
    const float g0 = ox_map_height_at(map, ox, oz);
    const glm::vec3 base{ox, g0, oz};

    if (p < 0.62f) {
        const float a = fw_unit(p / 0.62f);
        const float c = std::pow(1.0f - a, 1.35f) * fw_unit(9.0f * a);
        P.terrain_sacred_seal(batch.add, map, base, 0.78f + 0.82f * a, 0.85f * time, 2, a,
                              {2.65f, 1.78f, 0.44f, 0.92f * c});
        P.terrain_ribbon_ring(batch.add, map, base, 0.04f, 0.28f + 2.45f * std::pow(a, 0.58f), eye, 0.055f,
                              1.6f * time, 7.0f, 2.1f, {2.75f, 1.88f, 0.48f, 0.86f * c});
    }

    const float e2 = fw_unit(7.5f * (p - 0.04f)) * fw_unit(2.6f * (1.0f - p));
    if (e2 > 0.01f) {
        fw_record(additive, {ox, g0 + 1.48f, oz}, 0.42f, {2.55f, 1.82f, 0.52f, 0.76f * e2}, {15.0f, p, 0.0f, 3.65f});
        for (int i = 0; i < 10; ++i) {
            const float fi = static_cast<float>(i);
            const float t = skill_fract(0.137f * fi + 2.2f * p);
            const float h = skill_fract(0.618f * fi);
            const float rho = 0.36f * (1.0f - 0.55f * t) * (0.4f + 0.6f * h) + 0.16f;
            const float beta = 2.39996f * fi + 1.9f * time;
            const float m = fw_unit(5.0f * t) * (1.0f - t) * e2;
            const glm::vec4 colour = i % 3 == 0 ? glm::vec4(0.52f, 2.45f, 1.42f, 0.9f * m)
                                                : glm::vec4(2.85f, 2.05f, 0.62f, 0.92f * m);
            fw_record(additive, {ox + rho * std::cos(beta), g0 + 0.12f + 2.45f * t, oz + rho * std::sin(beta)},
                      0.11f + 0.05f * (1.0f - t), colour, {18.0f, 0.71f * fi, beta, 1.0f});
        }
    }

    std::array<glm::vec3, 10> trail;
    for (size_t n = 0; n < firework_shells.size(); ++n) {
        const FireworkShell& s = firework_shells[n];
        const float k = static_cast<float>(n);
        const glm::vec3 burst_at{ox + s.offset_x, g0 + s.height, oz + s.offset_z};
        if (s.launch <= p && p <= s.burst + 0.03f) {
            const float q = fw_unit((p - s.launch) / std::max(s.burst - s.launch, 0.01f));
            const float r = std::min(1.0f, std::max(0.0f, (s.burst + 0.03f - p) / 0.04f));
            const glm::vec3 head = fw_rocket_point(s, k, ox, oz, g0, q);
            const glm::vec3 dir =
                normalize_or(head - fw_rocket_point(s, k, ox, oz, g0, std::max(q - 0.04f, 0.0f)), {0.0f, 1.0f, 0.0f});
            fw_record(additive, head, 0.125f, glm::vec4(s.colour_a, 0.96f * r), glm::vec4(22.0f, dir));
            for (size_t j = 0; j < trail.size(); ++j)
                trail[j] = fw_rocket_point(s, k, ox, oz, g0, std::max(q - 0.38f * q * static_cast<float>(j) / 9.0f, 0.0f));
            P.ribbon(batch.add, trail, eye, 0.055f, 1.0f, 3.0f * time + k, {2.75f, 1.85f, 0.52f, 0.82f * r});
        }
        if (!(s.burst <= p && p <= s.end)) continue;
        const float b = fw_unit((p - s.burst) / std::max(s.end - s.burst, 0.01f));
        const float fb = fw_unit((1.0f - b) / 0.28f);
        fw_record(additive, burst_at, s.size * (0.45f + 0.65f * std::pow(b, 0.45f)), glm::vec4(s.colour_a, 0.94f * fb),
                  {21.0f, b, 1.047f * k, s.seed});
        fw_record(additive, burst_at, 0.64f * s.size * (0.4f + 0.68f * std::sqrt(b)), glm::vec4(s.colour_b, 0.88f * fb),
                  {21.0f, std::min(1.08f * b, 1.0f), -0.85f * k - 0.52f, s.seed + 5.3f});
        if (b < 0.28f) {
            const float c = b / 0.28f;
            const float d = 0.68f * s.size * std::pow(c, 0.55f) + 0.18f;
            P.dome(batch.veil, batch.add, burst_at, d, 0.85f * d, 1.0f, 2.2f * time + k,
                   glm::vec4(0.55f * s.colour_b, 0.22f * (1.0f - c)), glm::vec4(s.colour_a, 0.68f * (1.0f - c)));
        }
        const float decay = std::exp(-3.2f * b);
        for (int i = 0; i < 26; ++i) {
            const float fi = static_cast<float>(i);
            const float y = 1.0f - (2.0f * fi + 1.0f) / 26.0f;
            const float ring = std::sqrt(std::max(1.0f - y * y, 0.0f));
            const float theta = 2.399963f * fi + s.seed;
            const glm::vec3 v = normalize_or_zero({ring * std::cos(theta), 0.18f + 0.82f * y, ring * std::sin(theta)});
            const float m = (0.78f + 0.34f * skill_fract(0.618034f * fi)) * s.size;
            const glm::vec3 pos = burst_at + m * (1.0f - decay) * v - glm::vec3(0.0f, 1.925f * b * b, 0.0f);
            const glm::vec3 vel = 3.2f * m * decay * v - glm::vec3(0.0f, 3.85f * b, 0.0f);
            const glm::vec3 colour = i % 3 == 0 ? s.colour_b : s.colour_a;
            const float alpha = 0.92f * std::pow(1.0f - b, 1.15f) * std::min(12.0f * b, 1.0f);
            fw_record(additive, pos, 0.068f + 0.042f * (1.0f - b), glm::vec4(colour, alpha),
                      glm::vec4(22.0f, normalize_or(vel, {0.0f, -1.0f, 0.0f})));
            if (i % 2 != 0 || !(b > 0.26f)) continue;
            const float l0 = 1.0f - fw_unit((b - 0.26f) / 0.74f);
            const float wave = 0.5f + 0.5f * std::sin(5.7f * fi + 34.0f * time);
            const float glitter = 0.95f * wave * wave * wave * std::pow(l0, 0.95f);
            if (glitter > 0.04f)
                fw_record(additive, pos - glm::vec3(0.0f, 0.06f, 0.0f), 0.16f + 0.08f * l0,
                          {1.15f + 0.65f * s.colour_b.r, 1.1f + 0.65f * s.colour_b.g, 1.05f + 0.65f * s.colour_b.b, glitter},
                          {16.0f, 1.31f * fi + s.seed, theta, 1.0f});
        }
    }
}

}  // namespace zo
