#include "shader_ui/panels/loot_modal_ui/rift_report.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/rift_card_summary.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kRrGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kRrTan{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kRrCream{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kRrDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kRrMuted{0.715f, 0.685f, 0.645f, 1.0f};

struct RrLook {
    glm::vec4 bar, text, accent;
};
RrLook rr_look(RiftReportClass c) {
    switch (c) {
    case RiftReportClass::Base: return {{0.44f, 0.5f, 0.6f, 0.3f}, kRrCream, {0.62f, 0.68f, 0.78f, 0.92f}};
    case RiftReportClass::Defence:
        return {{0.16f, 0.64f, 0.38f, 0.34f}, {0.42f, 0.95f, 0.64f, 1.0f}, {0.22f, 0.78f, 0.48f, 0.96f}};
    case RiftReportClass::Healing:
        return {{0.76f, 0.26f, 0.34f, 0.34f}, {0.95f, 0.56f, 0.62f, 1.0f}, {0.95f, 0.56f, 0.62f, 1.0f}};
    case RiftReportClass::Damage: return {{0.76f, 0.56f, 0.22f, 0.34f}, kRrGold, {0.863f, 0.694f, 0.361f, 1.0f}};
    case RiftReportClass::Utility: return {glm::vec4(0.0f), kRrDim, {0.34f, 0.32f, 0.29f, 0.7f}};
    }
    return {};
}

double rr_share(uint64_t damage, uint64_t total) {
    return total == 0 ? 0.0 : static_cast<double>(damage) * 100.0 / static_cast<double>(total);
}

float rr_fraction(uint64_t v, uint64_t max, float lo) {
    return std::clamp(static_cast<float>(static_cast<double>(v) / static_cast<double>(max)), lo, 1.0f);
}

}  // namespace

RiftReportGeometry rift_report_geometry(float sw, float sh, size_t spoils, const ReportExtra& report) {
    RiftReportGeometry g;
    g.spoils_h = spoils == 0 ? 0.0f : spoils <= 3 ? 70.0f : 118.0f;
    g.head = 222.0f + g.spoils_h;
    g.available = std::max(std::min(sh - 24.0f, 668.0f), 474.0f);
    const float fit = std::floor((g.available - g.head - 84.0f - 16.0f) / 28.0f);
    const size_t rows_fit = std::max<size_t>(fit > 0.0f ? static_cast<size_t>(fit) : 0, 3);
    const size_t total = report.rows.size() + (report.extra_total_1 != 0 ? 1 : 0);
    g.shown = std::clamp<size_t>(std::min(rows_fit, total), 1, 8);
    g.list_h = 28.0f * static_cast<float>(g.shown) + 12.0f;
    g.panel_w = std::min(sw - 24.0f, 660.0f);
    g.panel_h = std::max(std::min(g.head + g.list_h + 84.0f, g.available), 474.0f);
    return g;
}

void rift_report_rows(RiftReportRows& out, const ReportExtra& report, size_t n) {
    out.count = 0;
    n = std::min(n, out.rows.size());
    const auto offer = [&](const RiftReportRow& row) {
        size_t at = 0;
        while (at < out.count && out.rows[at].score >= row.score) ++at;
        if (at >= n) return;
        const size_t end = std::min(out.count, n - 1);
        for (size_t i = end; i > at; --i) out.rows[i] = out.rows[i - 1];
        out.rows[at] = row;
        out.count = std::min(out.count + 1, n);
    };
    if (report.extra_total_1 != 0) {
        RiftReportRow base;
        base.label = "Hero Skills (Base)";
        base.icon_key = kDefaultSkillIconKey;
        base.damage = base.score = report.extra_total_1;
        base.base = true;
        offer(base);
    }
    for (size_t i = 0; i < report.rows.size(); ++i) {
        RiftReportRow row;
        row.card = rift_card_view(report.rows[i], static_cast<uint32_t>(i));
        row.label = row.card.name;
        row.icon_key = catalog_skill_icon_key(row.card.op);
        row.damage = row.card.damage_dealt;
        row.mitigated = row.card.damage_mitigated;
        row.healed = row.card.healing_done;
        row.score = rift_card_score(row.damage, row.mitigated, row.healed);
        offer(row);
    }
}

RiftReportClass rift_report_class(const RiftReportRow& r) {
    if (r.damage == 0 && r.mitigated == 0 && r.healed == 0) return RiftReportClass::Utility;
    if (r.base) return RiftReportClass::Base;
    if (rift_sat_mul(r.mitigated, 4) > r.damage && r.mitigated >= r.healed && r.mitigated > 0)
        return RiftReportClass::Defence;
    if (rift_sat_mul(r.healed, 4) > r.damage && r.healed > 0) return RiftReportClass::Healing;
    return RiftReportClass::Damage;
}

