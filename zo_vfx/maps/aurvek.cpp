#include "zo_vfx/maps/aurvek.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/numeric.h"
#include "zo_vfx/maps/aurvek_tables.h"

namespace zo {
namespace {

constexpr float kSkyTwoPi = 6.2831853f;
constexpr float kSkyDegToRad = 0.017453292f;
constexpr size_t kSkySparkMax = 40;
constexpr size_t kSkyStrikeMax = 64;
constexpr float kSkyNearSpotReach2 = 1156.0f;  // 34 units

float sky_dist2_xz(glm::vec3 a, float x, float z) {
    const float dx = a.x - x;
    const float dz = a.z - z;
    return dx * dx + dz * dz;
}

// Wrapping u32 of a tick, as the hashes take it.
uint32_t sky_u32(int64_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v)); }

void sky_flash(AurvekFxState& s, glm::vec3 hero, int64_t g) {
    if (s.thunder_pending != std::numeric_limits<uint32_t>::max()) ++s.thunder_pending;
    const float i = static_cast<float>((aurvek_rng_draw(s) % 4) + 4) * 0.05f;
    s.flash.kind = 1;
    s.flash.end_tick = g + 2;
    s.flash.x = hero.x + (static_cast<float>(aurvek_rng_draw(s) % 300) - 150.0f) * 0.01f;
    s.flash.z = hero.z;
    s.flash.color = {0.3f * i, 0.3f * i, 0.081f * i};
    s.flash_light_end_tick = g + 2;
    // No near spot, no cascade (and no draw to take a remainder of zero with).
    s.cascade = s.near_spots.empty() ? 0 : aurvek_rng_draw(s) % static_cast<uint32_t>(s.near_spots.size());
    if (aurvek_rng_draw(s) % 5 == 0) {
        static constexpr std::array<float, 4> ax{-4, 3, -2, -2}, az{-10, 4, -4, 4}, bx{-2, -5, -10, -6},
            bz{-10, -10, -15, -12};
        const uint32_t k = aurvek_rng_draw(s) % 4;
        const glm::vec3 a{hero.x + ax[k], hero.y - 3.0f, hero.z + az[k]};
        const glm::vec3 b{a.x - bx[k], hero.y - 3.0f, a.z - bz[k]};
        const uint32_t seed = sky_u32(g) * 0x9E3779B1u;
        s.bolts.push_back(SkyBolt{g, a, b, seed});
        s.bolts.push_back(SkyBolt{g, a, b, seed + 977u});
    }
}

void sky_cascade(AurvekFxState& s, int64_t g) {
    if (s.cascade == 0) return;
    uint32_t struck = 0;
    for (const uint16_t index : s.near_spots) {
        if (aurvek_rng_draw(s) % 10 != 0) continue;
        ++struck;
        const SkySpot& spot = kSkySpots[index];
        const uint32_t base = (uint32_t{index} * 0x9E3779B1u) ^ (sky_u32(g) * 0x85EBCA6Bu);
        for (int n = 0; n < 2; ++n) {
            if (s.strikes.size() >= kSkyStrikeMax) break;
            SkyStrike st;
            st.start_tick = g + 2 + aurvek_rng_draw(s) % 20;
            st.width = static_cast<float>((aurvek_rng_draw(s) % 20) + 10) * 0.01f;
            st.alpha = std::min(static_cast<float>(aurvek_rng_draw(s) % 10) / 15.0f + 0.1f, 0.9f);
            st.pos = {spot.x, spot.y, spot.z};
            st.seed = aurvek_hash(n == 0 ? base : base ^ 0xC2B2AE35u);
            s.strikes.push_back(st);
        }
    }
    s.cascade = std::min(static_cast<uint32_t>(s.near_spots.size()), struck);
}

