#include "shader_ui/panels/abyss_ui/rift_hud.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/rift_card_summary.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/bastion_hud.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kRhLight{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kRhAmber{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kRhTan{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kRhGrey{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kRhGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kRhWhite{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kRhSection{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kRhDivider{0.84f, 0.865f, 0.925f, 0.085f};
constexpr glm::vec4 kRhGreen{0.42f, 0.95f, 0.64f, 1.0f};
constexpr glm::vec4 kRhRose{0.95f, 0.56f, 0.62f, 1.0f};
constexpr glm::vec4 kRhHint{0.64f, 0.665f, 0.715f, 1.0f};
constexpr float kRhPanelW = 320.0f;
constexpr float kRhBuildY = 416.0f;

struct RhRowLook {
    glm::vec4 bar, accent, value;
};
RhRowLook rh_row_look(RiftRowKind k) {
    switch (k) {
    case RiftRowKind::Hero: return {{0.44f, 0.5f, 0.6f, 0.3f}, {0.62f, 0.68f, 0.78f, 0.9f}, kRhWhite};
    case RiftRowKind::Heal: return {{0.76f, 0.26f, 0.34f, 0.34f}, kRhRose, kRhRose};
    case RiftRowKind::Damage: return {{0.76f, 0.56f, 0.22f, 0.34f}, {0.863f, 0.694f, 0.361f, 1.0f}, kRhAmber};
    case RiftRowKind::Defence: return {{0.16f, 0.64f, 0.38f, 0.34f}, {0.22f, 0.78f, 0.48f, 0.96f}, kRhGreen};
    }
    return {};
}

float rh_ratio(uint64_t v, uint64_t max) { return static_cast<float>(static_cast<double>(v) / static_cast<double>(max)); }

void rh_swallow(std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, UiRect r) {
    blockers.push_back(r);
    add_region(regions, UiAction{}, r);
}

// The card grid of one section; returns the hovered card, if any.
const RiftCardView* rh_draw_grid(UiState& ui, std::vector<UiQuad>& quads, RiftPen& pen, std::string_view header,
                              const std::vector<RiftCardView>& cards, bool weapons, float x, float top,
                              float screen_h, glm::vec2 cursor) {
    pen.text(header, x + 12.0f, top + 7.0f, 5, 10.4f, kRhSection);
    const RiftCardView* hovered = nullptr;
    size_t i = 0;
    for (const RiftCardView& c : cards) {
        if (abyss_card_is_weapon_or_rune(c.op, c.kind) != weapons) continue;
        const UiRect tile{x + 12.0f + static_cast<float>(i % 7) * 43.0f, top + 17.0f + static_cast<float>(i / 7) * 43.0f,
                          37.0f, 37.0f};
        // Tiles below the screen are not drawn: a hostile list of thousands of cards costs no quads.
        if (tile.y > screen_h) break;
        if (ui_draw_rift_card_icon(ui, quads, tile, c, false, cursor)) hovered = &c;
        ++i;
    }
    return hovered;
}

}  // namespace

std::string_view rift_timer_text(std::array<char, 32>& buf, uint32_t seconds) {
    return format_on_stack(buf, "{:02}:{:02}", seconds / 60, seconds % 60);
}

glm::vec4 rift_timer_colour(uint32_t seconds) { return seconds >= 46 ? kRhLight : kRhAmber; }

RiftWave rift_wave(uint8_t wave, uint8_t wave_count) {
    RiftWave w;
    w.shown = std::max<uint32_t>(wave, 1);
    w.total = std::max<uint32_t>(wave_count, 20);
    // The bar follows the shown wave, so wave 0 of a fresh run already shows 1 / 20.
    w.fill = std::min(1.0f, static_cast<float>(w.shown) / static_cast<float>(w.total));
    return w;
}

std::string_view rift_weapon_line(std::array<char, 128>& buf, const RiftRun& run, glm::vec4& colour) {
    if (!run.build_names.empty()) {
        colour = kRhAmber;
        return format_on_stack(buf, "MYTHIC: {}", run.build_names.front());
    }
    uint32_t runes = 0, chakrams = 0;
    bool chakram_seen = false;
    for (const RiftPair& p : run.pairs) {
        if (p.pair_u16 >= 25 && p.pair_u16 <= 30 && p.pair_byte != 0) ++runes;
        if (p.pair_u16 == 31 && !chakram_seen) {
            chakram_seen = true;
            chakrams = std::min<uint32_t>(p.pair_byte + 1u, 5);
        }
    }
    if (runes != 0 || chakrams != 0) {
        colour = kRhTan;
        return format_on_stack(buf, "RUNES: {} \xC2\xB7 BLADES: {} \xC2\xB7 CHAKRAMS: {}", runes, rift_orbit_blades(run),
                               chakrams);
    }
    colour = kRhGrey;
    return format_on_stack(buf, "ORBIT BLADES: {}", rift_orbit_blades(run));
}

