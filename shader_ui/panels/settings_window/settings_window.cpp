#include "shader_ui/panels/settings_window/settings_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/settings_window/settings_row_widgets.h"
#include "shader_ui/panels/settings_window/settings_style.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr uint8_t kLookDimmed = 7;
constexpr int64_t kSearchField = 38;
constexpr uint8_t kList = static_cast<uint8_t>(ScrollRegion::SettingsBody);
constexpr float kRowGap = 10.0f;
// The visible part of a clipped region below which it no longer counts as clickable.
constexpr float kMinVisible = 0.5f;
// Where the rows see the cursor while it is outside the list viewport.
constexpr glm::vec2 kFarCursor{-1.0e6f, -1.0e6f};
// The search box shows at most the tail of what fits; a longer text is cut from the front first.
constexpr size_t kSearchBoxTailBytes = 96;

// Procedural widget variants of the UI shader.
constexpr float kVariantPanel = 17.0f;
constexpr float kVariantChevron = 20.0f;
constexpr float kVariantTextField = 24.0f;

constexpr glm::vec4 kDimColor{0.5f, 0.48f, 0.45f, 1.0f};
constexpr glm::vec4 kSelectedFill{0.245f, 0.215f, 0.172f, 1.0f};
constexpr glm::vec4 kHoverFill{0.184f, 0.176f, 0.169f, 0.6f};
constexpr glm::vec4 kHairline{0.235f, 0.22f, 0.204f, 1.0f};

bool inside(UiRect r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

void widget(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float variant, float p0, float p2 = 0.0f) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::Widget));
    q.shader_params = glm::vec4(p0, variant, p2, 0.0f);
    quads.push_back(q);
}

// Draws a text left at x, vertically centred; returns its right end.
float text_at(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y, uint8_t style,
              float size, glm::vec4 color) {
    ui_draw_text(ui, quads, text, x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size, color,
                 kGlyphPlain);
    return x + ui_measure_text(ui.text_atlas, style, size, text);
}

