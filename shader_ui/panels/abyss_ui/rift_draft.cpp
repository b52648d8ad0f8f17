#include "shader_ui/panels/abyss_ui/rift_draft.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/rift_card_summary.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kRdWhite{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kRdSoft{0.875f, 0.886f, 0.908f, 1.0f};
constexpr glm::vec4 kRdGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kRdAmber{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kRdTan{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kRdGrey{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kRdDim{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kRdGreen{0.42f, 0.95f, 0.64f, 1.0f};
constexpr glm::vec4 kRdRose{0.95f, 0.56f, 0.62f, 1.0f};
constexpr glm::vec4 kRdOwnedFrame{0.22f, 0.78f, 0.48f, 0.96f};
constexpr glm::vec4 kRdOwnedHover{0.34f, 0.94f, 0.62f, 1.0f};
constexpr glm::vec4 kRdMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr float kRdCardH = 274.0f;

bool rd_in_rect(glm::vec2 p, UiRect r) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

std::string_view rd_trim_front(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// Up to max_lines wrapped lines of `text`, each shrunk in 0.5 steps from `size` to 6.8 until it
// fits, then ellipsized; returns the number of lines drawn.
int rd_draw_wrapped(RiftPen& pen, std::string_view text, float x, float first_cy, float pitch, float w, uint8_t style,
                 float size, int max_lines, glm::vec4 colour) {
    std::string_view rest = rd_trim_front(rift_description_head(text));
    int lines = 0;
    while (lines < max_lines && !rest.empty()) {
        const auto [line, more] = ui_break_line(pen.ui, style, size, w, rest);
        float s = size;
        while (pen.width(line, style, s) > w && s - kFitMinSize > 0.01f) s = std::max(s - 0.5f, kFitMinSize);
        const float cy = first_cy + pitch * static_cast<float>(lines);
        if (pen.width(line, style, s) > w) {
            const UiFitText cut = ui_ellipsize(pen.ui, style, s, w, line);
            pen.text(cut.view(), x, cy, style, s, colour);
        } else {
            pen.text(line, x, cy, style, s, colour);
        }
        ++lines;
        if (!more || more->size() >= rest.size()) break;
        rest = rd_trim_front(*more);
    }
    return lines;
}

}  // namespace

RiftDraftLayout rift_draft_layout(size_t offered, float screen_w, float screen_h) {
    RiftDraftLayout l;
    l.n = std::min<size_t>(offered, 4);
    l.card_w = screen_w < 1180.0f && l.n == 4 ? 206.0f : 228.0f;
    const float nf = static_cast<float>(l.n);
    const float cards_w = nf * l.card_w + std::max(nf - 1.0f, 0.0f) * 14.0f;
    const float w = std::min(std::max(cards_w + 48.0f, 740.0f), screen_w - 24.0f);
    const float h = std::min(508.0f, screen_h - 24.0f);
    l.panel = {std::max(std::round((screen_w - w) / 2.0f), 12.0f), std::max(std::round((screen_h - h) / 2.0f), 12.0f), w,
               h};
    l.row_top = l.panel.y + 86.0f;
    for (size_t i = 0; i < l.n; ++i)
        l.card_x[i] = std::round((w - cards_w) / 2.0f + l.panel.x) + static_cast<float>(i) * (l.card_w + 14.0f);
    return l;
}

RiftOfferLook rift_offer_look(const RiftCardView& c) {
    RiftOfferLook look;
    look.mythic = c.tier >= 3;
    look.owned = c.tier < 3 && c.level != 0;
    look.max_next = look.owned && c.max_level < 90 && c.level + 1 >= c.max_level;
    return look;
}

std::string_view rift_rarity_label(uint8_t tier) {
    switch (tier) {
    case 1: return "RARE BLESSING";
    case 2: return "EPIC RELIC";
    case 3: return "MYTHIC EVOLUTION";
    default: return "COMMON PACT";
    }
}

glm::vec4 rift_rarity_colour(uint8_t tier) {
    switch (tier) {
    case 1: return kRdTan;
    case 2: return kRdAmber;
    case 3: return kRdGold;
    default: return kRdGrey;
    }
}

std::string_view rift_rank_line(std::array<char, 64>& buf, const RiftCardView& c) {
    if (c.max_level == 1) return "MYTHIC EVO \xE2\x98\x85";
    if (c.level == 0) return format_on_stack(buf, "NEW!  (Lv.1 / {})", c.max_level);
    if (c.max_level >= 90) return format_on_stack(buf, "STACK  {} \xE2\x86\x92 {}", c.level, c.level + 1);
    if (rift_offer_look(c).max_next) return format_on_stack(buf, "RANK  {} \xE2\x86\x92 MAX ({})", c.level, c.max_level);
    return format_on_stack(buf, "RANK  {} \xE2\x86\x92 {} / {}", c.level, c.level + 1, c.max_level);
}

std::string_view rift_combat_text(std::array<char, 96>& buf, const RiftCardView& c, glm::vec4& colour) {
    const uint64_t d = c.damage_dealt, m = c.damage_mitigated, h = c.healing_done;
    std::array<char, 32> a{}, b{};
    if (d != 0 && m != 0) {
        colour = rift_sat_mul(m, 4) > d ? kRdGreen : kRdAmber;
        return format_on_stack(buf, "{} DMG \xC2\xB7 {} DEF", ui_format_count_kmb_into(a, d), ui_format_count_kmb_into(b, m));
    }
    if (d != 0 && h != 0) {
        colour = kRdAmber;
        return format_on_stack(buf, "{} DMG \xC2\xB7 {} HEAL", ui_format_count_kmb_into(a, d), ui_format_count_kmb_into(b, h));
    }
    if (d != 0) {
        colour = kRdAmber;
        return format_on_stack(buf, "{} DMG", ui_format_count_kmb_into(a, d));
    }
    if (m != 0 && h != 0) {
        colour = kRdGreen;
        return format_on_stack(buf, "{} DEF \xC2\xB7 {} HEAL", ui_format_count_kmb_into(a, m), ui_format_count_kmb_into(b, h));
    }
    if (m != 0) {
        colour = kRdGreen;
        return format_on_stack(buf, "{} DEF", ui_format_count_kmb_into(a, m));
    }
    if (h != 0) {
        colour = kRdRose;
        return format_on_stack(buf, "{} HEAL", ui_format_count_kmb_into(a, h));
    }
    return {};
}

RiftRerollState rift_reroll_state(uint8_t free_rerolls, int64_t cost, int64_t zen) {
    if (free_rerolls > 0) return RiftRerollState::Free;
    if (cost <= 0) return RiftRerollState::Exhausted;
    return zen >= cost ? RiftRerollState::Paid : RiftRerollState::Unaffordable;
}

std::string_view rift_reroll_label(std::array<char, 96>& buf, uint8_t free_rerolls, int64_t cost) {
    if (free_rerolls > 0) return format_on_stack(buf, "REROLL CARDS [R]   \xC2\xB7   {} FREE LEFT", free_rerolls);
    if (cost <= 0) return "MAX REROLLS USED THIS RUN";
    std::array<char, 32> digits{};
    return format_on_stack(buf, "REROLL CARDS [R]   \xC2\xB7   {} ZEN",
                           ui_format_thousands_into(digits, static_cast<uint64_t>(cost)));
}

UiAction rift_draft_action(std::string_view sub, uint16_t op, uint8_t depth, uint8_t index) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"ABYSS", sub, op, 0, depth, index, 0});
}

void ui_draw_rift_draft(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                        glm::vec2 cursor) {
    const RiftRun& run = world.content.rift_run;
    if (!run.active || ui.auth.on_account_screens || !run.card_draft || run.card_draft->offered_cards.empty()) return;
    const CardDraft& draft = *run.card_draft;
    const uint8_t depth = draft.draft_byte;
    const uint8_t banishes = rift_banishes_left(draft);
    const RiftDraftLayout l = rift_draft_layout(draft.offered_cards.size(), screen_w, screen_h);
    const UiRect panel = l.panel;
    const float N = l.row_top, cw = l.card_w;
    RiftPen pen{ui, quads};
    std::array<char, 160> line{};

    pen.fill({0.0f, 0.0f, screen_w, screen_h}, {0.02f, 0.02f, 0.025f, 0.62f});
    blockers.push_back(panel);
    add_region(regions, UiAction{}, panel);
    std::array<char, 64> title{};
    ui_title_bar(ui, quads, panel, 34.0f, ui_title_case_into(title, "ABYSSAL RIFT ASCENSION"));
    pen.fit_centred(format_on_stack(line,
                                    "RIFT LEVEL {}   \xC2\xB7   6s INVULNERABILITY SHIELD   \xC2\xB7   [1]-[{}] SELECT "
                                    "CARD   \xC2\xB7   [R] REROLL HAND",
                                    rift_offer_level(run), l.n),
                    panel.x + panel.w / 2.0f, panel.y + 66.0f, panel.w - 48.0f, 5, 11.4f, kRdAmber);

    bool any_owned = false;
    for (size_t i = 0; i < l.n; ++i) {
        const RiftCardView c = rift_card_view(draft.offered_cards[i], static_cast<uint32_t>(i));
        const RiftOfferLook look = rift_offer_look(c);
        any_owned = any_owned || look.owned;
        const float cx = l.card_x[i];
        const UiRect body{cx, N, cw, kRdCardH};
        const bool hovered = rd_in_rect(cursor, body);
        const uint8_t idx = static_cast<uint8_t>(i);
        const glm::vec4 rarity = rift_rarity_colour(c.tier);
        const glm::vec4 frame = look.owned    ? (hovered ? kRdOwnedHover : kRdOwnedFrame)
                                : look.mythic ? kRdGold
                                : hovered     ? kRdGold
                                              : rarity;
        const bool lit = c.tier >= 3 || c.level != 0 || hovered;
        quads.push_back(widget_quad(ui, body, {hovered ? 1.0f : 0.0f, 29.0f, 1.0f, lit ? 1.0f : 0.0f},
                                    glm::vec4(1.0f), frame));
        if (look.owned) {
            pen.fill({cx + 1.0f, N + 27.0f, cw - 2.0f, 246.0f}, {0.05f, 0.16f, 0.10f, 0.26f});
            pen.fill(body, glm::vec4(0.0f), hovered ? kRdOwnedHover : kRdOwnedFrame, hovered ? 2.2f : 1.8f);
        }
        add_region(regions, rift_draft_action("PICK_CARD", c.op, depth, idx), body);
        const float b = look.owned ? 2.0f : 1.0f;
        pen.fill({cx + b, N + b, cw - 2.0f * b, 27.0f - b},
                 look.owned ? glm::vec4(0.06f, 0.2f, 0.12f, 0.95f)
                 : look.mythic ? glm::vec4(0.24f, 0.18f, 0.07f, 0.94f)
                               : glm::vec4(0.14f, 0.13f, 0.12f, 0.92f));
        const float tag_w = look.max_next ? 64.0f : 52.0f;
        pen.fit(rift_rarity_label(c.tier), cx + 10.0f, N + 14.0f, cw - 48.0f - (look.owned ? tag_w + 6.0f : 0.0f), 5,
                10.4f, look.owned ? kRdGreen : rarity);
        if (look.owned) {
            const UiRect tag{cx + cw - 34.0f - tag_w, N + 5.0f, tag_w, 17.0f};
            pen.fill(tag, {0.08f, 0.29f, 0.17f, 0.96f}, kRdOwnedFrame);
            pen.fit_centred(look.max_next ? "MAX NEXT" : "OWNED", tag.x + tag_w / 2.0f, N + 13.5f, tag_w - 4.0f, 5, 9.6f,
                            kRdGreen);
        }
        std::array<char, 8> key{};
        pen.right(format_on_stack(key, "[{}]", i + 1), cx + cw - 10.0f, N + 14.0f, 5, 11.2f,
                  look.owned ? kRdGreen : kRdGold);
        const UiRect well{cx + 12.0f, N + 36.0f, 46.0f, 46.0f};
        if (look.owned) {
            pen.fill(well, {0.05f, 0.13f, 0.08f, 0.96f}, hovered ? kRdOwnedHover : kRdOwnedFrame, 1.6f);
        } else {
            pen.fill(well, {0.07f, 0.07f, 0.08f, 0.96f},
                     hovered || look.mythic ? kRdGold : glm::vec4(0.42f, 0.36f, 0.26f, 0.85f), 1.2f);
        }
        pen.icon(catalog_skill_icon_key(c.op), {cx + 14.0f, N + 38.0f, 42.0f, 42.0f},
                 hovered ? glm::vec4(1.14f, 1.12f, 1.08f, 1.0f) : glm::vec4(1.0f));
        const glm::vec4 kind_colour = look.owned                                                     ? kRdGreen
                                      : c.kind == "DEFENSE" || c.kind == "SUSTAIN" || look.mythic ? kRdGold
                                                                                                     : kRdTan;
        pen.fit(c.kind, cx + 78.0f, N + 48.0f, cw - 78.0f, 5, 11.0f, kind_colour);
        std::array<char, 64> rank{};
        pen.fit(rift_rank_line(rank, c), cx + 78.0f, N + 69.0f, cw - 78.0f, 5, 11.2f,
                c.level == 0 ? kRdWhite : look.mythic ? kRdGold : kRdGreen);
        pen.fit(c.name, cx + 12.0f, N + 102.0f, cw - 24.0f, 2, 14.4f, kRdWhite);
        pen.fill({cx + 12.0f, N + 116.0f, cw - 24.0f, 1.0f},
                 look.owned ? glm::vec4(0.22f, 0.6f, 0.38f, 0.62f) : glm::vec4(0.84f, 0.865f, 0.925f, 0.085f));
        const int lines = rd_draw_wrapped(pen, c.description, std::round(cx + 12.0f), N + 132.0f, 16.0f, cw - 24.0f, 4,
                                       11.4f, 3, kRdSoft);
        const float d = N + 132.0f + 16.0f * static_cast<float>(lines);
        std::array<char, 96> combat{};
        glm::vec4 combat_colour{};
        const std::string_view so_far = look.owned ? rift_combat_text(combat, c, combat_colour) : std::string_view{};
        const std::string_view recipe = rift_evo_recipe(c.op);
        if (!recipe.empty()) {
            // The recipe's line count decides where it starts, so it is measured before drawing.
            int recipe_lines = 0;
            for (std::string_view rest = recipe; recipe_lines < 2 && !rest.empty();) {
                const auto [first, more] = ui_break_line(ui, 5, 10.1f, cw - 24.0f, rest);
                ++recipe_lines;
                if (!more || more->size() >= rest.size()) break;
                rest = rd_trim_front(*more);
            }
            const float start = !so_far.empty()
                                    ? std::min(d + 2.0f, N + 209.0f - 2.0f - 13.5f * static_cast<float>(recipe_lines))
                                    : std::max(d + 6.0f, N + 186.0f);
            rd_draw_wrapped(pen, recipe, std::round(cx + 12.0f), start, 13.5f, cw - 24.0f, 5, 10.1f, 2, kRdMuted);
        }
        if (!so_far.empty()) {
            pen.fill({cx + 12.0f, N + 209.0f, cw - 24.0f, 20.0f}, {0.05f, 0.11f, 0.08f, 0.92f},
                     {0.2f, 0.56f, 0.36f, 0.72f});
            pen.fit_centred(format_on_stack(line, "SO FAR: {}", so_far), cx + cw / 2.0f, N + 219.0f, cw - 32.0f, 5,
                            10.2f, combat_colour);
        }
        const float select_w = banishes > 0 ? cw - 24.0f - 78.0f : cw - 24.0f;
        std::array<char, 24> select{};
        const std::string_view select_label = format_on_stack(select, "SELECT [{}]", i + 1);
        const UiRect select_rect{cx + 12.0f, N + 234.0f, select_w, 30.0f};
        const UiAction pick = rift_draft_action("PICK_CARD", c.op, depth, idx);
        if (hovered || look.mythic) {
            ui_button(ui, quads, regions, select_rect, select_label, 11.8f, pick, cursor);
        } else {
            ui_tab_button(ui, quads, regions, select_rect, select_label, true, false, 11.2f, pick, cursor);
        }
        if (banishes > 0) {
            std::array<char, 24> ban{};
            ui_tab_button(ui, quads, regions, {cx + 12.0f + select_w + 6.0f, N + 234.0f, 72.0f, 30.0f},
                          format_on_stack(ban, "BAN ({})", banishes), false, false, 10.6f,
                          rift_draft_action("BANISH_CARD", c.op, depth, idx), cursor);
        }
    }

    // The current build strip.
    std::vector<RiftCardView>& build = ui.rift_cards;
    rift_card_list(build, run.owned_cards, run.pairs);
    pen.widget({panel.x + 24.0f, N + 286.0f, panel.w - 48.0f, 72.0f}, {0.0f, 29.0f, 1.0f, 0.0f});
    pen.text(format_on_stack(line, "YOUR CURRENT BUILD ({} UPGRADES)", build.size()), panel.x + 36.0f, N + 300.0f, 5,
             10.8f, kRdGold);
    if (any_owned) {
        pen.right("Green border = already owned  \xC2\xB7  Hover icon for combat stats", panel.x + panel.w - 36.0f,
                  N + 300.0f, 4, 10.4f, kRdGreen);
    } else {
        pen.right("Hover any icon to inspect rank & combat stats", panel.x + panel.w - 36.0f, N + 300.0f, 4, 10.4f,
                  kRdDim);
    }
    const RiftCardView* tooltip = nullptr;
    if (!build.empty()) {
        const size_t k = static_cast<size_t>(std::max(std::floor((panel.w - 66.0f) / 42.0f), 1.0f));
        for (size_t j = 0; j < std::min(k, build.size()); ++j) {
            const RiftCardView& c = build[j];
            bool offered = false;
            for (size_t i = 0; i < l.n; ++i) offered = offered || draft.offered_cards[i].card_id == c.op;
            if (ui_draw_rift_card_icon(ui, quads, {panel.x + 36.0f + 42.0f * static_cast<float>(j), N + 314.0f, 36.0f, 36.0f},
                                       c, offered, cursor))
                tooltip = &c;
        }
    } else {
        pen.fit_centred("No upgrades drafted yet \xE2\x80\x94 select your first Rift Weapon, Rune Aura, or Defense Shield "
                        "above!",
                        panel.x + panel.w / 2.0f, N + 332.0f, panel.w - 76.0f, 4, 11.4f, kRdGrey);
    }

    // The reroll button.
    const float bw = std::min(panel.w - 48.0f, 340.0f);
    const UiRect reroll{std::round(panel.x + (panel.w - bw) / 2.0f), N + 368.0f, bw, 36.0f};
    std::array<char, 96> reroll_buf{};
    const std::string_view label = rift_reroll_label(reroll_buf, draft.free_rerolls_left, draft.reroll_cost);
    const UiAction act = rift_draft_action("REROLL_DRAFT", 0, depth, 0);
    switch (rift_reroll_state(draft.free_rerolls_left, draft.reroll_cost, world.local_player.zen)) {
    case RiftRerollState::Free: ui_button(ui, quads, regions, reroll, label, 11.8f, act, cursor); break;
    case RiftRerollState::Paid: ui_tab_button(ui, quads, regions, reroll, label, true, false, 11.4f, act, cursor); break;
    case RiftRerollState::Unaffordable:
        ui_tab_button(ui, quads, regions, reroll, label, false, true, 11.4f, act, cursor);
        break;
    case RiftRerollState::Exhausted:
        ui_tab_button(ui, quads, regions, reroll, label, false, true, 11.4f, act, cursor);
        break;
    }
    if (tooltip)
        ui_draw_rift_build_summary(ui, *tooltip, run.damage_dealt, run.combat_seconds, screen_w, screen_h, cursor);
}

}  // namespace zo
