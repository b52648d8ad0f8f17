#include "shader_ui/panels/widgets/typography.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/utf8_codepoints.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

UiQuad tinted_widget_quad(const UiState& ui, UiRect r, glm::vec4 color, glm::vec4 params) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = color;
    q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, kWidgetShader);
    q.shader_params = params;
    return q;
}

void push_sprite(std::vector<UiQuad>& quads, UiRect r, glm::vec4 uv, glm::vec4 color) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = uv;
    q.color = color;
    q.shader_params = kSpriteParams;
    quads.push_back(q);
}

bool fits(float w, float width) { return w <= width; }

// Widths of the prefixes of a text as the glyph run lays them out (advances plus kerning).
template <typename Fn>
void walk_prefixes(TextAtlas& atlas, uint8_t style, float size, std::string_view text, Fn&& fn) {
    float width = 0.0f;
    bool first = true;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = ui_next_codepoint(text, i);
        // fn(byte start of cp, cp, width before cp, width through cp); false stops.
        const float before = width;
        if (!first) width += ui_kerning(atlas, style, size, previous, cp);
        width += ui_glyph(atlas, style, size, cp).advance;
        if (!fn(start, i, cp, before, width)) return;
        previous = cp;
        first = false;
    }
}

float dots_width(TextAtlas& atlas, uint8_t style, float size) {
    return 3.0f * ui_glyph(atlas, style, size, '.').advance + 2.0f * ui_kerning(atlas, style, size, '.', '.');
}

std::string_view trim_end(std::string_view s) {
    const std::string_view t = trim_unicode_white_space(s);
    return s.substr(0, static_cast<size_t>(t.data() - s.data()) + t.size());
}
std::string_view trim_start(std::string_view s) {
    const std::string_view t = trim_unicode_white_space(s);
    return s.substr(static_cast<size_t>(t.data() - s.data()));
}

enum class Align : uint8_t { Left, Centre, Right };

// The ellipsized text: the text itself when it fits, else the prefix that fits before the dots,
// written with the dots into `buf` so that a label that overflows every frame allocates nothing
// (a cut longer than the buffer goes through ui_ellipsize into `spill`).
std::string_view ellipsize_into(UiState& ui, uint8_t style, float size, float width, std::string_view text,
                                std::span<char> buf, UiFitText& spill) {
    if (width <= 2.0f || text.empty() || fits(ui_measure_text(ui.text_atlas, style, size, text), width)) return text;
    const float dots = dots_width(ui.text_atlas, style, size);
    if (width <= dots) return {};
    size_t end = 0;
    walk_prefixes(ui.text_atlas, style, size, text, [&](size_t, size_t next, uint32_t, float, float through) {
        if (!fits(through, width - dots)) return false;
        end = next;
        return true;
    });
    if (end + kEllipsis.size() > buf.size()) {
        spill = ui_ellipsize(ui, style, size, width, text);
        return spill.view();
    }
    std::memcpy(buf.data(), text.data(), end);
    std::memcpy(buf.data() + end, kEllipsis.data(), kEllipsis.size());
    return {buf.data(), end + kEllipsis.size()};
}

void draw_fitted(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y, float width,
                 uint8_t style, float size, glm::vec4 color, bool shrink, bool ellipsis, Align align, glm::vec4 halo) {
    if (text.empty()) return;
    const float final_size = shrink ? ui_fit_text_size(ui, text, width, style, size) : size;
    std::array<char, 256> cut;
    UiFitText spill;
    const std::string_view s = ellipsis ? ellipsize_into(ui, style, final_size, width, text, cut, spill) : text;
    if (s.empty()) return;
    float left = x;
    if (align != Align::Left) {
        const float w = ui_measure_text(ui.text_atlas, style, final_size, s);
        left = align == Align::Right ? x - w : x - 0.5f * w;
    }
    ui_draw_text(ui, quads, s, left, ui_text_baseline_for_centre(ui, style, final_size, centre_y), style, final_size,
                 color, halo);
}

}  // namespace