void fold_ascii(std::string_view text, std::string& out) {
    out.assign(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Whether the lower-cased query occurs in the text after ASCII lower-casing; the buffer is reused.
bool matches(std::string_view text, std::string_view q, std::string& buffer) {
    fold_ascii(text, buffer);
    return buffer.find(q) != std::string::npos;
}

bool row_matches(const SettingsRowDesc& row, std::string_view q, std::string& buffer) {
    auto any = [&](std::initializer_list<std::string_view> texts) {
        return std::any_of(texts.begin(), texts.end(), [&](std::string_view t) { return matches(t, q, buffer); });
    };
    if (std::holds_alternative<SettingsRowPresets>(row)) return matches(kPresetsSearchKeywords, q, buffer);
    if (const auto* c = std::get_if<SettingsRowChoice>(&row)) {
        if (any({c->label, c->description})) return true;
        return std::any_of(c->options.begin(), c->options.end(),
                           [&](const ChoiceOption& o) { return matches(o.name, q, buffer); });
    }
    if (const auto* s = std::get_if<SettingsRowSlider>(&row)) return any({s->label, s->description});
    if (const auto* t = std::get_if<SettingsRowToggles>(&row)) {
        if (any({t->title, t->description})) return true;
        return std::any_of(t->switches.begin(), t->switches.end(),
                           [&](const ToggleEntry& e) { return any({e.label, e.description}); });
    }
    return false;
}

struct Layout {
    float x, y, w, h;
};

UiRect sidebar_panel(const Layout& l) { return {l.x + 18.0f, l.y + 132.0f, 224.0f, l.h - 207.0f}; }

void draw_header(UiState& ui, std::vector<UiQuad>& quads, const Layout& l) {
    const SettingsPanelState& s = ui.settings_block;
    const float centre = l.y + 17.0f;
    const float limit = l.x + l.w - 46.0f;
    const float t = l.x + 16.0f + ui_measure_text(ui.text_atlas, kSemi, 11.8f, kSettingsWindowTitle) + 10.0f;
    if (!(limit > t + 96.0f)) return;
    const float dash_end = text_at(ui, quads, "\u2014", t, centre, kRegular, 11.2f, kDimColor);
    const float fps = std::isfinite(s.frame_rate_display) ? s.frame_rate_display : 0.0f;
    const std::string fps_text = fmt::format("FPS: {}", round_saturating<int64_t>(fps));
    const float e = text_at(ui, quads, fps_text, dash_end + 10.0f, centre, kSemi, 11.2f, kAccent);
    if (s.resolution_summary.empty() || !(e + 100.0f < limit)) return;
    text_at(ui, quads, "\u2022", e + 10.0f, centre, kRegular, 10.8f, kDimColor);
    text_fitted(ui, quads, s.resolution_summary, e + 21.0f, centre, limit - (e + 21.0f), kRegular, 10.8f, kBodyColor);
}

void draw_search_box(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const Layout& l,
                     float time, glm::vec2 cursor) {
    const SettingsPanelState& s = ui.settings_block;
    const UiRect box{l.x + l.w - 356.0f, l.y + 74.0f, 196.0f, 30.0f};
    const bool focused = ui.focused_field == kSearchField;
    widget(ui, quads, box, kVariantTextField, inside(box, cursor) ? 1.0f : 0.0f, focused ? 1.0f : 0.0f);
    regions.push_back({make_ui_action(UiActionKind::FocusTextField, UiArgFocus{kSearchField, 0}), box.x, box.y, box.w,
                       box.h});
    const float tx = l.x + l.w - 346.0f;
    const float width = 176.0f;
    const float centre = box.y + box.h / 2.0f;
    if (!focused && s.search_query.empty()) {
        text_at(ui, quads, kSettingsSearchPlaceholder, tx, centre, kRegular, 11.8f, kDimColor);
        return;
    }
    // The end of the text stays in view while typing: cut from the front until it fits.
    std::string_view text = s.search_query;
    if (text.size() > kSearchBoxTailBytes) text = text.substr(text.size() - kSearchBoxTailBytes);
    const bool caret = focused && static_cast<int64_t>(std::floor(time * 2.2f)) % 2 == 0;
    std::string shown = fmt::format("{}{}", text, caret ? "|" : "");
    while (!shown.empty() && ui_measure_text(ui.text_atlas, kRegular, 11.8f, shown) > width) {
        size_t cut = 1;
        while (cut < shown.size() && (static_cast<uint8_t>(shown[cut]) & 0xC0) == 0x80) ++cut;
        shown.erase(0, cut);
    }
    text_at(ui, quads, shown, tx, centre, kRegular, 11.8f, kTitleColor);
}

void draw_sidebar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const Layout& l,
                  bool query, glm::vec2 cursor) {
    const SettingsPanelState& s = ui.settings_block;
    widget(ui, quads, sidebar_panel(l), kVariantPanel, 0.0f);
    const uint64_t selected = std::min<uint64_t>(s.selected_section, kSettingsKeybindSection);
    SettingsSidebarItems items;
    const size_t count = settings_sidebar_items({l.x, l.y, l.w, l.h}, s.category_expanded, items);
    for (size_t i = 0; i < count; ++i) {
        const UiRect r = items[i].rect;
        const float y = r.y;
        const bool hovered = inside(r, cursor);
        if (items[i].header) {
            const uint8_t c = items[i].index;
            const bool holds_selected = kSettingsSections[selected].category == c;
            const float lit = hovered ? 1.0f : (!query && holds_selected) ? 0.35f : 0.0f;
            if (lit > 0.0f) widget(ui, quads, r, kVariantHoverWash, lit);
            ui_draw_text_fit(ui, quads, kSettingsCategoryLabels[c], l.x + 37.0f, y + 15.5f, 178.0f, kSemi, 11.8f,
                             hovered ? kTitleColor : kAccent, true);
            widget(ui, quads, {std::round(l.x + 215.0f), std::round(y + 9.5f), 12.0f, 12.0f}, kVariantChevron,
                   hovered ? 1.0f : 0.0f, s.category_expanded[c] ? 0.0f : 1.0f);
            regions.push_back({make_ui_action(UiActionKind::SettingsToggleCategory, UiArgU64{c}), r.x, r.y, r.w, r.h});
            continue;
        }
        const uint8_t section = items[i].index;
        const bool is_selected = !query && section == selected;
        if (is_selected) {
            solid(ui, quads, r, kSelectedFill);
            solid(ui, quads, {r.x, r.y, 2.0f, r.h}, kAccent);
        } else if (hovered) {
            solid(ui, quads, r, kHoverFill);
        }
        ui_draw_text_fit(ui, quads, kSettingsSections[section].name, l.x + 40.0f, y + 14.0f, 188.0f, kRegular, 12.0f,
                         is_selected || hovered ? kTitleColor : kBodyColor, true);
        regions.push_back({make_ui_action(UiActionKind::SettingsSelectSection, UiArgU64{section}), r.x, r.y, r.w, r.h});
    }
}

// The eased offset toward the target; a dragged scrollbar moves it directly.
void ease_scroll(UiState& ui, uint64_t scroll_max, float time) {
    SettingsPanelState& s = ui.settings_block;
    const auto target = static_cast<float>(ui.scroll.offset[kList]);
    float shown = std::isfinite(s.scroll_position) ? s.scroll_position : 0.0f;
    shown = std::clamp(shown, 0.0f, static_cast<float>(scroll_max));
    if (ui.scrollbar_drag.axis == ScrollAxis::Vertical && ui.scrollbar_drag.region == kList) {
        shown = target;
    } else {
        const float dt = s.scroll_time > 0.0f ? std::clamp(time - s.scroll_time, 0.0f, 0.05f) : 0.016f;
        const float d = target - shown;
        shown = std::fabs(d) < 0.35f ? target : shown + (1.0f - std::exp(-18.0f * dt)) * d;
    }
    s.scroll_position = shown;
    s.scroll_time = time;
}

void draw_footer(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const Layout& l,
                 glm::vec2 cursor) {
    const SettingsPanelState& s = ui.settings_block;
    const float by = l.y + l.h - 50.0f;
    solid(ui, quads, {l.x + 18.0f, l.y + l.h - 63.0f, l.w - 36.0f, 1.0f}, kHairline);
    ui_framed_button(ui, quads, regions, {l.x + 18.0f, by, 114.0f, 32.0f}, "SWITCH CHAR", 10.8f, kLookNormal, true,
                     make_ui_action(UiActionKind::MenuSwitchCharacter), cursor);
    ui_framed_button(ui, quads, regions, {l.x + 138.0f, by, 82.0f, 32.0f}, "LOG OUT", 10.8f, kLookNormal, true,
                     make_ui_action(UiActionKind::LogOutToLogin), cursor);
    ui_framed_button(ui, quads, regions, {l.x + 226.0f, by, 92.0f, 32.0f}, "RESET ALL", 10.8f, kLookNormal, true,
                     make_ui_action(UiActionKind::SettingsResetAll), cursor);
    ui_framed_button(ui, quads, regions, {l.x + l.w - 134.0f, by, 116.0f, 32.0f}, "CLOSE", 11.4f, kLookHighlighted,
                     true, make_ui_action(UiActionKind::SettingsSaveAndClose), cursor);
    const float lx = l.x + 332.0f;
    const float lw = l.w - 482.0f;
    ui_draw_text_fit(ui, quads, settings_adapter_line(s.gpu_summary), lx, l.y + l.h - 39.5f, lw, kSemi, 10.6f,
                     kBodyColor, true);
    const bool restart =
        settings_restart_needed(s.settings.graphics_backend, s.renderer_status[kRendererStatusBackend]);
    ui_draw_text_fit(ui, quads, restart ? kSettingsRestartLine : std::string_view(s.status_text), lx,
                     l.y + l.h - 27.5f, lw, kSemi, 10.6f, kAccent, true);
}

}  // namespace

