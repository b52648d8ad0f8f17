// The item tooltip's frame: measuring the line list, placing it beside the cursor and painting the
// panel with its header, two-column stat rows, bulleted options and centred footer.
#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/inventory/item_tooltip_builder.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kTipLineStep = 20.5f;
constexpr float kTipSectionStep = 23.5f;
constexpr float kTipTop = 22.0f;
constexpr float kTipPlainCap = 11.6f;
constexpr float kTipFooterCap = 11.0f;
constexpr float kTipMinWidth = 244.0f;
constexpr std::string_view kTipBullet = "\xE2\x80\xA2";
constexpr std::string_view kTipBulletSpaced = "\xE2\x80\xA2 ";

constexpr glm::vec4 kTipPanelFill{1.0f, 1.0f, 1.0f, 0.985f};
constexpr glm::vec4 kTipSectionSeparator{0.74f, 0.64f, 0.46f, 0.62f};
constexpr glm::vec4 kTipHeaderGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kTipHeaderPlain{0.78f, 0.72f, 0.62f, 0.96f};
constexpr glm::vec4 kTipCategory{0.78f, 0.74f, 0.68f, 0.96f};
constexpr glm::vec4 kTipKeyLabel{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kTipOtherLabel{0.76f, 0.72f, 0.66f, 1.0f};

std::string_view tip_strip_brackets(std::string_view s) {
    while (!s.empty() && (s.front() == '[' || s.front() == ']')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '[' || s.back() == ']')) s.remove_suffix(1);
    return s;
}

float tip_drawn_size(size_t i, float size) {
    if (i == 0) return 10.6f;
    if (i == 1) return std::min(15.4f, std::max(14.4f, size * 1.44f));
    if (i == 2) return 11.2f;
    return std::min(12.2f, std::max(11.4f, size * 1.28f));
}

uint8_t tip_style(const TooltipLine& l) { return l.semibold ? kTextStyleSemiBold : kTextStyleRegular; }

// How one body line is laid out.
enum class TipRow : uint8_t { Header, TwoColumn, Option, Footer, Plain };

struct TipLayout {
    TooltipSections sections;
    size_t stats_end = 0;
};
TipLayout tip_layout(const std::vector<TooltipLine>& lines) {
    TipLayout l;
    l.sections = tooltip_line_sections(lines);
    l.stats_end = l.sections.has_stats ? l.sections.option_start : l.sections.footer_start;
    return l;
}

TipRow tip_row_kind(const TipLayout& l, const std::vector<TooltipLine>& lines, size_t i) {
    const TooltipSections& s = l.sections;
    if (i < s.body_start) return TipRow::Header;
    if (s.has_footer && i >= s.footer_start) return TipRow::Footer;
    if (i < l.stats_end && tooltip_split_label_value(lines[i].text)) return TipRow::TwoColumn;
    if (s.has_stats && i >= s.option_start) return TipRow::Option;
    return TipRow::Plain;
}

bool tip_opens_section(const TooltipSections& s, size_t i) {
    if (i == 0) return false;
    if (i == s.body_start) return true;
    if (s.has_stats && i == s.option_start && s.option_start > s.body_start) return true;
    return s.has_footer && i == s.footer_start && s.footer_start > s.body_start;
}

// Colours of titles, values and option texts.
glm::vec4 tip_remap(glm::vec4 c) {
    if (c == glm::vec4(0.66f, 0.70f, 0.77f, 1.0f)) return {0.74f, 0.70f, 0.65f, 1.0f};
    if (c == glm::vec4(0.46f, 0.76f, 0.98f, 1.0f) || (c.r < 0.48f && c.b > 0.85f && c.g < 0.76f))
        return {0.58f, 0.84f, 1.0f, 1.0f};
    if (c == glm::vec4(0.85f, 0.88f, 0.93f, 1.0f)) return {0.88f, 0.85f, 0.80f, 1.0f};
    return c;
}
glm::vec4 tip_footer_colour(const TooltipLine& l) {
    if (l.text.starts_with("Alt + Left-Click")) return {0.62f, 0.84f, 0.98f, 0.94f};
    if (l.color == kTipGold) return {0.855f, 0.73f, 0.525f, 1.0f};
    return tip_remap(l.color);
}

void tip_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y, uint8_t style,
              float size, glm::vec4 colour) {
    ui_draw_text(ui, quads, text, x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size, colour,
                 kHaloStandard);
}
void tip_text_centred(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x, float centre_y,
                      uint8_t style, float size, glm::vec4 colour) {
    const float w = ui_measure_text(ui.text_atlas, style, size, text);
    tip_text(ui, quads, text, centre_x - w / 2.0f, centre_y, style, size, colour);
}

}  // namespace

