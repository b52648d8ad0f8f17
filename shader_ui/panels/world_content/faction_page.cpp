#include "shader_ui/panels/world_content/faction_page.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/content_tab_strip.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kFpGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kFpWhite{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kFpPale{0.875f, 0.886f, 0.908f, 1.0f};
constexpr glm::vec4 kFpGrey{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kFpSlate{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kFpHotRed{0.925f, 0.325f, 0.345f, 1.0f};
constexpr glm::vec4 kFpHairline{0.84f, 0.865f, 0.925f, 0.085f};
constexpr glm::vec4 kFpRivalTint{0.75f, 0.75f, 0.78f, 0.8f};
constexpr uint8_t kFactionScroll = static_cast<uint8_t>(ScrollRegion::Faction);
constexpr uint8_t kTargetField = 36;
constexpr uint8_t kEscrowField = 37;
constexpr float kRowPitch = 58.0f;

constexpr std::string_view kBadgeHunter = "ui:badge_hunter";
constexpr std::string_view kBadgeAssassin = "ui:badge_assassin";
constexpr std::string_view kMiddleDot = "\xC2\xB7";

uint8_t known_faction(uint8_t f) { return f == 1 || f == 2 ? f : 0; }

UiAction faction_command(std::string_view sub) {
    return make_ui_action(UiActionKind::FactionCommand, UiArgFactionCommand{{}, sub, 0});
}
UiAction faction_tab_action(uint8_t tab) { return make_ui_action(UiActionKind::FactionTab, UiArgU8{tab}); }

std::string_view thousands(std::array<char, 32>& buf, int64_t v) {
    return ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(v, 0)));
}

struct Page {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    glm::vec2 cursor;

    float baseline(uint8_t style, float size, float cy) { return ui_text_baseline_for_centre(ui, style, size, cy); }
    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c, bool shadow = false) {
        ui_draw_text(ui, quads, t, x, baseline(style, size, cy), style, size, c, shadow ? kHaloStandard : kGlyphPlain);
    }
    void text_right(std::string_view t, float right, float cy, uint8_t style, float size, glm::vec4 c,
                    bool shadow = false) {
        text(t, right - ui_measure_text(ui.text_atlas, style, size, t), cy, style, size, c, shadow);
    }
    void text_centred(std::string_view t, float cx, float cy, uint8_t style, float size, glm::vec4 c) {
        text(t, cx - ui_measure_text(ui.text_atlas, style, size, t) / 2.0f, cy, style, size, c);
    }
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void fit_shadow(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit_shadowed(ui, quads, t, x, cy, w, style, size, c);
    }
    void fit_right(std::string_view t, float right, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit_right_plain(ui, quads, t, right, cy, w, style, size, c);
    }
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, baseline(style, size, cy), style, size, spacing, c, kGlyphPlain);
    }
    void spaced_right(std::string_view t, float right, float cy, uint8_t style, float size, float spacing,
                      glm::vec4 c) {
        spaced(t, right - ui_measure_text_spaced(ui, style, size, t, spacing), cy, style, size, spacing, c);
    }
    void card(UiRect r, float a, float accent, glm::vec4 border = kNoBorder) {
        quads.push_back(widget_quad(ui, r, glm::vec4(a, 29.0f, 1.0f, accent), glm::vec4(1.0f), border));
    }
    void bar(UiRect r, float fill, glm::vec4 colour) {
        quads.push_back(widget_quad(ui, r, glm::vec4(fill, 29.0f, 4.0f, 0.0f), colour));
    }
    void hairline(UiRect r) { ui_push_solid_quad_params(ui, quads, r, kFpHairline, kNoBorder, 0.0f); }
    bool hover(UiRect r) const { return ui_point_in(r, cursor); }
    // Two lines broken at a width: the first and the rest.
    void two_lines(std::string_view t, float width, float break_size, float x, float y1, float y2, float w1,
                   uint8_t s1, float size1, glm::vec4 c1, uint8_t s2, float size2, glm::vec4 c2, bool second = true) {
        const auto [first, rest] = ui_break_line(ui, s1, break_size, width, t);
        fit(first, x, y1, w1, s1, size1, c1);
        if (second && rest) fit(*rest, x, y2, w1, s2, size2, c2);
    }
};

