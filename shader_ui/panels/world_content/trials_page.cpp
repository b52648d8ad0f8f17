#include "shader_ui/panels/world_content/trials_page.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {

const std::array<TrialInfo, 3> kTrials{{
    {"ui:art_red_dragon", "VADIR ERARIV  \xC2\xB7  TRIAL OF HORDE", "BEST FOR: FAST LEVELING (+55% EXP SURGE)",
     "Survive 4 escalating monster waves and slay the Overlord for massive EXP & Jewels.", "Invitations",
     "INVITATIONS", "Invitation", 2503, "VADIR ERARIV"},
    {"ui:art_blood_arena", "REROV IZERIR  \xC2\xB7  TRIAL OF BLOOD", "BEST FOR: QESH (+40%) & EXTRA JEWELS",
     "Breach the Fortress Gate & shatter the Sarcophagus for +40% Qesh & guaranteed Jewels.", "Cloaks", "CLOAKS",
     "Cloak", 2501, "REROV IZERIR"},
    {"ui:art_crimson_eclipse", "PETHRINE  \xC2\xB7  TRIAL OF ANCIENTS", "BEST FOR: FAST BIG ZEN (2X) & MORGHAST / ANCIENT",
     "Slay Shrine Guards & Morghast's Avatar for 2x Zen Jackpot, Box of Morghast +1..+5 & Ancients.", "Maps", "MAPS",
     "Map", 2515, "PETHRINE"},
}};

const std::array<TrialTier, 10> kTrialTiers{{
    {"I", 30, 45'000, 85'000, 15, 100'000},
    {"II", 60, 95'000, 150'000, 25, 200'000},
    {"III", 90, 180'000, 240'000, 40, 300'000},
    {"IV", 130, 320'000, 360'000, 55, 400'000},
    {"V", 170, 520'000, 520'000, 75, 600'000},
    {"VI", 210, 820'000, 750'000, 100, 800'000},
    {"VII", 250, 1'250'000, 1'050'000, 130, 1'000'000},
    {"VIII", 290, 1'850'000, 1'450'000, 165, 1'400'000},
    {"IX", 330, 2'650'000, 1'950'000, 200, 1'800'000},
    {"X", 370, 3'800'000, 2'600'000, 240, 2'400'000},
}};

namespace {

constexpr uint8_t kTpRegular = 0;
constexpr uint8_t kTpSemi = 1;
constexpr uint8_t kTpTitle = 2;
constexpr uint8_t kTpBody = 4;
constexpr uint8_t kTpLabel = 5;
constexpr std::string_view kTpDot = "\xC2\xB7";

// v x num / den, rounded half up, in integers (the texts must not depend on float rounding).
uint64_t tp_scale(uint64_t v, uint64_t num, uint64_t den) { return (v * num + den / 2) / den; }

struct TpDraw {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    glm::vec2 cursor;

    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c, bool shadow = false) {
        ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, c,
                     shadow ? kHaloStandard : kGlyphPlain);
    }
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, spacing, c,
                            kGlyphPlain);
    }
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c, bool shadow = false) {
        if (shadow) ui_draw_text_fit_shadowed(ui, quads, t, x, cy, w, style, size, c);
        else ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void panel(UiRect r, bool lit, bool marked) {
        quads.push_back(widget_quad(ui, r, glm::vec4(lit ? 1.0f : 0.0f, 29.0f, 1.0f, marked ? 1.0f : 0.0f)));
    }
    void tinted(UiRect r, glm::vec4 tint) {
        quads.push_back(widget_quad(ui, r, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), tint));
    }
};

UiAction tp_content(std::string_view sub, uint8_t trial, uint8_t tier) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"TRIALS", sub, 0, trial, tier, 0, 0});
}

std::string_view tp_star_text(uint8_t stars) {
    switch (stars) {
    case 1: return "1/3 Stars Cleared";
    case 2: return "2/3 Stars Cleared";
    case 3: return "3/3 Stars  \xC2\xB7  Instant Sweep Unlocked";
    default: return "Unbeaten  \xC2\xB7  0 Keys Lost on Defeat";
    }
}

const std::array<uint8_t, 10>& tp_stars(const ContentCounters& c, uint8_t trial) {
    return trial == 0 ? c.tier_stars_0 : trial == 1 ? c.tier_stars_1 : c.tier_stars_2;
}
const std::array<uint16_t, 10>& tp_best(const ContentCounters& c, uint8_t trial) {
    return trial == 0 ? c.tier_best_seconds_0 : trial == 1 ? c.tier_best_seconds_1 : c.tier_best_seconds_2;
}
uint16_t tp_first_clear_mask(const ContentCounters& c, uint8_t trial) {
    return trial == 0 ? c.trial_u16_0 : trial == 1 ? c.trial_u16_1 : c.trial_u16_2;
}

}  // namespace

