#include "shader_ui/panels/settings_window/settings_row_widgets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/settings_window/settings_style.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

// Procedural widget variants of the UI shader.
constexpr float kVariantCard = 17.0f;

constexpr glm::vec4 kRowDimColor{0.55f, 0.52f, 0.48f, 1.0f};
constexpr glm::vec4 kAccentDim{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kWarning{0.96f, 0.62f, 0.33f, 1.0f};

constexpr std::array<std::string_view, kGraphicsPresetCount> kPresetLabels{
    "LOW (MAX FPS)", "MEDIUM (BALANCED)", "HIGH (CINEMATIC)", "ULTRA (MAX)"};

bool inside_xy(UiRect r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

void lit_widget(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float variant, bool lit) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::Widget));
    q.shader_params = glm::vec4(lit ? 1.0f : 0.0f, variant, 0.0f, 0.0f);
    quads.push_back(q);
}

void presets_body(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                  glm::vec2 cursor) {
    ui_draw_settings_row_card(ui, quads, r, kPresetCardTitle, kPresetCardDescription, true);
    const std::optional<uint8_t> current = settings_detect_graphics_preset(ui.settings_block.settings);
    const float xi = r.x + 16.0f;
    const float b = (r.w - 32.0f - 30.0f) / 4.0f;
    for (uint8_t k = 0; k < kGraphicsPresetCount; ++k) {
        const UiRect button{std::round(xi + (b + 10.0f) * k), r.y + 62.0f, std::round(b), 34.0f};
        ui_framed_button(ui, quads, regions, button, kPresetLabels[k], 11.2f,
                         current == k ? kLookHighlighted : kLookNormal, true,
                         make_ui_action(UiActionKind::SettingsApplyPreset, UiArgU8{k}), cursor);
    }
}

void choice_body(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                 const SettingsRowChoice& c, glm::vec2 cursor) {
    ui_draw_settings_row_card(ui, quads, r, c.label, c.description, false);
    const int32_t current = settings_row_value(ui, c.row);
    const float xi = r.x + 16.0f;
    const float wi = r.w - 32.0f;
    const bool locked = c.lock_text.has_value();
    for (size_t k = 0; k < c.options.size(); ++k) {
        const ChoiceOption& o = c.options[k];
        ui_checkbox_row(ui, quads, regions, settings_choice_cell(r, c, k), o.name,
                        static_cast<int32_t>(o.value) == current, locked,
                        make_ui_action(UiActionKind::SettingsSetRow, UiArgValueRow{o.value, c.row}), cursor);
    }
    if (locked) {
        ui_draw_text_fit(ui, quads, *c.lock_text, xi, r.y + r.h - 13.0f, wi, kRegular, 10.8f, kWarning, true);
    }
}

void slider_body(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                 const SettingsRowSlider& s, glm::vec2 cursor) {
    ui_draw_settings_row_card(ui, quads, r, s.label, s.description, false);
    const int32_t value = settings_row_value(ui, s.row);
    const float xt = r.x + 18.0f;
    const float yt = std::round(r.y + 85.0f);
    const float wt = r.w - 36.0f;
    const std::string line = fmt::format("Current:  {}", settings_slider_value_text(s.format, value));
    ui_draw_text_fit_centered(ui, quads, line, r.x + r.w / 2.0f, r.y + 66.0f, 220.0f, kSemi, 12.0f, kAccent, true);
    ui_draw_text_fit(ui, quads, s.min_label, xt, r.y + 66.0f, 80.0f, kRegular, 11.2f, kRowDimColor, true);
    ui_draw_text_fit_right_plain(ui, quads, s.max_label, xt + wt, r.y + 66.0f, 80.0f, kRegular, 11.2f, kRowDimColor);

    solid(ui, quads, {xt, yt, wt, 9.0f}, glm::vec4(0.09f, 0.086f, 0.082f, 1.0f));
    for (int k = 1; k <= 9; ++k) {
        solid(ui, quads, {std::round(xt + wt * static_cast<float>(k) / 10.0f), yt + 1.0f, 1.0f, 7.0f},
              glm::vec4(0.3f, 0.28f, 0.25f, 1.0f));
    }
    const float range = static_cast<float>(std::max<int64_t>(int64_t{s.max} - s.min, 1));
    const float f = std::clamp(static_cast<float>(int64_t{value} - s.min) / range, 0.0f, 1.0f);
    const float fill = std::round(f * wt);
    if (fill > 1.0f) solid(ui, quads, {xt + 1.0f, yt + 1.0f, std::max(fill - 1.0f, 1.0f), 7.0f}, kAccentDim);

    const UiRect region{r.x + 12.0f, yt - 7.0f, r.w - 24.0f, 24.0f};
    const bool hovered = inside_xy(region, cursor.x, cursor.y);
    solid(ui, quads, {std::round(f * (wt - 22.0f) + xt), std::round(yt - 4.5f), 22.0f, 18.0f},
          hovered ? kAccent : glm::vec4(0.78f, 0.66f, 0.45f, 1.0f));
    regions.push_back({make_ui_action(UiActionKind::SettingsSliderPress,
                                      UiArgSliderPress{xt, wt, s.min, s.max, s.step, s.row}),
                       region.x, region.y, region.w, region.h});
}