// Trimmed view of a text field's content (ASCII white space).
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void draw_faction_status_card(Page& p, const WorldState& world, const FactionDerived& d, float x, float y, float w) {
    const S6FactionSync& f = world.s6.faction;
    const bool has = d.faction != 0;
    p.card({x, y + 54.0f, w, 58.0f}, 0.0f, (has || d.garb) ? 1.0f : 0.0f);
    const UiRect badge{x + 18.0f, y + 65.0f, 36.0f, 36.0f};
    if (d.faction == 2) {
        ui_draw_sprite_fit(p.ui, p.quads, kBadgeAssassin, badge, 1.0f, glm::vec4(1.0f));
    } else {
        ui_draw_sprite_fit(p.ui, p.quads, kBadgeHunter, badge, 1.0f,
                           has ? glm::vec4(1.0f) : glm::vec4(0.86f, 0.86f, 0.86f, 0.9f));
    }
    FactionText t{};
    const std::string_view title =
        d.faction == 1   ? format_on_stack(t, "RAVERU DIRAR (HUNTERS)  {}  RANK: {}", kMiddleDot, f.rank_title)
        : d.faction == 2 ? format_on_stack(t, "CRIMSON SYNDICATE (ASSASSINS)  {}  RANK: {}", kMiddleDot, f.rank_title)
                         : std::string_view("NO FACTION  \xC2\xB7  Choose one below");
    p.fit(title, x + 66.0f, y + 74.0f, w - 340.0f, 1, 15.0f, has ? kFpGold : kFpWhite);
    std::string_view sub;
    if (f.garb_ritual_seconds > 0) {
        sub = format_on_stack(t, "Donning Faction Garb ({}s Safe-Zone ritual in progress...)", f.garb_ritual_seconds);
    } else if (d.garb && f.combat_lock_seconds > 0) {
        sub = format_on_stack(t, "Garb ON  {}  +{}% EXP & Drop  {}  Combat lock {}s", kMiddleDot, f.garb_bonus_percent,
                              kMiddleDot, f.combat_lock_seconds);
    } else if (d.garb) {
        sub = format_on_stack(t, "Garb ON  {}  +{}% EXP & Drop  {}  [F3] in town to remove", kMiddleDot,
                              f.garb_bonus_percent, kMiddleDot);
    } else {
        sub = "Off-duty  \xC2\xB7  Peaceful PvE  \xC2\xB7  Equip Garb [F3] for bonus EXP, drops & Blood Shards";
    }
    p.fit(sub, x + 66.0f, y + 95.0f, w - 340.0f, 0, 12.8f, d.garb ? kFpGold : kFpGrey);
    const UiRect button{x + w - 252.0f, y + 64.0f, 236.0f, 38.0f};
    if (d.garb) {
        ui_framed_button(p.ui, p.quads, p.regions, button, "REMOVE GARB (SAFE ZONE)", 11.8f, 9, true,
                         faction_command("TOGGLE_SUIT"), p.cursor);
    } else if (has) {
        ui_button(p.ui, p.quads, p.regions, button,
                  d.faction == 1 ? "EQUIP HUNTER GARB [F3]" : "EQUIP ASSASSIN SHROUD [F3]", 12.0f,
                  faction_command("TOGGLE_SUIT"), p.cursor);
    } else {
        ui_tab_button(p.ui, p.quads, p.regions, button, "CHOOSE FACTION", false, false, 11.8f, faction_tab_action(0),
                      p.cursor);
    }
}

void draw_realm_card(Page& p, const FactionDerived& d, float x, float T, float C, float K) {
    const UiRect r{x + 1.0f, T + 1.0f, C - 2.0f, K};
    ui_draw_card_glow(p.ui, p.quads, r, static_cast<float>(d.share) / 100.0f, d.faction, 0, p.hover(r));
    const bool silver = d.faction == 1, crimson = d.faction == 2;
    FactionText t{};
    ui_draw_sprite_fit(p.ui, p.quads, kBadgeHunter, {x + 24.0f, T + 15.0f, 28.0f, 28.0f}, 1.0f,
                       crimson ? kFpRivalTint : glm::vec4(1.0f));
    p.spaced(silver    ? "\xE2\x98\x85 RAVERU DIRAR (YOUR FACTION)"
             : crimson ? "RAVERU DIRAR (RIVAL)"
                       : "RAVERU DIRAR",
             x + 58.0f, T + 21.0f, 5, 10.6f, 1.15f, crimson ? kFpGrey : kFpGold);
    p.text(format_on_stack(t, "{}% Realm Control", d.share), x + 58.0f, T + 39.0f, 5, 13.8f,
           crimson ? kFpGrey : kFpWhite, true);
    ui_draw_sprite_fit(p.ui, p.quads, kBadgeAssassin, {x + C - 52.0f, T + 15.0f, 28.0f, 28.0f}, 1.0f,
                       silver ? kFpRivalTint : glm::vec4(1.0f));
    p.spaced_right(crimson  ? "\xE2\x98\x85 CRIMSON SYNDICATE (YOUR FACTION)"
                   : silver ? "CRIMSON SYNDICATE (RIVAL)"
                            : "CRIMSON SYNDICATE",
                   x + C - 58.0f, T + 21.0f, 5, 10.6f, 1.15f, silver ? kFpGrey : kFpGold);
    p.text_right(format_on_stack(t, "{}% Realm Control", 100 - d.share), x + C - 58.0f, T + 39.0f, 5, 13.8f,
                 silver ? kFpGrey : kFpWhite, true);
    constexpr std::string_view kCurrent = "\xE2\x98\x85 YOUR CURRENT FACTION";
    if (silver) {
        p.spaced(kCurrent, x + 26.0f, T + K - 54.0f, 5, 11.0f, 1.5f, kFpGold);
        p.fit_shadow("RAVERU DIRAR", x + 26.0f, T + K - 28.0f, 0.62f * (C - 52.0f), 2, 26.0f, kFpWhite);
    } else if (crimson) {
        p.spaced_right(kCurrent, x + C - 26.0f, T + K - 54.0f, 5, 11.0f, 1.5f, kFpGold);
        ui_draw_text_fit_right(p.ui, p.quads, "CRIMSON SYNDICATE", x + C - 26.0f, T + K - 28.0f, 0.68f * (C - 52.0f), 2,
                               26.0f, kFpWhite);
    } else {
        ui_draw_title_spaced_fit(p.ui, p.quads, "SHADOW & VIGIL", x + C / 2.0f, T + K - 54.0f, 0.6f * (C - 52.0f), 5,
                                 10.6f, 1.6f, kFpGold, false);
        ui_draw_text_fit_centered(p.ui, p.quads, "CHOOSE YOUR FACTION", x + C / 2.0f, T + K - 28.0f, C - 52.0f, 2,
                                  24.0f, kFpWhite, false);
    }
}