uint8_t trials_trial(uint8_t stored) { return std::min<uint8_t>(stored, 2); }
uint8_t trials_tier(uint8_t stored) { return stored == 0 ? uint8_t{1} : std::min<uint8_t>(stored, 10); }

TrialsDerived trials_derive(const WorldState& world, const GameActionUiState& a) {
    const ContentCounters& c = world.content.content_counters;
    TrialsDerived d;
    d.trial = trials_trial(a.trials_selection);
    d.tier = trials_tier(a.trials_tier);
    d.vip = c.vip || world.local_player.vip;
    d.gm = world.local_player.gm;
    d.free_limit = std::max<uint32_t>(c.free_keys_per_day, d.vip ? 5u : 3u);
    d.free_left = c.free_keys_left;
    d.free_used = d.free_limit > c.free_keys_left ? d.free_limit - c.free_keys_left : 0;
    d.ticket_limit = std::max<uint32_t>(c.bonus_tickets_per_day, d.vip ? 5u : 2u);
    d.tickets_used = std::min<uint32_t>(c.bonus_tickets_used, d.ticket_limit);
    const std::array<uint32_t, 3> fb_bag{c.key_items_in_bag_0, c.key_items_in_bag_1, c.key_items_in_bag_2};
    const std::array<uint32_t, 3> fb_vault{c.key_items_in_vault_0, c.key_items_in_vault_1, c.key_items_in_vault_2};
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t type = kTrials[i].key_item;
        const OwnedItemCounts owned = ws_count_owned_items(world, std::span<const uint32_t>(&type, 1), fb_bag[i], fb_vault[i]);
        d.bag[i] = owned.bag;
        d.vault[i] = owned.vault;
    }
    d.keys = uint64_t{d.bag[d.trial]} + d.vault[d.trial];
    d.exhausted = c.free_keys_left == 0 && c.bonus_tickets_used >= d.ticket_limit && !d.gm;
    d.no_entry = !d.exhausted && c.free_keys_left == 0 && d.keys == 0 && !d.gm;
    d.blocked = d.exhausted || d.no_entry;
    const uint8_t t = d.tier - 1;
    d.stars = tp_stars(c, d.trial)[t];
    d.first_clear_open = ((tp_first_clear_mask(c, d.trial) >> t) & 1u) == 0;
    d.daily_sweep_used = c.trials_byte != 0 && !d.vip && !d.gm;
    d.reset_seconds = c.reset_seconds;
    d.hero_level = world.local_player.level;
    return d;
}

TrialSpoils trials_spoils(uint8_t trial, uint8_t tier, bool vip) {
    const TrialTier& t = kTrialTiers[trials_tier(tier) - 1];
    TrialSpoils s;
    s.exp = trial == 0 ? tp_scale(t.exp, 155, 100) : t.exp;
    if (vip) s.exp = tp_scale(s.exp, 125, 100);
    s.zen = trial == 2 ? t.zen * 2 : t.zen;
    s.qesh = trial == 1 ? tp_scale(t.qesh, 140, 100) : t.qesh;
    if (vip) s.qesh = tp_scale(s.qesh, 125, 100);
    return s;
}

std::string_view trials_spoil_text(std::array<char, 32>& buf, uint64_t value) {
    std::array<char, 32> num{};
    return format_on_stack(buf, "+{}", ui_format_thousands_into(num, value));
}