void sky_sparks(AurvekFxState& s, glm::vec3 hero, int64_t g) {
    if (aurvek_rng_draw(s) % 10 == 0 && s.sparks.size() < kSkySparkMax) {
        SkySpark sp;
        const float speed = static_cast<float>((aurvek_rng_draw(s) % 5) + 9) * 0.5f;
        const float x = hero.x + (static_cast<float>(aurvek_rng_draw(s) % 5000) - 2500.0f) * 0.01f;
        const float z = hero.z + (static_cast<float>(aurvek_rng_draw(s) % 5000) - 2500.0f) * 0.01f;
        sp.pos = {x, hero.y - 10.0f, z};
        sp.vel = glm::vec3(speed * 0.34202015f * 0.5f, speed * 0.9396926f, speed * 0.34202015f * 0.8660254f) * 0.01f;
        sp.life = 400;
        sp.birth_tick = g;
        s.sparks.push_back(sp);
    }
    for (SkySpark& sp : s.sparks) {
        sp.life -= 2;
        sp.pos += 4.0f * sp.vel;
        sp.vel.y -= 0.0002f;
        sp.trail.push(sp.pos);
    }
    std::erase_if(s.sparks, [&](const SkySpark& sp) {
        const bool keep = sp.life >= 1 && sp.vel.y > -0.02f && sp.pos.y < hero.y + 18.0f && g - sp.birth_tick < 400;
        return !keep;
    });
}

void sky_dragons(AurvekFxState& s, glm::vec3 hero, int64_t g) {
    for (size_t i = 0; i < s.dragons.size(); ++i) {
        SkyDragon& d = s.dragons[i];
        const float fi = static_cast<float>(i);
        if (!d.active) {
            const float x = hero.x + (static_cast<float>(aurvek_rng_draw(s) % 4000) - 2000.0f) * 0.01f;
            const float z = hero.z + (static_cast<float>(aurvek_rng_draw(s) % 4000) - 2000.0f) * 0.01f;
            d.pos = {x, hero.y - 6.0f - 0.45f * fi, z};
            d.heading = static_cast<float>(aurvek_rng_draw(s) % 360) * kSkyDegToRad;
            d.scale = static_cast<float>((aurvek_rng_draw(s) % 3) + 6) * 0.05f;
            d.speed = static_cast<float>((aurvek_rng_draw(s) % 10) + 10) * 0.0045f;
            d.turn = (0.006f + 0.002f * fi) * (i % 2 ? -1.0f : 1.0f);
            d.anim_time = 0.7f * fi;
            d.active = 1;
            continue;
        }
        d.heading += d.turn;
        d.pos.z += d.speed * std::cos(d.heading);
        d.pos.x += d.speed * std::sin(d.heading);
        d.pos.y = hero.y - 6.0f + 0.35f * static_cast<float>(std::sin(2.1 * static_cast<double>(i) + 0.04 * g));
        d.anim_time += 0.02f;
        if (sky_dist2_xz(d.pos, hero.x, hero.z) > 1600.0f) d.active = 0;
    }
}

void sky_flitters(AurvekFxState& s, glm::vec3 hero, int64_t g) {
    for (size_t f = 0; f < s.flitters.size(); ++f) {
        SkyFlitter& fl = s.flitters[f];
        const double k = static_cast<double>(f + 3);
        if (!fl.active) {
            const float x = hero.x + (static_cast<float>(aurvek_rng_draw(s) & 1023) - 512.0f) * 0.01f;
            const float y = hero.y + (static_cast<float>(aurvek_rng_draw(s) % 140) - 20.0f) * 0.01f;
            const float z = hero.z + (static_cast<float>(aurvek_rng_draw(s) & 1023) - 512.0f) * 0.01f;
            fl.pos = {x, y, z};
            fl.heading = static_cast<float>(aurvek_rng_draw(s) % 360) * kSkyDegToRad;
            fl.trail.clear();
            fl.trail.push(fl.pos);
            fl.active = 1;
            continue;
        }
        const uint32_t r = aurvek_rng_draw(s);
        const double gd = static_cast<double>(g);
        fl.heading += static_cast<float>(std::sin((5161.0 * k + gd + 17732.0) * 0.0003) *
                                         std::cos((41273.0 * k + gd + 34571.0) * 0.0003) * 0.035);
        fl.pos.z -= 0.022f * std::cos(fl.heading);
        fl.pos.x += 0.022f * std::sin(fl.heading);
        fl.pos.y = hero.y + 0.35f + 0.22f * static_cast<float>(std::sin(k + 0.05 * gd));
        fl.trail.push(fl.pos);
        if (r % 5120 == 0 || sky_dist2_xz(fl.pos, hero.x, hero.z) >= 225.0f) fl.active = 0;
    }
}