void draw_member_column(Page& p, const WorldState& world, const FactionDerived& d, float x, float T, float C,
                        float H, float K) {
    const S6FactionSync& f = world.s6.faction;
    const float Y = T + K + 18.0f, X = x + 26.0f, I = C - 52.0f;
    const bool silver = d.faction == 1;
    FactionText t{};
    p.card({X, Y, I, 88.0f}, 0.0f, 1.0f);
    p.spaced("YOUR ACTIVE FACTION", X + 16.0f, Y + 18.0f, 5, 10.6f, 1.25f, kFpGold);
    p.text_right(d.garb ? "ON-DUTY (PVP GARB ON)" : "OFF-DUTY (PEACEFUL PVE)", X + I - 16.0f, Y + 18.0f, 5, 11.0f,
                 d.garb ? kFpGold : kFpGrey);
    p.fit(silver ? "Raveru Dirar  \xE2\x80\x94  Order of Hunters" : "Crimson Syndicate  \xE2\x80\x94  Shadow Assassins",
          X + 16.0f, Y + 43.0f, I - 32.0f, 2, 18.0f, kFpWhite);
    p.fit(silver ? "Hunt outlaws and rival assassins for Qesh bounties."
                 : "Take Hit Contracts and raid rival Blood Satchels.",
          X + 16.0f, Y + 68.0f, I - 32.0f, 0, 12.4f, kFpGrey);

    const float S = std::floor((I - 12.0f) / 2.0f);
    const float B = X + S + 12.0f;
    p.card({X, Y + 100.0f, S, 70.0f}, 0.0f, 0.0f);
    p.card({B, Y + 100.0f, I - S - 12.0f, 70.0f}, 0.0f, 0.0f);
    p.spaced("FACTION RANK", X + 16.0f, Y + 119.0f, 5, 10.6f, 1.2f, kFpGold);
    p.fit(f.rank_title, X + 16.0f, Y + 146.0f, S - 32.0f, 5, 16.5f, kFpWhite);
    p.spaced("RANK POINTS", B + 16.0f, Y + 119.0f, 5, 10.6f, 1.2f, kFpSlate);
    p.fit(faction_rank_points_text(t, f.faction_rank, f.rank_points, f.rank_points_next), B + 16.0f, Y + 146.0f,
          I - S - 12.0f - 32.0f, 5, 16.5f, f.faction_rank > 4 ? kFpGold : kFpWhite);

    p.text("Qesh Vendor", X, Y + 192.0f, 4, 13.0f, kFpGrey);
    p.text_right("Zovivu Olvric (Varneth)", X + I, Y + 192.0f, 5, 13.4f, kFpGold);
    p.hairline({X, Y + 212.0f, I, 1.0f});
    p.text("Realm Balance", X, Y + 231.0f, 4, 13.0f, kFpGrey);
    const uint8_t bonus = f.payout_mode;
    p.fit_right(bonus == 1   ? "Raveru Dirar  +10% payouts"
                : bonus == 2 ? "Crimson Syndicate  +10% payouts"
                             : "Balanced",
                X + I, Y + 231.0f, 0.62f * I, 5, 13.2f, kFpWhite);
    p.hairline({X, Y + 251.0f, I, 1.0f});
    p.text("Your Rank Perks", X, Y + 270.0f, 4, 13.0f, kFpGrey);
    p.fit_right(faction_perk_text(t, d), X + I, Y + 270.0f, 0.64f * I, 4, 12.6f, kFpGrey);

    const float B3 = std::floor((I - 20.0f) / 3.0f);
    const float by = T + H - 64.0f;
    const UiRect atone{X, by, B3, 42.0f};
    if (world.local_player.pk_level > 3) {
        ui_button(p.ui, p.quads, p.regions, atone, "ATONE PK", 12.0f, faction_command("PK_CLEAR"), p.cursor);
    } else {
        ui_tab_button(p.ui, p.quads, p.regions, atone, "ATONE PK", false, false, 11.8f, faction_command("PK_CLEAR"),
                      p.cursor);
    }
    ui_tab_button(p.ui, p.quads, p.regions, {X + B3 + 10.0f, by, B3, 42.0f},
                  silver ? "SWITCH TO CRIMSON" : "SWITCH TO RAVERU DIRAR", false, false, 11.2f,
                  faction_command(silver ? "JOIN_ASSASSINS" : "JOIN_HUNTERS"), p.cursor);
    ui_framed_button(p.ui, p.quads, p.regions, {X + 2.0f * (B3 + 10.0f), by, I - 2.0f * (B3 + 10.0f), 42.0f},
                     "LEAVE FACTION (7D)", 11.2f, 9, true, faction_command("DEFECT"), p.cursor);
}

void draw_choice_cards(Page& p, float x, float T, float C, float H, float K) {
    const float Y = T + K + 18.0f, L = T + H - 26.0f, X = x + 26.0f, I = C - 52.0f;
    const float G = std::floor((std::max(L - Y, 200.0f) - 14.0f) / 2.0f);
    struct Choice {
        std::string_view badge, title, description, button, sub;
    };
    constexpr Choice kChoices[] = {
        {kBadgeHunter, "RAVERU DIRAR \xE2\x80\x94 HUNTERS", "Hunt outlaws and claim Qesh bounties.",
         "JOIN RAVERU DIRAR (HUNTERS)", "JOIN_HUNTERS"},
        {kBadgeAssassin, "CRIMSON SYNDICATE \xE2\x80\x94 ASSASSINS", "Take Hit Contracts and raid rival Blood Satchels.",
         "JOIN CRIMSON SYNDICATE (ASSASSINS)", "JOIN_ASSASSINS"},
    };
    for (int i = 0; i < 2; ++i) {
        const Choice& c = kChoices[i];
        const float cy = i == 0 ? Y : Y + G + 14.0f;
        const float ch = i == 0 ? G : L - cy;
        const UiRect r{X, cy, I, ch};
        p.card(r, p.hover(r) ? 1.0f : 0.0f, 0.0f);
        ui_draw_sprite_fit(p.ui, p.quads, c.badge, {X + 20.0f, cy + 20.0f, 38.0f, 38.0f}, 1.0f, glm::vec4(1.0f));
        p.fit(c.title, X + 72.0f, cy + 30.0f, I - 92.0f, 2, 17.0f, kFpWhite);
        p.two_lines(c.description, I - 92.0f, 13.0f, X + 72.0f, cy + 56.0f, cy + 76.0f, I - 92.0f, 0, 13.0f, kFpPale, 0,
                    12.6f, kFpGrey);
        ui_button(p.ui, p.quads, p.regions, {X + 20.0f, cy + ch - 54.0f, I - 40.0f, 40.0f}, c.button, 12.4f,
                  faction_command(c.sub), p.cursor);
    }
}