void ui_draw_nine_slice(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float corner,
                        glm::vec4 color) {
    if (key == kRecessedFieldKey) {
        // Callers ask for the highlighted field with a red above 1.
        quads.push_back(tinted_widget_quad(ui, rect, glm::vec4(1.0f),
                                    glm::vec4(color.r > 1.05f ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)));
        return;
    }
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    // Corners in the art are drawn at twice their screen size.
    const auto fraction = [&](float region_size) {
        const float f = std::max(2.0f * corner / std::max(region_size, 1.0f), 0.02f);
        return f > 0.45f ? 0.45f : f;
    };
    const float fu = fraction(region->width);
    const float fv = fraction(region->height);
    const float B = std::min(corner, 0.45f * rect.w);
    const float D = std::min(corner, 0.45f * rect.h);
    const float row_h[3] = {D, std::max(rect.h - 2.0f * D, 0.0f), D};
    const float row_y[3] = {rect.y, rect.y + D, rect.y + rect.h - D};
    const float col_w[3] = {B, std::max(rect.w - 2.0f * B, 0.0f), B};
    const float col_x[3] = {rect.x, rect.x + B, rect.x + rect.w - B};
    const float du = region->u1 - region->u0;
    const float dv = region->v1 - region->v0;
    const float ucut[4] = {region->u0, region->u0 + fu * du, region->u0 + (1.0f - fu) * du, region->u1};
    const float vcut[4] = {region->v0, region->v0 + fv * dv, region->v0 + (1.0f - fv) * dv, region->v1};
    for (int r = 0; r < 3; ++r) {
        if (!(row_h[r] > 0.05f)) continue;
        for (int c = 0; c < 3; ++c) {
            if (!(col_w[c] > 0.05f)) continue;
            push_sprite(quads, {col_x[c], row_y[r], col_w[c], row_h[r]},
                        glm::vec4(ucut[c], vcut[r], ucut[c + 1], vcut[r + 1]), color);
        }
    }
}

void ui_draw_h_three_slice(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float cap,
                           glm::vec4 color) {
    if (key == kStatPlaqueKey) {
        quads.push_back(tinted_widget_quad(ui, rect, glm::vec4(1.0f), glm::vec4(0.0f, 17.0f, 0.0f, 0.0f)));
        return;
    }
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    const float l = std::min(cap, 0.45f * rect.w);
    const float d = std::clamp(2.0f * cap / std::max(region->width, 1.0f), 0.04f, 0.46f);
    const float m = std::max(rect.w - 2.0f * l, 0.0f);
    const float u0 = region->u0, du = region->u1 - region->u0;
    const bool caps = l > 0.05f && rect.h > 0.05f;
    if (caps) push_sprite(quads, {rect.x, rect.y, l, rect.h}, glm::vec4(u0, region->v0, u0 + d * du, region->v1), color);
    if (m > 0.1f && rect.h > 0.05f)
        push_sprite(quads, {rect.x + l, rect.y, m, rect.h},
                    glm::vec4(u0 + d * du, region->v0, u0 + (1.0f - d) * du, region->v1), color);
    if (caps)
        push_sprite(quads, {rect.x + rect.w - l, rect.y, l, rect.h},
                    glm::vec4(u0 + (1.0f - d) * du, region->v0, region->u1, region->v1), color);
}

void ui_draw_panel_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, bool accent, bool highlight) {
    quads.push_back(tinted_widget_quad(ui, rect, glm::vec4(1.0f),
                                glm::vec4(highlight ? 1.0f : 0.0f, 17.0f, accent ? 3.0f : 0.0f, 0.0f)));
    if (!accent) return;
    const glm::vec4 strip = highlight ? glm::vec4(0.945f, 0.825f, 0.565f, 1.0f) : glm::vec4(0.863f, 0.694f, 0.361f, 1.0f);
    ui_push_solid_quad_params(ui, quads, {rect.x, rect.y, 2.5f, std::max(rect.h, 1.0f)}, strip, glm::vec4(0.0f), 0.0f);
}

