#include "shader_ui/panels/zo_helper/helper_hud.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/panels/party_matching.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/helper_meter.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kHudRegular = 0;
constexpr uint8_t kHudSemi = kTextStyleSemiBold;
constexpr glm::vec4 kHudGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kHudBright{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kHudMid{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kHudDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kHudMutedGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kHudAccent{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kHudLabel{0.84f, 0.78f, 0.68f, 1.0f};
constexpr glm::vec4 kHudPeak{0.84f, 0.8f, 0.74f, 1.0f};
constexpr glm::vec4 kHudRowLabel{0.85f, 0.81f, 0.75f, 1.0f};
constexpr glm::vec4 kHudDivider{0.64f, 0.54f, 0.36f, 0.24f};
constexpr glm::vec4 kHudFaint{0.64f, 0.54f, 0.36f, 0.12f};
constexpr glm::vec4 kOverlayVeil{0.015f, 0.014f, 0.013f, 0.74f};
constexpr glm::vec4 kOverlayRule{0.369f, 0.341f, 0.306f, 1.0f};

constexpr float kOverlayW = 436.0f;
constexpr float kOverlayH = 236.0f;
constexpr float kCardW = 320.0f;
constexpr float kCardH = 204.0f;
constexpr int32_t kMaxLevel = 400;

constexpr std::string_view kOverlayTitle = "Auto Offline Ready";
constexpr std::string_view kOverlayActive = "OFFLINE HELPER IS ACTIVE";
constexpr std::string_view kOverlayClose = "You can safely close the game \u2014 your hero will keep hunting.";
constexpr std::string_view kOverlayCancel = "Click Cancel or press [ESC] to stop Offline Helper and return to play.";
constexpr std::string_view kTelemetryTitle = "Helper Telemetry";

// e(n): the experience at which level n begins (0 below 2).
int64_t level_start_exp(int64_t n) {
    if (n < 2) return 0;
    int64_t e = 10 * n * n * (n + 9);
    if (n > 255) e += (n - 255) * (n - 255) * (1000 * n - 246000);
    return e;
}

}  // namespace

glm::vec2 helper_overlay_origin(float screen_w, float screen_h) {
    return {std::max(std::round((screen_w - kOverlayW) / 2.0f), 12.0f),
            std::max(std::round((screen_h - kOverlayH) / 2.0f), 12.0f)};
}

int32_t helper_overlay_tile(int32_t anchor, float hero) {
    if (anchor >= 1) return anchor;
    return std::clamp(saturating_cast<int32_t>(std::floor(hero)), 0, 255);
}

std::string_view helper_overlay_anchor_text(std::array<char, 160>& out, std::string_view map_name, int32_t tile_x,
                                            int32_t tile_y) {
    const std::string_view trimmed = ascii_trim(map_name);
    std::array<char, 64> upper{};
    const size_t n = std::min(trimmed.size(), upper.size());
    for (size_t i = 0; i < n; ++i) upper[i] = ascii_upper(trimmed[i]);
    const std::string_view name = n == 0 ? std::string_view("OPEN WORLD") : std::string_view(upper.data(), n);
    return format_on_stack(out, "{}  \u2022  ANCHOR ({}, {})", name, tile_x, tile_y);
}

glm::vec2 helper_telemetry_origin(float w, float h) {
    const float x = std::round(w - 336.0f);
    // Beside the centre of the HUD the card moves up out of its way.
    if (std::round(w / 2.0f + 501.0f) + 8.0f > x) return {x, std::round(std::max(h - 420.0f, 260.0f))};
    return {x, std::round(h - 232.0f)};
}

HelperExpToGo helper_exp_to_go(int32_t level, int64_t exp_now, int64_t exp_next_level) {
    if (level >= kMaxLevel) return {};
    HelperExpToGo out;
    out.next = std::max<int64_t>(exp_next_level - exp_now, 0);
    const int64_t base = std::max(exp_now, level_start_exp(std::max(level, 0)));
    out.to_400 = std::max(level_start_exp(kMaxLevel) - base, out.next);
    return out;
}

std::string_view helper_kills_text(std::array<char, 64>& out, uint32_t kills, double elapsed) {
    const double per_minute = elapsed < 1.0 ? 0.0 : static_cast<double>(kills) * 60.0 / elapsed;
    std::array<char, 32> grouped{};
    return format_on_stack(out, "{}  \u00b7  {:.1f}/m", ui_format_thousands_into(grouped, kills), per_minute);
}

void ui_panel_offline_helper_overlay(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                     std::vector<UiRect>& blockers, float w, float h, const WorldState& world,
                                     glm::vec2 cursor) {
    if (!ui.offline_helper_prompt_open) return;
    const glm::vec2 o = helper_overlay_origin(w, h);
    const float x = o.x;
    const float y = o.y;
    const UiRect screen{0.0f, 0.0f, w, h};
    const UiRect panel{x, y, kOverlayW, kOverlayH};
    blockers.push_back(screen);
    ui_push_solid_quad_params(ui, quads, screen, kOverlayVeil, kNoBorder, 0.0f);
    add_region(regions, make_ui_action(UiActionKind::NoAction), screen);
    add_region(regions, make_ui_action(UiActionKind::NoAction), panel);
    const UiAction cancel = make_ui_action(UiActionKind::OfflineHelperCancel);
    ui_title_bar(ui, quads, panel, 34.0f, kOverlayTitle);
    UiRect close{x + 404.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, cancel, cursor);
    quads.push_back(widget_quad(ui, {x + 16.0f, y + 60.0f, 404.0f, 78.0f}, glm::vec4(0.0f, 17.0f, 0.0f, 0.0f)));

    const int32_t tx = helper_overlay_tile(world.local_player.helper_anchor_x, world.hero.position.x);
    const int32_t ty = helper_overlay_tile(world.local_player.helper_anchor_y, world.hero.position.z);
    std::array<char, 160> anchor{};
    const std::string_view map = catalog_map_name(static_cast<uint32_t>(std::max(world_current_map_number(world), 0)));
    const float cx = x + 218.0f;
    ui_draw_text_center_mid(ui, quads, kOverlayActive, cx, y + 74.0f, 384.0f, kHudSemi, 11.0f, kHudGold);
    ui_draw_text_center_mid(ui, quads, helper_overlay_anchor_text(anchor, map, tx, ty), cx, y + 99.0f, 384.0f,
                            kHudRegular, 10.6f, kHudBright);
    ui_draw_text_center_mid(ui, quads, kOverlayClose, cx, y + 124.0f, 384.0f, kHudRegular, 10.6f, kHudMid);
    ui_draw_text_center_mid(ui, quads, kOverlayCancel, cx, y + 154.0f, 396.0f, kHudRegular, 10.6f, kHudDim);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 169.0f, 404.0f, 1.0f}, kOverlayRule, kNoBorder, 0.0f);
    ui_button(ui, quads, regions, {x + 16.0f, y + 184.0f, 198.0f, 38.0f}, "EXIT GAME", 11.0f,
              make_ui_action(UiActionKind::OfflineHelperExitGame), cursor);
    ui_button_accent(ui, quads, regions, {x + 222.0f, y + 184.0f, 198.0f, 38.0f}, "CANCEL [ESC]", false, 10.8f, cancel,
                     cursor);
}

