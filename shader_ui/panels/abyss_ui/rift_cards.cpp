#include "shader_ui/panels/abyss_ui/rift_cards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
constexpr size_t kDescriptionHead = 4096;

struct Recipe {
    uint16_t a, b;
    std::string_view line;
};
constexpr Recipe kRecipes[] = {
    {4, 6, "Evo: Blades Lv.3 + Chrono Lv.3 \xE2\x86\x92 Blade Storm"},
    {7, 9, "Evo: Storm Lv.3 + Starfall Lv.3 \xE2\x86\x92 Cataclysmic Nova"},
    {8, 10, "Evo: Detonation Lv.3 + Bloodthirst Lv.3 \xE2\x86\x92 Harvester"},
    {25, 26, "Evo: Flame Lv.2 + Frost Lv.2 \xE2\x86\x92 Runelord Ascension"},
    {27, 28, "Evo: Wraith Lv.2 + Thunder Lv.2 \xE2\x86\x92 Chrono-Storm"},
    {35, 36, "Evo: Aegis Lv.2 + Carapace Lv.2 \xE2\x86\x92 Citadel Aegis"},
};

bool view_before(const RiftCardView& a, const RiftCardView& b) {
    if (a.tier != b.tier) return a.tier > b.tier;
    if (a.level != b.level) return a.level > b.level;
    if (a.op != b.op) return a.op < b.op;
    return a.order < b.order;
}

constexpr glm::vec4 kTipWhite{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kTipGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kTipGrey{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kTipMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kTipAmber{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kTipGreen{0.42f, 0.95f, 0.64f, 1.0f};
constexpr glm::vec4 kTipRose{0.95f, 0.56f, 0.62f, 1.0f};

}  // namespace

RiftCardView rift_card_view(const RiftCard& c, uint32_t order) {
    return {c.card_text_1, c.card_text_0,  c.card_text_2, c.card_value_0, c.card_value_1, c.card_value_2,
            c.card_u32,    c.card_id,      c.card_kind,   c.level,        c.max_level,    order};
}

RiftCardView rift_card_view(const ExtraRow& r, uint32_t order) {
    return {r.row_text, r.card_name, {}, r.value_0, r.value_1, r.value_2, r.row_u32, r.card_id, r.card_kind,
            r.rank,     r.max_rank,  order};
}

void rift_card_list(std::vector<RiftCardView>& out, std::span<const RiftCard> cards, std::span<const RiftPair> owned) {
    out.clear();
    if (!cards.empty()) {
        for (size_t i = 0; i < cards.size(); ++i) out.push_back(rift_card_view(cards[i], static_cast<uint32_t>(i)));
    } else {
        for (size_t i = 0; i < owned.size(); ++i) {
            const RiftPair& p = owned[i];
            if (p.pair_byte == 0) continue;
            const RiftCardDef* def = rift_card_def(p.pair_u16);
            if (!def) continue;
            RiftCardView v;
            v.kind = def->category;
            v.name = def->name;
            v.description = def->effect;
            v.op = def->id;
            v.tier = def->rarity;
            v.level = p.pair_byte;
            v.max_level = def->max_level;
            v.order = static_cast<uint32_t>(i);
            out.push_back(v);
        }
    }
    // The order field breaks ties, so this unstable sort keeps the list order of equal cards
    // without the buffer a stable sort allocates.
    std::sort(out.begin(), out.end(), view_before);
}

uint64_t rift_sat_add(uint64_t a, uint64_t b) { return a > kU64Max - b ? kU64Max : a + b; }

uint64_t rift_sat_mul(uint64_t a, uint64_t b) { return b != 0 && a > kU64Max / b ? kU64Max : a * b; }

uint64_t rift_card_score(uint64_t damage, uint64_t mitigated, uint64_t healed) {
    return rift_sat_add(rift_sat_add(damage, rift_sat_mul(mitigated, 4)), rift_sat_mul(healed, 4));
}

bool rift_card_is_evolution(const RiftCardView& c) { return c.max_level == 1 || c.tier > 2; }

std::string_view rift_card_tag(std::array<char, 16>& buf, const RiftCardView& c) {
    if (rift_card_is_evolution(c)) return "EVO";
    if (c.max_level >= 90) return format_on_stack(buf, "x{}", c.level);
    if (c.level >= c.max_level) return "MAX";
    return format_on_stack(buf, "{}/{}", c.level, c.max_level);
}

std::string_view rift_evo_recipe(uint16_t op) {
    for (const Recipe& r : kRecipes)
        if (op == r.a || op == r.b) return r.line;
    return {};
}

std::string_view rift_description_head(std::string_view text) {
    if (text.size() <= kDescriptionHead) return text;
    size_t n = kDescriptionHead;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

float RiftPen::width(std::string_view t, uint8_t style, float size) {
    return ui_measure_text(ui.text_atlas, style, size, t);
}

void RiftPen::text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, c, kGlyphPlain);
}

void RiftPen::right(std::string_view t, float right_x, float cy, uint8_t style, float size, glm::vec4 c) {
    text(t, right_x - width(t, style, size), cy, style, size, c);
}

void RiftPen::fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
    ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
}

void RiftPen::fit_centred(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
    ui_draw_text_fit_centered(ui, quads, t, x, cy, w, style, size, c, true);
}

void RiftPen::fill(UiRect r, glm::vec4 colour, glm::vec4 border, float border_width) {
    ui_push_solid_quad_params(ui, quads, r, colour, border, border.a > 0.0f ? border_width : 0.0f);
}

void RiftPen::widget(UiRect r, glm::vec4 params, glm::vec4 colour) { quads.push_back(widget_quad(ui, r, params, colour)); }