size_t rift_breakdown_rows_kept(float screen_h, size_t shown_cards) {
    return screen_h < 820.0f || shown_cards > 14 ? 3 : 5;
}

void rift_build_rows(RiftBuildRows& out, uint64_t hero_damage, const std::vector<RiftCardView>& cards, size_t keep) {
    out.count = 0;
    keep = std::min(keep, out.rows.size());
    // Insertion after every kept row of an equal or higher score is the stable sort cut to `keep`.
    const auto offer = [&](const RiftBuildRow& row) {
        size_t at = 0;
        while (at < out.count && out.rows[at].score >= row.score) ++at;
        if (at >= keep) return;
        const size_t end = std::min(out.count, keep - 1);
        for (size_t i = end; i > at; --i) out.rows[i] = out.rows[i - 1];
        out.rows[at] = row;
        out.count = std::min(out.count + 1, keep);
    };
    if (hero_damage != 0)
        offer({nullptr, "Hero Skills", kDefaultSkillIconKey, hero_damage, 0, 0, hero_damage, true});
    for (const RiftCardView& c : cards) {
        const uint64_t score = rift_card_score(c.damage_dealt, c.damage_mitigated, c.healing_done);
        if (score == 0) continue;
        offer({&c, c.name, catalog_skill_icon_key(c.op), c.damage_dealt, c.damage_mitigated, c.healing_done, score,
               false});
    }
}

RiftRowKind rift_row_kind(const RiftBuildRow& r) {
    if (r.hero) return RiftRowKind::Hero;
    const uint64_t m4 = rift_sat_mul(r.mitigation, 4), h4 = rift_sat_mul(r.healing, 4);
    const bool not_defence = r.damage >= m4 || r.mitigation < r.healing;
    if (not_defence && r.damage < h4) return RiftRowKind::Heal;
    if (not_defence) return RiftRowKind::Damage;
    return RiftRowKind::Defence;
}

float rift_build_panel_height(size_t w_count, size_t p_count, size_t rows, bool figures) {
    const auto grid = [](size_t n) { return n == 0 ? 0.0f : 43.0f * static_cast<float>((n + 6) / 7) + 18.0f; };
    return (rows > 0 ? 22.0f * static_cast<float>(rows) + 28.0f : 6.0f) + (figures ? 54.0f : 30.0f) + grid(w_count) +
           grid(p_count);
}

