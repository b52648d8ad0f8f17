#include "zo_vfx/skills/classes/storm_and_spirits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kSpiritPi = 3.14159265358979f;
constexpr float kSpiritTau = 6.28318530717959f;
constexpr float kSpiritStep = 0.016f;
constexpr uint32_t kSpiritMaxWholeSteps = 154;
constexpr size_t kSpiritHistory = 38;
constexpr uint32_t kSpiritMinWraiths = 3;
constexpr uint32_t kSpiritMaxWraiths = 10;

uint32_t spirit_lowbias32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float spirit_unit(uint32_t x) { return static_cast<float>(x >> 8) / 16777216.0f; }

// Newest first, at most 38 positions, without moving the older ones on each push.
struct SpiritHistory {
    std::array<glm::vec3, kSpiritHistory> ring{};
    size_t head = 0;
    size_t count = 0;

    glm::vec3& at(size_t j) { return ring[(head + j) % kSpiritHistory]; }
    void push_front(const glm::vec3& p) {
        head = (head + kSpiritHistory - 1) % kSpiritHistory;
        ring[head] = p;
        if (count < kSpiritHistory) ++count;
    }
};

float spirit_fr(float x) { return x - std::trunc(x); }

glm::vec3 spirit_rgb(bool gladiator, const glm::vec3& plain, const glm::vec3& glad) { return gladiator ? glad : plain; }

// The second and third axes of a fin: e2 = e1 x r, e3 = e1 x e2, with r up unless e1 is nearly vertical.
void spirit_fin_axes(glm::vec3& e1, glm::vec3& e2, glm::vec3& e3) {
    const glm::vec3 r = std::abs(e1.y) < 0.92f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    e2 = normalize_or_zero(glm::cross(e1, r));
    e3 = normalize_or_zero(glm::cross(e1, e2));
    if (e2 == glm::vec3(0.0f) || e3 == glm::vec3(0.0f)) {
        e1 = {0.0f, 1.0f, 0.0f};
        e2 = {1.0f, 0.0f, 0.0f};
        e3 = {0.0f, 0.0f, 1.0f};
    }
}

// What a steering step at clock t works out from the clock and the wraith's constants alone,
// before it looks at where the wraith is.
struct SpiritClockTerms {
    float wander = 0.0f;
    float cx = 0.0f, cz = 0.0f;  // the drifting centre it orbits
    float sp = 0.0f, cp = 0.0f;  // sin and cos of its climb angle
};

SpiritClockTerms spirit_clock_terms(const EvilSpiritSteerParams& w, float t) {
    const float phi = w.phase;
    SpiritClockTerms k;
    k.wander = 2.35f * std::sin(w.w1 * t + 1.9f * phi) + 1.85f * std::cos(w.w2 * t - 1.3f * phi) +
               1.45f * std::sin(0.55f * w.w1 * t + 3.1f * phi);
    const float kappa = w.inner ? 1.4f : 3.5f;
    k.cx = w.origin.x + kappa * std::cos(0.055f * t + phi);
    k.cz = w.origin.z + kappa * std::sin(0.05f * t - 1.4f * phi);
    const float p = skill_clamp(w.climb * std::exp(-0.14f * t) + 0.4f * std::sin(0.14f * t + 1.3f * phi) +
                                    0.22f * std::cos(0.25f * t - 0.8f * phi),
                                -0.52f, 0.56f);
    k.sp = std::sin(p);
    k.cp = std::cos(p);
    return k;
}