TooltipSize item_tooltip_size(TextAtlas& atlas, const std::vector<TooltipLine>& lines) {
    if (lines.empty()) return {196.0f, 56.0f, 26.0f};
    const TipLayout layout = tip_layout(lines);
    float widest = 0.0f;
    size_t separators = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TooltipLine& l = lines[i];
        if (tip_opens_section(layout.sections, i)) ++separators;
        const float size = tip_drawn_size(i, l.size);
        float w = 0.0f;
        switch (tip_row_kind(layout, lines, i)) {
        case TipRow::Header:
            w = ui_measure_text(atlas, tip_style(l), size, i == 0 ? tip_strip_brackets(l.text) : l.text);
            break;
        case TipRow::TwoColumn: {
            const auto [label, value] = *tooltip_split_label_value(l.text);
            const bool key = tooltip_is_key_stat(label);
            w = ui_measure_text(atlas, key ? kTextStyleSemiBold : kTextStyleRegular, key ? 11.8f : 11.4f, label) + 26.0f +
                ui_measure_text(atlas, kTextStyleSemiBold, key ? 12.8f : 11.8f, value);
            break;
        }
        case TipRow::Option:
            w = ui_measure_text(atlas, kTextStyleSemiBold, 11.4f, kTipBulletSpaced) +
                ui_measure_text(atlas, tip_style(l), std::min(size, kTipPlainCap), l.text);
            break;
        case TipRow::Footer: w = ui_measure_text(atlas, tip_style(l), std::min(size, kTipFooterCap), l.text); break;
        case TipRow::Plain: w = ui_measure_text(atlas, tip_style(l), std::min(size, kTipPlainCap), l.text); break;
        }
        widest = std::max(widest, w);
    }
    const size_t n = lines.size();
    float g = 0.0f;
    if (n >= 2) g += 3.0f;
    if (n >= 3) g += 2.0f;
    g += kTipSectionStep * static_cast<float>(separators);
    TooltipSize out;
    out.w = std::ceil(std::max(widest, kTipMinWidth)) + 36.0f;
    out.h = std::round(static_cast<float>(n - 1) * kTipLineStep + 44.0f + g);
    out.top = kTipTop;
    return out;
}

glm::vec4 item_tooltip_rarity_colour(const ItemRecord& item, bool deferred) {
    const uint8_t r = item_tooltip_rarity(item);
    if (deferred) {
        switch (r) {
        case 3: return {0.95f, 0.76f, 0.34f, 1.0f};
        case 2: return {0.38f, 0.74f, 0.98f, 1.0f};
        case 1: return {0.32f, 0.88f, 0.56f, 1.0f};
        default: return {0.863f, 0.694f, 0.361f, 1.0f};
        }
    }
    switch (r) {
    case 3: return {0.98f, 0.78f, 0.30f, 0.98f};
    case 2: return {0.24f, 0.64f, 1.0f, 0.98f};
    case 1: return {0.24f, 0.94f, 0.52f, 0.98f};
    default: return {0.46f, 0.50f, 0.58f, 0.94f};
    }
}

void ui_draw_item_tooltip_body(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float top, glm::vec4 rarity,
                               const std::vector<TooltipLine>& lines) {
    const TipLayout layout = tip_layout(lines);
    const TooltipSections& s = layout.sections;

    // The panel goes first so that everything else lies on it; its band is known once the
    // separators are placed, so it is patched afterwards.
    const size_t panel = quads.size();
    quads.push_back(widget_quad(ui, {rect.x - 24.0f, rect.y, rect.w + 48.0f, rect.h},
                                glm::vec4(44.0f, 23.0f, 0.0f, 24.0f), kTipPanelFill, rarity));

    const float cx = rect.x + rect.w / 2.0f;
    float y = rect.y + top;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 1) {
            y += kTipSectionStep;
        } else if (i == 2) {
            y += 22.5f;
        } else if (i > 2) {
            y += kTipLineStep;
        }
        if (tip_opens_section(s, i)) {
            const float sep_y = std::round(y + 2.0f);
            const bool body = i == s.body_start;
            const glm::vec4 colour = body ? glm::vec4(rarity.r, rarity.g, rarity.b, 0.85f) : kTipSectionSeparator;
            quads.push_back(widget_quad(ui, {rect.x + 12.0f, std::round(sep_y - 5.5f), std::max(rect.w - 24.0f, 32.0f), 11.0f},
                                        glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), colour));
            if (body) quads[panel].shader_params.x = std::max(sep_y - rect.y, 34.0f);
            y += kTipSectionStep;
        }
        const TooltipLine& l = lines[i];
        const float size = tip_drawn_size(i, l.size);
        const uint8_t style = tip_style(l);
        switch (tip_row_kind(layout, lines, i)) {
        case TipRow::Header:
            if (i == 0) {
                tip_text_centred(ui, quads, tip_strip_brackets(l.text), cx, y, style, size,
                                 l.color == kTipGold ? kTipHeaderGold : kTipHeaderPlain);
            } else {
                tip_text_centred(ui, quads, l.text, cx, y, style, size, i == 2 ? kTipCategory : tip_remap(l.color));
            }
            break;
        case TipRow::TwoColumn: {
            const auto [label, value] = *tooltip_split_label_value(l.text);
            const bool key = tooltip_is_key_stat(label);
            tip_text(ui, quads, label, rect.x + 18.0f, y, key ? kTextStyleSemiBold : kTextStyleRegular,
                     key ? 11.8f : 11.4f, key ? kTipKeyLabel : kTipOtherLabel);
            const float value_size = key ? 12.8f : 11.8f;
            const float vw = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, value_size, value);
            tip_text(ui, quads, value, rect.x + rect.w - 18.0f - vw, y, kTextStyleSemiBold, value_size,
                     tip_remap(l.color));
            break;
        }
        case TipRow::Option:
            tip_text(ui, quads, kTipBullet, rect.x + 18.0f, y, kTextStyleSemiBold, 11.4f,
                     glm::vec4(rarity.r, rarity.g, rarity.b, 0.92f));
            tip_text(ui, quads, l.text, rect.x + 30.0f, y, style, std::min(size, kTipPlainCap), tip_remap(l.color));
            break;
        case TipRow::Footer:
            tip_text_centred(ui, quads, l.text, cx, y, style, std::min(size, kTipFooterCap), tip_footer_colour(l));
            break;
        case TipRow::Plain:
            tip_text(ui, quads, l.text, rect.x + 18.0f, y, style, std::min(size, kTipPlainCap), tip_remap(l.color));
            break;
        }
    }
}