std::string_view trials_first_clear_text(std::array<char, 192>& buf, uint8_t trial, uint8_t tier, bool open) {
    tier = trials_tier(tier);
    const uint32_t t = tier - 1u;
    const uint32_t box = std::min<uint32_t>(t / 2u, 4u) + 1u;
    const uint32_t ancient = tier >= 5 ? tier - 3u : 0u;
    if (trial == 0) {
        return open ? "VADIR ERARIV: +55% EXP Surge  \xC2\xB7  1ST CLEAR: 2x Qesh + Bless & Soul!"
                    : "VADIR ERARIV: +55% EXP Leveling Surge  \xC2\xB7  Jewels: Bless \xC2\xB7 Soul \xC2\xB7 Chaos \xC2\xB7 Life";
    }
    if (trial == 1) {
        if (!open)
            return format_on_stack(buf, "REROV IZERIR: +40% Qesh{}  \xC2\xB7  Archangel Relic Tribute",
                                   tier > 5 ? " & +1 Extra Jewel (Bless/Soul/Chaos)" : "");
        if (tier == 5) return "REROV IZERIR: +40% Qesh  \xC2\xB7  TIER V 1ST CLEAR: 2x Qesh + Jewel of Creation!";
        if (tier == 10) return "REROV IZERIR: +40% Qesh & +1 Jewel  \xC2\xB7  TIER X 1ST CLEAR: Box of Morghast +5!";
        return format_on_stack(buf, "REROV IZERIR: +40% Qesh{}  \xC2\xB7  1ST CLEAR: 2x Qesh + Bless & Soul!",
                               tier > 5 ? " & +1 Extra Jewel" : "");
    }
    if (!open) {
        if (ancient == 0)
            return format_on_stack(buf,
                                   "PETHRINE: 2x Zen Jackpot + Guaranteed Box of Morghast +{}  \xC2\xB7  Jewels: Bless \xC2\xB7 Soul \xC2\xB7 Chaos",
                                   box);
        return format_on_stack(buf, "PETHRINE: 2x Zen Jackpot + Guaranteed Box of Morghast +{}  \xC2\xB7  {}% Ancient Set Roll",
                               box, ancient);
    }
    if (tier == 10)
        return format_on_stack(buf, "PETHRINE: 2x Zen + Box of Morghast +{} & {}% Ancient  \xC2\xB7  1ST CLEAR: Jewel of Luck!",
                               box, ancient);
    if (tier == 7)
        return format_on_stack(buf, "PETHRINE: 2x Zen + Box of Morghast +{} & {}% Ancient  \xC2\xB7  1ST CLEAR: Loch's Feather!",
                               box, ancient);
    if (ancient > 0)
        return format_on_stack(buf, "PETHRINE: 2x Zen Jackpot + Box of Morghast +{} & {}% Ancient  \xC2\xB7  1ST CLEAR: 2x Qesh!",
                               box, ancient);
    return format_on_stack(buf, "PETHRINE: 2x Zen Jackpot + Box of Morghast +{}  \xC2\xB7  1ST CLEAR: 2x Qesh!", box);
}

bool trials_sweep_enabled(const TrialsDerived& d) { return d.stars >= 3 && !d.blocked && !d.daily_sweep_used; }

std::string_view trials_sweep_label(std::array<char, 64>& buf, const TrialsDerived& d) {
    if (d.stars < 3) return "3 STARS TO SWEEP";
    if (d.exhausted) return "DAILY LIMIT REACHED";
    if (d.no_entry) return format_on_stack(buf, "NO {} AVAILABLE", kTrials[d.trial].key_noun_upper);
    if (d.daily_sweep_used) return "DAILY SWEEP USED (1/1)";
    if (d.vip) return "INSTANT SWEEP (FREE)";
    std::array<char, 32> cost{};
    return format_on_stack(buf, "SWEEP ({} ZEN)", ui_format_thousands_into(cost, kTrialTiers[d.tier - 1].sweep_cost));
}

std::string_view trials_status_text(std::array<char, 192>& buf, const TrialsDerived& d) {
    std::array<char, 32> reset{};
    if (d.exhausted)
        return format_on_stack(buf, "DAILY LIMIT EXHAUSTED \xE2\x80\x94 Free {}/{} & Tickets {}/{} Used  \xC2\xB7  Resets in {}",
                               d.free_used, d.free_limit, d.tickets_used, d.ticket_limit,
                               ui_format_timer_into(reset, d.reset_seconds));
    if (d.no_entry)
        return format_on_stack(buf, "NO ENTRIES AVAILABLE \xE2\x80\x94 Free {}/{} Used & 0 {} in Inventory / Vault", d.free_used,
                               d.free_limit, kTrials[d.trial].key_noun);
    if (d.free_left > 0)
        return format_on_stack(buf,
                               "ENTRY READY \xE2\x80\x94 Free Keys Used: {}/{}  \xC2\xB7  Bonus Tickets Used: {}/{}  \xC2\xB7  Inv+Vault: {}",
                               d.free_used, d.free_limit, d.tickets_used, d.ticket_limit, d.keys);
    return format_on_stack(buf,
                           "FREE KEYS {}/{} USED \xE2\x80\x94 Next entry auto-draws 1 {} (Inv -> Vault  \xC2\xB7  Tickets Used: {}/{})",
                           d.free_used, d.free_limit, kTrials[d.trial].key_single, d.tickets_used, d.ticket_limit);
}