UiRect settings_window_rect(float screen_width, float screen_height) {
    const float w = std::round(std::clamp(screen_width - 24.0f, 780.0f, 980.0f));
    const float h = std::round(std::clamp(screen_height - 24.0f, 540.0f, 664.0f));
    const float x = std::max(std::round((screen_width - w) / 2.0f), 12.0f);
    const float y = std::max(std::round((screen_height - h) / 2.0f), 12.0f);
    return {x, y, w, h};
}

size_t settings_sidebar_items(UiRect window, const std::array<bool, kSettingsCategoryCount>& expanded,
                              SettingsSidebarItems& out) {
    const UiRect panel = sidebar_panel({window.x, window.y, window.w, window.h});
    const float bottom = panel.y + panel.h - 6.0f;
    const float x = window.x + 26.0f;
    float y = window.y + 141.0f;
    size_t n = 0;
    for (uint8_t c = 0; c < kSettingsCategoryLabels.size(); ++c) {
        if (y + 32.0f > bottom) return n;
        out[n++] = {true, c, {x, y, 208.0f, 31.0f}};
        y += 35.0f;
        if (!expanded[c]) continue;
        for (uint8_t section = 0; section < kSettingsSectionCount; ++section) {
            if (kSettingsSections[section].category != c) continue;
            if (y + 28.0f > bottom) return n;
            out[n++] = {false, section, {x, y, 208.0f, 28.0f}};
            y += 30.0f;
        }
        y += 5.0f;
    }
    return n;
}