void ui_draw_art_cover(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float focal_x,
                       float focal_y, float zoom, glm::vec4 color, float split_u, float slant) {
    if (!(rect.w > 1.0f) || !(rect.h > 1.0f)) return;
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    const float a_i = std::max(std::max(region->width, 1.0f) / std::max(region->height, 1.0f), 0.05f);
    const float a_r = std::max(std::max(rect.w, 1.0f) / std::max(rect.h, 1.0f), 0.05f);
    float vx = 1.0f, vy = 1.0f;
    if (a_r < a_i) vx = std::clamp(a_r / a_i, 0.12f, 1.0f);
    else vy = std::clamp(a_i / a_r, 0.12f, 1.0f);
    const float z = std::max(zoom, 1.0f);
    vx = std::clamp(vx / z, 0.08f, 1.0f);
    vy = std::clamp(vy / z, 0.08f, 1.0f);
    const float sx = std::clamp(std::clamp(focal_x, 0.0f, 1.0f) * (1.0f - vx), 0.0f, 1.0f - vx);
    const float sy = std::clamp(std::clamp(focal_y, 0.0f, 1.0f) * (1.0f - vy), 0.0f, 1.0f - vy);
    const float du = region->u1 - region->u0;
    const float dv = region->v1 - region->v0;
    UiQuad q;
    q.rect = glm::vec4(rect.x, rect.y, rect.w, rect.h);
    q.uv_rect = glm::vec4(region->u0 + sx * du, region->v0 + sy * dv, region->u0 + (sx + vx) * du,
                          region->v0 + (sy + vy) * dv);
    q.color = color;
    q.shader_params = glm::vec4(1.0f, std::max(split_u, 0.0f), slant, 0.0f);
    quads.push_back(q);
}

void ui_draw_sprite_fit(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float scale,
                        glm::vec4 color) {
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    const float iw = region->width, ih = region->height;
    const float k = std::min(scale * rect.w / std::max(iw, 1.0f), scale * rect.h / std::max(ih, 1.0f));
    const float dw = std::round(iw * k), dh = std::round(ih * k);
    push_sprite(quads, {std::round((rect.w - dw) / 2.0f + rect.x), std::round((rect.h - dh) / 2.0f + rect.y), dw, dh},
                glm::vec4(region->u0, region->v0, region->u1, region->v1), color);
}

void ui_draw_lock_icon(UiState& ui, std::vector<UiQuad>& quads, float x, float y, glm::vec4 color) {
    const float cx = std::round(x), cy = std::round(y);
    ui_push_solid_quad_params(ui, quads, {cx - 2.5f, cy - 4.5f, 5.0f, 4.0f}, glm::vec4(0.0f), color, 1.2f);
    ui_push_solid_quad_params(ui, quads, {cx - 3.5f, cy - 0.5f, 7.0f, 5.0f}, color, glm::vec4(0.0f), 0.0f);
    ui_push_solid_quad_params(ui, quads, {cx - 0.75f, cy + 0.8f, 1.5f, 2.4f}, glm::vec4(0.08f, 0.075f, 0.07f, 1.0f),
                              glm::vec4(0.0f), 0.0f);
}

std::pair<std::string_view, std::optional<std::string_view>> ui_break_line(UiState& ui, uint8_t style, float size,
                                                                           float width, std::string_view text) {
    const std::string_view t = trim_unicode_white_space(text);
    if (t.empty() || fits(ui_measure_text(ui.text_atlas, style, size, t), width)) return {t, std::nullopt};
    size_t cut = 0;
    walk_prefixes(ui.text_atlas, style, size, t, [&](size_t start, size_t, uint32_t cp, float before, float) {
        if (cp != ' ') return true;
        if (!fits(before, width)) return false;
        cut = start;
        return true;
    });
    if (cut == 0) {
        walk_prefixes(ui.text_atlas, style, size, t, [&](size_t, size_t end, uint32_t, float, float through) {
            if (!fits(through, width)) return false;
            cut = end;
            return true;
        });
    }
    if (cut == 0 || cut >= t.size()) return {t, std::nullopt};
    const std::string_view first = trim_end(t.substr(0, cut));
    const std::string_view rest = trim_start(t.substr(cut));
    if (rest.empty()) return {first, std::nullopt};
    return {first, rest};
}

