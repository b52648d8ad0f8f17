#include "shader_ui/panels/widgets/window_chrome.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kTabIdleLabel{0.575f, 0.55f, 0.52f, 1.0f};
constexpr float kTabBarInset = 16.0f;
constexpr float kTabBarWidth = 288.0f;

void gold_outline(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool hovered) {
    ui_push_solid_quad_params(ui, quads, r, hovered ? kUiDarkFillHover : kUiDarkFill, hovered ? kUiGold : kUiBronze, 1.0f);
}
void rail(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool hovered, bool gold) {
    quads.push_back(widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 18.0f, gold ? 3.0f : 0.0f, 0.0f)));
}

void centred_label(UiState& ui, std::vector<UiQuad>& quads, UiRect r, std::string_view label, float width, float size,
                   glm::vec4 color) {
    ui_draw_text_fit_centered(ui, quads, label, r.x + r.w / 2.0f, r.y + r.h / 2.0f, width, kTextStyleSemiBold, size,
                              color, true);
}

// The largest size from `from` down to `to` in 0.5 steps at which the label fits the width.
float fitted_size(UiState& ui, std::string_view label, float width, float from, float to) {
    float size = from;
    while (size > to + 0.01f && ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, label) > width)
        size = std::max(size - 0.5f, to);
    return size;
}

struct FooterLabel {
    std::string_view key, label;
};
constexpr std::array<FooterLabel, 16> kFooterLabels = {{
    {"ui:picon_sort", "SORT"},         {"ui:picon_shop", "SHOP"},     {"ui:picon_auto", "STATS"},
    {"ui:picon_warp", "WARP"},         {"ui:picon_battlepass", "PASS"}, {"ui:picon_settings", "CONFIG"},
    {"ui:picon_repair", "REPAIR"},     {"ui:picon_expand", "BAG"},    {"ui:picon_destroy", "DESTROY"},
    {"ui:picon_hotkeys", "HOTKEYS"},   {"ui:picon_jewel", "JEWELS"},  {"ui:picon_store", "STORE"},
    {"ui:picon_vault", "VAULT"},       {"ui:picon_quest", "QUESTS"},  {"ui:picon_guild", "GUILD"},
    {"ui:picon_close", "CLOSE"},
}};

void card_like(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title, std::optional<UiNote> note,
               bool header) {
    const UiRect r = rounded(rect);
    quads.push_back(widget_quad(ui, r, glm::vec4(header ? std::max(r.h, 24.0f) : 32.0f, 23.0f, header ? 3.0f : 1.0f, 0.0f),
                                glm::vec4(1.0f, 1.0f, 1.0f, 0.985f), kUiBronze));
    if (header)
        ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + 1.0f, std::max(r.w - 2.0f, 0.0f), 1.0f},
                                  glm::vec4(0.88f, 0.74f, 0.44f, 0.55f), kNoBorder, 0.0f);
    const float line = std::round(r.y + (header ? 15.0f : 16.0f));
    const float title_w = note ? std::max(r.w - (header ? 104.0f : 108.0f), 80.0f) : std::max(r.w - 28.0f, 80.0f);
    ui_draw_text_fit(ui, quads, title, r.x + 14.0f, line, title_w, kTextStyleSemiBold, header ? 11.0f : 11.6f, kUiGold,
                     true);
    if (note && !note->text.empty()) {
        const float size = header ? 10.2f : 10.4f;
        const float w = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, note->text);
        ui_draw_text(ui, quads, note->text, r.x + r.w - 14.0f - w,
                     ui_text_baseline_for_centre(ui, kTextStyleSemiBold, size, line), kTextStyleSemiBold, size,
                     note->color, kGlyphPlain);
    }
    quads.push_back(widget_quad(ui, {r.x + 12.0f, std::round(r.y + (header ? 30.0f : 32.0f) - 5.5f), std::max(r.w - 24.0f, 32.0f), 11.0f},
                                glm::vec4(0.0f, 26.0f, 0.0f, 0.0f),
                                glm::vec4(0.863f, 0.694f, 0.361f, header ? 0.72f : 0.78f)));
}

}  // namespace

