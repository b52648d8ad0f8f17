#include "shader_ui/panels/rift_card_summary.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/chat/chat_panel.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kRcsBackFill{0.08f, 0.08f, 0.09f, 0.96f};
constexpr glm::vec4 kRcsOwnedFill{0.06f, 0.14f, 0.09f, 0.96f};
constexpr glm::vec4 kRcsBrightGreen{0.34f, 0.94f, 0.62f, 1.0f};
constexpr glm::vec4 kRcsAccentGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kRcsHeaderGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kRcsGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kRcsWhite{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kRcsMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kRcsLabelGreen{0.42f, 0.95f, 0.64f, 1.0f};
constexpr glm::vec4 kRcsRose{0.95f, 0.56f, 0.62f, 1.0f};
constexpr glm::vec4 kRcsSelectedText{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec3 kRcsAccentGreen{0.22f, 0.78f, 0.48f};
constexpr glm::vec3 kRcsAccentBrass{0.863f, 0.694f, 0.361f};
constexpr uint8_t kRegular = 0;
constexpr uint8_t kSemiBold = 1;

// The wrapped description and recipe of the popup. The popup is drawn on the main thread only;
// its buffers keep their capacity, so hovering a card allocates nothing once they have grown.
struct RcsWrap {
    std::string text;
    std::vector<std::array<uint32_t, 2>> rows;
    size_t count() const { return rows.size(); }
    std::string_view line(size_t i) const { return std::string_view(text).substr(rows[i][0], rows[i][1] - rows[i][0]); }
};

RcsWrap& rcs_description_wrap() {
    static RcsWrap w;
    return w;
}
RcsWrap& rcs_recipe_wrap() {
    static RcsWrap w;
    return w;
}

void rcs_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style, float size,
              glm::vec4 colour) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, colour, kGlyphPlain);
}

// The name raised to upper case (ASCII letters only), cut on a whole character when it is longer
// than the buffer.
std::string_view rcs_upper(std::array<char, 256>& buf, std::string_view s) {
    size_t n = std::min(s.size(), buf.size());
    if (n < s.size())
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    for (size_t i = 0; i < n; ++i) buf[i] = s[i] >= 'a' && s[i] <= 'z' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
    return {buf.data(), n};
}

}  // namespace

bool rift_card_maxed(const RiftCardView& c) { return c.level >= c.max_level && c.max_level < 90; }

std::string_view rift_summary_sub_line(std::array<char, 160>& buf, const RiftCardView& c) {
    if (c.max_level == 1) return "MYTHIC EVOLUTION";
    if (c.max_level >= 90) return format_on_stack(buf, "{}  \xC2\xB7  STACKS x{}", c.kind, c.level);
    return format_on_stack(buf, "{}  \xC2\xB7  RANK {} / {}", c.kind, c.level, c.max_level);
}

void rift_summary_performance(RiftPerformance& out, const RiftCardView& c, uint64_t run_damage,
                              uint32_t combat_seconds) {
    out.count = 0;
    std::array<char, 32> a{}, b{};
    if (c.damage_dealt != 0) {
        std::string_view value;
        if (run_damage != 0 && combat_seconds != 0) {
            // damage x 100 overflows 64 bits near the top of the range.
            const long double share = static_cast<long double>(c.damage_dealt) * 100.0L / static_cast<long double>(run_damage);
            value = format_on_stack(out.damage, "{}  ({:.1f}% \xC2\xB7 {}/s)", ui_format_count_kmb_into(a, c.damage_dealt),
                                    share, ui_format_count_kmb_into(b, c.damage_dealt / combat_seconds));
        } else {
            value = format_on_stack(out.damage, "{}", ui_format_count_kmb_into(a, c.damage_dealt));
        }
        out.rows[out.count++] = {"Damage Dealt", value, kRcsGold};
    }
    if (c.damage_mitigated != 0)
        out.rows[out.count++] = {"Damage Mitigated",
                                 format_on_stack(out.mitigated, "{} Saved", ui_format_count_kmb_into(a, c.damage_mitigated)),
                                 kRcsLabelGreen};
    if (c.healing_done != 0)
        out.rows[out.count++] = {"Healing Restored",
                                 format_on_stack(out.healed, "{} HP/SD", ui_format_count_kmb_into(a, c.healing_done)),
                                 kRcsRose};
    if (c.kills != 0)
        out.rows[out.count++] = {"Confirmed Kills", format_on_stack(out.kills, "{}", c.kills), kRcsWhite};
}