UiFitText ui_ellipsize(UiState& ui, uint8_t style, float size, float width, std::string_view text) {
    if (width <= 2.0f || text.empty() || fits(ui_measure_text(ui.text_atlas, style, size, text), width))
        return {text, std::nullopt};
    const float dots = dots_width(ui.text_atlas, style, size);
    if (width <= dots) return {{}, std::string()};
    size_t end = 0;
    walk_prefixes(ui.text_atlas, style, size, text, [&](size_t, size_t next, uint32_t, float, float through) {
        if (!fits(through, width - dots)) return false;
        end = next;
        return true;
    });
    std::string out;
    out.reserve(end + kEllipsis.size());
    out.append(text.substr(0, end));
    out.append(kEllipsis);
    return {{}, std::move(out)};
}

float ui_text_baseline_for_centre(UiState& ui, uint8_t style, float size, float centre_y) {
    const GlyphEntry g = ui_glyph(ui.text_atlas, style, size, 'H');
    return std::round(g.height * 0.5f + (centre_y - 0.65f) + g.y_offset);
}

namespace {

// The shrink rule's sizes: step j is 0.5 below step j - 1, down to the floor. Repeated subtraction
// of 0.5 is exact below 2^22, so step j equals size - 0.5 j.
float fit_step(float size, size_t j) { return std::max(size - 0.5f * static_cast<float>(j), kFitMinSize); }

// The first step at or below the floor: the rule settles there without measuring it.
size_t fit_last_step(float size) {
    size_t j = 1;
    while (fit_step(size, j) > kFitMinSize + 0.01f) ++j;
    return j;
}

// The shrink rule as written: measure, and step down while the text is wider than the width.
float fit_by_steps(TextAtlas& atlas, std::string_view text, float width, uint8_t style, float size, size_t first,
                   size_t last) {
    for (size_t j = first; j < last; ++j) {
        if (!(ui_measure_text(atlas, style, fit_step(size, j), text) > width)) return fit_step(size, j);
    }
    return fit_step(size, last);
}

// A glyph's cache entry is rasterised at the size that first asks for its key, and nearby sizes
// share a key: a fitter that asked for sizes in another order than the step loop would cache other
// advances and settle elsewhere. So every size the loop would measure is asked for, in its order.

// The text's distinct codepoints with their counts; non-ASCII ones beyond the list's room make it
// fall back to the step loop.
struct GlyphCounts {
    std::array<uint32_t, 128> ascii{};
    std::array<uint32_t, 32> other_cp{};
    std::array<uint32_t, 32> other_count{};
    size_t others = 0;
    bool overflow = false;
    void add(uint32_t cp) {
        if (cp < 128) {
            ++ascii[cp];
            return;
        }
        for (size_t i = 0; i < others; ++i) {
            if (other_cp[i] == cp) {
                ++other_count[i];
                return;
            }
        }
        if (others == other_cp.size()) {
            overflow = true;
            return;
        }
        other_cp[others] = cp;
        other_count[others++] = 1;
    }
};

// A text's width at one size, with its advances and its kerning summed apart, and its glyphs counted.
struct WidthParts {
    float width = 0.0f;  // exactly what ui_measure_text gives
    double advances = 0.0;
    double kerning = 0.0;
};

WidthParts measure_parts(TextAtlas& atlas, uint8_t style, float size, std::string_view text, GlyphCounts& counts) {
    WidthParts w;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const bool first = i == 0;
        const uint32_t cp = ui_next_codepoint(text, i);
        if (!first) {
            const float k = ui_kerning(atlas, style, size, previous, cp);
            w.width += k;
            w.kerning += k;
        }
        const float a = ui_glyph(atlas, style, size, cp).advance;
        w.width += a;
        w.advances += a;
        counts.add(cp);
        previous = cp;
    }
    return w;
}

