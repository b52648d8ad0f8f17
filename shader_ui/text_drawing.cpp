#include "shader_ui/text_drawing.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/utf8_codepoints.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kGlyphShaderId = static_cast<float>(UiShader::Glyph);
constexpr float kCombatShaderId = static_cast<float>(UiShader::CombatGlyph);

glm::vec4 uv_of(const GlyphEntry& g) { return glm::vec4(g.uv[0], g.uv[1], g.uv[2], g.uv[3]); }

// The shared loop: kerning (plus spacing) between consecutive codepoints, then fn(glyph, pen) for
// every glyph with a bitmap; the pen advances unrounded.
template <typename Fn>
void glyph_run(TextAtlas& atlas, std::string_view text, uint8_t style, float size, float spacing, Fn&& fn) {
    float pen = 0.0f;
    bool first = true;
    uint32_t previous = 0;
    ui_for_each_codepoint(text, [&](uint32_t cp) {
        if (!first) pen += ui_kerning(atlas, style, size, previous, cp) + spacing;
        const GlyphEntry g = ui_glyph(atlas, style, size, cp);
        if (g.has_bitmap) fn(g, pen);
        pen += g.advance;
        previous = cp;
        first = false;
    });
}

void push_glyph_run(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float baseline_y,
                    uint8_t style, float size, float spacing, glm::vec4 color, glm::vec4 shader_params) {
    if (text.empty()) return;
    const float x0 = std::round(x);
    const float y0 = std::round(baseline_y);
    glyph_run(ui.text_atlas, text, style, size, spacing, [&](const GlyphEntry& g, float pen) {
        UiQuad q;
        q.rect = glm::vec4(std::round(g.x_offset + pen) + x0, y0 - std::round(g.height + g.y_offset), g.width, g.height);
        q.uv_rect = uv_of(g);
        q.color = color;
        q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, kGlyphShaderId);
        q.shader_params = shader_params;
        quads.push_back(q);
    });
}

UiQuad sprite_quad(UiRect rect, glm::vec4 uv, glm::vec4 color) {
    UiQuad q;
    q.rect = glm::vec4(rect.x, rect.y, rect.w, rect.h);
    q.uv_rect = uv;
    q.color = color;
    q.shader_params = kSpriteParams;
    return q;
}

}  // namespace

void ui_draw_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float baseline_y,
                  uint8_t style, float size, glm::vec4 color, glm::vec4 shader_params) {
    push_glyph_run(ui, quads, text, x, baseline_y, style, size, 0.0f, color, shader_params);
}

void ui_draw_text_spaced(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float baseline_y,
                         uint8_t style, float size, float spacing, glm::vec4 color, glm::vec4 shader_params) {
    push_glyph_run(ui, quads, text, x, baseline_y, style, size, spacing, color, shader_params);
}

float ui_measure_text_spaced(UiState& ui, uint8_t style, float size, std::string_view text, float spacing) {
    float width = 0.0f;
    bool first = true;
    uint32_t previous = 0;
    ui_for_each_codepoint(text, [&](uint32_t cp) {
        if (!first) width += ui_kerning(ui.text_atlas, style, size, previous, cp) + spacing;
        width += ui_glyph(ui.text_atlas, style, size, cp).advance;
        previous = cp;
        first = false;
    });
    return width;
}

void ui_draw_text_in_rect(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, UiRect rect, uint8_t style,
                          float size, glm::vec4 color, uint8_t alignment, bool halo) {
    if (text.empty()) return;
    const float w = ui_measure_text(ui.text_atlas, style, size, text);
    const float x = alignment == 0 ? rect.x : alignment == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
    const float baseline = rect.y + rect.h * 0.5f + 0.36f * size;
    ui_draw_text(ui, quads, text, x, baseline, style, size, color, halo ? kHaloChat : kGlyphPlain);
}

void ui_draw_text_centered(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                           float baseline_y, uint8_t style, float size, glm::vec4 color) {
    if (text.empty()) return;
    const float x = centre_x - 0.5f * ui_measure_text(ui.text_atlas, style, size, text);
    ui_draw_text(ui, quads, text, x, baseline_y, style, size, color, kHaloStandard);
}

void ui_draw_text_rotated(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                          float centre_y, uint8_t style, float size, glm::vec4 color, float angle) {
    if (text.empty()) return;
    TextAtlas& atlas = ui.text_atlas;
    const float start = centre_x - 0.5f * ui_measure_text(atlas, style, size, text);
    const GlyphEntry H = ui_glyph(atlas, style, size, 'H');
    const float baseline = 0.5f * H.height + (centre_y - 0.65f) + H.y_offset;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    glyph_run(atlas, text, style, size, 0.0f, [&](const GlyphEntry& g, float pen) {
        const float lx = start + pen + g.x_offset + 0.5f * g.width - centre_x;
        const float ly = baseline - (g.height + g.y_offset) + 0.5f * g.height - centre_y;
        const float gx = centre_x + lx * c - ly * s;
        const float gy = centre_y + lx * s + ly * c;
        UiQuad q;
        q.rect = glm::vec4(gx - 0.5f * g.width, gy - 0.5f * g.height, g.width, g.height);
        q.uv_rect = uv_of(g);
        q.color = color;
        q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, kGlyphShaderId);
        q.shader_params = glm::vec4(0.0f, 0.0f, angle, 0.0f);
        quads.push_back(q);
    });
}