// One steering step from its clock terms; the ground comes from `heights` when given (the same
// values as the plain query, with the last terrain cell kept).
void spirit_steer_step(const SpiritClockTerms& k, glm::vec3& direction, const EvilSpiritSteerParams& w, float dt,
                       glm::vec3& position, float& heading, float& turn_rate, OxHeightSampler* heights) {
    turn_rate = 0.86f * turn_rate + 0.22f * k.wander;
    const float dx = k.cx - position.x, dz = k.cz - position.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const float R = w.orbit_radius;
    if (dist > 0.78f * R) {
        // remainder, not a loop: a heading grown to inf must not spin.
        const float delta = std::remainder(std::atan2(dx, dz) - heading, kSpiritTau);
        const float pull = (dist - 0.78f * R) / (0.28f * R);
        turn_rate += 0.82f * skill_clamp(delta, -2.2f, 2.2f) * skill_clamp(pull, 0.0f, 2.8f);
    }
    heading += turn_rate * dt;
    const float sh = std::sin(heading), ch = std::cos(heading);
    const glm::vec3 d(sh * k.cp, k.sp, ch * k.cp);
    position += w.speed * dt * d;
    const float g = heights ? ox_map_height_sampled(*heights, position.x, position.z)
                    : w.map ? ox_map_height_at(*w.map, position.x, position.z)
                            : 0.0f;
    const float ceiling = w.inner ? 2.25f : 2.75f;
    if (position.y < g + 0.56f) position.y = g + 0.56f;
    else if (position.y > g + ceiling) position.y = g + ceiling;
    direction = normalize_or(d, glm::vec3(0.0f, 0.0f, 1.0f));
}

// Every frame flies each wraith again from its spawn, so the clock terms of its whole steps are the
// same frame after frame: they are kept for the last wraiths flown, keyed by every value they
// depend on (compared bit for bit), and worked out only for steps not reached before.
struct SpiritClockKey {
    float w1, w2, phase, climb, origin_x, origin_z;
    bool inner;
};

struct SpiritClockEntry {
    SpiritClockKey key{};
    uint32_t filled = 0;  // terms held for steps 1..filled
    uint64_t used = 0;    // when last asked for, to replace the oldest
    std::array<SpiritClockTerms, kSpiritMaxWholeSteps + 1> terms;
};

constexpr size_t kSpiritClockSets = 64, kSpiritClockWays = 4;

bool spirit_clock_key_equal(const SpiritClockKey& a, const SpiritClockKey& b) {
    return std::memcmp(&a.w1, &b.w1, 6 * sizeof(float)) == 0 && a.inner == b.inner;
}

// The entry for `w`, its terms filled up to step `steps`. The table is made on first use (warm-up).
const SpiritClockTerms* spirit_clock_steps(const EvilSpiritSteerParams& w, uint32_t steps) {
    thread_local std::vector<SpiritClockEntry> table;
    thread_local uint64_t clock = 0;
    if (table.empty()) table.resize(kSpiritClockSets * kSpiritClockWays);
    SpiritClockKey key{};
    key.w1 = w.w1;
    key.w2 = w.w2;
    key.phase = w.phase;
    key.climb = w.climb;
    key.origin_x = w.origin.x;
    key.origin_z = w.origin.z;
    key.inner = w.inner;
    uint32_t bits[6];
    std::memcpy(bits, &key.w1, sizeof bits);
    uint32_t h = key.inner ? 0x9e3779b9u : 0u;
    for (uint32_t b : bits) h = spirit_lowbias32(h ^ b);
    SpiritClockEntry* set = table.data() + (h % kSpiritClockSets) * kSpiritClockWays;
    SpiritClockEntry* entry = nullptr;
    for (size_t i = 0; i < kSpiritClockWays && !entry; ++i)
        if (set[i].filled > 0 && spirit_clock_key_equal(set[i].key, key)) entry = &set[i];
    if (!entry) {
        entry = set;
        for (size_t i = 1; i < kSpiritClockWays; ++i)
            if (set[i].used < entry->used) entry = &set[i];
        entry->key = key;
        entry->filled = 0;
    }
    entry->used = ++clock;
    for (uint32_t st = entry->filled + 1; st <= steps; ++st)
        entry->terms[st] = spirit_clock_terms(w, static_cast<float>(st));
    entry->filled = std::max(entry->filled, steps);
    return entry->terms.data();
}

}  // namespace