float rift_summary_height(size_t d, size_t e, size_t r) {
    return static_cast<float>(std::max<size_t>(d, 1)) * 16.0f + 68.0f +
           (e > 0 ? static_cast<float>(e) * 14.5f + 6.0f : 0.0f) + (r > 0 ? static_cast<float>(r) * 17.0f + 28.0f : 0.0f);
}

glm::vec2 rift_summary_origin(float ax, float ay, float g, float sw, float sh) {
    const float x = ax + 18.0f + 326.0f <= sw - 10.0f ? std::round(ax + 18.0f) : std::round(std::max(ax - 340.0f, 10.0f));
    const float y = std::round(std::min(std::max(sh - g - 10.0f, 10.0f), std::max(ay - g / 2.0f, 10.0f)));
    return {x, y};
}

bool ui_draw_rift_card_icon(UiState& ui, std::vector<UiQuad>& quads, UiRect r, const RiftCardView& card, bool owned,
                            glm::vec2 cursor) {
    const bool hovered = cursor.x >= r.x && cursor.x <= r.x + r.w && cursor.y >= r.y && cursor.y <= r.y + r.h;
    const bool special = rift_card_is_evolution(card);
    const bool top = special || rift_card_maxed(card);

    if (owned) {
        ui_push_solid_quad_params(ui, quads, r, kRcsOwnedFill,
                                  hovered ? kRcsBrightGreen : glm::vec4(0.22f, 0.78f, 0.48f, 0.96f), 1.8f);
    } else if (top) {
        ui_push_solid_quad_params(ui, quads, r, kRcsBackFill, kRcsAccentGold, special || hovered ? 1.4f : 1.0f);
    } else if (hovered) {
        ui_push_solid_quad_params(ui, quads, r, kRcsBackFill, kRcsHeaderGold, 1.4f);
    } else {
        ui_push_solid_quad_params(ui, quads, r, kRcsBackFill, glm::vec4(0.36f, 0.32f, 0.26f, 0.85f), 1.0f);
    }

    const glm::vec4 tint = owned || hovered ? glm::vec4(1.14f, 1.12f, 1.08f, 1.0f) : glm::vec4(1.0f);
    ui_push_atlas_quad_subrect(ui, quads, catalog_skill_icon_key(card.op),
                               {r.x + 2.0f, r.y + 2.0f, std::max(r.w - 4.0f, 8.0f), std::max(r.h - 4.0f, 8.0f)},
                               glm::vec4(0.006f, 0.006f, 0.994f, 0.994f), tint, 0.0f);

    if (owned) ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, 2.5f}, kRcsBrightGreen, kNoBorder, 0.0f);
    ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + r.h - 14.0f, r.w - 2.0f, 13.0f},
                              owned ? glm::vec4(0.05f, 0.16f, 0.09f, 0.92f) : glm::vec4(0.05f, 0.05f, 0.06f, 0.88f),
                              kNoBorder, 0.0f);

    std::array<char, 16> buf{};
    const glm::vec4 colour = owned ? kRcsLabelGreen : top ? kRcsAccentGold : kRcsSelectedText;
    ui_draw_text_fit_centered(ui, quads, rift_card_tag(buf, card), r.x + r.w / 2.0f, r.y + r.h - 7.5f, r.w - 4.0f,
                              kSemiBold, 10.6f, colour, true);
    return hovered;
}