std::string_view trials_enter_label(std::array<char, 64>& buf, const TrialsDerived& d) {
    if (d.exhausted) {
        const uint32_t both = d.free_limit + d.ticket_limit;
        return format_on_stack(buf, "LIMIT EXHAUSTED ({}/{})", both, both);
    }
    if (d.no_entry) return format_on_stack(buf, "NO {} (INV / VAULT)", kTrials[d.trial].key_noun_upper);
    return format_on_stack(buf, "ENTER {} \xE2\x80\x94 TIER {}", kTrials[d.trial].heading_prefix,
                           kTrialTiers[d.tier - 1].numeral);
}

std::string_view trials_strip_text(std::array<char, 192>& buf, const TrialsDerived& d) {
    std::array<char, 32> reset{};
    return format_on_stack(buf,
                           "Free Keys Used: {} / {}   \xC2\xB7   Ticket Entries Used: {} / {}   \xC2\xB7   {}: {} ({} Inv \xC2\xB7 {} Vault)   "
                           "\xC2\xB7   Reset in {}",
                           d.free_used, d.free_limit, d.tickets_used, d.ticket_limit, kTrials[d.trial].key_noun, d.keys,
                           d.bag[d.trial], d.vault[d.trial], ui_format_timer_into(reset, d.reset_seconds));
}