void sky_step(AurvekFxState& s, glm::vec3 hero, int64_t g) {
    if (aurvek_rng_draw(s) % 50 == 0) sky_flash(s, hero, g);
    if (s.flash.kind == 1 && g > s.flash.end_tick) s.flash.kind = 0;
    sky_cascade(s, g);
    sky_sparks(s, hero, g);
    std::erase_if(s.strikes, [g](const SkyStrike& st) { return !(st.start_tick + 5 >= g); });
    std::erase_if(s.bolts, [g](const SkyBolt& b) { return !(g < b.birth_tick + 20); });
    sky_dragons(s, hero, g);
    sky_flitters(s, hero, g);
}

// ------------------------------------------------------------------ emission

void sky_arch_glows(std::vector<VfxInstance>& out, glm::vec3 hero, float t25, std::span<const glm::vec3> arches) {
    for (size_t ai = 0; ai < arches.size(); ++ai) {
        const glm::vec3 arch = arches[ai];
        if (!(sky_dist2_xz(arch, hero.x, hero.z) <= 900.0f) || aurvek_free_room(out) < 64) continue;
        for (uint32_t f = 0; f < 13; ++f) {
            const float p = static_cast<float>(f) + t25;
            const float c = std::floor(p / 13.0f);
            const uint32_t cu = sky_u32(saturating_cast<int64_t>(c));
            const uint32_t h = aurvek_hash((cu * 0xC2B2AE35u) ^ (f * 0x85EBCA6Bu) ^ (static_cast<uint32_t>(ai) * 0x9E3779B1u));
            const float a = p - 13.0f * c;
            const float b = static_cast<float>(h % 50) * 0.01f + 0.5f - 0.05f * a;
            if (!(b > 0.1f)) continue;
            const glm::vec3 drift{(aurvek_u16(h >> 3) - 0.5f) * 0.02f, 0.025f, (aurvek_u16(h >> 11) - 0.5f) * 0.02f};
            const float grey = std::min(1.5f * b, 1.0f);
            aurvek_push(out, arch + a * drift, 0.55f * b, glm::vec3(grey), 1.0f, 26, 2, 0, 1);
        }
    }
}

void sky_spark_trails(std::vector<VfxInstance>& out, const AurvekFxState& s, glm::vec3 hero) {
    for (const SkySpark& sp : s.sparks) {
        if (aurvek_free_room(out) < 64) break;
        // Newest point first; e is the rank from the newest.
        float size = 0.96f, grey = 0.6f;
        for (size_t e = 0; e < sp.trail.size(); ++e, size *= 0.95f, grey *= 0.9f) {
            const glm::vec3 p = sp.trail[sp.trail.size() - 1 - e];
            const float c = std::min(grey, 0.6f);
            if (c < 0.02f || !(std::abs(p.y - hero.y) <= 14.0f)) continue;
            aurvek_push(out, p, size, glm::vec3(c), 1.0f, 26, 2, 0, 1);
        }
    }
}

struct SkyRainClass {
    uint32_t speed_mod, speed_base, area, size_mod;
    float size_base, brightness, alpha;
};
constexpr std::array<SkyRainClass, 3> kSkyRain{{
    {20, 46, 2400, 18, 0.36f, 0.44f, 0.0072f},
    {18, 38, 3200, 14, 0.28f, 0.28f, 0.0058f},
    {22, 54, 2400, 20, 0.48f, 0.36f, 0.0085f},
}};