void ui_draw_rift_build_summary(UiState& ui, const RiftCardView& card, uint64_t run_damage, uint32_t combat_seconds,
                                float sw, float sh, glm::vec2 anchor) {
    std::vector<UiQuad>& quads = ui.top_layer_quads;
    RcsWrap& d = rcs_description_wrap();
    RcsWrap& e = rcs_recipe_wrap();
    // An empty text has no lines (the wrapper would give it one empty line).
    const auto wrap = [&](RcsWrap& w, std::string_view text, uint8_t style, float size) {
        w.text.clear();
        w.rows.clear();
        if (!text.empty()) chat_wrap_into(ui.text_atlas, style, size, text, kRiftSummaryTextWidth, w.text, w.rows);
    };
    wrap(d, rift_description_head(card.description), kRegular, 11.2f);
    wrap(e, rift_evo_recipe(card.op), kSemiBold, 10.4f);
    RiftPerformance perf;
    rift_summary_performance(perf, card, run_damage, combat_seconds);

    const float G = rift_summary_height(d.count(), e.count(), perf.count);
    const glm::vec2 o = rift_summary_origin(anchor.x, anchor.y, G, sw, sh);
    const float X = o.x, Y = o.y;
    const bool defence = card.damage_dealt == 0 && card.damage_mitigated != 0;
    const glm::vec3 A = defence ? kRcsAccentGreen : kRcsAccentBrass;

    quads.push_back(widget_quad(ui, {X - 24.0f, Y, 374.0f, G}, glm::vec4(48.0f, 23.0f, 0.0f, 24.0f),
                                glm::vec4(1.0f, 1.0f, 1.0f, 0.985f), glm::vec4(A, defence ? 0.96f : 1.0f)));
    std::array<char, 256> name{};
    ui_draw_text_fit(ui, quads, rcs_upper(name, card.name), X + 14.0f, Y + 18.0f, kRiftSummaryTextWidth, kSemiBold, 12.4f,
                     kRcsGold, true);
    std::array<char, 160> sub{};
    rcs_text(ui, quads, rift_summary_sub_line(sub, card), X + 14.0f, Y + 36.0f, kSemiBold, 10.6f, kRcsHeaderGold);
    quads.push_back(widget_quad(ui, {X + 14.0f, std::round(Y + 42.5f), kRiftSummaryTextWidth, 11.0f},
                                glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), glm::vec4(A, 0.85f)));

    float y = Y + 64.0f;
    for (size_t i = 0; i < d.count(); ++i) {
        ui_draw_text_fit(ui, quads, d.line(i), X + 14.0f, y, kRiftSummaryTextWidth, kRegular, 11.2f, kRcsWhite, true);
        y += 16.0f;
    }
    if (e.count() > 0) {
        y += 4.0f;
        for (size_t i = 0; i < e.count(); ++i) {
            rcs_text(ui, quads, e.line(i), X + 14.0f, y, kSemiBold, 10.4f, kRcsMuted);
            y += 14.5f;
        }
    }
    if (perf.count == 0) return;
    y += 4.0f;
    quads.push_back(widget_quad(ui, {X + 14.0f, std::round(y - 5.5f), kRiftSummaryTextWidth, 11.0f},
                                glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), glm::vec4(A, 0.72f)));
    y += 13.0f;
    rcs_text(ui, quads, "COMBAT PERFORMANCE", X + 14.0f, y, kSemiBold, 10.0f, kRcsHeaderGold);
    y += 16.0f;
    for (size_t i = 0; i < perf.count; ++i) {
        const RiftPerformanceRow& row = perf.rows[i];
        rcs_text(ui, quads, row.label, X + 14.0f, y, kRegular, 10.8f, kRcsMuted);
        rcs_text(ui, quads, row.value, X + 312.0f - ui_measure_text(ui.text_atlas, kSemiBold, 11.0f, row.value), y,
                 kSemiBold, 11.0f, row.colour);
        y += 17.0f;
    }
}

}  // namespace zo
