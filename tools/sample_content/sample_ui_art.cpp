// Programmer art for the interface: the boot's 192 named sprites, the skill, buff and master icons
// (one for every icon the built-in catalogs name), the class-creation pictures and the login crest.
// Shapes are drawn from signed distances with one pixel of anti-aliasing; tints come from a hash of
// the file name and the seed, so each picture is told apart and the same seed gives the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "ox_formats/ox_bc_texture.h"
#include "ox_formats/skills_catalog.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/master_tree_catalog.h"
#include "tools/sample_content/sample_content.h"

namespace zo::sample {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;
};

Canvas canvas(int w, int h) { return {w, h, std::vector<Rgba>(static_cast<size_t>(w) * static_cast<size_t>(h))}; }

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Source-over in straight alpha: the colour c with alpha c.a * coverage.
void over(Rgba& dst, vec4 c, float coverage) {
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0.0f) return;
    const float da = dst.a / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    const vec3 d(dst.r / 255.0f, dst.g / 255.0f, dst.b / 255.0f);
    const vec3 o = (vec3(c) * sa + d * da * (1.0f - sa)) / oa;
    dst = {to_byte(o.r), to_byte(o.g), to_byte(o.b), to_byte(oa)};
}

// Paints colour(p) wherever the signed distance sd(p) (pixels, negative inside) covers a pixel.
template <typename Sd, typename Colour>
void paint(Canvas& c, Sd sd, Colour colour) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const vec2 p(x + 0.5f, y + 0.5f);
            const float cov = std::clamp(0.5f - sd(p), 0.0f, 1.0f);
            if (cov > 0.0f) over(c.px[static_cast<size_t>(y) * c.w + x], colour(p), cov);
        }
}
template <typename Sd>
void paint(Canvas& c, Sd sd, vec4 colour) {
    paint(c, sd, [colour](vec2) { return colour; });
}

float sd_circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
float sd_box(vec2 p, vec2 c, vec2 half, float radius) {
    const vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float sd_segment(vec2 p, vec2 a, vec2 b, float half_width) {
    const vec2 pa = p - a, ba = b - a;
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - half_width;
}
// A five-pointed star with its top point up; rf sets how deep the notches are.
float sd_star(vec2 p, vec2 c, float r, float rf) {
    const vec2 k1(0.809016994f, -0.587785252f), k2(-k1.x, k1.y);
    p = p - c;
    p.y = -p.y;
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0f, 1.0f);
    const float t = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * t) * (p.y * ba.x - p.x * ba.y < 0.0f ? -1.0f : 1.0f);
}
float sd_diamond(vec2 p, vec2 c, float r) { return (std::abs(p.x - c.x) + std::abs(p.y - c.y) - r) * 0.70710678f; }