void ui_draw_trials_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         float w, float h, const WorldState& world, glm::vec2 cursor) {
    const TrialsDerived d = trials_derive(world, ui.actions);
    const ContentCounters& cc = world.content.content_counters;
    const TrialInfo& info = kTrials[d.trial];
    const TrialTier& tier = kTrialTiers[d.tier - 1];
    TpDraw p{ui, quads, regions, cursor};
    std::array<char, 192> line{};
    std::array<char, 64> small{};

    // Trial cards.
    const float ch = std::max(std::round(h * 0.37f), 182.0f);
    const float cw = std::round((w - 32.0f) / 3.0f);
    for (uint8_t i = 0; i < 3; ++i) {
        const float cx = x + static_cast<float>(i) * (cw + 16.0f);
        const float width = i == 2 ? x + w - cx : cw;
        const UiRect card{cx, y, width, ch};
        const bool selected = i == d.trial;
        ui_draw_art_card(ui, quads, card, kTrials[i].art, selected, ui_point_in(card, cursor), false, false);
        uint32_t star_sum = 0;
        for (uint8_t s : tp_stars(cc, i)) star_sum += s;
        const glm::vec4 stat_colour = selected ? cool::kGold : cool::kLight;
        p.fit(format_on_stack(line, "{} / 30 STARS   {}   {}: {} ({} Inv {} {} Vault)", star_sum, kTpDot,
                              kTrials[i].key_noun, uint64_t{d.bag[i]} + d.vault[i], d.bag[i], kTpDot, d.vault[i]),
              cx + 20.0f, y + 22.0f, selected ? width - 96.0f : width - 40.0f, kTpLabel, 11.0f, stat_colour);
        if (selected) {
            const float aw = ui_measure_text(ui.text_atlas, kTpLabel, 11.0f, "ACTIVE");
            p.text("ACTIVE", cx + width - 20.0f - aw, y + 22.0f, kTpLabel, 11.0f, cool::kGold);
        }
        p.spaced(kTrials[i].best_for, cx + 22.0f, y + ch - 84.0f, kTpLabel, 11.6f, 1.2f, cool::kGold);
        p.fit(kTrials[i].title, cx + 22.0f, y + ch - 52.0f, width - 44.0f, kTpTitle, 22.5f,
              selected ? cool::kGold : cool::kWhite, true);
        p.fit(kTrials[i].description, cx + 22.0f, y + ch - 22.0f, width - 44.0f, kTpBody, 13.0f, cool::kLight);
        add_region(regions, make_ui_action(UiActionKind::TrialsSelect, UiArgU8{i}), card);
    }

    // Daily strip.
    const float y2 = y + ch + 14.0f;
    p.panel({x, y2, w, 44.0f}, false, false);
    p.fit(trials_strip_text(line, d), x + 20.0f, y2 + 22.0f, w - 236.0f, kTpLabel, 11.8f,
          d.blocked ? cool::kRed : cool::kWhite);
    const UiRect sweep_all{x + w - 204.0f, y2 + 6.0f, 192.0f, 32.0f};
    const bool all_enabled = d.vip && d.free_left > 0;
    ui_tab_button(ui, quads, regions, sweep_all, d.vip ? "VIP SWEEP ALL KEYS" : "SWEEP ALL (VIP)", all_enabled,
                  !all_enabled, 11.2f, tp_content("SWEEP_ALL", d.trial, d.tier), cursor);

    // Tier grid.
    const float y3 = y2 + 58.0f;
    const float A = std::max((y + h) - y3, 236.0f);
    const float gw = std::round((w - 18.0f) * 0.54f);
    const float cell_w = std::round((gw - 40.0f) / 5.0f);
    const float cell_h = std::max(std::round((A - 10.0f) * 0.5f), 110.0f);
    const std::array<uint16_t, 10>& best = tp_best(cc, d.trial);
    const std::array<uint8_t, 10>& stars = tp_stars(cc, d.trial);
    const uint16_t mask = tp_first_clear_mask(cc, d.trial);
    for (uint8_t n = 1; n <= 10; ++n) {
        const uint8_t col = (n - 1) % 5, row = (n - 1) / 5;
        const float cx = x + static_cast<float>(col) * (cell_w + 10.0f);
        const float cy = y3 + static_cast<float>(row) * (cell_h + 10.0f);
        const float cwid = col == 4 ? x + gw - cx : cell_w;
        const float chei = row == 1 ? y3 + A - cy : cell_h;
        const UiRect cell{cx, cy, cwid, chei};
        const bool selected = n == d.tier;
        const TrialTier& tt = kTrialTiers[n - 1];
        p.panel(cell, ui_point_in(cell, cursor), selected);
        p.text(format_on_stack(small, "TIER {}", tt.numeral), cx + 16.0f, cy + 24.0f, kTpLabel, 14.8f,
               selected ? cool::kGold : cool::kWhite);
        ui_draw_star_rating(ui, quads, cx + 94.0f, cy + 0.48f * chei, stars[n - 1], 24.0f);
        p.text(format_on_stack(small, "Lv. {}", tt.level), cx + 16.0f, cy + chei - 42.0f, kTpLabel, 12.4f,
               d.hero_level < static_cast<int64_t>(tt.level) ? cool::kRed : cool::kLight);
        const bool open = ((mask >> (n - 1)) & 1u) == 0;
        const uint8_t st = stars[n - 1];
        std::string_view bottom;
        glm::vec4 colour = cool::kGrey;
        if (best[n - 1] > 0) {
            bottom = format_on_stack(small, "Best {:02}:{:02}", best[n - 1] / 60, best[n - 1] % 60);
            if (st >= 3 || open) colour = cool::kGold;
        } else if (open) {
            bottom = "1st Clear Bonus";
            colour = cool::kGold;
        } else {
            bottom = "Unbeaten";
            if (st >= 3) colour = cool::kGold;
        }
        p.fit(bottom, cx + 16.0f, cy + chei - 19.0f, cwid - 28.0f, kTpLabel, 11.8f, colour);
        add_region(regions, make_ui_action(UiActionKind::TrialsTier, UiArgU8{n}), cell);
    }

    // Details panel.
    const float xd = x + gw + 18.0f;
    const float wd = std::max((x + w) - xd, 320.0f);
    p.panel({xd, y3, wd, A}, false, false);
    std::array<char, 64> heading{};
    const std::string_view head = format_on_stack(heading, "{} \xE2\x80\x94 TIER {}", info.heading_prefix, tier.numeral);
    p.fit(head, xd + 26.0f, y3 + 32.0f, wd - 134.0f, kTpTitle, 23.0f, cool::kWhite, true);
    ui_draw_star_rating(ui, quads, xd + wd - 26.0f, y3 + 32.0f, d.stars, 26.0f);
    ui_push_solid_quad_params(ui, quads, {xd + 26.0f, y3 + 56.0f, wd - 52.0f, 1.0f}, cool::kRule, kNoBorder, 0.0f);
    p.fit(format_on_stack(line, "Required Level {}   {}   {}", tier.level, kTpDot, tp_star_text(d.stars)), xd + 26.0f,
          y3 + 78.0f, wd - 52.0f, kTpLabel, 13.6f, cool::kWhite);
    p.text("3-Star Pace: Clear <= 01:50 (Unlocks Sweep)   \xC2\xB7   2-Star Pace <= 03:00", xd + 26.0f, y3 + 102.0f,
           kTpBody, 12.6f, cool::kDim);
    p.spaced("CLEAR & SWEEP SPOILS", xd + 26.0f, y3 + 128.0f, kTpLabel, 11.4f, 1.4f, cool::kGrey);

    const TrialSpoils spoils = trials_spoils(d.trial, d.tier, d.vip);
    const float tw = std::round((wd - 76.0f) / 3.0f);
    const float th = std::min(std::max(std::round((A - 270.0f) * 0.56f), 64.0f), 86.0f);
    struct Tile {
        std::string_view label;
        uint64_t value;
        bool highlighted;
        glm::vec4 plain;
    };
    const std::array<Tile, 3> tiles{{
        {d.trial == 0 ? "EXP (+55%)" : "EXPERIENCE", spoils.exp, d.trial == 0, cool::kWhite},
        {d.trial == 2 ? "ZEN (2X JACKPOT)" : "ZEN BOUNTY", spoils.zen, d.trial == 2, cool::kLight},
        {d.trial == 1 ? "QESH (+40%)" : "QESH TOKENS", spoils.qesh, d.trial == 1, cool::kWhite},
    }};
    for (size_t i = 0; i < tiles.size(); ++i) {
        const float tx = xd + 26.0f + static_cast<float>(i) * (tw + 12.0f);
        const float twid = i == 2 ? xd + wd - 26.0f - tx : tw;
        const float ty = y3 + 146.0f;
        p.panel({tx, ty, twid, th}, false, tiles[i].highlighted);
        p.spaced(tiles[i].label, tx + 14.0f, ty + 20.0f, kTpLabel, 10.6f, 1.2f,
                 tiles[i].highlighted ? cool::kGold : cool::kGrey);
        std::array<char, 32> num{};
        p.fit(trials_spoil_text(num, tiles[i].value), tx + 14.0f, ty + 0.66f * th,
              tw - 28.0f, kTpLabel, 17.5f, tiles[i].highlighted ? cool::kGold : tiles[i].plain);
    }

    const float strip_y = y3 + 146.0f + th + 14.0f;
    p.panel({xd + 26.0f, strip_y, wd - 52.0f, 44.0f}, false, d.first_clear_open);
    p.fit(trials_first_clear_text(line, d.trial, d.tier, d.first_clear_open), xd + 42.0f, strip_y + 22.0f, wd - 84.0f,
          kTpLabel, 12.4f, d.first_clear_open ? cool::kGold : cool::kDim);

    const float yb = y3 + A - 62.0f;
    const bool no_free = d.free_left == 0;
    if (yb - (strip_y + 44.0f) >= 46.0f) {
        const UiRect sr{xd + 26.0f, std::round(yb - 44.0f), wd - 52.0f, 34.0f};
        const glm::vec4 tint = d.blocked ? glm::vec4(1.0f, 0.55f, 0.55f, 1.0f)
                               : no_free ? glm::vec4(1.0f, 0.9f, 0.6f, 1.0f)
                                         : glm::vec4(1.0f);
        p.tinted(sr, tint);
        p.fit(trials_status_text(line, d), xd + 40.0f, sr.y + 17.0f, wd - 76.0f, kTpLabel, 11.8f,
              d.blocked ? cool::kRed : no_free ? cool::kGold : cool::kDim);
    } else if (d.blocked) {
        p.fit(trials_status_text(line, d), xd + 26.0f, yb - 14.0f, wd - 52.0f, kTpLabel, 11.4f, cool::kRed);
    }

    const float sw = std::round((wd - 62.0f) * 0.45f);
    const bool sweep = trials_sweep_enabled(d);
    ui_tab_button(ui, quads, regions, {xd + 26.0f, yb, sw, 44.0f}, trials_sweep_label(small, d), sweep, !sweep, 12.0f,
                  tp_content("SWEEP", d.trial, d.tier), cursor);
    const UiRect enter{xd + 36.0f + sw, yb, xd + wd - 26.0f - (xd + 36.0f + sw), 44.0f};
    std::array<char, 64> enter_buf{};
    if (!d.blocked) {
        ui_button(ui, quads, regions, enter, trials_enter_label(enter_buf, d), 13.2f, tp_content("ENTER", d.trial, d.tier),
                  cursor);
    } else {
        ui_tab_button(ui, quads, regions, enter, trials_enter_label(enter_buf, d), false, true, 12.0f, UiAction{}, cursor);
    }
}

}  // namespace zo