namespace {

void tip_set_general_header(TooltipLine& line, std::string_view header) { tooltip_set(line, header, kTipGold, 1, 8.0f); }

}  // namespace

void tooltip_apply_general_header(std::vector<TooltipLine>& lines, std::string_view header) {
    if (lines.empty()) return;
    tip_set_general_header(lines[0], header);
    if (lines.size() > 3) lines.pop_back();
}

void tooltip_wrap_lines_kept(ItemTooltipStorage& s, TextAtlas& atlas, float max_width) {
    const auto wide = [&](const TooltipLine& l) {
        return ui_measure_text(atlas, l.semibold ? kTextStyleSemiBold : kTextStyleRegular, l.size, l.text) > max_width;
    };
    if (std::none_of(s.lines.begin(), s.lines.end(), wide)) return;
    TooltipLineList out{&s.wrapped, 0};
    for (const TooltipLine& l : s.lines) {
        if (!wide(l)) {
            tooltip_push(out, l.text, l.color, l.semibold, l.size);
            continue;
        }
        const uint8_t style = l.semibold ? kTextStyleSemiBold : kTextStyleRegular;
        for (const std::string& piece : ui_wrap_lines(atlas, style, l.size, l.text, max_width))
            tooltip_push(out, piece, l.color, l.semibold, l.size);
    }
    out.finish();
    s.lines.swap(s.wrapped);
}

UiRect ui_draw_item_tooltip(UiState& ui, std::vector<UiQuad>& quads, const ItemRecord& item, std::string_view header,
                            const std::optional<TooltipExtraLine>& extra, float screen_w, float screen_h,
                            const WorldState& world, float cursor_x, float cursor_y) {
    // Built into storage kept between frames. The general header drops the chat-link hint when more
    // than 3 lines remain, so it is only added to a list shorter than that.
    ItemTooltipStorage& s = ui.item_tooltip_storage[kTooltipStorageGeneral];
    TooltipLineList lines{&s.lines, item_tooltip_lines_build(s, item, kTooltipBag, nullptr, world, false, false)};
    if (lines.count < 3) tooltip_push(lines, kTipChatLinkHint, kTipSky, 0, 7.9f);
    tip_set_general_header(s.lines[0], header);  // the builder always writes the tag, title and category
    if (extra) tooltip_push(lines, extra->text, extra->color, 1, 8.2f);
    lines.finish();
    const float wrap = std::clamp(screen_w - 64.0f, 240.0f, 380.0f);
    tooltip_wrap_lines_kept(s, ui.text_atlas, wrap);
    const TooltipSize size = item_tooltip_size(ui.text_atlas, s.lines);
    const TooltipRect at = ui_place_tooltip(cursor_x, cursor_y, size.w, size.h, screen_w, screen_h);
    const UiRect rect{at.x, at.y, at.w, at.h};
    ui_draw_item_tooltip_body(ui, quads, rect, size.top, item_tooltip_rarity_colour(item, false), s.lines);
    return rect;
}

void ui_draw_item_tooltip_deferred(UiState& ui, UiRect rect, float top, const ItemRecord& item,
                                   const std::vector<TooltipLine>& lines) {
    // Painted straight into the top layer: the same quads, in the same order, as a temporary list
    // appended in one step, without the copy.
    ui_draw_item_tooltip_body(ui, ui.top_layer_quads, rect, top, item_tooltip_rarity_colour(item, true), lines);
}

}  // namespace zo
