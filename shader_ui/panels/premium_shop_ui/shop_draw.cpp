#include "shader_ui/panels/premium_shop_ui/shop_draw.h"

#include <algorithm>

#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo::shop {

float text_width(UiState& ui, uint8_t style, float size, std::string_view text, float spacing) {
    return spacing == 0.0f ? ui_measure_text(ui.text_atlas, style, size, text)
                           : ui_measure_text_spaced(ui, style, size, text, spacing);
}

void text_at(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, uint8_t style,
             float size, glm::vec4 color, float spacing) {
    const float baseline = ui_text_baseline_for_centre(ui, style, size, cy);
    if (spacing == 0.0f) ui_draw_text(ui, quads, text, x, baseline, style, size, color, kGlyphPlain);
    else ui_draw_text_spaced(ui, quads, text, x, baseline, style, size, spacing, color, kGlyphPlain);
}

float text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float right_x, float cy,
                 uint8_t style, float size, glm::vec4 color) {
    const float x = right_x - text_width(ui, style, size, text);
    text_at(ui, quads, text, x, cy, style, size, color);
    return x;
}

namespace {

constexpr std::string_view kCutDots = "...";

// The longest prefix, cut at a character boundary, that fits the width.
std::string_view fitting_prefix(UiState& ui, uint8_t style, float size, float width, std::string_view text) {
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        if (ui_measure_text(ui.text_atlas, style, size, text.substr(0, next)) > width + 0.01f) break;
        end = next;
        i = next;
    }
    return text.substr(0, end);
}

void draw_cut(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 color, FitAlign align) {
    const float full = ui_measure_text(ui.text_atlas, style, size, text);
    std::string_view head = text;
    bool cut = false;
    float w = full;
    if (width > 2.0f && full > width + 0.01f) {
        const float dots = ui_measure_text(ui.text_atlas, style, size, kCutDots);
        if (width <= dots) return;
        head = fitting_prefix(ui, style, size, width - dots, text);
        cut = true;
        w = ui_measure_text(ui.text_atlas, style, size, head) + dots;
    }
    const float left = align == FitAlign::Left ? x : align == FitAlign::Right ? x - w : x - 0.5f * w;
    const float baseline = ui_text_baseline_for_centre(ui, style, size, cy);
    ui_draw_text(ui, quads, head, left, baseline, style, size, color, kGlyphPlain);
    if (cut) {
        ui_draw_text(ui, quads, kCutDots, left + ui_measure_text(ui.text_atlas, style, size, head), baseline, style,
                     size, color, kGlyphPlain);
    }
}

}  // namespace

void fit_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 color, FitAlign align) {
    if (text.empty()) return;
    draw_cut(ui, quads, text, x, cy, width, style, ui_fit_text_size(ui, text, width, style, size), color, align);
}

void cut_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 color) {
    if (text.empty()) return;
    draw_cut(ui, quads, text, x, cy, width, style, size, color, FitAlign::Left);
}

void flat(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 color) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = color;
    quads.push_back(q);
}

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float variant, bool hover, bool selected,
          glm::vec4 accent) {
    quads.push_back(widget_quad(ui, r, glm::vec4(hover ? 1.0f : 0.0f, 29.0f, variant, selected ? 1.0f : 0.0f),
                                glm::vec4(1.0f), accent));
}

float pill(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float h, std::string_view text, float size,
           glm::vec3 accent, glm::vec4 text_color, bool right_aligned) {
    const float w = std::max(std::ceil(text_width(ui, 1, size, text)) + 20.0f, 58.0f);
    const float left = right_aligned ? x - w : x;
    quads.push_back(widget_quad(ui, {left, y, w, h}, glm::vec4(0.0f, 29.0f, 3.0f, 2.0f), glm::vec4(1.0f),
                                glm::vec4(accent, 1.0f)));
    const float tw = text_width(ui, 1, size, text);
    text_at(ui, quads, text, left + (w - tw) * 0.5f, y + h * 0.5f, 1, size, text_color);
    return left;
}

void status_square(UiState& ui, std::vector<UiQuad>& quads, float x, float y, glm::vec4 color, bool lit) {
    quads.push_back(widget_quad(ui, {x, y, 7.0f, 7.0f}, glm::vec4(lit ? 1.0f : 0.0f, 26.0f, 0.0f, 0.0f), color));
}

bool vip_active(const WorldState& world) {
    return world.local_player.vip || world.local_player.vip_alt != 0 || world.battle_pass.vip_unlocked;
}

std::string_view vip_label(const WorldState& world) {
    const std::string_view t = trim_unicode_white_space(world.local_player.aux_text_2);
    return t.empty() ? std::string_view("VIP ACTIVE") : t;
}

}  // namespace zo::shop