void ui_draw_rift_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                      glm::vec2 cursor) {
    const RiftRun& run = world.content.rift_run;
    if (!run.active || ui.auth.on_account_screens) return;
    RiftPen pen{ui, quads};
    const float L = bastion_card_x(ui, screen_w);

    // The run card.
    const UiRect card{L, 250.0f, kRhPanelW, 158.0f};
    ui.map_hud_rect = card;
    rh_swallow(regions, blockers, card);
    std::array<char, 32> timer{};
    std::array<char, 128> line{};
    std::array<char, 32> a{}, b{};
    ui_section_card(ui, quads, card,
                    format_on_stack(line, "Abyssal Rift  \xC2\xB7  Depth {}", std::max<uint8_t>(run.depth, 1)),
                    UiNote{rift_timer_text(timer, run.elapsed_seconds), rift_timer_colour(run.elapsed_seconds)});
    const RiftWave wave = rift_wave(run.wave, run.wave_count);
    pen.text(format_on_stack(line, "WAVE {} / {}", wave.shown, wave.total), L + 14.0f, 296.0f, 1, 10.6f, kRhAmber);
    pen.right(format_on_stack(line, "SLAIN: {}", rift_slain(run)), L + 306.0f, 296.0f, 1, 10.4f, kRhLight);
    pen.widget({L + 14.0f, 308.0f, 292.0f, 6.0f}, {wave.fill, 29.0f, 4.0f, 0.0f}, {0.86f, 0.30f, 0.28f, 1.0f});
    pen.text(format_on_stack(line, "RIFT LEVEL {}", std::max<uint8_t>(run.rift_level, 1)), L + 14.0f, 330.0f, 1, 10.4f,
             kRhTan);
    const uint32_t xp_next = std::max<uint32_t>(run.level_xp_needed, 1);
    pen.right(format_on_stack(line, "{} / {} XP", run.level_xp, xp_next), L + 306.0f, 330.0f, 0, 10.0f, kRhGrey);
    pen.widget({L + 14.0f, 342.0f, 292.0f, 6.0f},
               {std::min(1.0f, static_cast<float>(run.level_xp) / static_cast<float>(xp_next)), 29.0f, 4.0f, 0.0f},
               {0.84f, 0.68f, 0.36f, 1.0f});
    glm::vec4 weapon_colour{};
    const std::string_view weapons = rift_weapon_line(line, run, weapon_colour);
    pen.fit(weapons, L + 14.0f, 380.0f, 198.0f, 1, 10.2f, weapon_colour);
    ui_framed_button(ui, quads, regions, {std::round(L + 222.0f), 368.0f, 84.0f, 26.0f}, "RETREAT", 10.6f, 9, true,
                     make_ui_action(UiActionKind::ContentAction, UiArgContent{"ABYSS", "LEAVE", 0, 0, run.depth, 0, 0}),
                     cursor);

    // The build.
    std::vector<RiftCardView>& cards = ui.rift_cards;
    rift_card_list(cards, run.owned_cards, run.pairs);
    const size_t n = cards.size();
    const bool figures = run.damage_dealt != 0 || run.damage_mitigated != 0 || run.healing_restored != 0;
    const uint64_t secs = std::max<uint32_t>(run.combat_seconds, 1);
    if (n == 0) {
        const float h = figures ? 70.0f : 54.0f;
        pen.widget({L, kRhBuildY, kRhPanelW, h}, {0.0f, 29.0f, 1.0f, 0.0f});
        pen.text("YOUR RIFT BUILD (0)", L + 12.0f, 433.0f, 5, 10.8f, kRhGold);
        if (figures)
            pen.right(format_on_stack(line, "DMG {}", ui_format_count_kmb_into(a, run.damage_dealt)), L + 308.0f, 433.0f,
                      5, 10.4f, kRhAmber);
        pen.fit("Collect XP Crystals to draft Skills & Defense", L + 12.0f, figures ? 454.0f : 452.0f, 296.0f, 4, 10.8f,
                kRhHint);
        if (figures && run.hero_skill_damage != 0)
            pen.fit(format_on_stack(line, "Hero Skills: {} DMG  \xC2\xB7  {}/s",
                                    ui_format_count_kmb_into(a, run.hero_skill_damage),
                                    ui_format_count_kmb_into(b, run.hero_skill_damage / secs)),
                    L + 12.0f, 472.0f, 296.0f, 5, 10.2f, kRhTan);
        blockers.push_back({L, kRhBuildY, kRhPanelW, h});
        return;
    }

    size_t w_count = 0;
    for (const RiftCardView& c : cards) w_count += abyss_card_is_weapon_or_rune(c.op, c.kind) ? 1 : 0;
    const size_t p_count = n - w_count;
    RiftBuildRows rows;
    rift_build_rows(rows, run.hero_skill_damage, cards, rift_breakdown_rows_kept(screen_h, n));
    const float height = rift_build_panel_height(w_count, p_count, rows.count, figures);
    pen.widget({L, kRhBuildY, kRhPanelW, height}, {0.0f, 29.0f, 1.0f, 0.0f});
    pen.text("YOUR RIFT BUILD", L + 12.0f, 431.0f, 5, 11.0f, kRhGold);
    pen.right(format_on_stack(line, "{} ACTIVE", n), L + 308.0f, 431.0f, 5, 10.6f, kRhWhite);
    pen.fill({L + 12.0f, 442.0f, 296.0f, 1.0f}, kRhDivider);

    float top = 447.0f;
    if (figures) {
        pen.fill({L + 12.0f, 447.0f, 296.0f, 19.0f}, {0.06f, 0.06f, 0.07f, 0.9f}, {0.24f, 0.22f, 0.19f, 0.65f});
        struct Chip {
            std::string_view text;
            glm::vec4 colour;
        };
        std::array<std::array<char, 48>, 3> chip_bufs{};
        std::array<Chip, 3> chips{};
        size_t f = 0;
        chips[f++] = {format_on_stack(chip_bufs[0], "DMG {}", ui_format_count_kmb_into(a, run.damage_dealt)), kRhAmber};
        if (run.damage_mitigated != 0)
            chips[f++] = {format_on_stack(chip_bufs[1], "DEF {}", ui_format_count_kmb_into(a, run.damage_mitigated)),
                          kRhGreen};
        if (run.healing_restored != 0)
            chips[f++] = {format_on_stack(chip_bufs[2], "HEAL {}", ui_format_count_kmb_into(a, run.healing_restored)),
                          kRhRose};
        const float col = 296.0f / static_cast<float>(f);
        for (size_t i = 0; i < f; ++i)
            pen.fit_centred(chips[i].text, L + 12.0f + (static_cast<float>(i) + 0.5f) * col, 456.5f, col - 6.0f, 5,
                            10.2f, chips[i].colour);
        top = 471.0f;
    }

    const RiftCardView* tooltip = nullptr;
    if (w_count > 0) {
        if (const RiftCardView* h = rh_draw_grid(ui, quads, pen, "WEAPONS & RUNES", cards, true, L, top, screen_h, cursor)) tooltip = h;
        top += 17.0f + 43.0f * static_cast<float>((w_count + 6) / 7) + 3.0f;
    }
    if (p_count > 0) {
        if (const RiftCardView* h = rh_draw_grid(ui, quads, pen, "DEFENSE & PASSIVES", cards, false, L, top, screen_h,
                                                       cursor))
            tooltip = h;
        top += 17.0f + 43.0f * static_cast<float>((p_count + 6) / 7) + 3.0f;
    }

    if (rows.count > 0) {
        pen.fill({L + 12.0f, top, 296.0f, 1.0f}, kRhDivider);
        pen.text("LIVE COMBAT BREAKDOWN", L + 12.0f, top + 11.0f, 5, 10.2f, kRhGold);
        if (run.damage_dealt >= secs)
            pen.right(format_on_stack(line, "{}/s DPS", ui_format_count_kmb_into(a, run.damage_dealt / secs)),
                      L + 308.0f, top + 11.0f, 5, 10.0f, kRhTan);
        uint64_t dmax = 1, mmax = 1, hmax = 1;
        for (size_t i = 0; i < rows.count; ++i) {
            dmax = std::max(dmax, rows.rows[i].damage);
            mmax = std::max(mmax, rows.rows[i].mitigation);
            hmax = std::max(hmax, rows.rows[i].healing);
        }
        for (size_t i = 0; i < rows.count; ++i) {
            const RiftBuildRow& r = rows.rows[i];
            const float y = top + 21.0f + 22.0f * static_cast<float>(i);
            const bool hovered = cursor.x >= L + 12.0f && cursor.x <= L + 308.0f && cursor.y >= y && cursor.y <= y + 19.0f;
            const RiftRowKind kind = rift_row_kind(r);
            const RhRowLook look = rh_row_look(kind);
            std::string_view value;
            float fraction = 0.0f;
            switch (kind) {
            case RiftRowKind::Hero:
                value = format_on_stack(line, "{} DMG", ui_format_count_kmb_into(a, r.damage));
                fraction = std::max(0.06f, rh_ratio(r.damage, dmax));
                break;
            case RiftRowKind::Heal:
                value = format_on_stack(line, "{} HEAL", ui_format_count_kmb_into(a, r.healing));
                fraction = std::max(0.08f, rh_ratio(r.healing, hmax));
                break;
            case RiftRowKind::Damage:
                value = r.mitigation != 0 ? format_on_stack(line, "{} D \xC2\xB7 {} DEF", ui_format_count_kmb_into(a, r.damage),
                                                            ui_format_count_kmb_into(b, r.mitigation))
                                          : format_on_stack(line, "{} DMG", ui_format_count_kmb_into(a, r.damage));
                fraction = std::max(0.06f, rh_ratio(r.damage, dmax));
                break;
            case RiftRowKind::Defence:
                value = r.damage != 0 ? format_on_stack(line, "{} DEF \xC2\xB7 {} D", ui_format_count_kmb_into(a, r.mitigation),
                                                        ui_format_count_kmb_into(b, r.damage))
                                      : format_on_stack(line, "{} DEF", ui_format_count_kmb_into(a, r.mitigation));
                fraction = std::max(0.08f, rh_ratio(r.mitigation, mmax));
                break;
            }
            fraction = std::min(fraction, 1.0f);
            const UiRect bg{L + 12.0f, y, 296.0f, 19.0f};
            if (hovered) {
                pen.fill(bg, {0.12f, 0.11f, 0.10f, 0.94f}, look.accent);
            } else {
                pen.fill(bg, {0.065f, 0.065f, 0.072f, 0.9f}, {0.22f, 0.2f, 0.18f, 0.55f});
            }
            pen.fill({L + 13.0f, y + 1.0f, std::max(fraction * 294.0f, 4.0f), 17.0f}, look.bar);
            pen.fill({L + 12.0f, y, 2.0f, 19.0f}, look.accent);
            pen.icon(r.icon_key, {L + 16.0f, y + 2.0f, 15.0f, 15.0f});
            const float value_w = pen.width(value, 5, 10.0f);
            pen.text(value, L + 303.0f - value_w, y + 9.5f, 5, 10.0f, look.value);
            pen.fit(r.name, L + 34.0f, y + 9.5f, std::max(266.0f - value_w, 60.0f), 4, 10.2f, kRhWhite);
            if (hovered && r.card) tooltip = r.card;
        }
    }
    blockers.push_back({L, kRhBuildY, kRhPanelW, height});
    if (tooltip)
        ui_draw_rift_build_summary(ui, *tooltip, run.damage_dealt, run.combat_seconds, screen_w, screen_h, cursor);
}

}  // namespace zo