bool RiftPen::icon(std::string_view key, UiRect r, glm::vec4 tint) {
    if (!ui_atlas_region(ui.text_atlas, key)) return false;
    ui_push_atlas_quad_subrect(ui, quads, key, r, glm::vec4(0.006f, 0.006f, 0.994f, 0.994f), tint, 0.0f);
    return true;
}

bool ui_draw_rift_card_icon(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, const RiftCardView& card,
                            bool selected, glm::vec2 cursor) {
    const bool hovered = cursor.x >= rect.x && cursor.x <= rect.x + rect.w && cursor.y >= rect.y &&
                         cursor.y <= rect.y + rect.h;
    const bool top = rift_card_is_evolution(card) || (card.max_level < 90 && card.level >= card.max_level);
    glm::vec4 frame = selected ? glm::vec4(0.22f, 0.78f, 0.48f, 0.96f)
                      : top    ? glm::vec4(0.895f, 0.775f, 0.505f, 1.0f)
                               : glm::vec4(0.62f, 0.45f, 0.26f, 0.9f);
    if (hovered) frame = glm::vec4(glm::min(glm::vec3(frame) * 1.25f, glm::vec3(1.0f)), 1.0f);
    RiftPen pen{ui, quads};
    pen.fill(rect, glm::vec4(0.06f, 0.06f, 0.07f, 0.95f), frame, selected || hovered ? 1.6f : 1.2f);
    pen.icon(catalog_skill_icon_key(card.op), {rect.x + 2.0f, rect.y + 2.0f, rect.w - 4.0f, rect.h - 4.0f});
    std::array<char, 16> buf{};
    const std::string_view tag = rift_card_tag(buf, card);
    pen.right(tag, rect.x + rect.w - 3.0f, rect.y + rect.h - 7.0f, 5, 9.0f, top ? kTipGold : kTipWhite);
    return hovered;
}

void ui_draw_rift_build_summary(UiState& ui, const RiftCardView& card, uint64_t run_damage, uint32_t combat_seconds,
                                float screen_w, float screen_h, glm::vec2 cursor) {
    std::vector<UiQuad>& quads = ui.top_layer_quads;
    RiftPen pen{ui, quads};
    constexpr float kW = 280.0f;
    const std::string_view recipe = rift_evo_recipe(card.op);
    const bool mythic = card.tier >= 3;
    const bool figures = card.damage_dealt != 0 || card.damage_mitigated != 0 || card.healing_done != 0;
    const float h = 92.0f + (recipe.empty() ? 0.0f : 18.0f) + (mythic ? 18.0f : 0.0f) + (figures ? 64.0f : 0.0f);
    const TooltipRect t = ui_place_tooltip(cursor.x, cursor.y, kW, h, screen_w, screen_h);
    pen.fill({t.x, t.y, t.w, t.h}, glm::vec4(0.05f, 0.05f, 0.06f, 0.97f), glm::vec4(0.42f, 0.36f, 0.26f, 0.85f));
    float y = t.y + 16.0f;
    pen.fit(card.name, t.x + 12.0f, y, kW - 24.0f, 2, 13.0f, kTipWhite);
    y += 18.0f;
    std::array<char, 16> tag_buf{};
    std::array<char, 96> line{};
    pen.fit(format_on_stack(line, "{}  \xC2\xB7  {}", card.kind, rift_card_tag(tag_buf, card)), t.x + 12.0f, y,
            kW - 24.0f, 5, 10.4f, kTipGold);
    y += 18.0f;
    // At most two lines of the description, each cut to the width.
    std::string_view rest = rift_description_head(card.description);
    for (int k = 0; k < 2 && !rest.empty(); ++k) {
        const auto [first, more] = ui_break_line(ui, 4, 10.8f, kW - 24.0f, rest);
        pen.fit(first, t.x + 12.0f, y, kW - 24.0f, 4, 10.8f, kTipGrey);
        y += 15.0f;
        rest = more ? *more : std::string_view{};
    }
    if (!recipe.empty()) {
        y += 3.0f;
        pen.fit(recipe, t.x + 12.0f, y, kW - 24.0f, 5, 10.1f, kTipMuted);
        y += 15.0f;
    }
    if (mythic) {
        y += 3.0f;
        pen.text("MYTHIC EVOLUTION \xE2\x98\x85", t.x + 12.0f, y, 5, 10.6f, kTipGold);
        y += 15.0f;
    }
    if (!figures) return;
    y += 6.0f;
    pen.text("COMBAT PERFORMANCE", t.x + 12.0f, y, 5, 10.2f, kTipGold);
    const uint64_t secs = std::max<uint32_t>(combat_seconds, 1);
    const double share = run_damage == 0 ? 0.0 : static_cast<double>(card.damage_dealt) * 100.0 / run_damage;
    std::array<char, 32> a{}, b{};
    y += 16.0f;
    pen.text(format_on_stack(line, "DMG {} ({:.1f}%)  \xC2\xB7  {}/s", ui_format_count_kmb_into(a, card.damage_dealt),
                             std::min(share, 100.0), ui_format_count_kmb_into(b, card.damage_dealt / secs)),
             t.x + 12.0f, y, 5, 10.2f, kTipAmber);
    y += 15.0f;
    pen.text(format_on_stack(line, "DEF {}  \xC2\xB7  HEAL {}", ui_format_count_kmb_into(a, card.damage_mitigated),
                             ui_format_count_kmb_into(b, card.healing_done)),
             t.x + 12.0f, y, 5, 10.2f, card.damage_mitigated != 0 ? kTipGreen : kTipRose);
    y += 15.0f;
    pen.text(format_on_stack(line, "KILLS {}", card.kills), t.x + 12.0f, y, 5, 10.2f, kTipWhite);
}

}  // namespace zo