float spirit_hash(uint32_t serial, uint32_t index, uint32_t salt) {
    const uint32_t key = (serial * 0x9e3779b9u) ^ 0x85ebca6bu;
    return spirit_unit(spirit_lowbias32((index * 0x76bd4a11u + salt) ^ key));
}

float spirit_base_value(uint32_t serial) { return spirit_unit(spirit_lowbias32((serial * 0x9e3779b9u) ^ 0x19b71fbcu)); }

uint32_t evil_spirit_wraith_count(uint64_t count) {
    return static_cast<uint32_t>(std::clamp<uint64_t>(count, kSpiritMinWraiths, kSpiritMaxWraiths));
}

uint32_t evil_spirit_inner_count(uint32_t n) { return (6u * n + 9u) / 10u; }

void vfx_evil_spirit_steer(glm::vec3& direction, const EvilSpiritSteerParams& w, float t, float dt,
                           glm::vec3& position, float& heading, float& turn_rate) {
    spirit_steer_step(spirit_clock_terms(w, t), direction, w, dt, position, heading, turn_rate, nullptr);
}

void vfx_skill_evil_spirit(EvilSpiritOutput& out, VfxBatch& batch, std::vector<VfxInstance>& /*alpha*/,
                           const OxMap& map, const glm::vec3& O, float yaw, const glm::vec3& /*eye*/, float /*time*/,
                           float elapsed, float fade, uint32_t S, uint64_t spirit_wraith_count,
                           bool /*caster_is_gladiator*/) {
    const uint32_t n = evil_spirit_wraith_count(spirit_wraith_count);
    const uint32_t inner_count = evil_spirit_inner_count(n);
    const float base_phase = 0.73f * (4.0f + 97.0f * spirit_base_value(S));
    out.wraiths.clear();
    out.glows.clear();
    out.wraiths.reserve(n);
    out.glows.reserve(n);
    const SkillPrimitives& P = skill_primitives();

    for (uint32_t i = 0; i < n; ++i) {
        const bool inner = i < inner_count;
        const auto H = [&](uint32_t salt) { return spirit_hash(S, i, salt); };
        const float delay = (inner ? 0.18f : 0.25f) * H(0x16a0c1b6u);
        const float age = elapsed - delay;
        if (!(age > 0.025f)) continue;  // NaN too

        const float a0 = kSpiritTau * H(0x84d7d149u);
        const float r0 = inner ? 0.35f + 1.45f * H(0xf30ee0dcu) : 0.75f + 1.85f * H(0xf30ee0dcu);
        const float lift = 0.36f + 0.76f * H(0x6145f06fu);
        const float hs = H(0xd2fe6d07u);
        const float s = i % 3 == 0 ? 1.32f + 0.18f * hs : i % 3 == 1 ? 1.1f + 0.16f * hs : 0.88f + 0.14f * hs;
        float heading = yaw + kSpiritTau * H(0xcf7d0002u);
        float turn = 2.35f * (2.0f * H(0x3db40f95u) - 1.0f);
        const float base_speed = inner ? 5.8f + 2.4f * H(0xabeb1f28u) : 8.2f + 2.8f * H(0xabeb1f28u);
        EvilSpiritSteerParams w;
        w.map = &map;
        w.origin = O;
        w.inner = inner;
        w.orbit_radius = inner ? 2.3f + 2.7f * H(0x1a222ebbu) : 6.0f + 3.6f * H(0x1a222ebbu);
        w.climb = 0.24f + 0.32f * H(0x88593e4eu);
        w.w1 = 0.08f + 0.05f * H(0xf6904de1u);
        w.w2 = 0.17f + 0.06f * H(0x64c75d74u);
        w.phase = 10.0f + 7.31f * static_cast<float>(i) + base_phase;
        w.speed = base_speed * (1.12f - 0.18f * skill_clamp(s / 1.15f - 0.8f, 0.0f, 0.8f));

        const float sx = O.x + r0 * std::cos(a0), sz = O.z + r0 * std::sin(a0);
        glm::vec3 pos(sx, ox_map_height_at(map, sx, sz) + lift, sz);
        glm::vec3 dir(std::sin(heading), 0.0f, std::cos(heading));
        SpiritHistory hist;
        hist.push_front(pos);

        // A huge age saturates at the cap; the float is clamped before it becomes an integer.
        const float steps_f = std::floor(age / kSpiritStep);
        const uint32_t N = static_cast<uint32_t>(skill_clamp(steps_f, 1.0f, static_cast<float>(kSpiritMaxWholeSteps)));
        const float f = skill_clamp(age / kSpiritStep - static_cast<float>(N), 0.0f, 1.0f);
        const SpiritClockTerms* terms = spirit_clock_steps(w, N);
        OxHeightSampler heights{map};
        for (uint32_t st = 1; st <= N; ++st) {
            spirit_steer_step(terms[st], dir, w, kSpiritStep, pos, heading, turn, &heights);
            hist.push_front(pos);
        }
        if (f > 0.001f) {
            spirit_steer_step(spirit_clock_terms(w, static_cast<float>(N) + f), dir, w, kSpiritStep * f, pos, heading,
                              turn, &heights);
            for (size_t j = hist.count - 1; j >= 1; --j) hist.at(j) += f * (hist.at(j - 1) - hist.at(j));
            hist.at(0) = pos;
        }

        const size_t K = hist.count;
        const float a = std::min(1.0f, age / 0.14f) * fade;
        const float bank = skill_clamp(-0.14f * turn, -0.36f, 0.36f);
        if (K >= 12)
            out.glows.push_back({hist.at(K / 3) + glm::vec3(0.0f, 0.14f, 0.0f), 0.78f * a * std::min(s / 1.15f, 1.25f)});

        const glm::vec3 h0 = hist.at(0);
        const float g = ox_map_height_at(map, h0.x, h0.z);
        const float c = std::max(h0.y - g, 0.1f);
        const float q = skill_clamp(1.0f - c / 2.6f, 0.0f, 1.0f) * a;
        if (q > 0.08f)
            P.contrast_bed(batch.veil, map, {h0.x, g, h0.z}, (0.68f + 0.12f * c) * s, 26.0f, w.phase,
                           {0.004f, 0.005f, 0.008f, 0.38f * q});

        EvilSpiritWraith wr;
        const size_t L = std::min<size_t>(K - 1, 22);
        for (size_t j = 0; j < 10; ++j) {
            const float x = static_cast<float>(j * L) / 9.0f;
            const size_t k = std::min(static_cast<size_t>(x), L);
            const glm::vec3 hk = hist.at(k);
            wr.trail[j] = hk + (x - static_cast<float>(k)) * (hist.at(std::min(k + 1, L)) - hk);
        }
        wr.head = h0;
        wr.heading = dir;
        wr.size = s;
        wr.bank = bank;
        wr.phase = w.phase;
        wr.alpha = a;
        out.wraiths.push_back(wr);
    }
}