std::string_view rift_report_stat_text(std::array<char, 96>& buf, const RiftReportRow& r, uint64_t total_damage) {
    std::array<char, 32> a{}, b{};
    const double share = rr_share(r.damage, total_damage);
    switch (rift_report_class(r)) {
    case RiftReportClass::Utility: return "UTILITY / PASSIVE";
    case RiftReportClass::Base:
        return format_on_stack(buf, "{} DMG  ({:.1f}%)", ui_format_count_kmb_into(a, r.damage), share);
    case RiftReportClass::Defence:
        if (r.damage != 0)
            return format_on_stack(buf, "{} DEF SAVED  \xC2\xB7  {} DMG", ui_format_count_kmb_into(a, r.mitigated),
                                   ui_format_count_kmb_into(b, r.damage));
        if (r.healed != 0)
            return format_on_stack(buf, "{} DEF SAVED  \xC2\xB7  {} HEAL", ui_format_count_kmb_into(a, r.mitigated),
                                   ui_format_count_kmb_into(b, r.healed));
        return format_on_stack(buf, "{} DEF SAVED", ui_format_count_kmb_into(a, r.mitigated));
    case RiftReportClass::Healing:
        if (r.damage != 0)
            return format_on_stack(buf, "{} HEALED  \xC2\xB7  {} DMG", ui_format_count_kmb_into(a, r.healed),
                                   ui_format_count_kmb_into(b, r.damage));
        return format_on_stack(buf, "{} HEALED", ui_format_count_kmb_into(a, r.healed));
    case RiftReportClass::Damage:
        if (r.mitigated != 0)
            return format_on_stack(buf, "{} DMG ({:.0f}%)  \xC2\xB7  {} DEF", ui_format_count_kmb_into(a, r.damage), share,
                                   ui_format_count_kmb_into(b, r.mitigated));
        if (r.healed != 0)
            return format_on_stack(buf, "{} DMG ({:.0f}%)  \xC2\xB7  {} HEAL", ui_format_count_kmb_into(a, r.damage), share,
                                   ui_format_count_kmb_into(b, r.healed));
        return format_on_stack(buf, "{} DMG  ({:.1f}%)", ui_format_count_kmb_into(a, r.damage), share);
    }
    return {};
}

std::optional<std::string_view> rift_report_description(const RiftRun& run, uint16_t op, uint8_t level) {
    // The list puts higher tiers first and keeps the record order of equal ones; a card of one op
    // and level differs from its twins only by tier, so the first highest-tier match is the one.
    if (!run.owned_cards.empty()) {
        const RiftCard* first = nullptr;
        for (const RiftCard& c : run.owned_cards)
            if (c.card_id == op && c.level == level && (!first || c.card_kind > first->card_kind)) first = &c;
        if (first) return std::string_view(first->card_text_2);
        return std::nullopt;
    }
    for (const RiftPair& p : run.pairs) {
        if (p.pair_u16 != op || p.pair_byte != level || level == 0) continue;
        if (const RiftCardDef* def = rift_card_def(op)) return def->effect;
    }
    return std::nullopt;
}