uint32_t ui_fnv1a32(std::string_view bytes) {
    uint32_t h = 0x811C9DC5u;
    for (const char ch : bytes) {
        h ^= static_cast<uint8_t>(ch);
        h *= 0x01000193u;
    }
    return h;
}

float ui_nick_overlay_phase(std::string_view name) {
    return static_cast<float>(ui_fnv1a32(name) % 1000u) * 0.13f;
}

void ui_draw_nick_styled_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                              float baseline_y, uint8_t style, float size, glm::vec4 color, uint8_t effect) {
    if (effect < kNickEffectFirst || effect > kNickEffectLast) {
        ui_draw_text(ui, quads, text, x, baseline_y, style, size, color, kHaloStandard);
        return;
    }
    if (text.empty()) return;
    TextAtlas& atlas = ui.text_atlas;
    const float W = std::max(ui_measure_text(atlas, style, size, text), 1.0f);
    const float x0 = std::round(x);
    const float y0 = std::round(baseline_y);
    const float fx = static_cast<float>(effect);
    glyph_run(atlas, text, style, size, 0.0f, [&](const GlyphEntry& g, float pen) {
        const float xl = g.x_offset + pen;
        // The glyph's span of the whole name, so one gradient runs across it; kerning or a negative
        // offset can put a glyph outside the measured width, hence the clamps.
        const float t0 = std::clamp(xl / W, 0.0f, 1.0f);
        const float t1 = std::clamp((xl + g.width) / W, t0, 1.0f);
        UiQuad q;
        q.rect = glm::vec4(std::round(xl) + x0, y0 - std::round(g.height + g.y_offset), g.width, g.height);
        q.uv_rect = uv_of(g);
        q.color = glm::vec4(1.0f, 1.0f, 1.0f, color.a);
        q.geom_params = glm::vec4(t0, t1, 0.0f, kGlyphShaderId);
        q.shader_params = glm::vec4(1.0f, 0.88f, 0.0f, fx);
        quads.push_back(q);
    });
    if (effect < kNickOverlayFirst) return;
    const float pad_x = std::clamp(0.62f * size, 7.0f, 18.0f);
    const float pad_y = std::clamp(0.44f * size, 5.0f, 13.0f);
    const float bottom = std::clamp(0.34f * size, 4.0f, 10.0f);
    UiQuad q;
    q.rect = glm::vec4(x0 - pad_x, y0 - 1.05f * size - pad_y, W + 2.0f * pad_x, 1.05f * size + pad_y + bottom);
    q.uv_rect = ui_atlas_white(atlas);
    q.color = glm::vec4(1.0f, 1.0f, 1.0f, color.a);
    q.geom_params = glm::vec4(size, ui_nick_overlay_phase(text), 0.0f, kGlyphShaderId);
    q.shader_params = glm::vec4(2.0f, color.a, 0.0f, fx);
    quads.push_back(q);
}

void ui_draw_combat_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                         float centre_y, float size, float scale, glm::vec3 face, glm::vec3 lower, float alpha,
                         float sheen, float flash) {
    // "Not above 0.005" also refuses a NaN alpha.
    if (text.empty() || !(alpha > 0.005f)) return;
    TextAtlas& atlas = ui.text_atlas;
    const float W = ui_measure_text(atlas, kTextStyleCombat, size, text);
    const GlyphEntry E = ui_glyph(atlas, kTextStyleCombat, size, '8');
    const float yc = 0.5f * E.height + E.y_offset;  // centres the digit 8 on the given point
    glyph_run(atlas, text, kTextStyleCombat, size, 0.0f, [&](const GlyphEntry& g, float pen) {
        const float lx = pen - 0.5f * W + g.x_offset;
        const float ly = yc - (g.height + g.y_offset);
        UiQuad q;
        q.rect = glm::vec4(lx * scale + centre_x, ly * scale + centre_y, g.width * scale, g.height * scale);
        q.uv_rect = uv_of(g);
        q.color = glm::vec4(face, alpha);
        q.border_color = glm::vec4(lower, 0.98f);
        q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, kCombatShaderId);
        q.shader_params = glm::vec4(sheen, flash, 0.0f, 0.0f);
        quads.push_back(q);
    });
}

bool ui_push_atlas_quad(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, glm::vec4 color) {
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return false;
    quads.push_back(sprite_quad(rect, glm::vec4(region->u0, region->v0, region->u1, region->v1), color));
    return true;
}