void draw_cash_out(Page& p, const WorldState& world, const FactionDerived& d, float Q, float J, float Y, float T,
                   float H) {
    const S6FactionSync& f = world.s6.faction;
    const uint32_t shards = f.faction_u32_b;
    const uint8_t n = f.short_timer;
    FactionText t{};
    p.spaced("CASH OUT", Q, Y + 194.0f, 5, 10.8f, 1.25f, kFpGold);
    p.fit_right("1 shard = 1 Qesh (town)  \xC2\xB7  2 Qesh (altar)  \xC2\xB7  1,000/day full rate", Q + J, Y + 194.0f,
                0.58f * J, 4, 11.0f, kFpGrey);
    const float U = Y + 208.0f;
    const float A = std::max(T + H - 22.0f - U, 156.0f);
    const float E = std::min(std::max(std::floor((A - 12.0f) / 2.0f), 74.0f), 152.0f);
    const float F = std::min(std::max(E - 34.0f, 34.0f), 40.0f);

    // Town bank.
    const UiRect town{Q, U, J, E};
    p.card(town, p.hover(town) ? 1.0f : 0.0f, (shards > 0 && n == 0) ? 1.0f : 0.0f);
    p.spaced("TOWN BANK", Q + 16.0f, U + 18.0f, 5, 11.0f, 1.15f, kFpWhite);
    if (shards > 0) {
        p.fit_right(format_on_stack(t, "+{} QESH  \xC2\xB7  +{} PTS", d.town_payout, d.town_payout), Q + J - 16.0f,
                    U + 18.0f, 0.44f * J, 5, 11.2f, kFpGold);
    } else {
        p.fit_right("Instant  \xC2\xB7  no PvP risk", Q + J - 16.0f, U + 18.0f, 0.44f * J, 5, 11.2f, kFpGrey);
    }
    if (E >= 108.0f)
        p.two_lines("Stand in any safe town to turn shards into Qesh & rank points.", J - 32.0f, 12.2f, Q + 16.0f,
                    U + 40.0f, U + 58.0f, J - 32.0f, 0, 12.2f, kFpGrey, 0, 12.0f, kFpGrey, E >= 128.0f);
    const UiRect town_button{Q + 16.0f, U + E - F - 10.0f, J - 32.0f, F};
    if (shards > 0) {
        ui_button(p.ui, p.quads, p.regions, town_button,
                  format_on_stack(t, "BANK {} SHARDS  (+{} QESH \xC2\xB7 +{} PTS)", shards, d.town_payout,
                                  d.town_payout),
                  12.0f, faction_command("PURIFY_SATCHEL"), p.cursor);
    } else {
        ui_tab_button(p.ui, p.quads, p.regions, town_button,
                      "NO SHARDS  \xC2\xB7  HUNT LV.95+ MONSTERS IN GARB [F3]", false, true, 11.6f, UiAction{},
                      p.cursor);
    }

    // Field altar.
    const float ay = U + E + 12.0f;
    const UiRect altar{Q, ay, J, E};
    if (n == 0) {
        p.card(altar, p.hover(altar) ? 1.0f : 0.0f, 0.0f);
        p.spaced("FIELD ALTAR  \xC2\xB7  2\xC3\x97 REWARD", Q + 16.0f, ay + 18.0f, 5, 11.0f, 1.15f, kFpGold);
        p.fit_right(shards > 0 ? format_on_stack(t, "+{} QESH  \xC2\xB7  +{} PTS (2\xC3\x97)", d.altar_payout,
                                                 d.altar_payout)
                               : std::string_view("Hold a spot for 60s"),
                    Q + J - 16.0f, ay + 18.0f, 0.44f * J, 5, 11.2f, kFpGold);
        if (E >= 108.0f)
            p.two_lines("Channel in the open field for 60s. Rivals see your spot.", J - 32.0f, 12.2f, Q + 16.0f,
                        ay + 40.0f, ay + 58.0f, J - 32.0f, 0, 12.2f, kFpGrey, 0, 12.0f, kFpGrey, E >= 128.0f);
        const UiRect b{Q + 16.0f, ay + E - F - 10.0f, J - 32.0f, F};
        if (d.garb && shards > 0) {
            ui_framed_button(p.ui, p.quads, p.regions, b,
                             format_on_stack(t, "START 60S FIELD BLOOD ALTAR  (2\xC3\x97: +{} QESH & +{} PTS)",
                                             d.altar_payout, d.altar_payout),
                             11.8f, 9, true, faction_command("START_BLOOD_ALTAR"), p.cursor);
        } else {
            ui_tab_button(p.ui, p.quads, p.regions, b,
                          shards == 0 ? "NO SHARDS TO CHANNEL" : "EQUIP GARB [F3] TO START THE ALTAR", false, true,
                          11.4f, UiAction{}, p.cursor);
        }
        return;
    }
    p.card(altar, p.hover(altar) ? 1.0f : 0.0f, 1.0f, kFpGold);
    p.spaced(format_on_stack(t, "ALTAR ACTIVE  \xC2\xB7  {}S LEFT", n), Q + 16.0f, ay + 18.0f, 5, 11.4f, 1.15f,
             kFpGold);
    p.fit_right(format_on_stack(t, "2\xC3\x97 PAYOUT: +{} QESH \xC2\xB7 +{} PTS", d.altar_payout, d.altar_payout),
                Q + J - 16.0f, ay + 18.0f, 0.44f * J, 5, 11.4f, kFpWhite);
    if (E >= 108.0f)
        p.fit("Stay put. Moving, entering town or dying cancels it.", Q + 16.0f, ay + 44.0f, J - 32.0f, 0, 12.2f,
              kFpPale);
    const float frac = std::min(std::max(1.0f - static_cast<float>(n) / 60.0f, 0.03f), 1.0f);
    p.text(faction_altar_progress_text(t, n), Q + 16.0f, ay + E - 36.0f, 5, 11.4f, kFpGold);
    p.bar({Q + 16.0f, ay + E - 24.0f, J - 32.0f, 10.0f}, frac, glm::vec4(0.865f, 0.725f, 0.435f, 1.0f));
}

