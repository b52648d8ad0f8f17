#include "zo_vfx/equipment/floating_book.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace zo {
namespace {

constexpr float kBookPi = 3.14159265359f;
constexpr float kBookTau = 6.28318530718f;
constexpr float kBookPathLife = 0.68f;

bool book_finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float book_draw(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (x == 0) x = 0x6C8E9CF5u;
    return static_cast<float>(static_cast<double>(x) * (1.0 / 4294967296.0));
}

// Wraps into [lo, lo + 2π).
float book_wrap(float a, float lo) {
    float w = std::fmod(a - lo, kBookTau);
    if (w < 0.0f) w += kBookTau;
    if (w >= kBookTau) w = 0.0f;
    return w + lo;
}

bool book_contains_nocase(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    auto lo = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lo(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

float book_len_xz(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

void book_push(std::vector<VfxInstance>& list, glm::vec3 pos, float size, glm::vec3 rgb, float alpha, glm::vec4 params) {
    list.push_back({glm::vec4(pos, size), glm::vec4(rgb, alpha), params});
}

struct BookGains {
    float k, damping, top;
};

BookGains book_gains(uint8_t mode, bool engaged) {
    if (mode == 1) return {9.8f, 5.2f, 4.2f};
    if (mode == 2) return {13.5f, 4.4f, 5.8f};
    return engaged ? BookGains{19.0f, 4.8f, 7.2f} : BookGains{14.5f, 4.6f, 6.0f};
}

void book_choose_behaviour(FloatingBook& b, float c, float L, bool engaged, bool preview) {
    const float r1 = book_draw(b.rng);
    const float r2 = book_draw(b.rng), r3 = book_draw(b.rng), r4 = book_draw(b.rng), r5 = book_draw(b.rng),
                r6 = book_draw(b.rng);
    if (preview) {
        const float r7 = book_draw(b.rng);
        const float sigma = r3 < 0.58f ? -1.0f : 1.0f;
        b.mode = r1 >= 0.55f ? 1 : 0;
        b.behaviour_timer = 1.1000001f * r2 + 1.05f;
        b.orbit_angle = c + (0.79999995f * r4 + 0.75f) * sigma;
        b.orbit_radius = 0.26f * r5 + 0.18f + L;
        b.orbit_height = 0.58000004f * r6 + 1.18f;
        b.orbit_speed = (0.45f * r7 + 0.45f) * sigma;
    } else if (engaged || r1 < 0.44f) {
        const float r7 = book_draw(b.rng);
        b.mode = 0;
        b.behaviour_timer = engaged ? 0.65000004f * r2 + 0.55f : 1.1f * r2 + 0.85f;
        if (r3 < 0.42f) b.orbit_sign = -b.orbit_sign;
        b.orbit_angle = book_wrap(b.orbit_angle + (1.65f * r4 + 0.9f) * b.orbit_sign, 0.0f);
        b.orbit_radius = 0.48000002f * r5 + 0.24f + L;
        b.orbit_height = engaged ? 0.79999995f * r6 + 1.26f : 1.02f * r6 + 0.96f;
        b.orbit_speed = (0.5f * r7 + 0.22f) * b.orbit_sign;
    } else if (r1 < 0.72f) {
        const float r7 = book_draw(b.rng);
        const float sigma = r3 < 0.62f ? -1.0f : 1.0f;
        b.mode = 1;
        b.behaviour_timer = 0.79999995f * r2 + 0.75f;
        b.orbit_angle = c + (0.90000004f * r4 + 0.95f) * sigma;
        b.orbit_radius = 0.23999998f * r5 + 0.18f + L;
        b.orbit_height = 0.5f * r6 + 1.32f;
        b.orbit_speed = (0.17999999f * r7 + 0.08f) * sigma;
    } else {
        b.mode = 2;
        b.behaviour_timer = 1.1999999f * r2 + 1.1f;
        if (r3 < 0.5f) b.orbit_sign = -b.orbit_sign;
        b.orbit_radius = L + 0.4f * r4 + 0.28f;
        b.orbit_height = 0.88f * r5 + 1.04f;
        b.orbit_speed = (1.0000001f * r6 + 1.15f) * b.orbit_sign;
    }
}

// How far out the body reaches at bearing u: wider behind the owner (by the back clearance).
float book_reach(float c, float ux, float uz, float T, float L) {
    return std::clamp(-(std::sin(c) * ux + std::cos(c) * uz), 0.0f, 1.0f) * T + L;
}

void book_motes(FloatingBook& b, const FloatingBookStyle& look, float s, float dt, float g, bool engaged,
                std::vector<VfxInstance>& list, size_t limit) {
    const float budget = (engaged ? 1.45f : 1.0f) * (36.0f + 11.5f * glm::length(b.velocity)) * dt + b.mote_budget;
    const int count = budget >= 1.0f ? static_cast<int>(std::min(std::floor(budget), 7.0f)) : 0;
    b.mote_budget = std::isfinite(budget) ? std::clamp(budget - static_cast<float>(count), 0.0f, 2.5f) : 0.0f;
    for (int k = 0; k < count; ++k) {
        BookMote m;
        const float ra = book_draw(b.rng);
        const int type = ra < 0.55f ? 1 : (ra < 0.85f ? 2 : 3);
        const float rs = book_draw(b.rng), ral = book_draw(b.rng), rl = book_draw(b.rng);
        float spread;
        if (type == 1) {
            m.size = 0.01f + 0.012f * rs, m.alpha = 0.48f + 0.29999998f * ral, m.life = 0.55f + 0.67f * rl, spread = 0.2f;
        } else if (type == 2) {
            m.size = 0.018f + 0.018f * rs, m.alpha = 0.56f + 0.3f * ral, m.life = 0.42f + 0.53999996f * rl, spread = 0.17f;
        } else {
            m.size = 0.026f + 0.018f * rs, m.alpha = 0.42f + 0.28f * ral, m.life = 0.62f + 0.6799999f * rl, spread = 0.24f;
        }
        const float rx = book_draw(b.rng), ry = book_draw(b.rng), rz = book_draw(b.rng);
        m.position = b.position + glm::vec3(2.0f * rx - 1.0f, 0.78f * (2.0f * ry - 1.0f), 2.0f * rz - 1.0f) * spread * s;
        const int pick = std::min(static_cast<int>(3.0f * book_draw(b.rng)), 2);
        m.colour = 0.96f * (pick == 0 ? look.mote_1 : pick == 1 ? look.mote_2 : look.mote_3);
        const float q = 0.06f + 0.13f * book_draw(b.rng);
        const float vx = book_draw(b.rng), vy = book_draw(b.rng), vz = book_draw(b.rng);
        m.velocity = glm::vec3(0.48f * vx - 0.24f, 0.05f + 0.29f * vy, 0.48f * vz - 0.24f) - q * b.velocity;
        m.rotation = kBookTau * book_draw(b.rng);
        m.spin = 4.4f * book_draw(b.rng) - 2.2f;
        m.aspect = type == 2 ? 1.0f : 1.16f + 0.26f * book_draw(b.rng);
        m.seed = book_draw(b.rng);
        m.size *= s;
        if (b.motes.size() >= kBookMoteMax) {
            b.motes.front() = b.motes.back();
            b.motes.pop_back();
        }
        b.motes.push_back(m);
    }
    const float damp = std::clamp(1.0f - 2.3f * dt, 0.7f, 1.0f);
    size_t i = 0;
    while (i < b.motes.size()) {
        BookMote& m = b.motes[i];
        m.age += dt;
        if (m.age >= m.life) {
            m = b.motes.back();
            b.motes.pop_back();
            continue;
        }
        m.velocity.y += 0.32f * dt;
        m.velocity *= damp;
        const glm::vec3 turbulence(0.32f * std::sin(4.1f * g + 13.7f * m.seed + 3.1f * m.position.y),
                                   0.1216f * std::cos(8.9f * m.seed + 3.3f * g),
                                   0.32f * std::cos(3.7f * g - 11.3f * m.seed + 2.9f * m.position.x));
        m.position += (m.velocity + turbulence) * dt;
        m.rotation += m.spin * dt;
        if (list.size() + 1 < limit) {
            const float t = m.age / m.life;
            const float e = std::min(t / 0.14f, 1.0f) * std::min((1.0f - t) / 0.56f, 1.0f);
            const float alpha = std::clamp(m.alpha * e * e * (3.0f - 2.0f * e), 0.0f, 1.0f);
            if (alpha > 0.012f)
                book_push(list, m.position, m.size * (0.62f + 0.48f * (1.0f - 0.5f * t)), m.colour, alpha,
                          {58.0f, 19.0f * m.seed, m.rotation, m.aspect});
        }
        ++i;
    }
}

void book_ribbon(const FloatingBook& b, const FloatingBookStyle& look, float s, bool engaged,
                 std::vector<VfxInstance>& list, size_t limit) {
    const size_t n = b.path_points.size();
    if (n == 0) return;
    const float k2 = engaged ? 1.18f : 1.0f;
    for (size_t j = 1; j <= n; ++j) {
        if (list.size() + 2 >= limit) return;
        const glm::vec3 a = b.path_points[j - 1].position;
        const glm::vec3 e = j == n ? b.position : b.path_points[j].position;
        const float age = j == n ? 0.0f : b.path_points[j].age;
        const glm::vec3 d = e - a;
        const float l = glm::length(d);
        if (!(l > 0.004f && l < 0.75f)) continue;
        const float t = std::clamp(std::pow(static_cast<float>(j) / static_cast<float>(n), 0.95f) *
                                       std::clamp(1.0f - age / kBookPathLife, 0.0f, 1.0f),
                                   0.0f, 1.0f);
        const float w = j == n ? 0.46f : (j + 1 == n ? 0.78f : 1.0f);
        const float alpha = std::clamp(t * 0.38f * w * k2, 0.0f, 0.48f);
        if (alpha <= 0.01f) continue;
        const glm::vec3 dir = d / l * ((std::pow(t, 0.7f) * 0.064f + 0.015f) * s);
        book_push(list, (a + e) * 0.5f, l, t * 0.82f * look.ribbon_new + (1.0f - t) * 0.88f * look.ribbon_old, alpha,
                  {57.0f, dir.x, dir.y, dir.z});
    }
}

}  // namespace

FloatingBook floating_book_new(uint64_t owner_key) {
    FloatingBook b;
    const uint32_t h = static_cast<uint32_t>(owner_key) ^ static_cast<uint32_t>(owner_key >> 32);
    b.rng = (h * 0x85EBCA6Bu) ^ 0x9E3779B9u;
    if (b.rng == 0) b.rng = 0xB5297A4Du;
    b.phase = static_cast<float>(b.rng & 0xFFFFu) * 0.000095875264f;
    b.path_points.reserve(kBookPathStorage);
    b.motes.reserve(kBookMoteMax);
    return b;
}

FloatingBookKind floating_book_kind(std::string_view a, std::string_view b) {
    for (auto [needle, kind] : {std::pair{std::string_view("orrindel"), FloatingBookKind::Orrindel},
                                std::pair{std::string_view("tarrow"), FloatingBookKind::Tarrow},
                                std::pair{std::string_view("vesk"), FloatingBookKind::Vesk}})
        if (book_contains_nocase(a, needle) || book_contains_nocase(b, needle)) return kind;
    return FloatingBookKind::Tinted;
}

FloatingBookStyle floating_book_style(std::string_view name_a, std::string_view name_b, glm::vec3 tint) {
    switch (floating_book_kind(name_a, name_b)) {
    case FloatingBookKind::Orrindel:
        return {{1.82f, 0.30f, 0.07f}, {1.08f, 0.05f, 0.04f}, {1.92f, 0.24f, 0.06f}, {1.64f, 0.10f, 0.05f},
                {2.02f, 0.56f, 0.11f}, {1.56f, 0.24f, 0.07f}, {1.55f, 0.28f, 0.07f}};
    case FloatingBookKind::Tarrow:
        return {{0.14f, 1.68f, 0.72f}, {0.10f, 0.76f, 1.66f}, {0.12f, 1.82f, 0.68f}, {0.12f, 1.08f, 1.94f},
                {0.24f, 1.88f, 1.24f}, {0.15f, 1.48f, 0.86f}, {0.16f, 1.48f, 0.88f}};
    case FloatingBookKind::Vesk:
        return {{1.44f, 0.24f, 1.96f}, {0.68f, 0.12f, 1.54f}, {1.52f, 0.22f, 2.06f}, {1.06f, 0.16f, 1.92f},
                {1.76f, 0.38f, 1.72f}, {1.28f, 0.24f, 1.78f}, {1.14f, 0.20f, 1.72f}};
    case FloatingBookKind::Tinted: break;
    }
    // Negative or non-finite tint channels count as 0 (a power of a negative number is undefined).
    auto chan = [](float x) { return std::isfinite(x) && x > 0.0f ? x : 0.0f; };
    const glm::vec3 t(chan(tint.r), chan(tint.g), chan(tint.b));
    const float m = std::max({t.r, t.g, t.b, 0.05f});
    const glm::vec3 v = 1.55f * glm::vec3(std::pow(t.r / m, 1.45f), std::pow(t.g / m, 1.45f), std::pow(t.b / m, 1.45f));
    return {1.12f * v, 0.68f * v, v, {0.82f * v.r, 0.82f * v.g, 0.96f * v.b}, {1.12f * v.r, 1.04f * v.g, 1.12f * v.b},
            0.96f * v, 0.98f * v};
}

FloatingBookFrame floating_book_update(FloatingBook& b, std::string_view item_name, std::string_view item_model_path,
                                       glm::vec3 tint, glm::vec3 P, float heading, float scale, float body_radius,
                                       float frame_time, float clock, bool engaged, bool preview,
                                       std::vector<VfxInstance>& list, size_t limit) {
    const float g = std::isfinite(clock) ? clock : 0.0f;
    const float c = std::isfinite(heading) ? heading : 0.0f;
    const float s = std::isfinite(scale) ? scale : 1.0f;
    const float radius = std::isfinite(body_radius) ? body_radius : s;
    const float O = b.phase;
    b.last_time = g;
    if (!book_finite(P)) {
        // No owner to fly around this frame: the book holds still and draws nothing.
        FloatingBookFrame held;
        held.position = b.position;
        held.model = glm::translate(glm::mat4(1.0f), b.position);
        return held;
    }
    const FloatingBookStyle look = floating_book_style(item_name, item_model_path, tint);
    const float L = std::clamp(radius / std::max(s, 0.5f), 0.95f, 1.95f);
    const float T = L > 1.15f ? 0.34f : 0.14f;
    const float dt = std::isfinite(frame_time) ? std::clamp(frame_time, 0.001f, 0.05f) : 0.001f;

    // 2. Reset.
    const glm::vec3 off = b.position - P;
    if (!b.active || b.bound_item != item_name || !(glm::dot(off, off) <= 42.25f) || !book_finite(b.velocity)) {
        b.active = true;
        b.bound_item.assign(item_name);
        b.velocity = glm::vec3(0.0f);
        const glm::vec3 f(std::sin(c), 0.0f, std::cos(c));
        const float fl = glm::length(f);
        b.facing = fl > 0.0f ? f / fl : glm::vec3(0.0f);
        b.roll = 0.0f;
        b.orbit_radius = 0.32f + L;
        b.orbit_height = 1.54f;
        b.behaviour_timer = 0.7f * book_draw(b.rng) + 0.55f;
        const float a = c - 1.28f + 0.35f * std::sin(0.25f * O);
        b.orbit_angle = a;
        const float r0 = 0.28f * s + (std::clamp(-std::cos(a - c), 0.0f, 1.0f) * T + L) * s;
        b.position = {P.x + r0 * std::sin(a), P.y + 1.52f * s, P.z + r0 * std::cos(a)};
        b.path_points.clear();
        b.motes.clear();
        b.path_timer = 0.0f;
        b.mote_budget = 0.0f;
        b.path_points.push_back({b.position, 0.0f});
    }

    // 3. Behaviour; 4. orbit.
    b.behaviour_timer -= dt;
    if (!(b.behaviour_timer > 0.0f)) book_choose_behaviour(b, c, L, engaged, preview);
    b.orbit_angle = book_wrap(b.orbit_angle + b.orbit_speed * dt, 0.0f);
    b.orbit_radius = std::max(b.orbit_radius, L + 0.18f);

    // 5. Wobbles; 6. target bearing; 7. target point.
    const float w1 = 0.05f * std::cos(3.19f * g - 1.37f * O) + 0.11f * std::sin(1.73f * g + O);
    const float w2 = 0.05f * std::cos(4.67f * g + 1.93f * O) + 0.14f * std::sin(2.41f * g + 0.71f * O);
    const float nw = 0.05f * std::sin(3.61f * g + 0.61f * O) + 0.1f * std::cos(1.97f * g - 1.13f * O);
    const glm::vec3 d(b.position.x - P.x, 0.0f, b.position.z - P.z);
    const float dl = book_len_xz(d);
    const float beta = dl > 0.001f ? std::atan2(d.x, d.z) : b.orbit_angle;
    const float delta = std::clamp(book_wrap(b.orbit_angle + nw - beta, -kBookPi), -0.88f, 0.88f);
    const float theta = beta + delta;
    const float r = std::clamp(std::max((b.orbit_radius + w1) * s,
                                        (std::clamp(-std::cos(theta - c), 0.0f, 1.0f) * T + L) * s + 0.18f * s),
                               1.05f * s, 2.55f * s);
    const float h = std::clamp(b.orbit_height * s, 0.88f * s, 2.38f * s) + w2;
    const glm::vec3 target(P.x + r * std::sin(theta), P.y + h, P.z + r * std::cos(theta));

    // 8. Spring; 9. keep-out from the body.
    const BookGains gains = book_gains(b.mode, engaged);
    glm::vec3 acc = gains.k * (target - b.position) - gains.damping * b.velocity;
    const glm::vec3 u = dl > 0.001f ? d / dl : glm::vec3(std::sin(theta), 0.0f, std::cos(theta));
    const float q = book_reach(c, u.x, u.z, T, L) * s + 0.34f * s;
    if (dl < q) {
        const float p = std::clamp((q - dl) / (0.34f * s), 0.0f, 1.5f);
        acc += 18.0f * p * p * u;
        const float vu = b.velocity.x * u.x + b.velocity.z * u.z;
        if (vu < 0.0f) b.velocity -= std::min(1.0f, 14.0f * dt) * vu * u;
    }

    // 10. Integration with a top speed.
    b.velocity += acc * dt;
    const float speed = glm::length(b.velocity);
    if (speed > gains.top) b.velocity *= gains.top / speed;
    b.position += b.velocity * dt;

    // 11. Minimum radius; 12. floor.
    const glm::vec3 d2(b.position.x - P.x, 0.0f, b.position.z - P.z);
    const float d2l = book_len_xz(d2);
    const glm::vec3 u2 = d2l > 0.001f ? d2 / d2l : glm::vec3(std::sin(b.orbit_angle), 0.0f, std::cos(b.orbit_angle));
    const float mr = book_reach(c, u2.x, u2.z, T, L) * s;
    if (d2l < mr) {
        b.position.x = P.x + mr * u2.x;
        b.position.z = P.z + mr * u2.z;
        const float vu = b.velocity.x * u2.x + b.velocity.z * u2.z;
        if (vu < 0.0f) b.velocity -= vu * u2;
    }
    if (b.position.y < P.y + 0.72f * s) {
        b.position.y = P.y + 0.72f * s;
        if (b.velocity.y < 0.0f) b.velocity.y = 0.0f;
    }

    // 13. Facing.
    glm::vec3 wanted;
    const float hs = book_len_xz(b.velocity);
    if (hs > 0.35f) {
        wanted = glm::vec3(b.velocity.x, 0.0f, b.velocity.z) / hs;
    } else {
        const glm::vec3 out(b.position.x - P.x, 0.0f, b.position.z - P.z);
        const float ol = book_len_xz(out);
        const glm::vec3 base = ol > 0.0f && std::isfinite(1.0f / ol) ? out / ol : glm::vec3(std::sin(c), 0.0f, std::cos(c));
        const float phi = 0.55f * std::sin(2.1f * O + 1.45f * g);
        wanted = {base.x * std::cos(phi) + base.z * std::sin(phi), 0.0f, -base.x * std::sin(phi) + base.z * std::cos(phi)};
    }
    const float blend = std::min(1.0f, 6.5f * dt);
    const glm::vec3 nf = blend * wanted + (1.0f - blend) * b.facing;
    b.facing = glm::dot(nf, nf) < 0.001f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::normalize(nf);

    // 14. Orientation.
    const float yaw = std::atan2(b.facing.x, b.facing.z);
    const float pitch = std::clamp(-0.24f * b.velocity.y, -0.48f, 0.48f) - 0.46f + 0.09f * std::cos(4.9f * g + O);
    const float side = acc.x * b.facing.z - acc.z * b.facing.x;
    b.roll += std::min(1.0f, 7.5f * dt) *
              (std::clamp(0.085f * side, -0.62f, 0.62f) + 0.11f * std::sin(1.7f * O + 3.85f * g) - b.roll);

    // 15. Path.
    for (BookPathPoint& p : b.path_points) p.age += dt;
    size_t old = 0;
    while (old < b.path_points.size() && b.path_points[old].age >= kBookPathLife) ++old;
    b.path_points.erase(b.path_points.begin(), b.path_points.begin() + static_cast<std::ptrdiff_t>(old));
    bool append = b.path_points.empty() || b.path_timer + dt >= 0.02f;
    if (!append) {
        const glm::vec3 gap = b.position - b.path_points.back().position;
        append = glm::dot(gap, gap) >= 0.0017639999f;
    }
    if (append) {
        if (b.path_points.size() >= kBookPathMax) b.path_points.erase(b.path_points.begin());
        b.path_points.push_back({b.position, 0.0f});
        b.path_timer = 0.0f;
    } else {
        b.path_timer += dt;
    }

    // 16. Halos.
    if (list.size() + 3 < limit) {
        const float f = 0.9f + 0.1f * std::sin(3.2f * g + O);
        const float k = engaged ? 1.24f : 1.0f;
        const glm::vec4 params(59.0f, b.velocity);
        book_push(list, b.position, 0.25f * s * f, 0.96f * k * look.halo, 0.3f * f, params);
        book_push(list, b.position, 0.44f * s * f, 0.72f * k * look.halo, 0.14f * f, params);
    }
    // 17. Ribbon; 18. motes.
    book_ribbon(b, look, s, engaged, list, limit);
    book_motes(b, look, s, dt, g, engaged, list, limit);

    // 19. Lights, never for the preview.
    b.glow_light_on = 0;
    b.trail_light_on = 0;
    if (!preview) {
        const float f = 0.9f + 0.1f * std::sin(4.2f * g + O);
        b.glow_light = {{b.position.x, std::max(b.position.y - 0.22f, P.y + 0.36f), b.position.z}, -6.8f, look.glow,
                        2.55f * f * (engaged ? 1.28f : 1.0f)};
        b.glow_light_on = 1;
        const size_t n = b.path_points.size();
        if (n >= 4) {
            const BookPathPoint& pt = b.path_points[n / 2];
            const float e = std::clamp(1.0f - pt.age / kBookPathLife, 0.0f, 1.0f);
            const glm::vec3 gap = pt.position - b.position;
            if (e > 0.12f && glm::dot(gap, gap) > 0.0144f) {
                b.trail_light = {{pt.position.x, std::max(pt.position.y - 0.16f, P.y + 0.36f), pt.position.z}, -4.8f,
                                 1.08f * look.ribbon_old, 1.38f * e * f};
                b.trail_light_on = 1;
            }
        }
    }

    // 20. Result.
    FloatingBookFrame out;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), b.position);
    m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, b.roll, glm::vec3(0.0f, 0.0f, 1.0f));
    out.model = glm::scale(m, glm::vec3(std::clamp(0.94f * s, 0.68f, 1.35f)));
    out.position = b.position;
    out.glow_light_on = b.glow_light_on;
    out.glow_light = b.glow_light;
    return out;
}

FloatingBookPose floating_book_pose(const FloatingBook& b) {
    FloatingBookPose pose;
    if (!b.active) return pose;
    pose.velocity = b.velocity;
    pose.points[0] = b.position;
    const size_t n = b.path_points.size();
    for (size_t k = 1; k < 12; ++k) {
        if (n < 2) {
            pose.points[k] = glm::dot(b.velocity, b.velocity) > 0.01f ? b.position - 0.038f * static_cast<float>(k) * b.velocity
                                                                     : b.position;
            continue;
        }
        const float last = static_cast<float>(n - 1);
        const float u = last - std::min(static_cast<float>(k) / 11.0f * static_cast<float>(std::min<size_t>(n, 18)), last);
        const size_t i = static_cast<size_t>(u);
        const size_t j = std::min(i + 1, n - 1);
        const float t = std::clamp(u - static_cast<float>(i), 0.0f, 1.0f);
        pose.points[k] = b.path_points[i].position + t * (b.path_points[j].position - b.path_points[i].position);
    }
    return pose;
}

}  // namespace zo