void sky_rain(std::vector<VfxInstance>& out, glm::vec3 hero, float time, float t25, bool flash_lit, uint8_t quality) {
    static constexpr std::array<uint32_t, 4> kCount{0, 150, 270, 420};
    const float w = (15.5f + 2.5f * std::sin(0.22f * time)) * kSkyDegToRad;
    const glm::vec3 dir_raw{-0.58f * std::sin(w), -std::cos(w), 0.81f * std::sin(w)};
    const float len = std::sqrt(dir_raw.x * dir_raw.x + dir_raw.y * dir_raw.y + dir_raw.z * dir_raw.z);
    const glm::vec3 d = len > 0.0f ? dir_raw / len : glm::vec3(0.0f, -1.0f, 0.0f);
    const float cos_w = std::cos(w);
    for (uint32_t n = 0; n < kCount[quality]; ++n) {
        if (aurvek_free_room(out) <= 15) break;
        const uint32_t s = n * 0x9E3779B1u;
        const SkyRainClass& c = kSkyRain[n % 3];
        const float speed = static_cast<float>(aurvek_hash(s ^ 0xF7B4453Eu) % c.speed_mod + c.speed_base) * 0.01f;
        const float size = static_cast<float>(aurvek_hash(s ^ 0x1C5A48DCu) % c.size_mod) * 0.01f + c.size_base;
        const float top = static_cast<float>(aurvek_hash(s ^ 0xADD8B058u) % 420 + 540) * 0.01f;
        const float cycle = std::max((top + 6.5f) / (cos_w * speed), 7.0f);
        const float p = std::fmod(static_cast<float>(aurvek_hash(s ^ 0xE0B0BC3Eu) % 197) * 0.57f + t25, cycle);
        const float fade = std::clamp(p / 2.2f, 0.0f, 1.0f) * std::clamp((cycle - p) / 3.2f, 0.0f, 1.0f);
        if (!(fade >= 0.05f)) continue;
        const float half = static_cast<float>(c.area / 2);
        const glm::vec3 pos =
            glm::vec3(hero.x + (static_cast<float>(aurvek_hash(s ^ 0x3EC5A95Cu) % c.area) - half) * 0.01f, hero.y + top,
                      hero.z + (static_cast<float>(aurvek_hash(s ^ 0x6607B4FEu) % c.area) - half) * 0.01f) +
            speed * p * d;
        const float k = fade * (static_cast<float>(aurvek_hash(s ^ 0xABFD2C7Eu) % 20) * 0.008f + c.brightness) *
                        (flash_lit ? 1.32f : 1.0f);
        aurvek_push(out, pos, size, k * glm::vec3(0.68f, 0.78f, 0.92f), c.alpha, 28, d.x, d.y, d.z);
    }
}

float sky_channel(uint32_t v) { return 27.06f + 0.88f * static_cast<float>(v % 256) / 255.0f; }

void sky_strikes(std::vector<VfxInstance>& out, const AurvekFxState& s, glm::vec3 hero, int64_t tick, float t25,
                 uint8_t quality) {
    static constexpr std::array<uint32_t, 4> kLimit{0, 2, 4, 7};
    uint32_t shown = 0;
    for (const SkyStrike& st : s.strikes) {
        if (shown >= kLimit[quality]) break;
        if (tick < st.start_tick || aurvek_free_room(out) < 36) continue;
        if (!(sky_dist2_xz(st.pos, hero.x, hero.z) >= 36.0f)) continue;
        ++shown;
        const float a = std::clamp(t25 - static_cast<float>(st.start_tick), 0.0f, 6.0f);
        const float q1 = (a - 0.55f) / 0.75f, q2 = (a - 2.45f) / 0.95f, q3 = std::clamp(1.0f - a / 5.8f, 0.0f, 1.0f);
        const float intensity = std::min(std::exp(-q1 * q1) + 0.82f * std::exp(-q2 * q2) + 0.3f * q3 * q3, 1.35f) *
                                (0.75f * st.alpha + 0.72f);
        if (!(intensity >= 0.04f)) continue;
        glm::vec3 p = st.pos + glm::vec3(0.0f, 0.65f, 0.0f);
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t h = aurvek_hash((st.seed * 0x9E3779B1u) ^ (k * 0x85EBCA6Bu) ^ 0x55D216C3u);
            const glm::vec3 q = p + glm::vec3((aurvek_u16(h) - 0.5f) * 1.45f,
                                              static_cast<float>(h >> 16) / 65535.0f * -0.55f - 1.75f,
                                              (aurvek_u16(h >> 8) - 0.5f) * 1.45f);
            const float f = 1.0f - 0.075f * static_cast<float>(k);
            aurvek_push_segment(out, p, q, 0.05f, glm::vec3(0.64f, 0.84f, 1.38f) * f * intensity, 0.22f * f,
                                sky_channel(st.seed + 37u * k));
            if (k >= 1 && k <= 3 && aurvek_free_room(out) >= 9) {
                const uint32_t bin = ((st.seed ^ 0x5F37u) * 0x9E3779B1u) ^ (k * 0x85EBCA6Bu) ^ 0xFA07A11Cu;
                const uint32_t b = aurvek_hash(bin);
                const uint32_t m = aurvek_hash_pre(bin);
                const glm::vec3 s0 = p + (q - p) * (0.35f + 0.4f * static_cast<float>(m >> 20) / 65535.0f);
                const float lx = (aurvek_u16(b) - 0.5f) * 2.2f;
                const float lz = (aurvek_u16(b >> 6) - 0.5f) * 2.2f;
                const float drop = aurvek_u16(b >> 12) * -0.65f - 1.25f;
                const uint32_t c1 = aurvek_hash((b * 0x9E3779B1u) ^ 0x2C70F0BFu);
                const uint32_t c2 = aurvek_hash((b * 0x9E3779B1u) ^ 0xA99B3AD4u);
                const glm::vec3 s1 = s0 + glm::vec3(0.68f * lx + (aurvek_u16(c1) - 0.5f) * 0.95f, 0.68f * drop - 0.35f,
                                                     0.68f * lz + (aurvek_u16(c1 >> 8) - 0.5f) * 0.95f);
                const glm::vec3 s2 = s1 + glm::vec3(0.52f * lx + (aurvek_u16(c2) - 0.5f) * 0.95f, 0.52f * drop - 0.35f,
                                                    0.52f * lz + (aurvek_u16(c2 >> 8) - 0.5f) * 0.95f);
                const glm::vec3 branch(0.54f, 0.74f, 1.28f);
                aurvek_push_segment(out, s0, s1, 0.05f, branch * intensity * 0.58f * f, 0.18f * 0.58f * f,
                                    sky_channel(c1));
                aurvek_push_segment(out, s1, s2, 0.05f, branch * intensity * 0.34f * f, 0.18f * 0.34f * f,
                                    sky_channel(c2 + 53u));
            }
            p = q;
        }
    }
}