void draw_right_column(Page& p, const WorldState& world, const FactionDerived& d, float R, float T, float V, float H,
                       float K) {
    const S6FactionSync& f = world.s6.faction;
    const float Q = R + 26.0f, J = V - 52.0f, Y = T + K + 18.0f;
    const uint32_t shards = f.faction_u32_b;
    FactionText t{};
    std::array<char, 32> num{};
    p.card({R, T, V, H}, 0.0f, 0.0f);
    const UiRect art{R + 1.0f, T + 1.0f, V - 2.0f, K};
    ui_draw_art_card(p.ui, p.quads, art, "ui:art_blood_arena", d.garb, p.hover(art), d.garb, false);
    ui_chip(p.ui, p.quads, Q, T + 20.0f, 26.0f, d.garb ? "PVP GARB ON" : "PEACEFUL PVE MODE",
            d.garb ? glm::vec3(0.92f, 0.28f, 0.30f) : glm::vec3(0.52f, 0.58f, 0.68f), kFpWhite);
    p.text_right(format_on_stack(t, "+{}% EXP & DROP", d.satchel_bonus), Q + J, T + 33.0f, 5, 12.6f, kFpGold);
    p.fit_shadow(format_on_stack(t, "{}  BLOOD SHARDS CARRIED", ui_format_thousands_into(num, shards)), Q,
                 T + K - 46.0f, J, 2, 26.0f, kFpGold);
    p.bar({Q, T + K - 18.0f, J, 6.0f}, std::min(static_cast<float>(shards) / 500.0f, 1.0f),
          glm::vec4(0.88f, 0.26f, 0.28f, 1.0f));
    p.two_lines("Wear Garb [F3] and hunt Lv.95+ monsters (18%\xE2\x80\x93" "40% Shard drop \xC2\xB7 1.5x on Eclipse "
                "Hotspot). Dying in PvP drops 40%.",
                J, 13.2f, Q, Y + 6.0f, Y + 26.0f, J, 0, 13.2f, kFpPale, 0, 12.8f, kFpGrey);

    const float S2 = std::floor((J - 12.0f) / 2.0f);
    const uint8_t frenzy = f.faction_byte_b;
    p.card({Q, Y + 48.0f, S2, 66.0f}, 0.0f, frenzy > 0 ? 1.0f : 0.0f);
    p.spaced("BLOOD FRENZY STREAK", Q + 16.0f, Y + 66.0f, 5, 10.6f, 1.2f, kFpSlate);
    p.fit(format_on_stack(t, "{} Kills (+{}% PvP DMG)", frenzy, std::min<uint8_t>(frenzy, 10)), Q + 16.0f, Y + 92.0f,
          S2 - 32.0f, 5, 16.5f, frenzy > 0 ? kFpGold : kFpWhite);
    const float bx = Q + S2 + 12.0f, bw = J - S2 - 12.0f;
    p.card({bx, Y + 48.0f, bw, 66.0f}, 0.0f, f.head_bounty > 0 ? 1.0f : 0.0f);
    p.spaced("ACTIVE HEAD BOUNTY", bx + 16.0f, Y + 66.0f, 5, 10.6f, 1.2f, kFpGold);
    p.fit(format_on_stack(t, "{} Qesh", thousands(num, f.head_bounty)), bx + 16.0f, Y + 92.0f, bw - 32.0f, 5, 16.5f,
          kFpGold);

    const uint32_t s = d.satchel_bonus;
    p.card({Q, Y + 124.0f, J, 52.0f}, 0.0f, (s >= 25 && d.garb) ? 1.0f : 0.0f);
    p.spaced("SATCHEL BONUS", Q + 16.0f, Y + 141.0f, 5, 10.6f, 1.2f, kFpSlate);
    p.text_right(format_on_stack(t, "+{}% / +25%", s), Q + J - 16.0f, Y + 141.0f, 5, 11.0f, s > 24 ? kFpGold : kFpWhite);
    p.fit(format_on_stack(t, "Rank base +{}%  {}  +1% per 10 shards (max +12%)  {}  carrying {}/500", d.garb_base,
                          kMiddleDot, kMiddleDot, std::min<uint32_t>(shards, 500)),
          Q + 16.0f, Y + 161.0f, J - 32.0f, 0, 12.0f, kFpGrey);
    draw_cash_out(p, world, d, Q, J, Y, T, H);
}