// The sum of the text's advances at `size`, from its counted glyphs; each is asked for once, which
// caches what a whole walk at this size would.
double counted_advances(TextAtlas& atlas, uint8_t style, float size, const GlyphCounts& counts) {
    double sum = 0.0;
    for (uint32_t cp = 0; cp < 128; ++cp) {
        if (counts.ascii[cp] == 0) continue;
        sum += counts.ascii[cp] * static_cast<double>(ui_glyph(atlas, style, size, cp).advance);
    }
    for (size_t i = 0; i < counts.others; ++i)
        sum += counts.other_count[i] * static_cast<double>(ui_glyph(atlas, style, size, counts.other_cp[i]).advance);
    return sum;
}

}  // namespace

// The step loop measured the whole text at every step, so a long text cost a whole walk per half
// point. This finds the same step with one whole walk, one look-up per distinct glyph per step, and
// whole walks only near the answer:
//  - an ordinary style's advances and kerning are whole pixels, so below 2^24 their sums are exact
//    in any order, and kerning only tightens as the size grows;
//  - so at step j, width(j) >= advances(j) + kerning(top): while that bound passes the width, step
//    j fails without being measured;
//  - from the first step the bound does not rule out, the steps are measured whole, as the loop would.
// The combat style's advances are fractional; it keeps the plain loop.
float ui_fit_text_size(UiState& ui, std::string_view text, float width, uint8_t style, float size) {
    if (text.empty() || !(width > 4.0f) || !(size > kFitMinSize)) return size;
    TextAtlas& atlas = ui.text_atlas;
    constexpr float kLargestBoundedSize = 4096.0f;  // far above any UI size; keeps the step count small
    if (ui_fold_style(style) == kTextStyleCombat || !(size < kLargestBoundedSize)) {
        float s = size;
        while (ui_measure_text(atlas, style, s, text) > width) {
            s = std::max(s - 0.5f, kFitMinSize);
            if (s <= kFitMinSize + 0.01f) break;
        }
        return s;
    }
    GlyphCounts counts;
    const WidthParts top = measure_parts(atlas, style, size, text, counts);
    if (!(top.width > width)) return size;
    const size_t last = fit_last_step(size);
    if (counts.overflow || !(top.advances - top.kerning < 16777216.0))
        return fit_by_steps(atlas, text, width, style, size, 1, last);
    const double limit = static_cast<double>(width) - top.kerning;
    size_t j = 1;
    while (j < last && counted_advances(atlas, style, fit_step(size, j), counts) > limit) ++j;
    return fit_by_steps(atlas, text, width, style, size, j, last);
}

void ui_draw_text_right_mid(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                            float width, uint8_t style, float size, glm::vec4 color) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, false, false, Align::Right, kHaloStandard);
}
void ui_draw_text_center_mid(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                             float width, uint8_t style, float size, glm::vec4 color) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, false, false, Align::Centre, kHaloStandard);
}
void ui_draw_text_ellipsis(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                           float width, uint8_t style, float size, glm::vec4 color) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, false, true, Align::Left, kHaloStandard);
}
void ui_draw_text_fit(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                      float width, uint8_t style, float size, glm::vec4 color, bool no_halo) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, true, true, Align::Left,
                no_halo ? kGlyphPlain : kHaloStandard);
}
void ui_draw_text_fit_shadowed(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                               float centre_y, float width, uint8_t style, float size, glm::vec4 color) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, true, true, Align::Left, kHaloStandard);
}
void ui_draw_text_fit_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                            float width, uint8_t style, float size, glm::vec4 color) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, true, true, Align::Right, kHaloStandard);
}
void ui_draw_text_fit_right_plain(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                                  float centre_y, float width, uint8_t style, float size, glm::vec4 color) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, true, true, Align::Right, kGlyphPlain);
}
void ui_draw_text_fit_centered(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                               float centre_y, float width, uint8_t style, float size, glm::vec4 color, bool no_halo) {
    draw_fitted(ui, quads, text, x, centre_y, width, style, size, color, true, true, Align::Centre,
                no_halo ? kGlyphPlain : kHaloStandard);
}

