// The PvP arenas page of the world content modal: royale, ranked arena and battleground cards with
// the queue state they show.
#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/content_tab_strip.h"
#include "shader_ui/panels/world_content/world_content_modal.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kRoyaleMode = "ECLIPSE_ROYALE";
constexpr uint64_t kBattlegroundZen = 250'000;
constexpr glm::vec3 kPvpChipGold{0.88f, 0.75f, 0.46f};
constexpr glm::vec3 kPvpChipBlue{0.42f, 0.58f, 0.86f};
constexpr glm::vec3 kPvpChipRed{0.92f, 0.28f, 0.30f};
constexpr glm::vec3 kPvpChipSlate{0.54f, 0.58f, 0.68f};

struct PvpRankedCard {
    std::string_view art, title, mode, subtitle, description;
    uint8_t players;
};
constexpr std::array<PvpRankedCard, 3> kRanked{{
    {"ui:art_blood_arena", "1V1 BLOOD DUEL", "ARENA_1V1", "SOLO HONOR DUEL",
     "Best-of-3 pure human duel inside a closing fire ring \xE2\x80\x94 zero bots and zero monsters.", 2},
    {"ui:art_faction_war", "3V3 CRIMSON TRIO", "ARENA_3V3", "TACTICAL TRIO ELIMINATION",
     "Pure 3v3 real-player team elimination \xE2\x80\x94 coordinate buffs, focus fire & peel.", 6},
    {"ui:art_hollin_bastion", "5V5 WARBAND COLOSSEUM", "ARENA_5V5", "25-POINT WARBAND CLASH",
     "Full 5v5 real-player Colosseum skirmish \xE2\x80\x94 first warband to 25 kills claims glory.", 10},
}};

struct PvpBattlegroundCard {
    std::string_view art, subtitle, title, mode, line1, line2, status;
    std::array<uint32_t, 2> items;
    uint8_t item_count;
};
constexpr std::array<PvpBattlegroundCard, 2> kBattlegrounds{{
    {"ui:art_crimson_eclipse", "SURVIVAL CITADEL   \xC2\xB7   BRACKETS I\xE2\x80\x93VII", "CHAOS CASTLE", "CHAOS_CASTLE",
     "Fight disguised as an anonymous Shadow Guardsman across a 3-stage crumbling citadel floor.",
     "Eliminate rival Guardsmen & Citadel mobs without falling into the Abyss to claim Ancient Relics & Jewels.",
     "Free Daily Used: {} / {}  \xC2\xB7  Guardsman Armor: {} ({} Inv \xC2\xB7 {} Vault)  \xC2\xB7  Fallback: 250k Zen",
     {2502, 0}, 1},
    {"ui:art_faction_war", "5V5 RELIC WARFARE   \xC2\xB7   BRACKETS I\xE2\x80\x93VI", "ILLUSION TEMPLE", "ILLUSION_TEMPLE",
     "5v5 Allied Order vs Illusion Order \xE2\x80\x94 Party & Team AI Crusaders fill automatically.",
     "Shatter the Sacred Stone Statue & escort 5 Cursed Relics back to your Team Pedestal (5s Respawn).",
     "Free Daily Used: {} / {}  \xC2\xB7  Scroll of Blood: {} ({} Inv \xC2\xB7 {} Vault)  \xC2\xB7  Fallback: 250k Zen",
     {2517, 2519}, 2},
}};

UiAction pvp_arena_action(std::string_view sub, std::string_view mode, uint8_t a) {
    return make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{sub, mode, a, 0});
}

struct PvpPage {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    glm::vec2 cursor;

    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void right(std::string_view t, float r, float cy, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text(ui, quads, t, r - ui_measure_text(ui.text_atlas, style, size, t),
                     ui_text_baseline_for_centre(ui, style, size, cy), style, size, c, kGlyphPlain);
    }
    void spaced(std::string_view t, float x, float cy, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, 1, size, cy), 1, size, spacing, c,
                            kGlyphPlain);
    }
    void two_lines(std::string_view t, float x, float y1, float w, float s1, float s2) {
        const auto [first, rest] = ui_break_line(ui, 0, s1, w, t);
        fit(first, x, y1, w, 0, s1, cool::kLight);
        if (rest) fit(*rest, x, y1 + s1 + 6.0f, w, 0, s2, cool::kLight);
    }
    void bar(UiRect r, float fill) {
        quads.push_back(widget_quad(ui, r, glm::vec4(fill, 29.0f, 4.0f, 0.0f), cool::kGold));
    }
};