void draw_list_rows_header(Page& p, float x, float top, float w, std::string_view a, float ax, glm::vec4 ac,
                           std::string_view b, float bx, std::string_view c, float cx, std::string_view r, float rx) {
    p.spaced(a, ax, top + 26.0f, 1, 11.4f, 1.3f, ac);
    p.spaced(b, bx, top + 26.0f, 1, 11.4f, 1.3f, kFpSlate);
    if (!c.empty()) p.spaced(c, cx, top + 26.0f, 1, 11.4f, 1.3f, kFpSlate);
    p.spaced_right(r, rx, top + 26.0f, 1, 11.4f, 1.3f, kFpGold);
    p.hairline({x + 24.0f, top + 46.0f, w - 48.0f, 1.0f});
}

void draw_radar(Page& p, const WorldState& world, float x, float T, float w, float H) {
    const auto& list = world.s6.faction.wanted;
    p.card({x, T, w, H}, 0.0f, 0.0f);
    draw_list_rows_header(p, x, T, w, "TARGET & ALLEGIANCE", x + 26.0f, kFpGold, "STREAK & SATCHEL", x + 0.34f * w,
                          "LAST SEEN TERRITORY", x + 0.58f * w, "HEAD BOUNTY", x + w - 166.0f);
    const uint64_t n = list.size();
    const FactionListWindow win = faction_list_window(n, H, 72.0f, ui_scroll_offset(p.ui, kFactionScroll));
    p.ui.scroll.maximum[kFactionScroll] = win.scroll_max;
    if (n == 0) {
        ui_draw_sprite_fit(p.ui, p.quads, "ui:qel_icon_covenant",
                           {std::round(x + w / 2.0f - 30.0f), std::round(T + 0.4f * H - 30.0f), 60.0f, 60.0f}, 1.0f,
                           glm::vec4(0.86f, 0.8f, 0.68f, 0.72f));
        p.text_centred("NO ACTIVE OUTLAWS ON CONTINENTAL RADAR", x + w / 2.0f, T + 0.54f * H, 2, 19.0f, kFpWhite);
        p.text_centred("High-frenzy Crimson Assassins and PK Outlaws automatically broadcast their map location here.",
                       x + w / 2.0f, T + 0.54f * H + 30.0f, 0, 13.6f, kFpGrey);
        return;
    }
    const bool scrolls = n > win.visible;
    const float D = scrolls ? w - 64.0f : w - 48.0f;
    FactionText t{};
    std::array<char, 32> num{};
    for (uint64_t i = 0; i < win.visible && win.first + i < n; ++i) {
        const S6WantedRow& e = list[win.first + i];
        const float ry = T + kRowPitch + kRowPitch * static_cast<float>(i);
        const UiRect r{x + 24.0f, ry, D, 52.0f};
        const bool hot = e.frenzy >= 3;
        p.card(r, p.hover(r) ? 1.0f : 0.0f, hot ? 1.0f : 0.0f, hot ? kFpHotRed : kNoBorder);
        const std::string_view side = e.allegiance == 1   ? "Raveru Dirar"
                                      : e.allegiance == 2 ? "Crimson Syndicate"
                                                          : "Outlaw PK";
        p.fit(format_on_stack(t, "{}   {}   {}", e.name, kMiddleDot, side), x + 42.0f, ry + 26.0f, 0.3f * w, 1, 14.2f,
              hot ? kFpGold : kFpWhite);
        p.fit(format_on_stack(t, "Frenzy x{}   {}   {} Shards", e.frenzy, kMiddleDot, e.shards), x + 0.34f * w,
              ry + 26.0f, 0.22f * w, 0, 13.4f, kFpWhite);
        p.fit(e.last_seen, x + 0.58f * w, ry + 26.0f, 0.18f * w, 1, 13.4f, kFpPale);
        p.text_right(format_on_stack(t, "{} Qesh", thousands(num, e.head_bounty)), x + w - 166.0f, ry + 26.0f, 1, 14.0f,
                     kFpGold);
        ui_framed_button(p.ui, p.quads, p.regions, {x + 24.0f + D - 122.0f, ry + 9.0f, 110.0f, 34.0f}, "PLACE HIT",
                         11.4f, 9, true, make_ui_action(UiActionKind::FactionContractTarget, UiArgText{e.name}),
                         p.cursor);
    }
    if (scrolls)
        ui_vscrollbar(p.ui, p.quads, p.regions, x + w - 22.0f, T + 58.0f, H - 74.0f, win.first, win.visible, n,
                      kFactionScroll, p.cursor);
}

void draw_text_field(Page& p, UiRect r, uint8_t field, std::string_view text, std::string_view placeholder,
                     uint8_t style, float size, glm::vec4 colour) {
    const bool focused = p.ui.focused_field == field;
    p.quads.push_back(widget_quad(p.ui, r, glm::vec4(p.hover(r) ? 1.0f : 0.0f, 3.0f, focused ? 1.0f : 0.0f, 0.0f)));
    ui_draw_label_ellipsized(p.ui, p.quads, text, placeholder, focused, r.x + 14.0f, r.y + 21.0f, r.w - 28.0f, style,
                             size, colour, kFpSlate);
    add_region(p.regions, make_ui_action(UiActionKind::FocusTextField, UiArgFocus{field, 0}), r);
}