void toggles_body(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                  const SettingsRowToggles& t, glm::vec2 cursor) {
    ui_draw_settings_row_card(ui, quads, r, t.title, t.description, false);
    for (size_t k = 0; k < t.switches.size(); ++k) {
        const ToggleEntry& e = t.switches[k];
        const auto row = static_cast<uint8_t>(std::min<uint64_t>(e.row, 255));
        const float yk = r.y + 58.0f + 52.0f * static_cast<float>(k);
        const UiRect band{r.x + 12.0f, yk, r.w - 24.0f, 48.0f};
        if (k > 0) solid(ui, quads, {r.x + 16.0f, yk - 2.0f, r.w - 32.0f, 1.0f}, glm::vec4(0.235f, 0.22f, 0.204f, 1.0f));
        if (inside_xy(band, cursor.x, cursor.y)) lit_widget(ui, quads, band, kVariantHoverWash, true);
        const bool on = settings_row_value(ui, row) != 0;
        solid(ui, quads, {r.x + 20.0f, yk + 15.0f, 40.0f, 18.0f},
              on ? glm::vec4(0.467f, 0.365f, 0.231f, 1.0f) : glm::vec4(0.12f, 0.115f, 0.11f, 1.0f));
        solid(ui, quads, {r.x + (on ? 44.0f : 22.0f), yk + 17.0f, 14.0f, 14.0f}, on ? kAccent : kRowDimColor);
        const float width = std::max(r.w - 94.0f, 160.0f);
        text_fitted(ui, quads, e.label, r.x + 72.0f, yk + 15.0f, width, kSemi, 12.2f, on ? kTitleColor : kBodyColor);
        text_fitted(ui, quads, e.description, r.x + 72.0f, yk + 34.0f, width, kRegular, 11.2f, kRowDimColor);
        regions.push_back({make_ui_action(UiActionKind::SettingsSetRow, UiArgValueRow{on ? 0u : 1u, row}), band.x,
                           band.y, band.w, band.h});
    }
}

void keybind_header_body(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                         float time, glm::vec2 cursor) {
    lit_widget(ui, quads, {r.x, r.y, r.w, 48.0f}, kVariantCard, true);
    solid(ui, quads, {r.x, r.y, 3.0f, 48.0f}, kAccent);
    if (ui.hotkey_capture) {
        const float green = 0.8f + 0.14f * (0.5f + 0.5f * std::sin(5.0f * time));
        const std::string text = fmt::format(fmt::runtime(kKeybindCaptureText), hotkey_action_label(*ui.hotkey_capture));
        ui_draw_text_fit(ui, quads, text, r.x + 16.0f, r.y + 24.0f, r.w - 168.0f, kSemi, 12.0f,
                         glm::vec4(0.95f, green, 0.5f, 1.0f), true);
    } else {
        ui_draw_text_fit(ui, quads, kKeybindIdleText, r.x + 16.0f, r.y + 24.0f, r.w - 168.0f, kSemi, 12.0f, kBodyColor,
                         true);
    }
    ui_framed_button(ui, quads, regions, {r.x + r.w - 144.0f, r.y + 9.0f, 132.0f, 30.0f}, "RESET HOTKEYS", 11.0f,
                     kLookNormal, true, make_ui_action(UiActionKind::HotkeysResetDefaults), cursor);
}

}  // namespace

