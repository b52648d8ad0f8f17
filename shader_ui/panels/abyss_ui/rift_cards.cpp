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

}  // namespace zo