UiRect settings_list_view(UiRect window) {
    return {window.x + 256.0f, window.y + 132.0f, window.w - 288.0f, window.h - 207.0f};
}

UiRect settings_row_rect(UiRect view, std::span<const SettingsRowDesc> rows, size_t index, float scroll_position) {
    UiRect r{view.x, view.y - std::round(scroll_position), view.w, rows.empty() ? 0.0f : settings_row_height(rows[0])};
    for (size_t i = 1; i <= index && i < rows.size(); ++i) r = settings_row_below(r, rows[i]);
    return r;
}

UiRect settings_row_below(UiRect above, const SettingsRowDesc& row) {
    return {above.x, above.y + above.h + kRowGap, above.w, settings_row_height(row)};
}

std::string_view settings_search_query(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

void settings_search_rows(std::vector<SettingsRowDesc>& out, std::string_view q, const ClientSettingsConfig& settings) {
    std::string buffer;
    std::vector<SettingsRowDesc> section_rows;
    section_rows.reserve(9);
    for (uint8_t section = 0; section < kSettingsKeybindSection; ++section) {
        section_rows.clear();
        settings_section_rows_into(section_rows, section, settings.hdr10_scrgb, settings.aa_mode);
        for (const SettingsRowDesc& row : section_rows)
            if (row_matches(row, q, buffer)) out.push_back(row);
    }
    const bool keywords = matches(kHotkeySearchKeywords, q, buffer);
    std::array<uint8_t, kSettingsHotkeyActionCount> hits{};
    size_t count = 0;
    for (uint8_t i = 0; i < kSettingsHotkeyActionCount; ++i) {
        if (keywords || matches(hotkey_action_label(i), q, buffer) ||
            matches(hotkeys_key_for_action(settings.hotkeys, i), q, buffer)) {
            hits[count++] = i;
        }
    }
    if (count == 0) return;
    out.push_back(SettingsRowKeybindHeader{});
    for (size_t k = 0; k < count; k += 2) {
        const bool pair = k + 1 < count;
        out.push_back(SettingsRowKeybindPair{hits[k], pair, pair ? hits[k + 1] : uint8_t{0}});
    }
}

bool settings_restart_needed(uint8_t graphics_backend, uint8_t active_backend) {
    return (graphics_backend == 1 && active_backend == 2) || (graphics_backend == 2 && active_backend == 1) ||
           graphics_backend == 3;
}

std::string settings_adapter_line(std::string_view name) {
    size_t chars = 0;
    size_t cut = name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<uint8_t>(name[i]) & 0xC0) == 0x80) continue;
        if (chars == 44) cut = i;
        ++chars;
    }
    if (chars < 47) return std::string(name);
    return fmt::format("{}..", name.substr(0, cut));
}