float settings_row_height(const SettingsRowDesc& row) {
    return std::visit(
        [](const auto& r) -> float {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, SettingsRowPresets>) {
                return 112.0f;
            } else if constexpr (std::is_same_v<T, SettingsRowChoice>) {
                const uint64_t c = std::max<uint64_t>(r.columns, 1);
                const uint64_t lines = (r.options.size() + c - 1) / c;
                return 70.0f + 30.0f * static_cast<float>(lines) + (r.lock_text ? 20.0f : 0.0f);
            } else if constexpr (std::is_same_v<T, SettingsRowSlider>) {
                return 114.0f;
            } else if constexpr (std::is_same_v<T, SettingsRowToggles>) {
                return 66.0f + 52.0f * static_cast<float>(r.switches.size());
            } else if constexpr (std::is_same_v<T, SettingsRowKeybindHeader>) {
                return 48.0f;
            } else {
                return 38.0f;
            }
        },
        row);
}

UiRect settings_choice_cell(UiRect row, const SettingsRowChoice& choice, size_t option) {
    const uint64_t columns = std::max<uint64_t>(choice.columns, 1);
    const float s = (row.w - 32.0f) / static_cast<float>(columns);
    return {row.x + 16.0f + s * static_cast<float>(option % columns),
            row.y + 60.0f + 30.0f * static_cast<float>(option / columns), s - 4.0f, 26.0f};
}

std::string settings_slider_value_text(SliderFormat format, int32_t value) {
    switch (format) {
    case SliderFormat::Ev: {
        const double ev = static_cast<double>(value) * 0.05;
        return value >= 0 ? fmt::format("+{:.2f} EV", ev) : fmt::format("{:.2f} EV", ev);
    }
    case SliderFormat::Gamma: return fmt::format("{:.2f}", static_cast<double>(value) * 0.01);
    case SliderFormat::Percent: break;
    }
    return fmt::format("{}%", value);
}

std::string_view ui_ellipsize_to_width_in(UiState& ui, std::string_view text, float width, uint8_t style, float size,
                                          UiEllipsisBuffer& buffer) {
    if (width >= ui_measure_text(ui.text_atlas, style, size, text)) return text;
    // Byte offset of the end of the first k characters (whole UTF-8 sequences).
    const auto end_of = [&](size_t k) {
        size_t i = 0;
        for (size_t n = 0; n < k && i < text.size(); ++n) {
            ++i;
            while (i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) ++i;
        }
        return i;
    };
    size_t chars = 1;  // the first byte starts a character, whatever it is
    for (size_t i = 1; i < text.size(); ++i) chars += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    if (chars <= 4) return text;
    constexpr std::string_view kDots = "...";
    std::string_view attempt;
    const auto fits = [&](size_t k) {
        const size_t end = end_of(k);
        if (end + kDots.size() > buffer.size()) return false;
        std::copy_n(text.data(), end, buffer.data());
        std::copy_n(kDots.data(), kDots.size(), buffer.data() + end);
        attempt = std::string_view(buffer.data(), end + kDots.size());
        return ui_measure_text(ui.text_atlas, style, size, attempt) <= width;
    };
    // The tries run from chars - 1 characters down to 4; a prefix's width grows with its length, so
    // the longest one that fits is found by bisection (a 10,000-character text takes 14 tries).
    if (!fits(4)) return text.substr(0, end_of(4));
    size_t lo = 4;
    size_t hi = chars - 1;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    fits(lo);
    return attempt;
}