void draw_contracts(Page& p, const WorldState& world, float x, float T, float w, float H) {
    p.card({x, T, w, 104.0f}, 0.0f, 0.0f);
    const float M = w - 84.0f;
    const float F1 = std::floor(0.36f * M), F2 = std::floor(0.28f * M);
    const float X1 = x + 26.0f, X2 = X1 + F1 + 16.0f, X3 = X2 + F2 + 16.0f;
    p.spaced("TARGET CHARACTER", X1, T + 24.0f, 1, 11.2f, 1.3f, kFpGold);
    p.spaced("BOUNTY ESCROW (MIN 5,000 QESH)", X2, T + 24.0f, 1, 11.2f, 1.3f, kFpGold);
    const PanelTextInputs& in = p.ui.text_inputs;
    draw_text_field(p, {X1, T + 42.0f, F1, 42.0f}, kTargetField, in.contract_target, "Enter rival character name...",
                    0, 13.2f, kFpWhite);
    draw_text_field(p, {X2, T + 42.0f, F2, 42.0f}, kEscrowField, in.contract_reward, "5000", 1, 13.8f, kFpGold);
    const UiRect post{X3, T + 42.0f, std::max(x + w - 26.0f - X3, 220.0f), 42.0f};
    const std::string_view target = trimmed(in.contract_target);
    if (target.empty()) {
        ui_tab_button(p.ui, p.quads, p.regions, post, "ENTER TARGET NAME TO POST", false, true, 12.0f, UiAction{},
                      p.cursor);
    } else {
        ui_button(p.ui, p.quads, p.regions, post, "POST CRIMSON HIT CONTRACT", 12.4f,
                  make_ui_action(UiActionKind::FactionCommand,
                                 UiArgFactionCommand{std::string(target), "POST_CONTRACT", 0}),
                  p.cursor);
    }

    const auto& list = world.s6.faction.hit_contracts;
    const float L = T + 120.0f, G = std::max(H - 120.0f, 240.0f);
    p.card({x, L, w, G}, 0.0f, 0.0f);
    draw_list_rows_header(p, x, L, w, "ACTIVE CONTRACT TARGET", x + 26.0f, kFpGold, "LAST SEEN & EXPIRY",
                          x + 0.48f * w, {}, 0.0f, "ESCROWED BOUNTY", x + w - 26.0f);
    const uint64_t n = list.size();
    const FactionListWindow win = faction_list_window(n, G, 70.0f, ui_scroll_offset(p.ui, kFactionScroll));
    p.ui.scroll.maximum[kFactionScroll] = win.scroll_max;
    if (n == 0) {
        p.text_centred("NO ACTIVE HIT CONTRACTS", x + w / 2.0f, L + G / 2.0f, 2, 19.0f, kFpWhite);
        p.text_centred("Escrowed 12h bounties refund via Mail if unfulfilled \xE2\x80\x94 2h victim shield & Non-PvP "
                       "Off-Duty safety active.",
                       x + w / 2.0f, L + G / 2.0f + 30.0f, 0, 13.6f, kFpGrey);
        return;
    }
    const bool scrolls = n > win.visible;
    const float D = scrolls ? w - 64.0f : w - 48.0f;
    FactionText t{};
    std::array<char, 32> num{};
    for (uint64_t i = 0; i < win.visible && win.first + i < n; ++i) {
        const S6HitContract& c = list[win.first + i];
        const float ry = L + kRowPitch + kRowPitch * static_cast<float>(i);
        const UiRect r{x + 24.0f, ry, D, 52.0f};
        p.card(r, p.hover(r) ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f);
        p.fit(format_on_stack(t, "{}   {}   Issued by {}", c.target_name, kMiddleDot, c.issuer_name), x + 42.0f,
              ry + 26.0f, 0.42f * w, 1, 14.2f, kFpWhite);
        p.fit(format_on_stack(t, "{}   {}   {}m remaining", c.contract_text, kMiddleDot, c.minutes_left),
              x + 0.48f * w, ry + 26.0f, 0.3f * w, 0, 13.4f, kFpPale);
        p.text_right(format_on_stack(t, "{} Qesh", thousands(num, c.contract_value_a)), x + 24.0f + D - 18.0f,
                     ry + 26.0f, 1, 14.2f, kFpGold);
    }
    if (scrolls)
        ui_vscrollbar(p.ui, p.quads, p.regions, x + w - 22.0f, L + 58.0f, G - 72.0f, win.first, win.visible, n,
                      kFactionScroll, p.cursor);
}

}  // namespace

FactionInputs faction_inputs(const WorldState& world) {
    const S6FactionSync& f = world.s6.faction;
    FactionInputs in;
    in.faction_id = f.faction;
    in.hero_faction = pr_faction(world.local_player);
    in.garb_on = f.garb_on;
    in.hero_garb = pr_faction_garb(world.local_player) != 0;
    in.rank_tier = f.faction_rank;
    in.shards = f.faction_u32_b;
    in.realm_bonus_faction = f.payout_mode;
    in.garb_bonus_pct = f.garb_bonus_percent;
    in.realm_share_pct = f.faction_byte_c;
    return in;
}

FactionDerived faction_derive(const FactionInputs& in) {
    FactionDerived d;
    // An id the page does not know shows as no faction rather than as either side.
    d.faction = known_faction(in.faction_id != 0 ? in.faction_id : in.hero_faction);
    d.garb = in.garb_on || in.hero_garb;
    d.tier = static_cast<uint8_t>(std::clamp<uint32_t>(in.rank_tier, 1, 5));
    constexpr uint32_t kBase[] = {3, 5, 7, 9, 13};
    d.garb_base = kBase[d.tier - 1];
    d.payout_bonus = 10u * d.tier - 10u;
    d.satchel_bonus = (d.garb && d.faction != 0) ? d.garb_base + std::min<uint32_t>(in.shards / 10, 12)
                                                  : in.garb_bonus_pct;
    // 64-bit: 150 % of a full u32 shard count does not fit in 32 bits.
    uint64_t rate = 100;
    if (d.faction != 0) rate += d.payout_bonus + (in.realm_bonus_faction == d.faction ? 10u : 0u);
    const uint64_t P = rate * uint64_t{in.shards};
    d.town_payout = P / 100;
    d.altar_payout = P / 50;
    d.share = std::clamp<uint8_t>(in.realm_share_pct, 5, 95);
    return d;
}