void ui_panel_settings(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float screen_width, float screen_height, float time,
                       float cursor_x, float cursor_y) {
    // 1. Visibility.
    const bool slotted = ui.right_window == WindowKind::Settings || ui.left_window == WindowKind::Settings;
    if ((!ui.settings_open && !slotted) || ui.auth.on_account_screens) return;
    SettingsPanelState& s = ui.settings_block;
    const glm::vec2 cursor{cursor_x, cursor_y};

    // 2. A tab asked for since the last frame.
    if (s.selected_tab != s.applied_tab) settings_ui_select_tab(ui, s.selected_tab);

    // 3. Geometry; the window swallows clicks on its empty parts.
    const UiRect win = settings_window_rect(screen_width, screen_height);
    const Layout l{win.x, win.y, win.w, win.h};
    blockers.push_back(win);
    regions.push_back({make_ui_action(UiActionKind::NoAction), win.x, win.y, win.w, win.h});

    // 4-5. Title bar and its header extras.
    ui_title_bar(ui, quads, win, 34.0f, kSettingsWindowTitle);
    UiRect close{l.x + l.w - 32.0f, l.y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, make_ui_action(UiActionKind::SettingsClose), cursor);
    draw_header(ui, quads, l);

    // 6. The rows: the section's, or the search results.
    const std::string_view query = settings_search_query(s.search_query);
    std::vector<SettingsRowDesc>& rows = s.rows;
    rows.clear();
    if (query.empty()) {
        settings_section_rows_into(rows, std::min<uint64_t>(s.selected_section, kSettingsKeybindSection),
                                   s.settings.hdr10_scrgb, s.settings.aa_mode);
    } else {
        std::string lower;
        fold_ascii(query, lower);
        settings_search_rows(rows, lower, s.settings);
    }

    // 7. Toolbar.
    widget(ui, quads, {l.x + 18.0f, l.y + 60.0f, l.w - 36.0f, 58.0f}, kVariantPanel, 0.0f);
    ui_framed_button(ui, quads, regions, {l.x + l.w - 94.0f, l.y + 74.0f, 64.0f, 30.0f}, "RESET", 10.8f, kLookNormal,
                     true, make_ui_action(UiActionKind::SettingsResetSection), cursor);
    const bool can_clear = !s.search_query.empty();
    ui_framed_button(ui, quads, regions, {l.x + l.w - 154.0f, l.y + 74.0f, 54.0f, 30.0f}, "CLEAR", 10.8f,
                     can_clear ? kLookNormal : kLookDimmed, can_clear,
                     make_ui_action(UiActionKind::SettingsClearSearch), cursor);
    draw_search_box(ui, quads, regions, l, time, cursor);
    const float title_width = l.w - 402.0f;
    if (query.empty()) {
        const SettingsSectionInfo& info = settings_section_info(s.selected_section);
        text_fitted(ui, quads, info.name, l.x + 34.0f, l.y + 79.0f, title_width, kSemi, 14.2f, kTitleColor);
        text_fitted(ui, quads, info.description, l.x + 34.0f, l.y + 100.0f, title_width, kRegular, 11.6f, kBodyColor);
    } else {
        text_fitted(ui, quads, fmt::format("Search Results ({})", rows.size()), l.x + 34.0f, l.y + 79.0f, title_width,
                    kSemi, 14.2f, kTitleColor);
        text_fitted(ui, quads, fmt::format("Matching settings and keybindings for \"{}\".", query), l.x + 34.0f,
                    l.y + 100.0f, title_width, kRegular, 11.6f, kBodyColor);
    }

    // 8. Sidebar.
    draw_sidebar(ui, quads, regions, l, !query.empty(), cursor);

    // 9-11. The list viewport, its content height and the eased scroll.
    const UiRect view = settings_list_view(win);
    const float xc = view.x, wc = view.w, top = view.y, hv = view.h;
    float content = 0.0f;
    for (const SettingsRowDesc& row : rows) content += settings_row_height(row);
    if (!rows.empty()) content += kRowGap * static_cast<float>(rows.size() - 1);
    const auto scroll_max =
        static_cast<uint64_t>(std::max(std::ceil(content) - std::round(hv), 0.0f));
    ui.scroll.maximum[kList] = scroll_max;
    ui.scroll.offset[kList] = std::min(ui.scroll.offset[kList], scroll_max);
    ease_scroll(ui, scroll_max, time);

    // 12. The rows overlapping the viewport, then the clip range and the clipped regions.
    const glm::vec2 row_cursor = inside(view, cursor) ? cursor : kFarCursor;
    const size_t first_quad = quads.size();
    const size_t first_region = regions.size();
    UiRect r = settings_row_rect(view, rows, 0, s.scroll_position);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) r = settings_row_below(r, rows[i]);
        if (r.y + r.h > top - 1.0f && r.y < top + hv + 1.0f)
            ui_draw_settings_row(ui, quads, regions, r, rows[i], time, row_cursor);
    }
    if (quads.size() > first_quad) ui.clip_entries.push_back({xc, top, wc, hv, first_quad, quads.size()});
    auto kept = regions.begin() + static_cast<ptrdiff_t>(first_region);
    for (auto it = kept; it != regions.end(); ++it) {
        const float x0 = std::max(it->x, xc);
        const float y0 = std::max(it->y, top);
        const float x1 = std::min(it->x + it->w, xc + wc);
        const float y1 = std::min(it->y + it->h, top + hv);
        if (x1 - x0 < kMinVisible || y1 - y0 < kMinVisible) continue;
        *kept++ = ClickRegion{std::move(it->action), x0, y0, x1 - x0, y1 - y0};
    }
    regions.erase(kept, regions.end());

    // 13. Nothing matched.
    if (rows.empty()) {
        widget(ui, quads, {xc, top, wc, 88.0f}, kVariantPanel, 0.0f);
        ui_draw_text_fit_centered(ui, quads, kSettingsNoResults, xc + wc / 2.0f, l.y + 166.0f, wc - 28.0f, kSemi, 12.4f,
                                  kTitleColor, true);
        ui_draw_text_fit_centered(ui, quads, kSettingsNoResultsHint, xc + wc / 2.0f, l.y + 188.0f, wc - 28.0f, kRegular,
                                  11.0f, kBodyColor, true);
    }

    // 14. Scrollbar.
    if (scroll_max > 0) {
        ui_vscrollbar(ui, quads, regions, xc + wc + 5.0f, top, hv, round_saturating<uint64_t>(s.scroll_position),
                      static_cast<uint64_t>(std::round(hv)), static_cast<uint64_t>(std::ceil(content)), kList, cursor);
    }

    // 15-16. Footer.
    draw_footer(ui, quads, regions, l, cursor);
}

void ui_panel_settings(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float x, float y, WorldState&, glm::vec2 cursor) {
    ui_panel_settings(ui, quads, regions, blockers, x, y, ui.ui_clock, cursor.x, cursor.y);
}

}  // namespace zo