std::string ui_ellipsize_to_width(UiState& ui, std::string_view text, float width, uint8_t style, float size) {
    UiEllipsisBuffer buffer;
    return std::string(ui_ellipsize_to_width_in(ui, text, width, style, size, buffer));
}

void ui_draw_settings_row_card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, std::string_view title,
                               std::string_view description, bool highlighted) {
    lit_widget(ui, quads, {r.x, r.y + 47.0f, r.w, std::max(r.h - 47.0f, 20.0f)}, kVariantCard, highlighted);
    lit_widget(ui, quads, {r.x, r.y, r.w, 48.0f}, kVariantCard, false);
    if (highlighted) solid(ui, quads, {r.x, r.y, 3.0f, r.h}, kAccent);
    else solid(ui, quads, {r.x, r.y, 2.0f, r.h}, kAccentDim);
    const float width = std::max(r.w - 32.0f, 120.0f);
    text_fitted(ui, quads, title, r.x + 16.0f, r.y + 16.5f, width, kSemi, 13.2f, kTitleColor);
    text_fitted(ui, quads, description, r.x + 16.0f, r.y + 35.5f, width, kRegular, 11.3f, kBodyColor);
}

void ui_draw_settings_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                          const SettingsRowDesc& row, float time, glm::vec2 cursor) {
    if (std::holds_alternative<SettingsRowPresets>(row)) return presets_body(ui, quads, regions, r, cursor);
    if (const auto* c = std::get_if<SettingsRowChoice>(&row)) return choice_body(ui, quads, regions, r, *c, cursor);
    if (const auto* s = std::get_if<SettingsRowSlider>(&row)) return slider_body(ui, quads, regions, r, *s, cursor);
    if (const auto* t = std::get_if<SettingsRowToggles>(&row)) return toggles_body(ui, quads, regions, r, *t, cursor);
    if (std::holds_alternative<SettingsRowKeybindHeader>(row)) {
        return keybind_header_body(ui, quads, regions, r, time, cursor);
    }
    const auto& p = std::get<SettingsRowKeybindPair>(row);
    const float half = std::floor((r.w - 8.0f) / 2.0f);
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    ui_settings_keybind_cell(ui, quads, regions, {r.x, r.y, half, 38.0f}, p.first, keys, time, cursor.x, cursor.y);
    if (p.second_present) {
        ui_settings_keybind_cell(ui, quads, regions, {r.x + half + 8.0f, r.y, r.w - half - 8.0f, 38.0f}, p.second,
                                 keys, time, cursor.x, cursor.y);
    }
}

void ui_settings_keybind_cell(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                              uint8_t i, const HotkeysConfig& hotkeys, float time, float cursor_x, float cursor_y) {
    const bool listening = ui.hotkey_capture == i;
    const bool hovered = inside_xy(r, cursor_x, cursor_y);
    lit_widget(ui, quads, r, kVariantCard, hovered || listening);
    if (listening) solid(ui, quads, {r.x, r.y, 2.0f, r.h}, kAccent);
    text_fitted(ui, quads, hotkey_action_label(i), r.x + 12.0f, r.y + r.h / 2.0f, std::max(r.w - 112.0f, 80.0f),
                kRegular, 11.8f, listening ? kAccent : hovered ? kTitleColor : kBodyColor);
    const UiRect badge{r.x + r.w - 94.0f, r.y + 5.0f, 88.0f, r.h - 10.0f};
    const UiAction select = make_ui_action(UiActionKind::HotkeySelect, UiArgU8{i});
    if (listening) {
        const bool odd = static_cast<int64_t>(std::floor(time * 3.0f)) % 2 != 0;
        ui_framed_button(ui, quads, regions, badge, odd ? "LISTENING" : "PRESS KEY", 10.8f, kLookHighlighted, true,
                         select, {cursor_x, cursor_y});
    } else {
        const std::string label = fmt::format("[{}]", hotkeys_key_for_action(hotkeys, i));
        ui_framed_button(ui, quads, regions, badge, label, 10.8f, kLookNormal, true, select, {cursor_x, cursor_y});
    }
    regions.push_back({select, r.x, r.y, r.w, r.h});
}

}  // namespace zo