void ui_button_styled(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, uint8_t style, bool flag, float size, const UiAction& action,
                      glm::vec2 cursor) {
    const UiRect r = rounded(rect);
    size = std::max(size, 10.6f);
    const bool has_action = action.kind != UiActionKind::NoAction;
    switch (style) {
    case 0:
        ui_framed_button(ui, quads, regions, r, label, size, 9, has_action, action, cursor);
        break;
    case 3:
        ui_button_accent(ui, quads, regions, r, label, flag, size, action, cursor);
        break;
    default:
        if (flag && has_action) ui_button(ui, quads, regions, r, label, size, action, cursor);
        else ui_button_accent(ui, quads, regions, r, label, false, size, action, cursor);
        break;
    }
}

void ui_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
               std::string_view label, float size, const UiAction& action, glm::vec2 cursor) {
    rail(ui, quads, rect, ui_point_in(rect, cursor), true);
    centred_label(ui, quads, rect, label, std::max(rect.w - 14.0f, 20.0f), std::max(size, 10.6f),
                  glm::vec4(0.996f, 0.988f, 0.965f, 1.0f));
    add_region(regions, action, rect);
}

void ui_button_accent(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, bool selected, float size, const UiAction& action, glm::vec2 cursor) {
    const bool hovered = ui_point_in(rect, cursor);
    glm::vec4 color;
    if (selected) {
        gold_outline(ui, quads, rect, hovered);
        color = kUiGold;
    } else {
        rail(ui, quads, rect, hovered, false);
        color = hovered ? kUiIvory : kUiLight;
    }
    centred_label(ui, quads, rect, label, std::max(rect.w - 10.0f, 14.0f), std::max(size, 10.6f), color);
    add_region(regions, action, rect);
}

void ui_toggle_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, glm::vec4& label_color, bool selected, float size, const UiAction& action,
                      glm::vec2 cursor) {
    const bool hovered = ui_point_in(rect, cursor);
    if (selected) {
        gold_outline(ui, quads, rect, hovered);
        label_color = kUiGold;
    } else {
        rail(ui, quads, rect, hovered, false);
        if (hovered) label_color = kUiLight;
    }
    centred_label(ui, quads, rect, label, std::max(rect.w - 8.0f, 8.0f), std::max(size, 10.6f), label_color);
    add_region(regions, action, rect);
}

void ui_toggle_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   float w, float h, std::string_view label, bool on, const UiAction& action, glm::vec2 cursor) {
    const float xr = x + 16.0f;
    const UiRect row{xr, y, w, h};
    const bool hovered = ui_point_in(row, cursor);
    quads.push_back(widget_quad(ui, row, glm::vec4(hovered ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)));
    const glm::vec4 color = hovered ? glm::vec4(1.0f, 0.98f, 0.94f, 1.0f) : on ? kUiLight : glm::vec4(0.715f, 0.685f, 0.645f, 1.0f);
    const float sx = std::round(xr + w - 36.0f - 8.0f);
    const float sy = std::round((h - 17.0f) / 2.0f + y);
    ui_toggle_switch(ui, quads, {sx, sy, 36.0f, 17.0f}, on, hovered);
    ui_draw_text_fit(ui, quads, label, xr + 10.0f, y + h / 2.0f, std::max(sx - (xr + 10.0f) - 8.0f, 48.0f),
                     kTextStyleSemiBold, 10.0f, color, true);
    add_region(regions, action, row);
}