void pvp_draw_royale(PvpPage& p, const PvpArenaView& v, float x, float y, float w, float h) {
    std::array<char, 160> b{};
    const float art_h = std::clamp(std::floor(0.42f * h), 196.0f, 290.0f);
    ui_draw_art_card(p.ui, p.quads, {x, y, w, art_h}, "ui:art_eclipse_royale", false, false, false, true);
    float cx = x + 22.0f;
    cx += ui_chip(p.ui, p.quads, cx, y + 20.0f, 26.0f, "40 PLAYERS", kPvpChipGold, cool::kWhite) + 8.0f;
    cx += ui_chip(p.ui, p.quads, cx, y + 20.0f, 26.0f, "EQUALIZED STATS", kPvpChipBlue, cool::kWhite) + 8.0f;
    ui_chip(p.ui, p.quads, cx, y + 20.0f, 26.0f, "10 MIN MATCH", kPvpChipRed, cool::kWhite);
    const std::string_view record = format_on_stack(b, "{} WINS  \xC2\xB7  {} KILLS  \xC2\xB7  {} CROWNS", v.royale_wins,
                                                    v.royale_kills, v.royale_crowns);
    const float rw = ui_measure_text_spaced(p.ui, 1, 11.0f, record, 1.1f) + 24.0f;
    ui_chip(p.ui, p.quads, x + w - 22.0f - rw, y + 20.0f, 26.0f, record, kPvpChipSlate, cool::kWhite);
    ui_draw_sprite_fit(p.ui, p.quads, "ui:qel_icon_pvp", {x + 22.0f, y + art_h - 78.0f, 32.0f, 32.0f}, 1.0f,
                       glm::vec4(1.0f));
    p.fit("VODIROV IZEVUD \xE2\x80\x94 SYLVAN VALLEY", x + 62.0f, y + art_h - 62.0f, w - 84.0f, 1, 30.0f, cool::kWhite);
    p.fit("Identical Starting Stats (420 HP, 26\xE2\x80\x93" "38 ATK)   \xC2\xB7   Zero Risk to Your Open-World Gear",
          x + 22.0f, y + art_h - 24.0f, w - 44.0f, 0, 13.8f, cool::kLight);

    const float py = y + art_h + 16.0f, ph = std::max(h - art_h - 16.0f - 76.0f - 16.0f, 120.0f);
    const float lw = std::floor((w - 16.0f) * 0.58f);
    p.quads.push_back(widget_quad(p.ui, {x, py, lw, ph}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    p.spaced("MATCH BRIEFING & MECHANICS", x + 20.0f, py + 24.0f, 11.4f, 1.4f, cool::kGold);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kBriefing{{
        {"Sylvan Valley Battlefield",
         "Crystal rivers & 18 bridges \xE2\x80\x94 slay 185+ mobs & forge +0 to +13 Excellent gear mid-match."},
        {"Pure Fair-Play Combat",
         "Every contender deploys with identical base HP & damage \xE2\x80\x94 open-world resets never apply."},
        {"5-Phase Eclipse Storm",
         "Shrinking crimson ring drives 10-min fights; Phase 2 spawns the Meteor Boss Airdrop at Center."},
        {"Solo / Party Deployment",
         "12s fast lobby \xE2\x80\x94 open slots fill automatically with 7-class AI Heroes (never ranked)."},
    }};
    const float pitch = std::max((ph - 48.0f) / 4.0f, 24.0f);
    for (size_t i = 0; i < kBriefing.size(); ++i) {
        const float ry = py + 48.0f + pitch * static_cast<float>(i);
        ui_push_solid_quad_params(p.ui, p.quads, {x + 20.0f, ry + 6.0f, 6.0f, 6.0f}, cool::kGold, kNoBorder, 3.0f);
        p.fit(kBriefing[i].first, x + 34.0f, ry + 8.0f, lw - 54.0f, 1, 14.6f, cool::kWhite);
        p.fit(kBriefing[i].second, x + 34.0f, ry + 28.0f, lw - 54.0f, 0, 13.4f, cool::kLight);
    }
    const float sx = x + lw + 16.0f, sw = w - lw - 16.0f;
    p.quads.push_back(widget_quad(p.ui, {sx, py, sw, ph}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    p.spaced("VICTORY SPOILS & PRESTIGE", sx + 20.0f, py + 24.0f, 11.4f, 1.4f, cool::kGold);
    struct PvpTile {
        std::string_view name, sub, icon;
        uint32_t item;
    };
    static constexpr std::array<PvpTile, 4> kTiles{{{"Qesh", "Top Payout", "ui:qel_icon_rankings", 0},
                                                 {"MMR", "Division", "ui:qel_icon_pvp", 0},
                                                 {"Harmony", "Jewel", "ui:qel_icon_jewel", 2008},
                                                 {"Bless", "Jewel", "ui:qel_icon_jewel", 2002}}};
    const float ts = std::clamp(std::floor((sw - 40.0f - 36.0f) / 4.0f), 56.0f, 96.0f);
    for (size_t i = 0; i < kTiles.size(); ++i) {
        ui_draw_reward_item(p.ui, p.quads, {sx + 20.0f + (ts + 12.0f) * static_cast<float>(i), py + 44.0f, ts, ts},
                            kTiles[i].name, kTiles[i].sub, kTiles[i].icon, 1.0f, glm::vec3(cool::kGold), 0,
                            kTiles[i].item, p.cursor);
    }
    const auto [first, rest] =
        ui_break_line(p.ui, 0, 12.8f, sw - 40.0f,
                      "Unlock Archangel Prestige rewards at Zovivu Olvric and climb the Seasonal Hall of Fame.");
    p.fit(first, sx + 20.0f, py + 44.0f + ts + 20.0f, sw - 40.0f, 0, 12.8f, cool::kLight);
    if (rest) p.fit(*rest, sx + 20.0f, py + 44.0f + ts + 38.0f, sw - 40.0f, 0, 11.8f, cool::kLight);

    // Deployment bar.
    const UiRect bar{x, y + h - 76.0f, w, 76.0f};
    const bool queued = v.queued_mode == kRoyaleMode;
    p.quads.push_back(widget_quad(p.ui, bar, glm::vec4(queued ? 1.0f : 0.0f, 29.0f, 1.0f, queued ? 1.0f : 0.0f)));
    if (queued) {
        p.fit(format_on_stack(b,
                              "MATCHMAKING IN PROGRESS:  {} / {} CONTENDERS   \xC2\xB7   DEPLOYMENT IN {}s",
                              std::max<uint8_t>(v.queue_found, 1), std::max<uint8_t>(v.queue_needed, 40),
                              v.deploy_countdown),
              bar.x + 22.0f, bar.y + 28.0f, bar.w - 280.0f, 1, 13.2f, cool::kWhite);
        p.bar({bar.x + 22.0f, bar.y + 50.0f, bar.w - 280.0f, 6.0f}, pvp_deploy_fill(v.deploy_countdown));
        ui_framed_button(p.ui, p.quads, p.regions, {bar.x + bar.w - 216.0f, bar.y + 17.0f, 194.0f, 44.0f},
                         "CANCEL QUEUE", 11.6f, 9, true, pvp_arena_action("QUEUE_LEAVE", "", 0), p.cursor);
    } else {
        p.spaced("READY FOR DEPLOYMENT", bar.x + 22.0f, bar.y + 26.0f, 10.6f, 1.4f, cool::kGrey);
        p.fit("Form a Party first to queue together   \xC2\xB7   AI Challengers never appear in Hall of Fame rankings.",
              bar.x + 22.0f, bar.y + 50.0f, bar.w - 380.0f, 0, 13.0f, cool::kLight);
        ui_button(p.ui, p.quads, p.regions, {bar.x + bar.w - 332.0f, bar.y + 16.0f, 308.0f, 46.0f},
                  "JOIN VODIROV IZEVUD (MAX 40)", 12.6f, pvp_arena_action("QUEUE_JOIN", kRoyaleMode, 1), p.cursor);
    }
}

void pvp_draw_ranked(PvpPage& p, const PvpArenaView& v, float x, float y, float w, float h) {
    const float cw = std::floor((w - 36.0f) / 3.0f);
    std::array<char, 160> b{};
    for (size_t i = 0; i < kRanked.size(); ++i) {
        const PvpRankedCard& c = kRanked[i];
        const float cx = x + (cw + 18.0f) * static_cast<float>(i);
        const UiRect r{cx, y, i + 1 == kRanked.size() ? x + w - cx : cw, h};
        const bool searching = v.queued_mode == c.mode;
        p.quads.push_back(widget_quad(p.ui, r,
                                      glm::vec4(ui_point_in(r, p.cursor) ? 1.0f : 0.0f, 29.0f, 1.0f,
                                                searching ? 1.0f : 0.0f)));
        add_region(p.regions, make_ui_action(UiActionKind::NoAction), r);
        const float art_h = std::clamp(std::floor(0.48f * h), 210.0f, 360.0f);
        ui_draw_art_card(p.ui, p.quads, {r.x, r.y, r.w, art_h}, c.art, searching, false, false, false);
        ui_chip(p.ui, p.quads, r.x + 18.0f, r.y + 18.0f, 24.0f,
                format_on_stack(b, "RATING  {} MMR", std::max(v.mmr[i], 1000)), kPvpChipSlate, cool::kWhite);
        float ty = r.y + art_h + 22.0f;
        ui_draw_sprite_fit(p.ui, p.quads, "ui:qel_icon_content", {r.x + 18.0f, ty - 8.0f, 16.0f, 16.0f}, 1.0f,
                           cool::kGold);
        p.spaced(c.subtitle, r.x + 40.0f, ty, 11.6f, 1.5f, cool::kGold);
        p.fit(c.title, r.x + 18.0f, ty + 30.0f, r.w - 36.0f, 1, 26.0f, cool::kWhite);
        p.two_lines(c.description, r.x + 18.0f, ty + 62.0f, r.w - 36.0f, 14.4f, 13.8f);
        p.fit(format_on_stack(b, "WINS:  {}", v.wins[i]), r.x + 18.0f, ty + 112.0f, r.w / 2.0f, 1, 15.0f,
              cool::kWhite);
        p.right(format_on_stack(b, "LOSSES:  {}", v.losses[i]), r.x + r.w - 18.0f, ty + 112.0f, 1, 15.0f,
                cool::kWhite);
        const float sy = r.y + r.h - 106.0f;
        if (searching) {
            const uint32_t found = std::max<uint8_t>(v.queue_found, 1);
            const uint32_t needed = std::max<uint32_t>(c.players, v.queue_needed);
            p.fit(format_on_stack(b, "MATCHMAKING:  {} / {} PLAYERS   \xC2\xB7   {:02}:{:02}", found, needed,
                                  v.queue_seconds / 60, v.queue_seconds % 60),
                  r.x + 18.0f, sy, r.w - 36.0f, 1, 12.6f, cool::kWhite);
            p.bar({r.x + 18.0f, sy + 16.0f, r.w - 36.0f, 6.0f},
                  std::clamp(static_cast<float>(found) / static_cast<float>(needed), 0.14f, 1.0f));
        } else {
            p.fit(format_on_stack(b, "Blood Marks: {}  \xC2\xB7  Victory: +25 Marks & Harmony/Bless", v.blood_marks),
                  r.x + 18.0f, sy, r.w - 36.0f, 0, 12.6f, cool::kLight);
        }
        const float bw = std::min(r.w - 36.0f, 248.0f);
        const UiRect button{std::round(r.x + (r.w - bw) / 2.0f), r.y + r.h - 62.0f, bw, 42.0f};
        if (searching) {
            ui_framed_button(p.ui, p.quads, p.regions, button, "CANCEL SEARCH", 11.8f, 9, true,
                             pvp_arena_action("QUEUE_LEAVE", c.mode, 1), p.cursor);
        } else {
            ui_button(p.ui, p.quads, p.regions, button, "FIND OPPONENT", 12.4f, pvp_arena_action("QUEUE_JOIN", c.mode, 1),
                      p.cursor);
        }
    }
}

void pvp_draw_battlegrounds(PvpPage& p, const WorldState& world, const PvpArenaView& v, float x, float y, float w, float h) {
    const float cw = std::floor((w - 18.0f) / 2.0f);
    std::array<char, 224> b{};
    for (size_t i = 0; i < kBattlegrounds.size(); ++i) {
        const PvpBattlegroundCard& c = kBattlegrounds[i];
        const BattlegroundEntry e = pvp_battleground_entry(world, v, i);
        const float cx = x + (cw + 18.0f) * static_cast<float>(i);
        const UiRect r{cx, y, i == 1 ? x + w - cx : cw, h};
        p.quads.push_back(widget_quad(p.ui, r, glm::vec4(ui_point_in(r, p.cursor) ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f)));
        add_region(p.regions, make_ui_action(UiActionKind::NoAction), r);
        const float art_h = ui_safe_clamp(0.52f * h, 220.0f, 380.0f);
        ui_draw_art_card(p.ui, p.quads, {r.x, r.y, r.w, art_h}, c.art, false, false, false, false);
        ui_chip(p.ui, p.quads, r.x + 18.0f, r.y + 18.0f, 24.0f, c.subtitle, kPvpChipSlate, cool::kWhite);
        const float ty = r.y + art_h + 30.0f;
        p.fit(c.title, r.x + 18.0f, ty, r.w - 36.0f, 1, 28.0f, cool::kWhite);
        p.fit(c.line1, r.x + 18.0f, ty + 34.0f, r.w - 36.0f, 0, 14.8f, cool::kLight);
        p.fit(c.line2, r.x + 18.0f, ty + 56.0f, r.w - 36.0f, 0, 13.8f, cool::kLight);
        p.fit(format_on_stack(b, fmt::runtime(c.status), e.used, e.limit, e.bag + e.vault, e.bag, e.vault),
              r.x + 18.0f, r.y + r.h - 84.0f, r.w - 36.0f, 1, 13.6f, e.enterable ? cool::kGold : cool::kRed);
        const UiRect button{std::round(r.x + (r.w - 260.0f) / 2.0f), r.y + r.h - 60.0f, 260.0f, 42.0f};
        const UiAction enter = pvp_arena_action("ENTER_EXPEDITION", c.mode, 1);
        if (e.enterable) {
            ui_button(p.ui, p.quads, p.regions, button, "ENTER BATTLEGROUND", 12.4f, enter, p.cursor);
        } else {
            // Inactive look, but it still asks: the server's answer decides.
            ui_tab_button(p.ui, p.quads, p.regions, button, "NO ENTRIES / TICKETS / ZEN", false, false, 11.4f, enter,
                          p.cursor);
        }
    }
}

}  // namespace

PvpArenaView pvp_arena_view(const WorldState& world) {
    const S6ArenaSync& s = world.s6.world_status;
    PvpArenaView v;
    v.queued_mode = s.queued_mode;
    v.queue_seconds = s.queue_seconds;
    v.deploy_countdown = s.deploy_seconds;
    v.queue_found = s.queued_players;
    v.queue_needed = s.queue_size;
    v.division = s.tier_name;
    v.royale_mmr = s.rating_a;
    v.royale_wins = s.record_a1;
    v.royale_kills = s.record_a2;
    v.royale_crowns = s.record_a3;
    v.mmr = {s.duel_rating, s.trio_rating, s.warband_rating};
    v.wins = {s.duel_record_a, s.trio_record_a, s.warband_record_a};
    v.losses = {s.duel_record_b, s.trio_record_b, s.warband_record_b};
    v.blood_marks = s.arena_u32_1;
    v.bg_free_used = s.free_daily_used;
    v.bg_free_per_day = s.arena_byte_b;
    v.tickets_bag = {s.arena_u32_7, s.arena_u32_9};
    v.tickets_vault = {s.arena_u32_8, s.arena_u32_10};
    return v;
}

float pvp_deploy_fill(uint16_t deploy_countdown) {
    return std::clamp(1.0f - static_cast<float>(deploy_countdown) / 12.0f, 0.08f, 1.0f);
}

BattlegroundEntry pvp_battleground_entry(const WorldState& world, const PvpArenaView& v, size_t card) {
    const PvpBattlegroundCard& c = kBattlegrounds[std::min<size_t>(card, 1)];
    const size_t k = std::min<size_t>(card, 1);
    const bool vip = world.content.content_counters.vip || world.battle_pass.vip_unlocked;
    BattlegroundEntry e;
    e.limit = std::max<uint32_t>(v.bg_free_per_day, vip ? 5u : 3u);
    e.used = std::min<uint32_t>(v.bg_free_used, e.limit);
    const OwnedItemCounts owned = ws_count_owned_items(world, std::span<const uint32_t>(c.items.data(), c.item_count),
                                                       v.tickets_bag[k], v.tickets_vault[k]);
    e.bag = owned.bag;
    e.vault = owned.vault;
    const int64_t zen = world.local_player.zen;
    e.enterable = world.local_player.vip || e.used < e.limit || e.bag + e.vault > 0 ||
                  (zen > 0 && static_cast<uint64_t>(zen) >= kBattlegroundZen);
    return e;
}

void ui_draw_pvp_arenas_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                             float y, float w, float h, const WorldState& world, glm::vec2 cursor) {
    PvpPage p{ui, quads, regions, cursor};
    const PvpArenaView v = pvp_arena_view(world);
    const uint8_t tab = std::min<uint8_t>(ui.actions.covenant_tab, 2);
    const std::array<ContentTab, 3> tabs{{
        {"VODIROV IZEVUD", static_cast<uint8_t>(tab == 0), make_ui_action(UiActionKind::CovenantTab, UiArgU8{0})},
        {"RANKED ARENA", static_cast<uint8_t>(tab == 1), make_ui_action(UiActionKind::CovenantTab, UiArgU8{1})},
        {"BATTLEGROUNDS", static_cast<uint8_t>(tab == 2), make_ui_action(UiActionKind::CovenantTab, UiArgU8{2})},
    }};
    ui_draw_content_tab_strip(ui, quads, regions, x, y, w, 40.0f, tabs, kContentTabGold, cursor);
    std::array<char, 160> b{};
    if (w >= 1180.0f) {
        std::array<char, 32> q{};
        const std::string_view qesh =
            ui_format_thousands_into(q, static_cast<uint64_t>(std::max<int64_t>(world.local_player.qesh, 0)));
        const std::string_view line =
            format_on_stack(b, "{}   \xC2\xB7   {} MMR   \xC2\xB7   {} Qesh",
                            v.division.empty() ? std::string_view("BRONZE") : v.division, std::max(v.royale_mmr, 1000),
                            qesh);
        ui_draw_text_ellipsis(ui, quads, line, x, y + 20.0f, std::clamp(0.24f * w, 160.0f, 290.0f), 0, 12.2f,
                              cool::kGrey);
    }
    if (!v.queued_mode.empty()) {
        ui_framed_button(ui, quads, regions, {x + w - 156.0f, y + 4.0f, 156.0f, 30.0f},
                         format_on_stack(b, "CANCEL ({}s)", v.queue_seconds), 11.0f, 9, true,
                         pvp_arena_action("QUEUE_LEAVE", "", 0), cursor);
    }
    const float py = y + 56.0f, ph = std::max(h - 56.0f, 420.0f);
    if (tab == 0) pvp_draw_royale(p, v, x, py, w, ph);
    else if (tab == 1) pvp_draw_ranked(p, v, x, py, w, ph);
    else pvp_draw_battlegrounds(p, world, v, x, py, w, ph);
}

}  // namespace zo