void ui_draw_rift_report(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, const ReportExtra& report,
                         const RiftReportGeometry& g, float cx, float cw, float py, float screen_w, float screen_h,
                         glm::vec2 cursor) {
    RiftPen pen{ui, quads};
    const float t = py + 196.0f + g.spoils_h;
    if (g.spoils_h > 0.0f) pen.fill({cx, std::round(t - 2.0f), cw, 1.0f}, {0.245f, 0.225f, 0.2f, 0.88f});
    pen.text("RIFT BUILD COMBAT REPORT", cx, t + 11.0f, 1, 10.8f, kRrGold);
    std::array<char, 160> pills{};
    std::array<char, 32> a{}, b{}, c{}, d{};
    const uint64_t total = report.extra_total_0;
    const uint32_t secs = std::max<uint32_t>(report.extra_u32_b, 1);
    std::string_view pill = format_on_stack(pills, "DMG {} ({}/s)", ui_format_count_kmb_into(a, total),
                                            ui_format_count_kmb_into(b, total / secs));
    const std::string_view def = report.extra_total_2 != 0 ? ui_format_count_kmb_into(c, report.extra_total_2) : "";
    const std::string_view heal = report.extra_total_3 != 0 ? ui_format_count_kmb_into(d, report.extra_total_3) : "";
    std::array<char, 160> joined{};
    if (!def.empty() && !heal.empty()) {
        pill = format_on_stack(joined, "{}   \xC2\xB7   DEF {}   \xC2\xB7   HEAL {}", pill, def, heal);
    } else if (!def.empty()) {
        pill = format_on_stack(joined, "{}   \xC2\xB7   DEF {}", pill, def);
    } else if (!heal.empty()) {
        pill = format_on_stack(joined, "{}   \xC2\xB7   HEAL {}", pill, heal);
    }
    pen.right(pill, cx + cw, t + 11.0f, 1, 10.4f, kRrTan);

    const UiRect box{cx, py + g.head, cw, g.list_h};
    pen.widget(box, {0.0f, 17.0f, 0.0f, 0.0f});
    RiftReportRows rows;
    rift_report_rows(rows, report, g.shown);
    if (rows.count == 0) {
        pen.fit_centred("Draft Rift Cards during combat to see per-card Damage, Defense & Healing analytics here.",
                        cx + cw / 2.0f, py + g.head + g.list_h / 2.0f, cw - 24.0f, 0, 10.6f, kRrMuted);
        return;
    }
    uint64_t dmax = 1, mmax = 1, hmax = 1;
    for (size_t i = 0; i < rows.count; ++i) {
        dmax = std::max(dmax, rows.rows[i].damage);
        mmax = std::max(mmax, rows.rows[i].mitigated);
        hmax = std::max(hmax, rows.rows[i].healed);
    }
    const RiftReportRow* hovered_card = nullptr;
    std::array<char, 96> stat{};
    std::array<char, 160> label{};
    std::array<char, 16> tag{};
    for (size_t i = 0; i < rows.count; ++i) {
        const RiftReportRow& r = rows.rows[i];
        const UiRect row{cx + 8.0f, py + g.head + 8.0f + 28.0f * static_cast<float>(i), cw - 16.0f, 24.0f};
        const bool hovered =
            cursor.x >= row.x && cursor.x <= row.x + row.w && cursor.y >= row.y && cursor.y <= row.y + row.h;
        const RiftReportClass cls = rift_report_class(r);
        const RrLook look = rr_look(cls);
        float share = 0.0f;
        switch (cls) {
        case RiftReportClass::Base:
        case RiftReportClass::Damage: share = rr_fraction(r.damage, dmax, 0.05f); break;
        case RiftReportClass::Defence: share = rr_fraction(r.mitigated, mmax, 0.06f); break;
        case RiftReportClass::Healing: share = rr_fraction(r.healed, hmax, 0.06f); break;
        case RiftReportClass::Utility: break;
        }
        if (hovered) {
            pen.fill(row, {0.135f, 0.125f, 0.112f, 0.96f}, look.accent);
        } else {
            pen.fill(row, {0.072f, 0.069f, 0.065f, 0.94f}, {0.22f, 0.2f, 0.18f, 0.6f});
        }
        if (share > 0.0f) pen.fill({row.x + 1.0f, row.y + 1.0f, std::max(share * (row.w - 2.0f), 5.0f), 22.0f}, look.bar);
        pen.fill({row.x, row.y, 2.5f, 24.0f}, look.accent);
        pen.fill({row.x + 6.0f, row.y + 3.0f, 18.0f, 18.0f}, {0.05f, 0.05f, 0.06f, 0.95f}, {0.34f, 0.3f, 0.25f, 0.85f});
        pen.icon(r.icon_key, {row.x + 7.0f, row.y + 4.0f, 16.0f, 16.0f});
        const std::string_view stat_text = rift_report_stat_text(stat, r, total);
        const float stat_w = pen.width(stat_text, 1, 10.6f);
        const std::string_view tag_text = r.base ? std::string_view("CORE") : rift_card_tag(tag, r.card);
        pen.fit(format_on_stack(label, "#{}  {}  [{}]", i + 1, r.label, tag_text), row.x + 30.0f, row.y + 12.0f,
                std::max(row.w - 44.0f - stat_w, 110.0f), 1, 10.8f, kRrCream);
        pen.text(stat_text, row.x + row.w - 8.0f - stat_w, row.y + 12.0f, 1, 10.6f, look.text);
        if (hovered && !r.base) hovered_card = &r;
    }
    if (!hovered_card) return;
    RiftCardView card = hovered_card->card;
    std::array<char, 128> fallback{};
    if (const auto description = rift_report_description(world.content.rift_run, card.op, card.level)) {
        card.description = *description;
    } else {
        card.description =
            format_on_stack(fallback, "Rift Card \xE2\x80\x94 {} (Rank {}/{})", card.kind, card.level, card.max_level);
    }
    ui_draw_rift_build_summary(ui, card, total, report.extra_u32_b, screen_w, screen_h, cursor);
}

}  // namespace zo
