#include "zo_vfx/maps/aurvek_monster_body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "zo_vfx/maps/aurvek.h"

namespace zo {
namespace {

void body_glow(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t index, float size, glm::vec3 rgb,
               float y, float z = 0.0f) {
    if (const auto p = bone(index)) aurvek_push(out, *p, size, rgb, 1.0f, 26, y, z, 1);
}

void body_arc(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t a, uint32_t b, uint32_t seed,
              int64_t tick, float jitter, float width, glm::vec3 rgb) {
    const auto pa = bone(a);
    const auto pb = bone(b);
    if (pa && pb) vfx_aurvek_bolt_path(out, *pa, *pb, seed, tick, 3, jitter, width, rgb);
}

void body_vusmir(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k) {
    for (uint32_t b = 13; b <= 26; ++b) body_glow(out, bone, b, 0.256f, {0.1f, 0.1f, 1.0f}, 2);
    for (uint32_t b = 52; b <= 58; ++b) body_glow(out, bone, b, 0.256f, {0.1f, 0.1f, 1.0f}, 2);
    const uint32_t u = (tick * 0x85EBCA6Bu) ^ k;
    for (const uint32_t c : {0x3BF843E4u, 0xFEAAF219u, 0xC15DA04Eu, 0x84104E83u}) {
        const uint32_t h = aurvek_hash(u ^ c);
        const uint32_t j = h % 13;
        body_arc(out, bone, 13 + j, 14 + j, h, tick, 0.09f, 0.13f, {0.3f, 0.35f, 1.2f});
    }
}

void body_great_vusmir(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k) {
    for (uint32_t b = 13; b <= 26; ++b) body_glow(out, bone, b, 0.224f, {1.0f, 0.1f, 0.1f}, 2);
    const auto breath = bone(18);
    if (!breath) return;
    for (uint32_t n = 0; n < 8; ++n) {
        const uint32_t h = aurvek_hash(((tick - n) * 0x85EBCA6Bu) ^ k ^ 0x4A35FFE5u);
        const float f = 1.0f - 0.1f * static_cast<float>(n);
        const glm::vec3 p = *breath + glm::vec3((aurvek_u16(h) - 0.5f) * 0.12f, 0.055f * static_cast<float>(n),
                                                (aurvek_u16(h >> 9) - 0.5f) * 0.12f);
        aurvek_push(out, p, 0.288f * f, {1.0f, 0.45f * f, 0.1f * f}, 1.0f, 26, 5, aurvek_u16(h >> 5) * 6.28f, 1);
    }
}

void body_pelvorin(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k) {
    static constexpr std::array<uint32_t, 9> kJoints{10, 18, 37, 38, 51, 52, 58, 59, 66};
    for (uint32_t n = 0; n < kJoints.size(); ++n) {
        const uint32_t h = aurvek_hash((n * 0x85EBCA6Bu) ^ (tick * 0xC2B2AE35u) ^ k);
        const float v = static_cast<float>(h % 30) * 0.01f + 0.7f;
        body_glow(out, bone, kJoints[n], 0.192f, {0.8f * v, 0.9f * v, v}, 2);
    }
    float size = 0.176f;
    for (uint32_t j = 0; j < 5; ++j, size *= 0.8f) {
        for (const uint32_t c : {0x72D13EA2u, 0x3583ECD7u, 0xF8369B0Cu}) {
            const uint32_t in = ((tick - j) * 0x85EBCA6Bu) ^ k ^ c;
            const uint32_t h = aurvek_hash(in);
            const uint32_t m = aurvek_hash_pre(in);
            const auto p = bone(h % 67);
            if (!p) continue;
            const glm::vec3 at = *p + glm::vec3((aurvek_u16(h >> 4) - 0.5f) * 0.2f, (aurvek_u16(h >> 12) - 0.5f) * 0.2f,
                                                (static_cast<float>(m >> 20) / 65535.0f - 0.5f) * 0.2f);
            const float w = static_cast<float>(h % 29) * 0.01f + 0.7f;
            aurvek_push(out, at, size, {0.6f * w, 0.7f * w, 0.8f * w}, 1.0f, 26, 7, 0, 1);
        }
    }
}

void body_crust(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k, float time) {
    const float p = 0.8f + 0.3f * std::sin(2.0f * time);
    if (const auto e = bone(26)) aurvek_push(out, *e + glm::vec3(0.05f, 0, 0), 0.448f, glm::vec3(p), 1.0f, 26, 10, 0, 1);
    if (const auto e = bone(27)) aurvek_push(out, *e + glm::vec3(-0.05f, 0, 0), 0.448f, glm::vec3(p), 1.0f, 26, 10, 0, 1);
    const auto core = bone(36);
    if (!core) return;
    aurvek_push(out, *core, 0.352f, {0.55f, 0.65f, 1.0f}, 1.0f, 26, 9, 1.5f * time, 1);
    const uint32_t u = (tick * 0x85EBCA6Bu) ^ k;
    for (const uint32_t c : {0x58E56B33u, 0x1B981968u, 0xDE4AC79Du}) {
        const uint32_t h = aurvek_hash(u ^ c);
        glm::vec3 d{aurvek_u16(h) - 0.5f, aurvek_u16(h >> 8) - 0.2f, static_cast<float>(h >> 16) / 65535.0f - 0.5f};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = len > 0.0f ? d / len : glm::vec3(0.0f);
        vfx_aurvek_bolt_path(out, *core, *core + 0.45f * d, h, tick, 3, 0.05f, 0.07f, {0.5f, 0.6f, 1.2f});
    }
}

void body_queen(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k) {
    static constexpr std::array<std::pair<uint32_t, uint32_t>, 14> kPairs{{{2, 3}, {3, 4}, {4, 5}, {2, 10}, {10, 11},
                                                                           {2, 18}, {18, 22}, {22, 23}, {23, 24},
                                                                           {24, 25}, {18, 31}, {31, 32}, {32, 33},
                                                                           {33, 34}}};
    for (uint32_t n = 0; n < kPairs.size(); ++n)
        body_arc(out, bone, kPairs[n].first, kPairs[n].second, aurvek_hash((n * 0x85EBCA6Bu) ^ k ^ 0x52E2C373u), tick,
                 0.07f, 0.1f, {0.55f, 0.55f, 1.1f});
    body_glow(out, bone, 20, 0.256f, {0.5f, 0.5f, 1.0f}, 2);
}

void body_phantom(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k, float time) {
    const auto p = bone(30);
    if (!p) return;
    const float v = static_cast<float>(aurvek_hash((tick * 0x85EBCA6Bu) ^ k ^ 0x48180A9Fu) % 20) * 0.01f + 0.8f;
    aurvek_push(out, *p, 0.448f, {0.6f * v, 0.5f * v, v}, 1.0f, 26, 9, 1.2f * time, 1);
    aurvek_push(out, *p, 0.288f, glm::vec3(v), 1.0f, 26, 11, 0, 1);
}

void body_phoenix(std::vector<VfxInstance>& out, const BoneWorldPos& bone, uint32_t tick, uint32_t k) {
    for (uint32_t b = 10; b <= 38; b += 4) {
        const float v = static_cast<float>(aurvek_hash(((b ^ tick) * 0x85EBCA6Bu) ^ k ^ 0xCD7D6709u) % 30) * 0.01f + 0.7f;
        body_glow(out, bone, b, 0.288f, {v, 0.5f * v, 0.1f * v}, 2);
    }
}

}  // namespace

void vfx_aurvek_bolt_path(std::vector<VfxInstance>& list, glm::vec3 from, glm::vec3 to, uint32_t seed, int64_t tick,
                          uint32_t segments, float jitter, float width, glm::vec3 colour) {
    const uint32_t t = static_cast<uint32_t>(tick) * 0xC2B2AE35u;
    const float n = static_cast<float>(segments);
    glm::vec3 prev = from;
    for (uint32_t i = 1; i <= segments; ++i) {
        glm::vec3 p = from + (to - from) * (static_cast<float>(i) / n);
        if (i < segments) {
            const uint32_t h = aurvek_hash((i * 0x85EBCA6Bu) ^ t ^ (seed * 0x9E3779B1u));
            p.x += (aurvek_u16(h) - 0.5f) * 2.0f * jitter;
            p.y += (aurvek_u16(h >> 8) - 0.5f) * 2.0f * jitter;
            p.z += (static_cast<float>(h >> 16) / 65535.0f - 0.5f) * 2.0f * jitter;
        }
        const glm::vec3 d = p - prev;
        const float raw = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float len = std::max(raw, 0.001f);
        const glm::vec3 unit = raw > 0.0f ? d / raw : glm::vec3(0.0f);
        aurvek_push(list, (prev + p) * 0.5f, len * 0.5f, colour, std::clamp(width / len, 0.05f, 0.8f), 27, unit.x,
                    unit.y, unit.z);
        prev = p;
    }
}

void push_vfx_flare_sprite(std::vector<VfxInstance>& list, glm::vec3 position, float size, float frame,
                           glm::vec3 colour, float rotation) {
    if (aurvek_free_room(list) < 3) return;
    const float f = frame > 0.0f ? std::min(frame, 15.0f) : 0.0f;  // NaN gives frame 0
    aurvek_push(list, position, size, colour, 1.0f, 29, 0, rotation, f);
}

void vfx_aurvek_monster_body(std::vector<VfxInstance>& list, std::string_view name, uint32_t id, float time,
                             const BoneWorldPos& bone) {
    if (aurvek_free_room(list) < kMonsterBodyMinRoom) return;
    const uint32_t tick = static_cast<uint32_t>(aurvek_effect_tick(time));
    const uint32_t k = id * 0x9E3779B1u;
    if (name == "Vusmir") body_vusmir(list, bone, tick, k);
    else if (name == "GreatVusmir") body_great_vusmir(list, bone, tick, k);
    else if (name == "Pelvorin") body_pelvorin(list, bone, tick, k);
    else if (name == "MegaCrust" || name == "AlphaCrust") body_crust(list, bone, tick, k, time);
    else if (name == "QueenTamsire") body_queen(list, bone, tick, k);
    else if (name == "PhantomKnight") body_phantom(list, bone, tick, k, time);
    else if (name == "PhoenixLord" || name == "PhoenixOfDarkness") body_phoenix(list, bone, tick, k);
}

}  // namespace zo