void ui_tab_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                std::span<const UiTab> tabs, size_t active_index, glm::vec2 cursor) {
    const float bx = x + kTabBarInset;
    ui_push_solid_quad_params(ui, quads, {bx, y, kTabBarWidth, 30.0f}, kUiBar, kNoBorder, 0.0f);
    ui_push_solid_quad_params(ui, quads, {bx, y + 29.0f, kTabBarWidth, 1.0f}, kUiHairline, kNoBorder, 0.0f);
    if (tabs.empty()) return;
    const float c = kTabBarWidth / static_cast<float>(tabs.size());
    // One size for every label: the smallest any of them needs.
    float size = 10.2f;
    for (const UiTab& t : tabs) size = std::min(size, fitted_size(ui, t.label, std::max(c - 6.0f, 16.0f), 10.2f, 9.2f));
    const bool row_hover = y <= cursor.y && cursor.y <= y + 30.0f;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const float xi = bx + static_cast<float>(i) * c;
        const float ci = i + 1 == tabs.size() ? bx + kTabBarWidth - xi : c;
        glm::vec4 label = kTabIdleLabel;
        if (i == active_index) {
            ui_push_solid_quad_params(ui, quads, {xi, y, ci, 29.0f}, kUiTabActive, kNoBorder, 0.0f);
            ui_push_solid_quad_params(ui, quads, {xi, y + 28.0f, ci, 2.0f}, kUiBronze, kNoBorder, 0.0f);
            label = kUiGold;
        } else if (row_hover && xi <= cursor.x && cursor.x <= xi + ci) {
            ui_push_solid_quad_params(ui, quads, {xi, y, ci, 29.0f}, kUiTabHover, kNoBorder, 0.0f);
            label = kUiLight;
        }
        ui_draw_text_fit_centered(ui, quads, tabs[i].label, xi + ci / 2.0f, y + 15.0f, std::max(ci - 6.0f, 14.0f),
                                  kTextStyleSemiBold, size, label, true);
        add_region(regions, tabs[i].action, {xi, y, ci, 30.0f});
    }
}

void ui_tab_bar_sized(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      float w, float h, std::span<const UiTab> tabs, size_t active_index, glm::vec2 cursor) {
    const float H = std::max(h, 28.0f);
    ui_push_solid_quad_params(ui, quads, {x, y, w, H}, kUiBar, kNoBorder, 0.0f);
    ui_push_solid_quad_params(ui, quads, {x, y + H - 1.0f, w, 1.0f}, kUiHairline, kNoBorder, 0.0f);
    if (tabs.empty()) return;
    const float c = w / static_cast<float>(tabs.size());
    const bool row_hover = y <= cursor.y && cursor.y <= y + H;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const float xi = x + static_cast<float>(i) * c;
        const float ci = i + 1 == tabs.size() ? x + w - xi : c;
        glm::vec4 label = kTabIdleLabel;
        if (i == active_index) {
            ui_push_solid_quad_params(ui, quads, {xi, y, ci, H - 1.0f}, kUiTabActive, kNoBorder, 0.0f);
            ui_push_solid_quad_params(ui, quads, {xi, y + H - 2.0f, ci, 2.0f}, kUiBronze, kNoBorder, 0.0f);
            label = kUiGold;
        } else if (row_hover && xi <= cursor.x && cursor.x <= xi + ci) {
            ui_push_solid_quad_params(ui, quads, {xi, y, ci, H - 1.0f}, kUiTabHover, kNoBorder, 0.0f);
            label = kUiLight;
        }
        ui_draw_text_fit_centered(ui, quads, tabs[i].label, xi + ci / 2.0f, y + H / 2.0f, std::max(c - 8.0f, 16.0f),
                                  kTextStyleSemiBold, 10.6f, label, true);
        add_region(regions, tabs[i].action, {xi, y, ci, h});
    }
}