std::string_view faction_perk_text(FactionText& buf, const FactionDerived& d) {
    return format_on_stack(buf, "Garb +{}% EXP/Drop  \xC2\xB7  Payout +{}%", d.garb_base, d.payout_bonus);
}

std::string_view faction_rank_points_text(FactionText& buf, uint8_t rank_tier, int64_t points, int64_t next) {
    std::array<char, 32> a{}, b{};
    const std::string_view pts = ui_format_thousands_into(a, static_cast<uint64_t>(std::max<int64_t>(points, 0)));
    if (rank_tier > 4) return format_on_stack(buf, "{}  \xC2\xB7  MAX RANK", pts);
    return format_on_stack(buf, "{} / {}", pts,
                           ui_format_thousands_into(b, static_cast<uint64_t>(std::max<int64_t>(next, 2500))));
}

std::string_view faction_hotspot_text(FactionText& buf, std::string_view map_name, uint16_t secs_left) {
    const uint32_t m = secs_left / 60u;
    return format_on_stack(buf, "ECLIPSE HOTSPOT: {} ({}m)", map_name.empty() ? std::string_view("Varneth") : map_name,
                           m == 0 ? 1u : m);
}

std::string_view faction_altar_progress_text(FactionText& buf, uint8_t secs_left) {
    const float f = std::min(std::max(1.0f - static_cast<float>(secs_left) / 60.0f, 0.03f), 1.0f);
    return format_on_stack(buf, "Channeling...  {}%  ({}s left)", static_cast<int>(std::lround(100.0f * f)),
                           secs_left);
}

FactionListWindow faction_list_window(uint64_t n, float list_height, float reserved, uint64_t scroll) {
    FactionListWindow w;
    const float rows = std::floor((list_height - reserved) / kRowPitch);
    w.visible = rows >= 1.0f ? static_cast<uint64_t>(rows) : 1;
    w.scroll_max = n > w.visible ? n - w.visible : 0;
    w.first = std::min(scroll, w.scroll_max);
    return w;
}

void ui_draw_faction_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                          float y, float w, float h, WorldState& world, glm::vec2 cursor) {
    Page p{ui, quads, regions, cursor};
    const S6FactionSync& f = world.s6.faction;
    const FactionDerived d = faction_derive(faction_inputs(world));
    const uint8_t tab = ui.actions.faction_tab;

    const ContentTab tabs[] = {
        {"ALLEGIANCE & SATCHEL", static_cast<uint8_t>(tab == 0), faction_tab_action(0)},
        {"WANTED RADAR", static_cast<uint8_t>(tab == 1), faction_tab_action(1)},
        {"HIT CONTRACTS", static_cast<uint8_t>(tab >= 2), faction_tab_action(2)},
    };
    ui_draw_content_tab_strip(ui, quads, regions, x, y, w, 40.0f, tabs, kContentTabGold, cursor);

    FactionText t{};
    if (w >= 1260.0f) {
        p.fit(faction_hotspot_text(t, f.rotation_map_name, f.rotation_seconds_left), x, y + 19.0f,
              std::min(std::max(0.24f * w, 180.0f), 300.0f), 1, 12.2f, kFpGrey);
        const float rw = std::min(std::max(0.28f * w, 200.0f), 360.0f);
        if (d.faction == 0) {
            p.fit_right("YOUR FACTION: UNALIGNED", x + w, y + 19.0f, rw, 1, 12.2f, kFpGrey);
        } else {
            p.fit_right(format_on_stack(t, "YOUR FACTION: {}  {}  {}",
                                        d.faction == 1 ? "RAVERU DIRAR" : "CRIMSON SYNDICATE", kMiddleDot,
                                        f.rank_title),
                        x + w, y + 19.0f, rw, 1, 12.2f, kFpGold);
        }
    }
    draw_faction_status_card(p, world, d, x, y, w);

    const float T = y + 128.0f, H = std::max(h - 128.0f, 380.0f);
    if (tab == 1) {
        draw_radar(p, world, x, T, w, H);
    } else if (tab >= 2) {
        draw_contracts(p, world, x, T, w, H);
    } else {
        const float C = std::floor((w - 16.0f) / 2.0f);
        const float K = std::min(std::max(std::floor(0.28f * H), 128.0f), 184.0f);
        p.card({x, T, C, H}, 0.0f, 0.0f);
        draw_realm_card(p, d, x, T, C, K);
        if (d.faction != 0) {
            draw_member_column(p, world, d, x, T, C, H, K);
        } else {
            draw_choice_cards(p, x, T, C, H, K);
        }
        draw_right_column(p, world, d, x + C + 16.0f, T, w - C - 16.0f, H, K);
    }
}

void ui_panel_faction(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                      glm::vec2 cursor) {
    if (!ui.faction_open || ui.auth.on_account_screens) return;
    const UiRect screen{0.0f, 0.0f, screen_w, screen_h};
    blockers.push_back(screen);
    add_region(regions, UiAction{}, screen);
    quads.push_back(widget_quad(ui, screen, glm::vec4(64.0f, 29.0f, 0.0f, 0.0f)));
    ui_draw_faction_page(ui, quads, regions, 24.0f, 88.0f, std::max(screen_w - 48.0f, 900.0f),
                         std::max(screen_h - 112.0f, 520.0f), world, cursor);
}

}  // namespace zo