uint64_t hash_text(std::string_view text, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (char ch : text) h = (h ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    return h ^ (h >> 29);
}

vec3 hsv(float hue, float s, float v) {
    const vec3 k = glm::clamp(glm::abs(glm::mod(vec3(hue * 6.0f) + vec3(0.0f, 4.0f, 2.0f), 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
    return v * glm::mix(vec3(1.0f), k, s);
}
vec3 tint_of(uint64_t h) { return hsv(static_cast<float>(h % 360) / 360.0f, 0.55f, 0.85f); }

const vec4 kGold(0.86f, 0.71f, 0.40f, 1.0f);
const vec4 kInk(0.07f, 0.06f, 0.05f, 1.0f);
const vec4 kLight(0.96f, 0.93f, 0.86f, 1.0f);

enum class Glyph : uint8_t { Circle, Ring, Star, Diamond, Cross, Square, Chevron, Plus };
constexpr std::array kGlyphs{Glyph::Circle, Glyph::Ring, Glyph::Star, Glyph::Diamond,
                             Glyph::Cross,  Glyph::Square, Glyph::Chevron, Glyph::Plus};

// The glyph's distance, centred at c with radius r.
float sd_glyph(Glyph g, vec2 p, vec2 c, float r) {
    switch (g) {
    case Glyph::Circle: return sd_circle(p, c, r * 0.8f);
    case Glyph::Ring: return std::abs(sd_circle(p, c, r * 0.7f)) - r * 0.16f;
    case Glyph::Star: return sd_star(p, c, r, 0.45f);
    case Glyph::Diamond: return sd_diamond(p, c, r);
    case Glyph::Cross:
        return std::min(sd_segment(p, c - r * 0.7f, c + r * 0.7f, r * 0.16f),
                        sd_segment(p, c + vec2(r, -r) * 0.7f, c + vec2(-r, r) * 0.7f, r * 0.16f));
    case Glyph::Square: return sd_box(p, c, vec2(r * 0.7f), r * 0.15f);
    case Glyph::Chevron:
        return std::min(sd_segment(p, c + vec2(-r * 0.7f, r * 0.35f), c + vec2(0.0f, -r * 0.45f), r * 0.18f),
                        sd_segment(p, c + vec2(r * 0.7f, r * 0.35f), c + vec2(0.0f, -r * 0.45f), r * 0.18f));
    case Glyph::Plus:
        return std::min(sd_box(p, c, vec2(r * 0.75f, r * 0.18f), 1.0f), sd_box(p, c, vec2(r * 0.18f, r * 0.75f), 1.0f));
    }
    return 1e9f;
}

// A glyph with a dark outline, for pictures drawn straight onto the interface.
void draw_glyph(Canvas& cv, Glyph g, vec2 c, float r, vec4 fill) {
    const float outline = std::max(1.0f, r * 0.12f);
    paint(cv, [&](vec2 p) { return sd_glyph(g, p, c, r) - outline; }, kInk);
    paint(cv, [&](vec2 p) { return sd_glyph(g, p, c, r); }, fill);
}

Canvas glyph_icon(int size, Glyph g, vec3 tint) {
    Canvas cv = canvas(size, size);
    draw_glyph(cv, g, vec2(size * 0.5f), size * 0.38f, vec4(tint, 1.0f));
    return cv;
}

// An emblem: a rounded tile (or a disc) with a top-lit gradient and a gold rim, a light glyph inside.
Canvas emblem(int w, int h, Glyph g, vec3 tint, bool round) {
    Canvas cv = canvas(w, h);
    const vec2 c(w * 0.5f, h * 0.5f);
    const float side = static_cast<float>(std::min(w, h));
    const vec2 half = c * 0.92f;
    auto tile = [&](vec2 p, float grow) {
        return round ? sd_circle(p, c, half.x + grow) : sd_box(p, c, half + grow, side * 0.16f);
    };
    paint(cv, [&](vec2 p) { return tile(p, 0.0f); }, kGold);
    paint(cv, [&](vec2 p) { return tile(p, -std::max(1.5f, side * 0.05f)); }, [&](vec2 p) {
        const float t = p.y / static_cast<float>(h);
        return vec4(glm::mix(tint * 0.95f, tint * 0.30f, t), 1.0f);
    });
    draw_glyph(cv, g, c, side * 0.27f, kLight);
    return cv;
}
Canvas emblem(int size, Glyph g, vec3 tint, bool round) { return emblem(size, size, g, tint, round); }

// A flat frame: translucent dark fill inside a gold rim of `rim` pixels.
Canvas frame(int w, int h, float radius, float rim, float fill_alpha, vec3 tint) {
    Canvas cv = canvas(w, h);
    const vec2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 0.5f, h * 0.5f - 0.5f);
    paint(cv, [&](vec2 p) { return sd_box(p, c, half, radius); }, vec4(glm::mix(vec3(kGold), tint, 0.35f), 1.0f));
    paint(cv, [&](vec2 p) { return sd_box(p, c, half - rim, std::max(radius - rim, 0.0f)); }, [&](vec2 p) {
        const float t = p.y / static_cast<float>(h);
        return vec4(glm::mix(vec3(0.13f, 0.11f, 0.10f), vec3(0.05f, 0.045f, 0.04f), t), fill_alpha);
    });
    return cv;
}

// A horizontal bar with rounded ends, lit from the top.
Canvas bar(int w, int h, vec3 tint, float brightness) {
    Canvas cv = canvas(w, h);
    const vec2 c(w * 0.5f, h * 0.5f);
    paint(cv, [&](vec2 p) { return sd_box(p, c, c - 0.5f, h * 0.45f); }, kInk);
    paint(cv, [&](vec2 p) { return sd_box(p, c, c - 2.0f, h * 0.4f); }, [&](vec2 p) {
        const float t = p.y / static_cast<float>(h);
        return vec4(glm::mix(tint * 1.1f, tint * 0.45f, t) * brightness, 1.0f);
    });
    return cv;
}

// Rolling hills under a sky, with a low sun: the panels' scene art and the class pictures.
Canvas landscape(int w, int h, uint64_t hash, vec3 tint) {
    Canvas cv = canvas(w, h);
    const float phase[3] = {static_cast<float>(hash % 628) / 100.0f, static_cast<float>((hash >> 12) % 628) / 100.0f,
                            static_cast<float>((hash >> 24) % 628) / 100.0f};
    const vec2 sun(w * (0.3f + static_cast<float>((hash >> 36) % 40) / 100.0f), h * 0.38f);
    const vec3 sky_top = glm::mix(vec3(0.05f, 0.06f, 0.12f), tint, 0.25f), sky_low = glm::mix(vec3(0.95f, 0.72f, 0.45f), tint, 0.4f);
    // The three ridge lines depend on the column only.
    std::vector<std::array<float, 3>> ridges(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        for (int layer = 0; layer < 3; ++layer) {
            const float u = static_cast<float>(x) / w;
            ridges[x][layer] = 0.55f + 0.13f * layer - 0.07f * std::sin(u * (5.0f + 3.0f * layer) + phase[layer]) -
                               0.03f * std::sin(u * (17.0f + 5.0f * layer) + 2.0f * phase[layer]);
        }
    for (int y = 0; y < h; ++y) {
        const float v = static_cast<float>(y) / h;
        const vec3 sky = glm::mix(sky_top, sky_low, std::pow(v, 1.4f));
        for (int x = 0; x < w; ++x) {
            const float u = static_cast<float>(x) / w;
            vec3 col = sky;
            const float glow = std::max(0.0f, 1.0f - glm::length(vec2(x, y) - sun) / (h * 0.5f));
            col += vec3(1.0f, 0.85f, 0.6f) * glow * glow * 0.6f;
            if (glm::length(vec2(x, y) - sun) < h * 0.06f) col = vec3(1.0f, 0.95f, 0.85f);
            for (int layer = 0; layer < 3; ++layer) {
                const float ridge = ridges[x][layer];
                if (v > ridge) col = glm::mix(tint * 0.5f, vec3(0.04f, 0.05f, 0.06f), 0.35f + 0.3f * layer) * (1.0f - 0.3f * (v - ridge));
            }
            const float vignette = 1.0f - 0.45f * glm::dot(vec2(u, v) - 0.5f, vec2(u, v) - 0.5f) * 2.0f;
            cv.px[static_cast<size_t>(y) * w + x] = {to_byte(col.r * vignette), to_byte(col.g * vignette), to_byte(col.b * vignette), 255};
        }
    }
    return cv;
}

// A head-and-shoulders silhouette with a rim light in front of a tinted glow.
Canvas portrait(int size, vec3 tint) {
    Canvas cv = canvas(size, size);
    const float s = static_cast<float>(size);
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f), vec2(s * 0.5f - 0.5f), s * 0.08f); }, [&](vec2 p) {
        const float d = glm::length(p - vec2(s * 0.5f, s * 0.4f)) / s;
        return vec4(glm::mix(tint, vec3(0.05f, 0.05f, 0.07f), std::clamp(d * 1.6f, 0.0f, 1.0f)), 1.0f);
    });
    auto bust = [&](vec2 p, float grow) {
        return std::min(sd_circle(p, vec2(s * 0.5f, s * 0.42f), s * 0.16f + grow),
                        sd_box(p, vec2(s * 0.5f, s * 0.98f), vec2(s * 0.33f + grow, s * 0.32f + grow), s * 0.16f));
    };
    paint(cv, [&](vec2 p) { return bust(p, 0.0f); }, vec4(glm::mix(tint, vec3(1.0f), 0.5f), 1.0f));
    paint(cv, [&](vec2 p) { return bust(p - vec2(s * 0.015f, -s * 0.01f), -s * 0.012f); }, vec4(0.06f, 0.05f, 0.06f, 1.0f));
    return cv;
}

