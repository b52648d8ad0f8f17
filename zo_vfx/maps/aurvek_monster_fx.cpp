#include "zo_vfx/maps/aurvek_monster_fx.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_monster_body.h"

namespace zo {
namespace {

constexpr float kMfxTwoPi = 6.2831853f;
constexpr float kMfxEndAge[6] = {54, 14, 34, 40, 63, 55};

bool mfx_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// A segment with the length floor and the width law of the monster attacks.
void mfx_segment(std::vector<VfxInstance>& out, glm::vec3 a, glm::vec3 b, glm::vec3 rgb, float reach, float lo,
                 float hi, float kind) {
    const glm::vec3 d = b - a;
    const float raw = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float len = std::max(raw, 0.001f);
    const glm::vec3 unit = raw > 0.0f ? d / raw : glm::vec3(0.0f);
    aurvek_push(out, (a + b) * 0.5f, len * 0.5f, rgb, std::clamp(reach / len, lo, hi), kind, unit.x, unit.y, unit.z);
}

void mfx_embers(std::vector<VfxInstance>& out, const AurvekMonsterFx& m, uint32_t s, float a) {
    if (a < 5.0f) return;
    const float b = a - 5.0f;
    const glm::vec3 to = m.to;
    for (uint32_t i = 0; i < 20; ++i) {
        const uint32_t in = (i * 0x85EBCA6Bu) ^ s ^ 0x9B59D885u;
        const uint32_t h = aurvek_hash(in);
        const uint32_t pre = aurvek_hash_pre(in);
        const float x = to.x + 2.0f * aurvek_u16(h);
        const float z = to.z + 2.0f * aurvek_u16(h >> 10) - 1.0f;
        const float fall = static_cast<float>(((pre >> 20) & 15) + 15);
        const float q = b / fall;
        if (q < 1.0f) {
            for (uint32_t j = 0; j < 8; ++j) {
                const float p = std::pow(std::max(q - 0.022f * static_cast<float>(j), 0.0f), 2.0f);
                const float k = 1.0f - static_cast<float>(j) / 9.0f;
                const float y = (to.y + 5.0f) + ((to.y + 0.1f) - (to.y + 5.0f)) * p;
                aurvek_push(out, {x, y, z}, 0.48f * k, {1.0f, 0.6f * k, 0.2f * k}, 1.0f, 26, 5,
                            0.9f * static_cast<float>(j) + static_cast<float>(i), 1);
            }
            const float p = q * q;
            const glm::vec3 head{x, (to.y + 5.0f) + ((to.y + 0.1f) - (to.y + 5.0f)) * p, z};
            aurvek_push(out, head, 0.416f, {1.0f, 0.85f, 0.5f}, 1.0f, 26, 6, 0, 1);
            aurvek_push(out, head, 0.32f, {1.0f, 0.8f, 0.5f}, 1.0f, 26, 2, 0, 1);
            continue;
        }
        const float g = b - fall;
        if (!(g < 20.0f)) continue;
        aurvek_push(out, {x, to.y + 0.6f, z}, 0.75f, {1.0f, 0.75f, 0.45f}, 1.0f, 29, 4, aurvek_u16(h >> 4) * 6.28f,
                    std::floor(std::min(std::max(g / 2.0f, 0.0f), 9.0f)));
        const float k = 1.0f - g / 20.0f;
        for (uint32_t n = 0; n < 5; ++n) {
            const uint32_t hs = aurvek_hash((i * 0x2F5E5358u + n * 0x85EBCA6Bu) ^ s ^ 0x5E0C86BAu);
            const float th = aurvek_u16(hs) * kMfxTwoPi;
            const float v = aurvek_u16(hs >> 8) * 0.07f + 0.04f;
            const glm::vec3 p{x + std::cos(th) * v * g, to.y + 0.3f + 0.5f * std::max(0.35f * g - 0.02f * g * g, 0.0f),
                              z + std::sin(th) * v * g};
            aurvek_push(out, p, 0.128f * k, {k, 0.6f * k, 0.2f * k}, 1.0f, 26, 7, 0, 1);
        }
    }
}

void mfx_twin_bolts(std::vector<VfxInstance>& out, const AurvekMonsterFx& m, float a, int64_t tick) {
    const float f = std::clamp(1.0f - a / 14.0f, 0.0f, 1.0f);
    const glm::vec3 p = m.from + glm::vec3(0, 1.6f, 0);
    const glm::vec3 q = m.to + glm::vec3(0, 0.9f, 0);
    vfx_aurvek_bolt_path(out, p, q, m.seed, tick, 9, 0.35f, 0.45f, {0.5f * f, 0.55f * f, 1.3f * f});
    vfx_aurvek_bolt_path(out, p, q, m.seed ^ 0x77u, tick, 7, 0.25f, 0.14f, {0.9f * f, 0.9f * f, 1.4f * f});
    const glm::vec3 c{0.5f * f, 0.6f * f, f};
    aurvek_push(out, q, 0.704f * f, c, 1.0f, 26, 13, 0.5f * a, 1);
    aurvek_push(out, p, 0.48f * f, c, 1.0f, 26, 2, 0, 1);
}

void mfx_fire_ring(std::vector<VfxInstance>& out, const AurvekMonsterFx& m, uint32_t s, float r) {
    if (!(r >= 0.0f)) return;
    const glm::vec3 to = m.to;
    const float g0 = to.y + 0.05f;
    const float c = 0.012f * r * r;
    const float f = 1.0f - r / 20.0f;
    const float frame = std::floor(std::min(0.5f * r, 9.0f));
    if (r < 20.0f) {
        for (uint32_t j = 0; j < 8; ++j) {
            const float th = static_cast<float>(j) * kMfxTwoPi / 8.0f;
            const glm::vec3 cp{to.x + 2.2f * std::cos(th), g0 + 0.6f, to.z + 2.2f * std::sin(th)};
            aurvek_push(out, cp, 1.1f, {1.0f, 0.8f, 0.55f}, 1.0f, 29, 4,
                        aurvek_u16(aurvek_hash((j * 0x85EBCA6Bu) ^ s ^ 0x3A3186B0u)) * 6.28f, frame);
            for (uint32_t n = 0; n < 20; ++n) {
                const uint32_t in = (j * 0xBD794D60u + n * 0x85EBCA6Bu) ^ s ^ 0x93A3186Bu;
                const uint32_t e = aurvek_hash(in);
                const uint32_t pre = aurvek_hash_pre(in);
                const float y = (static_cast<float>(pre >> 17) / 65535.0f * 0.25f + 0.15f) * r - c + g0;
                if (!(y > g0 - 0.05f)) continue;
                const float al = aurvek_u16(e) * kMfxTwoPi;
                const float v = aurvek_u16(e >> 9) * 0.18f + 0.08f;
                aurvek_push(out, {cp.x + std::cos(al) * v * r, y, cp.z + std::sin(al) * v * r}, 0.096f,
                            {f, 0.55f * f, 0.15f * f}, 1.0f, 26, 7, 0, 1);
            }
        }
    }
    const float wall = std::clamp(1.0f - r / 15.0f, 0.0f, 1.0f);
    if (!(wall > 0.0f)) return;
    for (uint32_t k = 0; k < 28; ++k) {
        const float th = static_cast<float>(k) * kMfxTwoPi / 28.0f;
        const float x = to.x + 2.2f * std::cos(th), z = to.z + 2.2f * std::sin(th);
        const uint32_t h = aurvek_hash((k * 0x85EBCA6Bu) ^ s ^ 0xD0F06A36u);
        const float height = (aurvek_u16(h) * 0.5f + 0.25f) * (0.05f * r + 1.0f);
        const float rho = aurvek_u16(h >> 6) * 6.28f + 0.2f * r;
        aurvek_push(out, {x, to.y + 0.08f, z}, 0.352f, {wall, 0.45f * wall, 0.1f * wall}, 1.0f, 26, 5, rho, 1);
        aurvek_push(out, {x, to.y + 0.08f + 0.5f * height, z}, 0.352f, {0.75f * wall, 0.3375f * wall, 0.075f * wall},
                    1.0f, 26, 5, rho, 1);
        aurvek_push(out, {x, to.y + 0.08f + height, z}, 0.352f, {0.5f * wall, 0.225f * wall, 0.05f * wall}, 1.0f, 26, 5,
                    rho, 1);
    }
}

void mfx_falling_bolts(std::vector<VfxInstance>& out, const AurvekMonsterFx& m, uint32_t s, float a) {
    const glm::vec3 to = m.to;
    for (uint32_t d = 0; d < 5; ++d) {
        const float u = a - (7.0f + 1.5f * static_cast<float>(d));
        if (!(u >= 0.0f && u < 12.0f)) continue;
        const uint32_t h = aurvek_hash((d * 0x85EBCA6Bu) ^ s ^ 0x4734AC05u);
        const float x = to.x + (aurvek_u16(h) - 0.5f) * 3.0f;
        const float z = to.z + (aurvek_u16(h >> 9) - 0.5f) * 3.0f;
        const float w = std::clamp(1.0f - u / 12.0f, 0.0f, 1.0f);
        const float jf = std::min(u / 3.0f, 1.0f);
        const glm::vec3 start{x + 0.6f, to.y + 7.0f, z + 0.3f};
        const glm::vec3 head{x + 0.6f * (1.0f - jf), to.y + 7.0f * (1.0f - jf), z + 0.3f * (1.0f - jf)};
        const glm::vec3 tail = 0.7f * start + 0.3f * head;
        mfx_segment(out, tail, head, {0.45f * w, 0.6f * w, 1.4f * w}, 0.24f, 0.05f, 0.8f, 27);
        aurvek_push(out, head, 0.576f, {0.6f * w, 0.75f * w, w}, 1.0f, 26, 12, 0, 1);
        if (u >= 3.0f)
            aurvek_push(out, {x, to.y + 0.4f, z}, 0.7f, {0.45f * w, 0.65f * w, w}, 1.0f, 29, 4,
                        aurvek_u16(h >> 5) * 6.28f, std::floor(std::min(std::max((u - 3.0f) * 1.1f, 0.0f), 9.0f)));
    }
}

glm::vec3 mfx_ray_dir(uint32_t h, float lift, float spread) {
    const float th = aurvek_u16(h) * kMfxTwoPi;
    const float ph = (aurvek_u16(h >> 8) - lift) * spread;
    return {std::cos(th) * std::cos(ph), std::sin(ph), std::sin(th) * std::cos(ph)};
}

void mfx_white_burst(std::vector<VfxInstance>& out, const AurvekMonsterFx& m, uint32_t s, float a) {
    const glm::vec3 p = m.from + glm::vec3(0, 1.0f, 0);
    if (a < 14.0f) {
        const float q = a / 14.0f;
        aurvek_push(out, p, (q + 1.2f) * 0.32f, {0.6f * q, 0.6f * q, 0.9f * q}, 1.0f, 26, 11, 0, 1);
        return;
    }
    const float d = a - 14.0f;
    const float fade = std::clamp(1.0f - d / 49.0f, 0.0f, 1.0f);
    auto reach = [](float t) { return (1.0f - std::exp(-std::max(t, 0.0f) / 10.0f)) * 6.86f; };
    for (uint32_t i = 0; i < 36; ++i) {
        const glm::vec3 dir = mfx_ray_dir(aurvek_hash((i * 0x85EBCA6Bu) ^ s ^ 0x9C9E13C3u), 0.35f, 1.8f);
        glm::vec3 prev = p + reach(d) * dir;
        for (uint32_t k = 1; k <= 8; ++k) {
            const float fk = static_cast<float>(k);
            const glm::vec3 next = p + reach(d - 1.2f * fk) * dir;
            const float l = (1.0f - fk / 9.0f) * fade;
            mfx_segment(out, prev, next, {l, l, 1.1f * l}, (1.0f - fk / 10.0f) * 0.32f, 0.05f, 1.2f, 31);
            prev = next;
        }
        aurvek_push(out, p + reach(d) * dir, 0.256f, glm::vec3(fade), 1.0f, 26, 2, 0, 1);
    }
}

void mfx_phoenix(std::vector<VfxInstance>& out, const AurvekMonsterFx& m, uint32_t s, float a, int64_t tick) {
    const glm::vec3 p = m.from + glm::vec3(0, 1.4f, 0);
    auto reach = [](float t) { return (1.0f - std::exp(-std::max(t, 0.0f) / 12.0f)) * 12.348f; };
    for (uint32_t w = 0; w < 2; ++w) {
        const float d = a - (w == 0 ? 2.0f : 6.0f);
        if (!(d >= 0.0f)) continue;
        const float fade = std::clamp(1.0f - d / 49.0f, 0.0f, 1.0f);
        for (uint32_t i = 0; i < 40; ++i) {
            const glm::vec3 dir = mfx_ray_dir(aurvek_hash(((i + 64 * w) * 0x85EBCA6Bu) ^ s ^ 0x22F7A170u), 0.3f, 1.4f);
            glm::vec3 u{-dir.z, 0.0f, dir.x};
            const float ul = std::sqrt(u.x * u.x + u.z * u.z);
            u = ul > 0.0f ? u / ul : glm::vec3(0.0f);
            glm::vec3 v{u.y * dir.z - u.z * dir.y, u.z * dir.x - u.x * dir.z, u.x * dir.y - u.y * dir.x};
            const float vl = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            v = vl > 0.0f ? v / vl : glm::vec3(0.0f);
            const float fi = static_cast<float>(i);
            auto point = [&](float t) {
                const float beta = 0.55f * t + fi;
                return p + reach(t) * dir + 0.18f * (std::cos(beta) * v + std::sin(beta) * u);
            };
            const glm::vec3 head = point(d);
            glm::vec3 prev = head;
            for (uint32_t k = 1; k <= 8; ++k) {
                const float fk = static_cast<float>(k);
                const glm::vec3 next = point(std::max(d - fk, 0.0f));
                const float l = (1.0f - fk / 9.0f) * fade;
                mfx_segment(out, prev, next, {l, 0.5f * l, 0.1f * l}, (1.0f - fk / 10.0f) * 0.3f, 0.05f, 1.2f, 31);
                prev = next;
            }
            aurvek_push(out, head, 0.256f, {fade, 0.55f * fade, 0.12f * fade}, 1.0f, 26, 6, 0, 1);
        }
    }
    if (a >= 14.0f && a < 24.0f) {
        const float f = 1.0f - (a - 14.0f) / 10.0f;
        const glm::vec3 q = m.to + glm::vec3(0, 0.9f, 0);
        for (const uint32_t c : {0xD3F1BE16u, 0x561A747Du, 0xD8262AC0u})
            vfx_aurvek_bolt_path(out, p, q, aurvek_hash(s ^ c), tick, 8, 0.3f, 0.3f, {f, 0.6f * f, 0.3f * f});
    }
}

}  // namespace

uint8_t vfx_aurvek_monster_kind(std::string_view monster, std::string_view attack, uint32_t bits) {
    if (monster == "QueenTamsire") {
        if (mfx_iequals(attack, "attack1")) return 0;
        if (mfx_iequals(attack, "attack2") || mfx_iequals(attack, "skill")) return 1;
        return static_cast<uint8_t>(bits & 1);
    }
    if (monster == "MegaCrust" || monster == "AlphaCrust") return 2;
    if (monster == "Vusmir" || monster == "GreatVusmir") return 3;
    if (monster == "PhantomKnight") return 4;
    if (monster == "PhoenixLord" || monster == "PhoenixOfDarkness") return 5;
    return kAurvekNoMonsterKind;
}

uint32_t vfx_aurvek_monster_fx_seed(float time, glm::vec3 from) {
    const uint32_t ms = saturating_cast<uint32_t>(time * 1000.0f);  // 0 for negative times
    const uint32_t x = static_cast<uint32_t>(saturating_cast<int32_t>(from.x * 131.0f));
    return ms ^ (x * 0x9E3779B1u);
}

void vfx_aurvek_monster_fx_spawn(AurvekFxState& state, std::string_view monster, glm::vec3 from, glm::vec3 to,
                                 std::string_view attack, float time) {
    const uint32_t seed = vfx_aurvek_monster_fx_seed(time, from);
    const uint8_t kind = vfx_aurvek_monster_kind(monster, attack, seed >> 7);
    if (kind == kAurvekNoMonsterKind || state.monster_fx.size() >= kAurvekMonsterFxMax) return;
    state.monster_fx.push_back(AurvekMonsterFx{from, to, time, seed, kind});
}

bool vfx_aurvek_monster_fx_draw(std::vector<VfxInstance>& additive, const AurvekMonsterFx& m, float time) {
    const float e = time - m.start_time;
    if (e < -kAurvekMonsterFxFutureLimit) return false;  // from an older, higher world clock
    if (e < 0.0f) return true;
    if (m.kind > 5) return false;
    const float a = 25.0f * e;
    if (!(a <= kMfxEndAge[m.kind])) return false;  // ended (or an age that is not a number)
    const size_t need = m.kind == 5 ? kAurvekPhoenixMinRoom : kAurvekMonsterFxMinRoom;
    if (aurvek_free_room(additive) < need) return true;  // waits, still ageing
    const int64_t tick = aurvek_effect_tick(time);
    const uint32_t s = m.seed * 0x9E3779B1u;
    switch (m.kind) {
        case 0: mfx_embers(additive, m, s, a); break;
        case 1: mfx_twin_bolts(additive, m, a, tick); break;
        case 2: mfx_fire_ring(additive, m, s, a - 5.0f); break;
        case 3:
            mfx_falling_bolts(additive, m, s, a);
            mfx_fire_ring(additive, m, s, a - 11.0f);
            break;
        case 4: mfx_white_burst(additive, m, s, a); break;
        default: mfx_phoenix(additive, m, s, a, tick); break;
    }
    return true;
}

void vfx_aurvek_monster_fx_tick(AurvekFxState& state, std::vector<VfxInstance>& additive, float time) {
    std::erase_if(state.monster_fx,
                  [&](const AurvekMonsterFx& m) { return !vfx_aurvek_monster_fx_draw(additive, m, time); });
}

float vfx_aurvek_monster_fire_phase(const AurvekMonsterFx& m, float time) {
    if (m.kind != 2 && m.kind != 3) return -1.0f;
    const float phase = 25.0f * (time - m.start_time) - (m.kind == 2 ? 5.0f : 11.0f);
    return phase >= 0.0f && phase < 15.0f ? phase : -1.0f;
}

}  // namespace zo