void sky_bolts(std::vector<VfxInstance>& out, const AurvekFxState& s, glm::vec3 hero, float t25) {
    for (const SkyBolt& b : s.bolts) {
        if (aurvek_free_room(out) < 32) break;
        const float a = std::clamp(t25 - static_cast<float>(b.birth_tick), 0.0f, 20.0f);
        const float q1 = (a - 1.2f) / 1.8f, q2 = (a - 5.4f) / 2.2f, q3 = std::clamp(1.0f - a / 18.0f, 0.0f, 1.0f);
        const float intensity =
            std::min(std::exp(-q1 * q1) + 0.75f * std::exp(-q2 * q2) + 0.25f * q3 * q3, 1.2f);
        if (!(intensity >= 0.04f)) continue;
        glm::vec3 prev{};
        for (uint32_t j = 0; j <= 6; ++j) {
            const float sj = static_cast<float>(j) / 6.0f;
            // Bolts follow the hero's current height, not the one they were born at.
            glm::vec3 pt{b.from.x + (b.to.x - b.from.x) * sj, (hero.y - 5.0f) + ((hero.y - 5.8f) - (hero.y - 5.0f)) * sj,
                         b.from.z + (b.to.z - b.from.z) * sj};
            if (j >= 1 && j <= 5) {
                const uint32_t h = aurvek_hash((j * 0x85EBCA6Bu) ^ (b.seed * 0x9E3779B1u) ^ 0x078B7636u);
                pt += glm::vec3((aurvek_u16(h) - 0.5f) * 2.1f, (aurvek_u16(h >> 8) - 0.5f) * 0.85f,
                                (static_cast<float>(h >> 16) / 65535.0f - 0.5f) * 2.1f);
            }
            if (j >= 1) {
                const float e = 1.0f - 0.75f * std::abs(sj - 0.5f);
                aurvek_push_segment(out, prev, pt, 0.05f, glm::vec3(0.62f, 0.8f, 1.48f) * e * intensity, 0.2f * e,
                                    sky_channel(b.seed + 43u * j));
            }
            prev = pt;
        }
    }
}