bool ui_push_atlas_quad_rotated(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, float centre_x,
                                float centre_y, float w, float h, float angle, glm::vec4 color) {
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return false;
    UiQuad q = sprite_quad(UiRect{centre_x - w / 2.0f, centre_y - h / 2.0f, w, h},
                           glm::vec4(region->u0, region->v0, region->u1, region->v1), color);
    q.shader_params.z = angle;
    quads.push_back(q);
    return true;
}

bool ui_draw_icon_outlined(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect,
                           glm::vec4 color) {
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return false;
    const glm::vec4 uv(region->u0, region->v0, region->u1, region->v1);
    const glm::vec4 contour(0.02f, 0.02f, 0.02f, 0.72f * color.a);
    static constexpr float kOffsets[4][2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};
    for (const auto& o : kOffsets) quads.push_back(sprite_quad({rect.x + o[0], rect.y + o[1], rect.w, rect.h}, uv, contour));
    quads.push_back(sprite_quad({rect.x + 1.0f, rect.y + 1.0f, rect.w, rect.h}, uv, glm::vec4(0.0f, 0.0f, 0.0f, 0.52f * color.a)));
    quads.push_back(sprite_quad(rect, uv, color));
    return true;
}

bool ui_draw_five_slice_sprite(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, float centre_x,
                               float top, float width, float height, float cap_fraction, float centre_half_fraction,
                               glm::vec4 color, uint32_t feathered, float contour_power) {
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return false;
    const float c = std::clamp(cap_fraction, 0.05f, 0.36f);
    const float m = std::clamp(centre_half_fraction, 0.04f, std::max(0.48f - c, 0.04f));
    const float tw = std::max(region->width, 1.0f);
    const float th = std::max(region->height, 1.0f);
    const float s = height / th;
    const float cap_w = std::max(std::round(c * tw * s), 4.0f);
    const float mid_w = std::max(std::round(2.0f * m * tw * s), 4.0f);
    const float min_w = 2.0f * cap_w + mid_w;
    const float W = std::max(std::round(width), min_w);
    const float L = std::round(centre_x - W / 2.0f);
    const float gap = std::max((W - min_w) / 2.0f, 0.0f);
    const float x0 = L, x1 = x0 + cap_w, x2 = x1 + gap, x3 = x2 + mid_w, x4 = x3 + gap, x5 = L + W;
    const float u0 = region->u0, u1 = region->u1, du = u1 - u0;
    const float a = u0, b = u0 + c * du, m0 = u0 + (0.5f - m) * du, m1 = u0 + (0.5f + m) * du;
    const float e = u0 + (1.0f - c) * du, f = u1;
    const float h = 0.5f / tw * du;

    const float Wp = std::max(W, 1.0f);
    const float f0 = std::max(0.78f * cap_w, cap_w - 10.0f);
    const float t0 = std::clamp(f0 / Wp, 0.04f, 0.44f);
    const float t1 = std::clamp((std::min(std::max(W / 2.0f - f0, 8.0f) * 0.92f, 34.0f) + f0) / Wp, t0 + 0.03f, 0.495f);

    const auto piece = [&](float left, float right, float ua, float ub) {
        if (!(right - left > 0.25f)) return;
        UiQuad q = sprite_quad({left, top, right - left, height}, glm::vec4(ua, region->v0, ub, region->v1), color);
        if (feathered == 1) {
            q.geom_params = glm::vec4(std::clamp((left - L) / Wp, 0.0f, 1.0f), std::clamp((right - L) / Wp, 0.0f, 1.0f),
                                      contour_power, 0.0f);
            q.shader_params = glm::vec4(2.0f, t0, t1, 0.26f);
        }
        quads.push_back(q);
    };
    piece(x0, x1, a, b);
    if (gap > 0.25f) {
        const float lf = std::min(m0, b + h);
        piece(x1, x2, lf, std::max(m0 - h, lf));
        piece(x2, x3, m0, m1);
        const float rf = std::min(e, m1 + h);
        piece(x3, x4, rf, std::max(e - h, rf));
    } else {
        piece(x2, x3, m0, m1);
    }
    piece(x4, x5, e, f);
    return true;
}

bool ui_draw_sprite_outlined(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, float centre_x, float top,
                             float width, float height, float cap_fraction, float centre_half_fraction,
                             glm::vec4 color) {
    if (!ui_atlas_region(ui.text_atlas, key)) return false;
    const glm::vec4 contour(0.02f, 0.02f, 0.02f, 0.7f * color.a);
    const auto bar = [&](float cx, float t, glm::vec4 col, float power) {
        ui_draw_five_slice_sprite(ui, quads, key, cx, t, width, height, cap_fraction, centre_half_fraction, col, 1, power);
    };
    bar(centre_x - 1.0f, top, contour, 1.7f);
    bar(centre_x + 1.0f, top, contour, 1.7f);
    bar(centre_x, top - 1.0f, contour, 1.7f);
    bar(centre_x, top + 1.0f, contour, 1.7f);
    bar(centre_x, top + 1.5f, glm::vec4(0.0f, 0.0f, 0.0f, 0.48f * color.a), 1.7f);
    bar(centre_x, top, color, 1.0f);
    return true;
}

}  // namespace zo