std::pair<UiFitText, bool> ui_label_ellipsized_text(UiState& ui, std::string_view text, std::string_view placeholder,
                                                    bool focused, float width, uint8_t style, float size) {
    TextAtlas& atlas = ui.text_atlas;
    const float g = std::max(width - 2.0f, 16.0f);
    if (!focused) {
        if (!text.empty()) return {ui_ellipsize(ui, style, size, g, text), false};
        return {ui_ellipsize(ui, style, size, g, placeholder), true};
    }
    std::string shown;
    shown.reserve(text.size() + kEllipsis.size() + kCaret.size());
    shown.append(text).append(kCaret);
    if (fits(ui_measure_text(atlas, style, size, shown), g)) return {{{}, std::move(shown)}, false};

    // Grow the tail leftwards while "..." + tail + "|" still fits; the width is kept incrementally
    // from the kerning at the seams, so the cost is linear in the content.
    const float dots = dots_width(atlas, style, size);
    const uint32_t caret = '|';
    const float caret_adv = ui_glyph(atlas, style, size, caret).advance;
    size_t tail_start = text.size();
    float tail_w = 0.0f;  // advances and inner kerning of the tail
    uint32_t first = 0, last = 0;
    // Character starts, walked backwards.
    std::vector<size_t> starts;
    starts.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        ui_next_codepoint(text, i);
    }
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        size_t j = *it;
        const uint32_t cp = ui_next_codepoint(text, j);
        float w = tail_w + ui_glyph(atlas, style, size, cp).advance;
        if (tail_start != text.size()) w += ui_kerning(atlas, style, size, cp, first);
        const uint32_t new_last = tail_start == text.size() ? cp : last;
        const float total = dots + ui_kerning(atlas, style, size, '.', cp) + w +
                            ui_kerning(atlas, style, size, new_last, caret) + caret_adv;
        if (!fits(total, g)) break;
        tail_w = w;
        tail_start = *it;
        first = cp;
        last = new_last;
    }
    shown.clear();
    shown.append(kEllipsis).append(text.substr(tail_start)).append(kCaret);
    return {{{}, std::move(shown)}, false};
}

void ui_draw_label_ellipsized(UiState& ui, std::vector<UiQuad>& quads, std::string_view text,
                              std::string_view placeholder, bool focused, float x, float centre_y, float width,
                              uint8_t style, float size, glm::vec4 color, glm::vec4 placeholder_color) {
    const auto [shown, is_placeholder] = ui_label_ellipsized_text(ui, text, placeholder, focused, width, style, size);
    ui_draw_text(ui, quads, shown.view(), x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size,
                 is_placeholder ? placeholder_color : color, kHaloStandard);
}

void ui_draw_title_spaced_fit(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                              float centre_y, float width, uint8_t style, float size, float spacing, glm::vec4 color,
                              bool halo) {
    while (size > 9.0f) {
        if (fits(ui_measure_text_spaced(ui, style, size, text, spacing), width)) break;
        if (spacing > 0.3f) spacing = std::max(spacing - 0.35f, 0.0f);
        else size = std::max(size - 0.5f, 9.0f);
    }
    const float w = ui_measure_text_spaced(ui, style, size, text, spacing);
    ui_draw_text_spaced(ui, quads, text, centre_x - 0.5f * w, ui_text_baseline_for_centre(ui, style, size, centre_y),
                        style, size, spacing, color, halo ? kHaloTitle : kGlyphPlain);
}

}  // namespace zo