void ui_tab_bar_lockable(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         std::span<const UiLockableTab> tabs, size_t active_index, glm::vec2 cursor) {
    const float bx = x + kTabBarInset;
    ui_push_solid_quad_params(ui, quads, {bx, y, kTabBarWidth, 30.0f}, kUiBar, kNoBorder, 0.0f);
    ui_push_solid_quad_params(ui, quads, {bx, y + 29.0f, kTabBarWidth, 1.0f}, kUiHairline, kNoBorder, 0.0f);
    if (tabs.empty()) return;
    const float c = kTabBarWidth / static_cast<float>(tabs.size());
    float size = 11.2f;
    for (const UiLockableTab& t : tabs) {
        const float room = t.locked ? std::max(c - 18.0f, 16.0f) : std::max(c - 8.0f, 16.0f);
        size = std::min(size, fitted_size(ui, t.label, room, 11.2f, 9.8f));
    }
    const bool row_hover = y <= cursor.y && cursor.y <= y + 30.0f;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const UiLockableTab& t = tabs[i];
        const float xi = bx + static_cast<float>(i) * c;
        const float ci = i + 1 == tabs.size() ? bx + kTabBarWidth - xi : c;
        const bool hovered = row_hover && xi <= cursor.x && cursor.x <= xi + ci;
        if (t.locked) {
            if (hovered)
                ui_push_solid_quad_params(ui, quads, {xi, y, ci, 29.0f}, glm::vec4(0.155f, 0.142f, 0.122f, 0.86f),
                                          kNoBorder, 0.0f);
            const float lw = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, t.label);
            const float F = xi + (ci - (lw + 12.0f)) / 2.0f;
            ui_draw_lock_icon(ui, quads, F + 3.5f, y + 15.0f, hovered ? kUiGold : glm::vec4(0.74f, 0.6f, 0.38f, 0.94f));
            ui_draw_text_fit(ui, quads, t.label, F + 12.0f, y + 15.0f, std::max(ci - 18.0f, 12.0f), kTextStyleSemiBold,
                             size, hovered ? kUiGold : glm::vec4(0.68f, 0.64f, 0.59f, 1.0f), true);
        } else if (i == active_index) {
            ui_push_solid_quad_params(ui, quads, {xi, y, ci, 29.0f}, kUiTabActive, kNoBorder, 0.0f);
            ui_push_solid_quad_params(ui, quads, {xi, y + 28.0f, ci, 2.0f}, kUiBronze, kNoBorder, 0.0f);
            ui_draw_text_fit_centered(ui, quads, t.label, xi + ci / 2.0f, y + 15.0f, std::max(c - 8.0f, 14.0f),
                                      kTextStyleSemiBold, size, kUiGold, true);
        } else {
            if (hovered) ui_push_solid_quad_params(ui, quads, {xi, y, ci, 29.0f}, kUiTabHover, kNoBorder, 0.0f);
            ui_draw_text_fit_centered(ui, quads, t.label, xi + ci / 2.0f, y + 15.0f, std::max(ci - 6.0f, 14.0f),
                                      kTextStyleSemiBold, size,
                                      hovered ? kUiLight : glm::vec4(0.715f, 0.685f, 0.645f, 1.0f), true);
        }
        // A locked tab still registers: its action decides what a click on it does.
        add_region(regions, t.action, {xi, y, ci, 30.0f});
    }
}

void ui_section_card(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title,
                     std::optional<UiNote> note) {
    card_like(ui, quads, rect, title, note, false);
}

void ui_section_header(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title,
                       std::optional<UiNote> note) {
    card_like(ui, quads, rect, title, note, true);
}

void ui_progress_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float fraction, glm::vec3 fill,
                     std::string_view label) {
    const UiRect r = rounded(rect);
    const float f = fraction == fraction ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    if (label.empty()) {
        quads.push_back(widget_quad(ui, {r.x, r.y, r.w, std::clamp(r.h, 5.0f, 9.0f)}, glm::vec4(f, 29.0f, 4.0f, 0.0f),
                                    glm::vec4(fill, 1.0f)));
        return;
    }
    const float H = std::max(r.h, 16.0f);
    ui_push_solid_quad_params(ui, quads, {r.x, r.y, r.w, H}, glm::vec4(0.102f, 0.098f, 0.094f, 1.0f), kUiHairline, 1.0f);
    const float l = std::round(std::max(r.w - 2.0f, 0.0f) * f);
    const float inner = std::max(H - 2.0f, 1.0f);
    if (l >= 1.0f) {
        ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + 1.0f, l, inner}, glm::vec4(0.72f * fill, 0.9f), kNoBorder,
                                  0.0f);
        ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + 1.0f, l, std::max(std::round(0.42f * inner), 1.0f)},
                                  glm::vec4(glm::min(1.1f * fill, glm::vec3(1.0f)), 0.34f), kNoBorder, 0.0f);
        if (f < 0.995f && l > 3.0f)
            ui_push_solid_quad_params(ui, quads, {r.x + 1.0f + l, r.y + 1.0f, 1.0f, inner},
                                      glm::vec4(1.0f, 0.94f, 0.8f, 0.72f), kNoBorder, 0.0f);
    }
    ui_draw_text_fit_centered(ui, quads, label, r.x + r.w / 2.0f, r.y + H / 2.0f, std::max(r.w - 12.0f, 24.0f),
                              kTextStyleSemiBold, 9.4f, kUiLight, false);
}