// A treasure chest: body, lid, band and lock plate.
Canvas chest(int size, vec3 tint) {
    Canvas cv = canvas(size, size);
    const float s = static_cast<float>(size);
    const vec4 wood(tint * 0.55f, 1.0f);
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f, s * 0.64f), vec2(s * 0.4f, s * 0.22f), s * 0.03f) - 1.5f; }, kInk);
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f, s * 0.64f), vec2(s * 0.4f, s * 0.22f), s * 0.03f); }, wood);
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f, s * 0.36f), vec2(s * 0.4f, s * 0.1f), s * 0.08f) - 1.5f; }, kInk);
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f, s * 0.36f), vec2(s * 0.4f, s * 0.1f), s * 0.08f); },
          vec4(tint * 0.8f, 1.0f));
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f, s * 0.46f), vec2(s * 0.42f, s * 0.035f), 1.0f); }, kGold);
    paint(cv, [&](vec2 p) { return sd_box(p, vec2(s * 0.5f, s * 0.52f), vec2(s * 0.06f, s * 0.08f), 2.0f); }, kGold);
    return cv;
}

// Where the bar's vessels and gauges sit on its 1068 x 170 console, scaled to the picture: taken
// from the bar's own layout, so the openings follow it.
constexpr float kConsoleBarWidth = 1068.0f;
struct ConsoleOpenings {
    vec2 hp_centre, mp_centre, sd_centre, ag_centre;
    float vessel_radius;
    vec2 gauge_half;
};
ConsoleOpenings console_openings(float scale) {
    const HudBarGeometry g = hud_bar_geometry(kConsoleBarWidth, 1000.0f, 0);
    const vec2 bar(g.bar_x, g.bar_y);
    constexpr float kVesselHalf = 50.0f, kGaugeW = 258.0f, kGaugeH = 16.0f, kMargin = 2.0f;
    return {(vec2(g.hp_x, g.vessel_y) - bar) * scale,
            (vec2(g.mp_x, g.vessel_y) - bar) * scale,
            (vec2(g.sd_x + kGaugeW * 0.5f, g.gauge_y + kGaugeH * 0.5f) - bar) * scale,
            (vec2(g.ag_x + kGaugeW * 0.5f, g.gauge_y + kGaugeH * 0.5f) - bar) * scale,
            (kVesselHalf + kMargin) * scale,
            vec2(kGaugeW * 0.5f + kMargin, kGaugeH * 0.5f + kMargin) * scale};
}