void sky_flitter_trails(std::vector<VfxInstance>& out, const AurvekFxState& s) {
    for (const SkyFlitter& fl : s.flitters) {
        const size_t n = fl.trail.size();
        if (!fl.active || n < 2 || aurvek_free_room(out) < 20) continue;
        for (size_t j = 0; j + 1 < n; ++j) {
            const float z = static_cast<float>(j + 1) / static_cast<float>(n);
            const glm::vec3 a = fl.trail[j], b = fl.trail[j + 1];
            const float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
            const float alpha = len > 0.0f ? std::clamp(0.14f * z / len, 0.08f, 0.9f) : 0.9f;
            aurvek_push_segment(out, a, b, 0.001f, {0.65f * z, 0.85f * z, z}, alpha, 33);
        }
        aurvek_push(out, fl.trail.back(), 0.16f, {0.75f, 0.9f, 1.0f}, 1.0f, 26, 18, 0, 1);
    }
}

}  // namespace

int64_t aurvek_effect_tick(float time) { return saturating_cast<int64_t>(time * 25.0f); }

uint32_t aurvek_rng_draw(AurvekFxState& state) {
    uint64_t s = state.rng;
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    state.rng = s;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 33);
}

void aurvek_push_segment(std::vector<VfxInstance>& list, glm::vec3 a, glm::vec3 b, float min_length, glm::vec3 rgb,
                         float alpha, float kind) {
    const glm::vec3 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const glm::vec3 unit = len > 0.0f ? d / len : glm::vec3(0.0f);
    aurvek_push(list, (a + b) * 0.5f, std::max(len, min_length) * 0.5f, rgb, alpha, kind, unit.x, unit.y, unit.z);
}

void vfx_map_aurvek(AurvekFxState& s, std::vector<VfxInstance>& additive, std::vector<VfxInstance>& clouds,
                    glm::vec3 hero, float time, std::span<const glm::vec3> arch_points, uint8_t quality) {
    quality = std::min<uint8_t>(quality, 3);
    const int64_t tick = aurvek_effect_tick(time);

    // 1. Stepping: at most six steps a call; time going backwards only moves the mark.
    constexpr int64_t kNoTick = std::numeric_limits<int64_t>::min();
    if (s.last_tick == kNoTick) s.last_tick = tick == kNoTick ? kNoTick : tick - 1;
    if (tick > s.last_tick) {
        const uint64_t behind = static_cast<uint64_t>(tick) - static_cast<uint64_t>(s.last_tick);
        const int64_t steps = static_cast<int64_t>(std::min<uint64_t>(behind, kAurvekMaxCatchUpSteps));
        for (int64_t n = 1; n <= steps; ++n) sky_step(s, hero, s.last_tick + n);
    }
    s.last_tick = tick;

    // 3. The spots near the hero, and the cloud layers' flash light.
    s.near_spots.clear();
    for (size_t i = 0; i < kSkySpots.size(); ++i)
        if (sky_dist2_xz(hero, kSkySpots[i].x, kSkySpots[i].z) <= kSkyNearSpotReach2)
            s.near_spots.push_back(static_cast<uint16_t>(i));
    const bool flash_lit = tick <= s.flash_light_end_tick;
    const float light =
        flash_lit ? static_cast<float>(std::min(
                        std::max(static_cast<double>(s.flash_light_end_tick) - static_cast<double>(tick) + 1.0, 0.0) *
                                0.45 +
                            0.65,
                        1.65))
                  : 0.0f;

    // 4. Emission.
    static constexpr std::array<float, 4> kQualityFactor{0.0f, 0.58f, 1.0f, 1.32f};
    const float gq = kQualityFactor[quality];
    const float t25 = time * 25.0f;
    if (quality >= 1) {
        aurvek_push(clouds, {hero.x, hero.y - 4.4f, hero.z}, 68.0f, {0.88f, 0.94f, 1.04f},
                    std::min(std::max(0.76f * gq, 0.32f), 0.88f), -6.2f, hero.y - 10.6f, light, 1.0f);
        aurvek_push(clouds, {hero.x, hero.y - 1.7f, hero.z}, 58.0f, {0.92f, 0.97f, 1.06f},
                    std::min(std::max(0.44f * gq, 0.18f), 0.56f), -2.45f, hero.y - 4.15f, 0.72f * light, 0.0f);
    }
    sky_arch_glows(additive, hero, t25, arch_points);
    sky_spark_trails(additive, s, hero);
    if (quality >= 1) {
        sky_rain(additive, hero, time, t25, flash_lit, quality);
        sky_strikes(additive, s, hero, tick, t25, quality);
        sky_bolts(additive, s, hero, t25);
    }
    sky_flitter_trails(additive, s);
}

}  // namespace zo