void ui_draw_window_chrome(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, UiRect rect, std::string_view title,
                           const UiAction& close_action, glm::vec2 cursor) {
    blockers.push_back(rect);
    // Clicks on the panel do not fall through to what lies under it.
    add_region(regions, UiAction{}, rect);
    std::array<char, 96> title_buf;  // window titles are short; a longer one is cut
    ui_title_bar(ui, quads, rect, 34.0f, ui_title_case_into(title_buf, title));
    UiRect close{rect.x + rect.w - 32.0f, rect.y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, close_action, cursor);
}

std::string_view ui_footer_label(std::string_view icon_key) {
    for (const auto& l : kFooterLabels)
        if (l.key == icon_key) return l.label;
    return kFooterDefaultLabel;
}

void ui_window_footer(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      std::span<const UiFooterButton> buttons, const UiAction& close_action, glm::vec2 cursor) {
    UiRect close{x + kDockedWindowWidth - 32.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, close_action, cursor);
    if (buttons.empty()) return;
    const float n = static_cast<float>(buttons.size());
    const float d = std::floor((kTabBarWidth - (n - 1.0f) * 5.0f) / n);
    const float yf = y + 742.0f;
    const bool many = buttons.size() >= 3;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const UiFooterButton& b = buttons[i];
        const float xi = x + kTabBarInset + static_cast<float>(i) * (d + 5.0f);
        const float wi = i + 1 == buttons.size() ? std::max(x + kTabBarInset + kTabBarWidth - xi, d) : d;
        const UiRect r{xi, yf, wi, 42.0f};
        const bool hovered = ui_point_in(r, cursor);
        glm::vec4 label;
        if (b.disabled) {
            ui_push_solid_quad_params(ui, quads, r, glm::vec4(0.125f, 0.12f, 0.116f, 1.0f),
                                      hovered ? glm::vec4(0.369f, 0.341f, 0.306f, 1.0f) : kUiHairline, 1.0f);
            label = glm::vec4(0.465f, 0.445f, 0.42f, 0.96f);
        } else if (b.primary) {
            gold_outline(ui, quads, r, hovered);
            label = kUiGold;
        } else {
            rail(ui, quads, r, hovered, false);
            label = hovered ? kUiIvory : kUiLight;
        }
        ui_draw_text_fit_centered(ui, quads, ui_footer_label(b.icon_key), xi + wi / 2.0f, yf + 21.0f,
                                  many ? std::max(wi - 6.0f, 20.0f) : std::max(wi - 12.0f, 20.0f), kTextStyleSemiBold,
                                  many ? 9.8f : 10.8f, label, true);
        add_region(regions, b.action, r);
    }
}

void ui_window_footer_from_specs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                 float y, std::span<const UiFooterSpec> specs, const UiAction& close_action,
                                 glm::vec2 cursor) {
    // Footers hold a few buttons: they are converted on the stack, and only a longer row is
    // converted on the heap.
    std::array<UiFooterButton, 8> small;
    std::vector<UiFooterButton> large;
    std::span<UiFooterButton> buttons;
    if (specs.size() <= small.size()) {
        buttons = std::span<UiFooterButton>(small).first(specs.size());
    } else {
        large.resize(specs.size());
        buttons = large;
    }
    for (size_t i = 0; i < specs.size(); ++i)
        buttons[i] = UiFooterButton{specs[i].action, specs[i].icon_key, specs[i].primary, false};
    ui_window_footer(ui, quads, regions, x, y, buttons, close_action, cursor);
}

}  // namespace zo