// Clears the shape out of the canvas: alpha falls with the coverage.
template <typename Sd>
void cut(Canvas& c, Sd sd) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float cov = std::clamp(0.5f - sd(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
            Rgba& px = c.px[static_cast<size_t>(y) * c.w + x];
            px.a = to_byte(px.a / 255.0f * (1.0f - cov));
        }
}

// The action bar's console: empty above, a rimmed plate along the bottom. The bar draws it over its
// vessels and gauges, so the plate is open where they sit, in the bar's own layout, each opening
// rimmed in gold.
Canvas console(int w, int h, bool active) {
    Canvas cv = canvas(w, h);
    const vec4 rim = active ? vec4(1.0f, 0.82f, 0.45f, 1.0f) : kGold;
    const vec2 c(w * 0.5f, h * 0.7f), half(w * 0.5f - 1.0f, h * 0.3f - 1.0f);
    paint(cv, [&](vec2 p) { return sd_box(p, c, half, h * 0.12f); }, rim);
    paint(cv, [&](vec2 p) { return sd_box(p, c, half - 2.0f, h * 0.1f); }, [&](vec2 p) {
        const float t = (p.y - h * 0.4f) / (h * 0.6f);
        return vec4(glm::mix(vec3(0.16f, 0.13f, 0.11f), vec3(0.04f, 0.035f, 0.03f), t), 0.92f);
    });
    const ConsoleOpenings o = console_openings(static_cast<float>(w) / kConsoleBarWidth);
    const auto opening = [&](vec2 p) {
        float d = std::min(sd_circle(p, o.hp_centre, o.vessel_radius), sd_circle(p, o.mp_centre, o.vessel_radius));
        for (const vec2 g : {o.sd_centre, o.ag_centre}) d = std::min(d, sd_box(p, g, o.gauge_half, o.gauge_half.y));
        return d;
    };
    cut(cv, opening);
    paint(cv, [&](vec2 p) { return std::abs(opening(p) - 0.75f) - 0.75f; }, rim);
    return cv;
}

// A round swatch of a gear shader: a lit sphere in the tint.
Canvas swatch(int size, vec3 tint) {
    Canvas cv = canvas(size, size);
    const vec2 c(size * 0.5f);
    const float r = size * 0.44f;
    paint(cv, [&](vec2 p) { return sd_circle(p, c, r); }, [&](vec2 p) {
        const vec2 q = (p - c) / r;
        const float z = std::sqrt(std::max(0.0f, 1.0f - glm::dot(q, q)));
        const float lit = std::max(0.0f, glm::dot(glm::normalize(vec3(q, z)), glm::normalize(vec3(-0.4f, -0.5f, 0.8f))));
        return vec4(tint * (0.25f + 0.75f * lit) + vec3(std::pow(lit, 24.0f)), 1.0f);
    });
    return cv;
}