void ui_panel_helper_telemetry_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                    std::vector<UiRect>& blockers, float w, float h, const WorldState& world,
                                    glm::vec2 cursor) {
    if (ui.auth.on_account_screens || !ui.helper_running) return;
    const glm::vec2 o = helper_telemetry_origin(w, h);
    const float x = o.x;
    const float y = o.y;
    const UiRect card{x, y, kCardW, kCardH};
    blockers.push_back(card);
    add_region(regions, make_ui_action(UiActionKind::NoAction), card);
    quads.push_back(widget_quad(ui, card, glm::vec4(0.0f, 18.0f, 0.0f, 0.0f), glm::vec4(1.0f), kHudAccent));
    const HelperSessionStats& s = world.helper_stats;

    // Header: title, RESET, running time and the gold bar.
    ui_draw_text_ellipsis(ui, quads, kTelemetryTitle, x + 16.0f, y + 19.0f, 170.0f, kHudSemi, 12.2f, kHudGold);
    const float b = std::ceil(ui_measure_text(ui.text_atlas, kHudSemi, 10.6f, "RESET"));
    const float c = std::round(x + 308.0f - (b + 8.0f));
    const UiRect reset{c, y + 5.0f, b + 8.0f, 28.0f};
    ui_draw_text_center_mid(ui, quads, "RESET", c + (b + 8.0f) / 2.0f, y + 19.0f, b + 8.0f, kHudSemi, 10.6f,
                            ui_point_in(reset, cursor) ? kHudGold : kHudMutedGold);
    add_region(regions, make_ui_action(UiActionKind::HelperStatsReset), reset);
    const uint64_t secs = saturating_cast<uint64_t>(std::floor(std::max(s.session_seconds, 0.0)));
    std::array<char, 32> clock{};
    ui_draw_text_right_mid(ui, quads, format_on_stack(clock, "{:02}:{:02}:{:02}", secs / 3600, secs / 60 % 60, secs % 60),
                           c - 10.0f, y + 19.0f, 120.0f, kHudSemi, 11.0f, kHudBright);
    ui_draw_text_center_mid(ui, quads, "\u00b7", c - 5.0f, y + 19.0f, 10.0f, kHudRegular, 10.6f, kHudDim);
    quads.push_back(widget_quad(ui, {x + 14.0f, std::round(y + 32.5f), 292.0f, 11.0f},
                                glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), glm::vec4(0.863f, 0.694f, 0.361f, 0.8f)));

    // Main figures.
    const float j = y + 50.0f;
    ui_draw_text_ellipsis(ui, quads, "LIVE DPS", x + 16.0f, j + 10.0f, 130.0f, kHudSemi, 10.2f, kHudLabel);
    const std::string dps = ui_format_amount_kmb(s.dps);
    ui_draw_text_fit(ui, quads, dps, x + 16.0f, j + 30.0f, 72.36f, kHudSemi, 15.6f, kHudGold, true);
    const float dps_w = std::min(ui_measure_text(ui.text_atlas, kHudSemi, 15.6f, dps), 72.36f);
    std::array<char, 48> peak{};
    ui_draw_text_fit(ui, quads, format_on_stack(peak, "Peak {}", ui_format_amount_kmb(s.peak_dps)),
                     x + 16.0f + dps_w + 8.0f, j + 32.0f, std::max(126.0f - dps_w, 36.0f), kHudRegular, 10.4f, kHudPeak,
                     true);
    ui_push_solid_quad_params(ui, quads, {std::round(x + 160.0f), j + 4.0f, 1.0f, 38.0f}, kHudDivider, kNoBorder, 0.0f);
    const float rx = std::round(x + 160.0f) + 12.0f;
    const PartyExpSummary party = party_exp_bonus_summary(world);
    std::array<char, 64> exp_label{};
    if (party.member_count < 2) {
        ui_draw_text_ellipsis(ui, quads, "EXP / HR", rx, j + 10.0f, 134.0f, kHudSemi, 10.2f, kHudLabel);
    } else {
        const bool gold = party.gold_party || party.server_gold_party;
        ui_draw_text_ellipsis(ui, quads,
                              format_on_stack(exp_label, "{} {}P \u00b7 {}%/EA", gold ? "EXP GOLD" : "EXP PTY",
                                              party.member_count, party.bonus_percent),
                              rx, j + 10.0f, 134.0f, kHudSemi, 10.2f, gold ? kHudGold : kHudMutedGold);
    }
    std::array<char, 32> rate{};
    ui_draw_text_fit(ui, quads, format_on_stack(rate, "{}/h", ui_format_amount_kmb(ws_helper_stats_exp_per_hour(s))), rx,
                     j + 30.0f, 134.0f, kHudSemi, 15.6f, kHudBright, true);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, j + 50.0f, 288.0f, 1.0f}, kHudDivider, kNoBorder, 0.0f);

    // Rows.
    const int32_t level = std::max(world.local_player.level, world.hero.level);
    const HelperExpToGo togo = helper_exp_to_go(level, world.local_player.exp, world.local_player.exp_next_level);
    std::array<char, 64> kills{};
    std::array<char, 64> zen{};
    std::array<char, 64> eta{};
    std::array<char, 64> loot{};
    const std::string_view values[4] = {
        helper_kills_text(kills, s.kills, s.session_seconds),
        format_on_stack(zen, "+{}  \u00b7  {}/h", ui_format_amount_kmb(static_cast<uint64_t>(std::max<int64_t>(s.zen_gained, 0))),
                        ui_format_amount_kmb(ws_helper_stats_zen_per_hour(s))),
        format_on_stack(eta, "{}  \u00b7  {}", ui_format_duration_ms(ws_helper_stats_eta_secs(s, togo.next)),
                        ui_format_duration_ms(ws_helper_stats_eta_secs(s, togo.to_400))),
        format_on_stack(loot, "{} Items  \u00b7  {} Jewels", s.items_looted, s.jewels_looted),
    };
    constexpr std::string_view kLabels[4] = {"Kills", "Zen Gain", "ETA (Next \u00b7 Lv.400)", "Loot & Jewels"};
    const glm::vec4 colours[4] = {kHudBright, kHudGold, kHudBright, kHudMutedGold};
    for (int k = 0; k < 4; ++k) {
        const float cy = std::round(y + 116.0f + 22.5f * static_cast<float>(k));
        ui_draw_text_ellipsis(ui, quads, kLabels[k], x + 16.0f, cy, 140.0f, kHudRegular, 10.8f, kHudRowLabel);
        ui_draw_text_right_mid(ui, quads, values[k], x + 304.0f, cy, 170.0f, kHudSemi, 11.0f, colours[k]);
        if (k < 3) {
            ui_push_solid_quad_params(ui, quads, {x + 16.0f, std::round(cy + 11.25f), 288.0f, 1.0f}, kHudFaint,
                                      kNoBorder, 0.0f);
        }
    }
}

}  // namespace zo