void vfx_skill_evil_spirit_swarm(VfxBatch& batch, const OxMap& map, const glm::vec3& P0, const glm::vec3& eye,
                                 float t, float s, float sigma, bool glad) {
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 cA = spirit_rgb(glad, {0.88f, 1.38f, 2.15f}, {1.48f, 0.88f, 2.1f});
    const glm::vec3 cB = spirit_rgb(glad, {0.14f, 0.68f, 1.32f}, {0.64f, 0.16f, 1.28f});
    const glm::vec3 cC = spirit_rgb(glad, {0.34f, 0.96f, 1.62f}, {0.98f, 0.34f, 1.56f});
    const glm::vec3 cD = spirit_rgb(glad, {0.46f, 1.36f, 2.55f}, {1.45f, 0.42f, 2.48f});
    const float arc_style = glad ? 2.0f : 0.0f;
    const auto h = [&](float x, float z) { return ox_map_height_at(map, x, z); };

    for (int i = 0; i < 36; ++i) {
        const float fi = static_cast<float>(i);
        const float u1 = sin_hash01(0.618034f * fi + 0.13f * sigma);
        const float u2 = std::abs(spirit_fr(29183.123f * std::cos(1.324718f * fi + 0.29f * sigma)));
        const float u3 = std::abs(spirit_fr(19471.877f * std::sin(0.754878f * fi + 0.47f * sigma)));
        float spin = (0.14f + 0.2f * u2) * t;
        if (i % 3 == 0) spin = -spin;
        const float th = kSpiritTau * u1 + spin;
        const float r = 0.95f + 9.0f * std::sqrt(u3);
        const float X = P0.x + r * std::cos(th), Z = P0.z + r * std::sin(th);
        const float f = spirit_fr(4.1f * u1 + (0.26f + 0.34f * u2) * t);
        const float tw = 0.5f + 0.5f * std::sin(2.3f * fi + (3.0f + 4.4f * u1) * t);
        const float alpha = (0.24f + 0.58f * tw * tw) * (0.42f + 0.58f * u2) * std::min(1.0f, 4.0f * f) *
                            std::min(1.0f, 2.4f * (1.0f - f)) * s;
        if (!(alpha >= 0.03f)) continue;
        const glm::vec3 centre(X, h(X, Z) + 0.16f + (1.45f + 1.15f * u3) * f, Z);
        const glm::vec3 dir = normalize_or_zero({0.38f * std::cos(0.8f * t + fi), 0.9f, 0.38f * std::sin(0.7f * t - fi)});
        const bool even = i % 2 == 0;
        const float hw = even ? 0.026f + 0.024f * u2 : 0.036f + 0.03f * u2;
        const float hl = even ? 1.65f * hw : 2.95f * hw;
        const glm::vec3 rgb = i % 4 == 0 ? cA : i % 4 == 2 ? cC : cB;
        P.spark_streak(batch.add, centre, dir, hw, hl, 1.9f * fi + sigma + 1.0f, glm::vec4(rgb, alpha));
    }

    for (int j = 0; j < 6; ++j) {
        const float fj = static_cast<float>(j);
        const float v = (t + (0.71f + 0.37f * fj) * sigma + 1.93f * fj) / (2.35f + 0.43f * fj);
        const float k = std::floor(v);
        const float f = v - k;
        if (!(f <= 0.21f)) continue;
        const auto bump = [](float x, float c, float w) {
            const float y = (x - c) / w;
            return std::exp(-y * y);
        };
        const float F = std::min(1.28f, bump(f, 0.024f, 0.014f) + 0.82f * bump(f, 0.062f, 0.018f) +
                                            0.42f * bump(f, 0.108f, 0.038f));
        if (F < 0.08f) continue;
        const float al = kSpiritTau * sin_hash_floor(12.9898f * k + 78.233f * fj + 3.17f * sigma);
        const float rho = 1.65f + 7.35f * std::sqrt(sin_hash_floor(39.346f * k + 11.135f * fj + 7.41f * sigma));
        const float Sx = P0.x + rho * std::cos(al), Sz = P0.z + rho * std::sin(al);
        if (F > 0.14f) {
            const float beta = kSpiritTau * sin_hash_floor(sigma + 21.7f * k + 31.3f * fj);
            const float l1 = 1.05f + 0.85f * sin_hash_floor(9.1f * k + 4.7f * fj);
            const float ox = l1 * std::cos(beta), oz = l1 * std::sin(beta);
            const float ax = Sx - 0.85f * ox, az = Sz - 0.85f * oz, bx = Sx + ox, bz = Sz + oz;
            const glm::vec3 a1(ax, h(ax, az) + 0.42f + 0.36f * sin_hash_floor(5.3f * k), az);
            const glm::vec3 b1(bx, h(bx, bz) + 0.68f + 0.44f * sin_hash_floor(11.9f * k), bz);
            P.lightning_tendrils(batch.add, eye, a1, b1, 16, 0.36f, 0.036f, arc_style, 1.15f * t,
                                 sigma + 7.3f * fj + 3.1f * k, glm::vec4(cD, std::min(0.98f, 0.92f * F * s)));
            const float gam = kSpiritTau * sin_hash_floor(sigma + 21.7f * k + 31.3f * fj + 14.9f);
            const float l2 = 0.68f + 0.55f * sin_hash_floor(13.7f * k + 8.3f * fj);
            const float px = l2 * std::cos(gam), pz = l2 * std::sin(gam);
            const float cx = Sx - 0.85f * px, cz = Sz - 0.85f * pz, dx = Sx + px, dz = Sz + pz;
            const glm::vec3 a2(cx, h(cx, cz) + 0.72f + 0.36f * sin_hash_floor(5.3f * k + 1.0f), cz);
            const glm::vec3 b2(dx, h(dx, dz) + 0.3f + 0.44f * sin_hash_floor(11.9f * k + 1.0f), dz);
            P.lightning_tendrils(batch.add, eye, a2, b2, 12, 0.28f, 0.024f, arc_style, 1.15f * t,
                                 sigma + 7.3f * fj + 3.1f * k + 5.9f, glm::vec4(cD, std::min(0.98f, 0.68f * F * s)));
        }
        const float fin_alpha = std::min(0.98f, 0.92f * F * s);
        for (int m = 0; m < 14; ++m) {
            const float fm = static_cast<float>(m);
            const float a = kSpiritTau * sin_hash_floor(5.7f * fm + 17.3f * k + 19.1f * fj) + 0.9f * t;
            const float d = 0.18f + 2.25f * std::sqrt(sin_hash_floor(11.3f * fm + 23.7f * k + 9.3f * fj));
            const float qx = Sx + d * std::cos(a), qz = Sz + d * std::sin(a);
            const glm::vec3 centre(qx, h(qx, qz) + 0.24f + 0.95f * sin_hash_floor(7.9f * fm + 31.1f * k + fj) + 2.6f * f,
                                   qz);
            const float b = a + 1.3f * fm;
            glm::vec3 e1 = normalize_or_zero(
                {0.68f * std::cos(b), 0.5f + 0.5f * std::abs(std::sin(2.1f * fm)), 0.68f * std::sin(b)});
            if (e1 == glm::vec3(0.0f)) e1 = {0.0f, 1.0f, 0.0f};
            glm::vec3 e2, e3;
            spirit_fin_axes(e1, e2, e3);
            float hw = 0.0f, hl = 0.0f;
            if (m % 3 == 0) hw = 0.034f, hl = 4.2f * hw;
            else if (m % 3 == 2) hw = 0.058f, hl = 4.2f * hw;
            else hw = 0.044f + 0.014f * static_cast<float>(m % 4), hl = 1.45f * hw;
            const glm::vec3 rgb = m % 3 == 0 ? cA : m % 2 == 0 ? cC : cB;
            const float ph = 3.1f * fm + 13.0f * fj + sigma;
            P.quad(batch.add, centre, e2, e1, hw, hl, 3u, 15.0f, ph, glm::vec4(rgb, fin_alpha));
            P.quad(batch.add, centre, e3, e1, hw, hl, 3u, 15.0f, ph + 1.57f, glm::vec4(rgb, fin_alpha));
        }
    }
}