std::string camel(std::string_view snake) {
    std::string out;
    bool upper = true;
    for (char ch : snake) {
        if (ch == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return out;
}

Glyph glyph_of(uint64_t h) { return kGlyphs[h % kGlyphs.size()]; }

struct SpriteSheet {
    uint64_t seed;
    std::vector<PackFile> files;

    void add(std::string path, const Canvas& cv) { files.push_back({std::move(path), png_bytes(cv.w, cv.h, cv.px), true}); }
    uint64_t hash(std::string_view path) const { return hash_text(path, seed); }
    void emblem_at(std::string path, int size, bool round) {
        const uint64_t h = hash(path);
        add(std::move(path), emblem(size, glyph_of(h >> 8), tint_of(h), round));
    }
    void glyph_at(std::string path, int size, Glyph g) {
        const uint64_t h = hash(path);
        add(std::move(path), glyph_icon(size, g, tint_of(h)));
    }
};

const char* const kClassWords[] = {"DarkKnight", "DarkWizard", "FairyElf", "MagicGladiator", "DarkLord", "Summoner", "RageFighter"};
// The class pictures' tints, in the order above.
const vec3 kClassTints[] = {{0.92f, 0.42f, 0.24f}, {0.34f, 0.66f, 1.00f}, {0.42f, 0.88f, 0.56f}, {0.72f, 0.44f, 0.96f},
                            {0.94f, 0.68f, 0.30f}, {0.78f, 0.38f, 0.92f}, {0.98f, 0.56f, 0.20f}};

}  // namespace

std::vector<PackFile> make_sprite_files(uint64_t seed) {
    SpriteSheet s{seed, {}};
    s.files.reserve(192);
    // Minimap markers: small outlined glyphs.
    const std::pair<const char*, Glyph> markers[] = {
        {"nav_chevron", Glyph::Chevron}, {"player", Glyph::Circle}, {"party", Glyph::Circle}, {"spot", Glyph::Diamond},
        {"portal", Glyph::Ring},         {"guard", Glyph::Plus},    {"blacksmith", Glyph::Square}, {"potion", Glyph::Circle},
        {"npc", Glyph::Star},            {"waypoint", Glyph::Diamond}};
    for (const auto& [name, g] : markers) s.glyph_at(fmt::format("ui/minimap/icons/Marker{}.png", camel(name)), 32, g);
    // Panel pieces.
    const vec3 warm(0.55f, 0.42f, 0.25f);
    s.add("ui/panels/MasterPanelFrame.png", frame(256, 256, 14.0f, 3.0f, 0.9f, warm));
    s.add("ui/panels/PanelDivider.png", bar(256, 6, vec3(kGold), 1.0f));
    s.add("ui/panels/PanelTabActive.png", frame(128, 32, 6.0f, 2.0f, 0.75f, vec3(1.0f, 0.85f, 0.5f)));
    s.add("ui/panels/RecessedField.png", frame(192, 32, 5.0f, 1.5f, 0.95f, vec3(0.2f)));
    s.add("ui/panels/ListRowSelected.png", bar(256, 32, vec3(0.62f, 0.48f, 0.24f), 0.8f));
    s.add("ui/panels/StatRowPlaque.png", frame(256, 32, 6.0f, 1.5f, 0.85f, warm));
    // Content art: scenes of the world panels.
    for (const char* name : {"red_dragon", "white_wizard", "skeleton_king", "golden_sanctum", "blood_arena", "crimson_eclipse",
                             "silver_vigil", "hollin_bastion", "eclipse_royale", "goblin_estate", "faction_war", "varneth_citadel"}) {
        const std::string path = fmt::format("ui/panels/content/Art{}.png", camel(name));
        s.add(path, landscape(384, 216, s.hash(path), tint_of(s.hash(path))));
    }
    for (int i = 0; i < 7; ++i) {
        const std::string path = fmt::format("ui/panels/estate/EstatePlot{}.png", i);
        s.add(path, landscape(256, 144, s.hash(path), glm::mix(vec3(0.35f, 0.75f, 0.3f), tint_of(s.hash(path)), 0.3f)));
    }
    // Panel icons.
    s.glyph_at("ui/panels/icons/StarGold.png", 32, Glyph::Star);
    {
        Canvas empty = canvas(32, 32);
        paint(empty, [](vec2 p) { return std::abs(sd_star(p, vec2(16.0f), 12.0f, 0.45f)) - 1.2f; }, kGold);
        s.add("ui/panels/icons/StarEmpty.png", empty);
    }
    s.add("ui/panels/BtnSquareSlot.png", frame(64, 64, 8.0f, 2.0f, 0.85f, warm));
    s.add("ui/panels/MiniChip.png", bar(48, 20, vec3(0.5f, 0.4f, 0.3f), 1.0f));
    s.glyph_at("ui/panels/icons/IconCloseX.png", 32, Glyph::Cross);
    for (const char* name : {"repair", "sort", "destroy"}) s.emblem_at(fmt::format("ui/panels/icons/Icon{}.png", camel(name)), 48, false);
    s.emblem_at("ui/panels/icons/BattlePass.png", 48, false);
    for (const char* name : {"jewel", "store", "quest", "auto", "expand", "guild", "vault", "shop", "warp", "settings", "hotkeys"})
        s.emblem_at(fmt::format("ui/panels/icons/Icon{}.png", camel(name)), 48, false);
    // Badges.
    for (const char* file : {"BadgeCrownDodiduzer", "BadgeRoyaleCaldera", "BadgeArenaBlades", "BadgeHunterVigil",
                             "BadgeAssassinShroud", "BadgeGreatGuilds", "BadgeConquestWealth"})
        s.emblem_at(fmt::format("ui/panels/icons/{}.png", file), 64, true);
    for (const char* name : {"vault", "shop"}) s.emblem_at(fmt::format("ui/panels/qel_icons/QelIcon{}.png", camel(name)), 64, false);
    // Nameplate frames: pills of twenty tints, the caps at both ends.
    for (int i = 1; i <= 20; ++i) {
        const std::string path = fmt::format("ui/nameplates/frames/NameplateFrame{:02}.png", i);
        s.add(path, frame(192, 48, 20.0f, 3.0f, 0.7f, tint_of(s.hash(path))));
    }
    for (int i = 1; i <= 16; ++i) {
        const std::string path = fmt::format("ui/shop/gear_shaders/GearShader{:02}.png", i);
        s.add(path, swatch(64, tint_of(s.hash(path))));
    }
    s.emblem_at("ui/panels/icons/BadgeVipDodiduzer.png", 64, true);
    s.emblem_at("ui/panels/icons/BadgeOffDodiduzer.png", 64, true);
    s.emblem_at("ui/panels/icons/IconFriendsMail.png", 48, false);
    for (const char* name : {"content", "rankings", "covenant", "friends", "master", "refinery", "battle_pass", "market", "quests",
                             "stronghold", "party", "jewel", "guild", "settings", "hotkeys", "emotes", "pve", "pvp", "workers",
                             "alchemy", "decrees", "outlaws", "world_content", "character", "shadow_vigil", "inventory",
                             "world_map", "zo_helper"})
        s.emblem_at(fmt::format("ui/panels/qel_icons/QelIcon{}.png", camel(name)), 64, false);
    // Paper-doll slots: faint glyphs that sit under an empty slot.
    for (const char* name : {"pet", "helm", "wings", "pendant", "weapon", "armor", "shield", "gloves", "ring", "pants", "boots",
                             "quiver", "dl_horse", "dl_raven", "cape", "staff", "scepter", "bow", "stick", "book", "claws",
                             "sword_dual", "helm_hood", "helm_crown", "helm_tiara", "armor_robe"}) {
        const std::string path = fmt::format("ui/panels/paperdoll/SlotIcon_{}.png", camel(name));
        s.add(path, glyph_icon(48, glyph_of(s.hash(path)), vec3(0.55f, 0.52f, 0.48f)));
    }
    const char* const cases[] = {"tavern_jewel", "warlords_380", "dodiduzer_socket", "travelers_supply", "alchemists_forge",
                                 "emperors_reliquary"};
    for (int i = 0; i < 6; ++i) {
        const std::string path = fmt::format("ui/reliquary/case_{}_{}.png", i, cases[i]);
        s.add(path, chest(96, tint_of(s.hash(path))));
    }
    // HUD pieces.
    const vec3 amber(0.95f, 0.7f, 0.3f);
    s.add("ui/hud/HudBattlePassBar.png", bar(256, 16, vec3(0.4f, 0.35f, 0.3f), 1.0f));
    s.add("ui/hud/HudBattlePassBarActive.png", bar(256, 16, amber, 1.0f));
    s.add("ui/hud/HudActionBar.png", console(534, 85, false));
    s.add("ui/hud/HudActionBarActive.png", console(534, 85, true));
    s.emblem_at("ui/hud/HudIconShopDragon.png", 64, true);
    s.emblem_at("ui/hud/HudIconSettingsRune.png", 64, true);
    {
        Canvas ring = canvas(68, 68);
        paint(ring, [](vec2 p) { return std::abs(sd_circle(p, vec2(34.0f), 30.0f)) - 3.0f; }, kGold);
        s.add("ui/hud/HudDragonSlotFrame.png", ring);
    }
    s.add("ui/hud/SlotIcon_HudSkill.png", frame(44, 30, 5.0f, 1.5f, 0.6f, vec3(0.3f, 0.5f, 0.9f)));
    s.add("ui/hud/SlotIcon_HudPotion.png", frame(44, 30, 5.0f, 1.5f, 0.6f, vec3(0.9f, 0.3f, 0.3f)));
    s.add("ui/hud/SlotIcon_HudActive.png", frame(44, 30, 5.0f, 2.0f, 0.3f, amber));
    for (const char* file : {"RelicScrollEmperor", "RelicBrokenSword", "RelicRingOfHonor", "RelicDarkStone"})
        s.emblem_at(fmt::format("ui/panels/relics/{}.png", file), 64, true);
    // Avatars and class portraits.
    const char* const avatar_order[] = {"DarkWizard", "DarkKnight", "FairyElf", "MagicGladiator", "DarkLord", "Summoner", "RageFighter",
                                        "GameMaster"};
    for (const char* word : avatar_order) {
        const std::string path = fmt::format("ui/avatars/Avatar_{}.png", word);
        s.add(path, portrait(96, tint_of(s.hash(path))));
    }
    for (size_t i = 0; i < std::size(kClassWords); ++i)
        s.add(fmt::format("ui/classes/Portrait_{}.png", kClassWords[i]), portrait(192, kClassTints[i]));
    return std::move(s.files);
}

Result<std::vector<uint8_t>> make_crest_png(std::span<const uint8_t> logo_png) {
    auto logo = decode_texture_rgba8(logo_png);
    if (!logo) return std::unexpected(error_with_context("Could not decode the loading logo", std::move(logo.error())));
    // Halved until within the client's limit for pack images; a 2 x 2 box weighted by alpha, so
    // that the clear texels' colour does not bleed into the edges.
    RgbaImage img = std::move(*logo);
    while (img.width > kMaxCrestSide || img.height > kMaxCrestSide) {
        const uint32_t w = std::max(img.width / 2, 1u), h = std::max(img.height / 2, 1u);
        std::vector<uint8_t> half(static_cast<size_t>(w) * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t sum[4] = {0, 0, 0, 0};
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        const uint32_t sx = std::min(2 * x + dx, img.width - 1), sy = std::min(2 * y + dy, img.height - 1);
                        const uint8_t* p = &img.pixels[(static_cast<size_t>(sy) * img.width + sx) * 4];
                        for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                        sum[3] += p[3];
                    }
                uint8_t* o = &half[(static_cast<size_t>(y) * w + x) * 4];
                for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
                o[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
            }
        img = {w, h, std::move(half)};
    }
    std::vector<Rgba> px(static_cast<size_t>(img.width) * img.height);
    std::memcpy(px.data(), img.pixels.data(), img.pixels.size());
    return png_bytes(static_cast<int>(img.width), static_cast<int>(img.height), px);
}

Result<std::vector<PackFile>> make_skill_icon_files(uint64_t seed) {
    auto catalog = parse_skills_catalog(embedded_skills_catalog());
    if (!catalog) return std::unexpected(error_with_context("Could not read the built-in skills catalog", std::move(catalog.error())));
    SpriteSheet s{seed, {}};
    std::vector<std::string> seen;
    auto once = [&](const std::string& path) {
        if (path.empty() || std::find(seen.begin(), seen.end(), path) != seen.end()) return false;
        seen.push_back(path);
        return true;
    };
    for (const OxSkillDef& d : catalog->skills)
        if (once(d.iconPath)) s.emblem_at(d.iconPath, 64, false);
    for (const OxBuffDef& d : catalog->buffs)
        if (once(d.statusIconPath)) s.emblem_at(d.statusIconPath, 48, true);
    // Two buffs the HUD shows that are not in the catalog.
    for (const char* path : {"ui/skills/buffs/CatchUpExp.png", "ui/skills/buffs/VipStatus.png"})
        if (once(path)) s.emblem_at(path, 48, true);
    // The master tree's icons, upright tiles as its nodes show them.
    for (const CanonicalMasterSkillDef& d : master_tree_catalog().skills) {
        const std::string path = fmt::format("ui/skills/master/m{}.png", d.magicIcon);
        if (!once(path)) continue;
        const uint64_t h = s.hash(path);
        s.add(path, emblem(38, 54, glyph_of(h >> 8), tint_of(h), false));
    }
    return std::move(s.files);
}

namespace {

// The class's hero from the chest up, right of centre, lit from the upper left with a rim light on
// the right: a helm with a glowing visor slit, shoulder guards, a breastplate with a ridge, all
// plate in the class's colour with gold trims. Each part is shaded as the round solid it stands for
// (a sphere, a cylinder), so the picture reads as a figure and not as a cut-out.
void armoured_bust(Canvas& art, vec3 tint) {
    const float s = 540.0f, cx = s * 1.05f;
    const vec3 light = glm::normalize(vec3(-0.55f, -0.6f, 0.6f));
    const vec3 plate = glm::mix(tint * 0.62f, vec3(0.42f, 0.43f, 0.46f), 0.35f);
    const vec3 gold(0.95f, 0.76f, 0.38f);
    const auto shade = [&](vec3 albedo, vec3 n) {
        const float diffuse = std::max(glm::dot(n, light), 0.0f);
        const float spec = std::pow(std::max(glm::dot(glm::reflect(light, n), vec3(0, 0, -1)), 0.0f), 18.0f);
        const float rim = std::pow(1.0f - std::max(n.z, 0.0f), 3.0f) * std::clamp(n.x * 2.0f, 0.0f, 1.0f);
        return vec4(albedo * (0.16f + 0.9f * diffuse) + vec3(0.8f) * spec + glm::mix(tint, vec3(1.0f), 0.4f) * rim * 0.7f, 1.0f);
    };
    const auto sphere_n = [](vec2 p, vec2 c, float r) {
        const vec2 q = glm::clamp((p - c) / r, vec2(-1.0f), vec2(1.0f));
        return vec3(q, std::sqrt(std::max(1.0f - glm::dot(q, q), 0.0f)));
    };
    const auto cylinder_n = [](vec2 p, float centre, float half) {
        const float x = std::clamp((p.x - centre) / half, -1.0f, 1.0f);
        return glm::normalize(vec3(x, -0.25f, std::sqrt(std::max(1.0f - x * x, 0.0f))));
    };
    // Breastplate with a ridge down the middle and a gold gorget at its top.
    const vec2 chest_c(cx, s * 0.92f), chest_half(s * 0.25f, s * 0.32f);
    paint(art, [&](vec2 p) { return sd_box(p, chest_c, chest_half, s * 0.1f); }, [&](vec2 p) {
        vec3 n = cylinder_n(p, cx, chest_half.x);
        const float ridge = std::abs(p.x - cx) / (s * 0.012f);
        if (ridge < 1.0f) n = glm::normalize(n + vec3((p.x < cx ? -0.6f : 0.6f) * (1.0f - ridge), 0.0f, 0.0f));
        const bool gorget = p.y < chest_c.y - chest_half.y + s * 0.05f;
        return shade(gorget ? gold : plate, n);
    });
    // Shoulder guards, each a dome rimmed with gold.
    for (float side : {-1.0f, 1.0f}) {
        const vec2 c(cx + side * s * 0.25f, s * 0.68f);
        const float r = s * 0.115f;
        paint(art, [&](vec2 p) { return sd_circle(p, c, r); }, [&](vec2 p) {
            const bool trim = glm::length(p - c) > r * 0.84f;
            return shade(trim ? gold : plate, sphere_n(p, c, r));
        });
    }
    // The neck in shadow, then the helm: a dome with a crest ridge and a dark visor slit whose eyes glow.
    paint(art, [&](vec2 p) { return sd_box(p, vec2(cx, s * 0.57f), vec2(s * 0.055f, s * 0.05f), s * 0.01f); },
          vec4(plate * 0.22f, 1.0f));
    const vec2 helm(cx, s * 0.43f);
    const float hr = s * 0.105f;
    paint(art, [&](vec2 p) { return sd_circle(p, helm, hr); }, [&](vec2 p) {
        vec3 n = sphere_n(p, helm, hr);
        const bool crest = std::abs(p.x - cx) < s * 0.01f && p.y < helm.y;
        return shade(crest ? gold : plate, n);
    });
    paint(art, [&](vec2 p) { return sd_box(p, helm + vec2(0.0f, s * 0.01f), vec2(s * 0.07f, s * 0.011f), s * 0.006f); },
          vec4(0.03f, 0.03f, 0.04f, 1.0f));
    for (float side : {-1.0f, 1.0f})
        paint(art, [&](vec2 p) { return sd_circle(p, helm + vec2(side * s * 0.032f, s * 0.01f), s * 0.008f); },
              vec4(glm::mix(tint, vec3(1.0f), 0.55f), 1.0f));
}

}  // namespace

std::vector<PackFile> make_class_art_files(uint64_t seed) {
    std::vector<PackFile> out;
    for (size_t i = 0; i < std::size(kClassWords); ++i) {
        const std::string path = fmt::format("ui/classes/ClassArt_{}.jpg", kClassWords[i]);
        Canvas art = landscape(960, 540, hash_text(path, seed), kClassTints[i]);
        armoured_bust(art, kClassTints[i]);
        out.push_back({path, jpg_bytes(art.w, art.h, art.px, 85), true});
    }
    return out;
}

}  // namespace zo::sample