void vfx_skill_evil_spirit_strikes(std::vector<EvilSpiritWraith>& out, VfxBatch& batch, const OxMap& map,
                                   std::span<const EvilSpiritTarget> targets, uint64_t target_count,
                                   const glm::vec3& /*eye*/, float t, float s, float sigma, bool glad) {
    out.clear();
    const size_t n = static_cast<size_t>(std::min<uint64_t>({target_count, targets.size(), 6}));
    if (n == 0 || !(s > 0.02f)) return;
    out.reserve(2 * n);
    const SkillPrimitives& P = skill_primitives();
    for (size_t ti = 0; ti < n; ++ti) {
        const EvilSpiritTarget& tg = targets[ti];
        const uint32_t low = static_cast<uint32_t>(tg.id);
        const float sp = 0.0137f * static_cast<float>((low * 31153u) % 65536u) + sigma + 3.0f;
        const float x = tg.aim.x, z = tg.aim.z;
        const float g = ox_map_height_at(map, x, z);
        const float Y = std::max(tg.aim.y, g + 0.88f);
        P.contrast_bed(batch.veil, map, {x, g + 0.03f, z}, 1.35f, 26.0f, sp,
                       glad ? glm::vec4(0.044f, 0.014f, 0.058f, 0.56f * s) : glm::vec4(0.014f, 0.032f, 0.056f, 0.56f * s));
        for (uint64_t k = 0; k < 2; ++k) {
            const float fk = static_cast<float>(k);
            const float delta = (tg.id + k) % 2 == 0 ? 1.0f : -1.0f;
            const float omega = delta * (4.6f + 1.05f * fk + 0.35f * static_cast<float>(tg.id % 3));
            const float phi0 = kSpiritPi * fk + 1.3f * sp;
            const auto at = [&](float tau) {
                const float th = omega * tau + phi0;
                const float sw = 0.5f + 0.5f * std::sin(4.4f * tau + 1.5f * phi0);
                const float r = 0.42f + 1.1f * (1.0f - 0.78f * sw * sw);
                const float y = std::max(Y + 0.48f * std::sin(3.6f * tau + 0.9f * phi0) + 0.22f * (fk - 0.5f), g + 0.46f);
                return glm::vec3(x + r * std::cos(th), y, z + r * std::sin(th));
            };
            EvilSpiritWraith w;
            for (int i = 0; i < 10; ++i) w.trail[i] = at(t - 0.24f * static_cast<float>(i) / 9.0f);
            w.head = w.trail[0];
            w.heading = normalize_or(w.head - at(t - 0.018f), glm::vec3(0.0f, 0.0f, 1.0f));
            w.size = 0.74f + 0.12f * fk;
            w.bank = -0.24f * delta;
            w.phase = std::abs(5.7f * fk + sp) + 2.0f;
            w.alpha = s;
            out.push_back(w);
        }
        const glm::vec4 fin_rgb = glad ? glm::vec4(0.94f, 0.32f, 1.36f, 0.78f) : glm::vec4(0.28f, 0.92f, 1.36f, 0.78f);
        for (int i = 0; i < 10; ++i) {
            const float fi = static_cast<float>(i);
            const float u = spirit_fr(0.11f * fi + (2.15f + 0.32f * static_cast<float>(i % 3)) * t + 0.37f * sp);
            const float e = std::min(1.0f, 6.5f * u) * std::min(1.0f, 2.0f * (1.0f - u)) * s;
            if (!(e >= 0.04f)) continue;
            const float a = 2.2f * u + 0.6283f * fi + sp;
            const float d = 0.2f + 1.15f * u;
            const glm::vec3 centre(x + d * std::cos(a), Y - 0.2f + 1.35f * u, z + d * std::sin(a));
            glm::vec3 e1 = normalize_or(glm::vec3(0.65f * std::cos(a), 0.76f, 0.65f * std::sin(a)), glm::vec3(0.0f, 1.0f, 0.0f));
            glm::vec3 e2, e3;
            spirit_fin_axes(e1, e2, e3);
            const glm::vec4 col(glm::vec3(fin_rgb), 0.78f * e);
            const float ph = 2.3f * fi + sp + 1.0f;
            P.quad(batch.add, centre, e2, e1, 0.026f, 0.19f, 3u, 15.0f, ph, col);
            P.quad(batch.add, centre, e3, e1, 0.026f, 0.19f, 3u, 15.0f, ph + 1.57f, col);
        }
    }
}

}  // namespace zo
