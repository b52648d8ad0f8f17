#include "shader_ui/panels/character/character_auto_reset_tab.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "shader_ui/panels/character/character_draw.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kAutoStatLabels{"STR", "AGI", "VIT", "ENE", "CMD"};
constexpr glm::vec4 kResetLabel{0.76f, 0.73f, 0.68f, 1.0f};
constexpr glm::vec4 kCardRule{0.24f, 0.22f, 0.195f, 0.34f};
constexpr glm::vec4 kTrackFill{0.055f, 0.052f, 0.05f, 1.0f};
constexpr glm::vec4 kResetStrip{0.145f, 0.125f, 0.095f, 1.0f};
constexpr glm::vec4 kGrandStrip{0.16f, 0.134f, 0.096f, 1.0f};
constexpr glm::vec4 kCardLitEdge{0.863f, 0.694f, 0.361f, 0.7f};
constexpr int64_t kFocusAutoStat = 1;

std::string_view amount(std::array<char, 32>& b, int64_t v) {
    return ui_format_thousands_into(b, static_cast<uint64_t>(std::max<int64_t>(v, 0)));
}

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool lit) {
    char_panel(ui, quads, r, kCharPanelFill, lit ? kCardLitEdge : kCharPanelEdge);
    ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, 28.0f}, {0.11f, 0.1f, 0.09f, 1.0f},
                              kNoBorder, 0.0f);
    char_rule(ui, quads, r.x + 1.0f, r.y + 29.0f, r.w - 2.0f, kCharHairline);
}

void bar(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float f, glm::vec4 color) {
    char_panel(ui, quads, {x, y, 268.0f, 7.0f}, kTrackFill, kCharHairline);
    if (f > 0.01f) ui_push_solid_quad_params(ui, quads, {x + 1.0f, y + 1.0f, 266.0f * f, 5.0f}, color, kNoBorder, 0.0f);
}

void label_value(UiState& ui, std::vector<UiQuad>& quads, float x, float cy, std::string_view label, CharacterText v) {
    char_text(ui, quads, label, x + 26.0f, cy, kTextStyleRegular, 10.6f, kResetLabel);
    ui_draw_text_fit_right_plain(ui, quads, v.text, x + 294.0f, cy, 170.0f, kTextStyleSemiBold, 10.6f, v.color);
}

}  // namespace

CharacterResetState character_reset_state(const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    CharacterResetState r;
    r.level = std::max<int64_t>({1, p.level, world.hero.level});
    r.zen = std::max<int64_t>(p.zen, 0);
    r.resets = p.resets;
    r.max_resets = p.reset_cap > 0 ? p.reset_cap : 100;
    r.cap = p.reset_limit;
    r.level_req = std::max<int64_t>(p.reset_required_level, 400);
    r.weekly_cap = r.cap > 0 && r.cap < r.max_resets;
    r.cap_reached = r.weekly_cap && r.resets >= r.cap;
    r.max_reached = r.resets >= r.max_resets;
    r.available = r.level >= r.level_req && p.reset_zen_cost <= r.zen && !r.cap_reached && !r.max_reached;
    return r;
}

CharacterText auto_stat_split_header(CharacterTextBuf& buf, const UiState& ui) {
    int sum = 0;
    for (uint8_t s : ui.auto_stat_bytes) sum += s;
    return {format_on_stack(buf, "2ND: {}%", sum), sum == 100 ? kCharGold : kCharWhite};
}

CharacterText auto_stat_field_text(CharacterTextBuf& buf, const UiState& ui, const WorldState& world, size_t stat) {
    if (ui.focused_field == kFocusAutoStat && ui.focused_index == stat)
        return {format_on_stack(buf, "{}|", std::string_view(ui.stat_point_inputs[stat])), kCharGold};
    const uint32_t target = ui.auto_stat_targets[stat];
    if (target == 0) return {kAutoStatNoTarget, kCharClosed};
    const PlayerRecord& p = world.local_player;
    const std::array<int32_t, 5> stats{p.strength, p.agility, p.vitality, p.energy, p.command};
    std::array<char, 32> n{};
    const bool reached = std::max<int64_t>(stats[stat], 0) >= target;
    return {format_on_stack(buf, "{}", amount(n, target)), reached ? kCharGold : kCharWhite};
}

std::string_view auto_reset_switch_label(CharacterTextBuf& buf, const UiState& ui, const CharacterResetState& r) {
    const bool on = ui.auto_stat_flags[1];
    if (r.max_reached && on) return format_on_stack(buf, "AUTO-RESET AT LV.{} (MAX RESETS)", r.level_req);
    if (r.cap_reached && on) return format_on_stack(buf, "AUTO-RESET AT LV.{} (WEEKLY CAP)", r.level_req);
    return format_on_stack(buf, "AUTO-RESET AT LEVEL {}", r.level_req);
}

CharacterText reset_progress_text(CharacterTextBuf& buf, const CharacterResetState& r) {
    const glm::vec4 color = r.max_reached || r.cap_reached ? kCharOrange : kCharGold;
    const int64_t shown = std::max<int64_t>(r.resets, 0);
    if (r.weekly_cap) return {format_on_stack(buf, "{} / {} CAP ({})", shown, r.cap, r.max_resets), color};
    return {format_on_stack(buf, "{} / {}", shown, r.max_resets), color};
}

CharacterText reset_level_text(CharacterTextBuf& buf, const CharacterResetState& r) {
    if (r.max_reached) return {format_on_stack(buf, "MAX RESETS ({})", r.max_resets), kCharOrange};
    if (r.cap_reached) return {format_on_stack(buf, "{} / {} (WEEKLY CAP)", r.level, r.level_req), kCharOrange};
    if (r.level < r.level_req) return {format_on_stack(buf, "{} / {}", r.level, r.level_req), kCharWhite};
    return {format_on_stack(buf, "{} / {} (READY)", r.level, r.level_req), kCharGold};
}

std::string_view weekly_cap_time_text(CharacterTextBuf& buf, int64_t s) {
    if (s >= 86'400) return format_on_stack(buf, "{}d {}h", s / 86'400, (s % 86'400) / 3'600);
    if (s >= 3'600) return format_on_stack(buf, "{}h {}m", (s % 86'400) / 3'600, (s % 3'600) / 60);
    return format_on_stack(buf, "{}m", std::max<int64_t>((s % 3'600) / 60, 1));
}

std::string_view reset_blocked_text(CharacterTextBuf& buf, const WorldState& world, const CharacterResetState& r) {
    if (r.max_reached) return format_on_stack(buf, "MAX RESETS REACHED ({}R) \u2014 READY FOR GR", r.max_resets);
    if (!r.cap_reached) return {};
    const PlayerRecord& p = world.local_player;
    const int64_t secs = p.value_177;
    if (secs > 0) {
        CharacterTextBuf time{};
        return format_on_stack(buf, "WEEKLY CAP ({}R)  \u2022  +{}R IN {}", r.cap, std::max<int32_t>(p.value_176, 10),
                               weekly_cap_time_text(time, secs));
    }
    return format_on_stack(buf, "SEASON WEEKLY CAP REACHED ({}R)", r.cap);
}

std::string_view reset_reward_text(CharacterTextBuf& buf, int64_t points, int64_t qesh, int64_t vcoin) {
    auto out = buf.begin();
    const auto end = buf.end();
    bool first = true;
    const auto part = [&](int64_t v, std::string_view unit) {
        if (v <= 0) return;
        std::array<char, 32> n{};
        const auto room = static_cast<size_t>(end - out);
        out = fmt::format_to_n(out, room, "{}+{} {}", first ? "" : "  \u2022  ", amount(n, v), unit).out;
        first = false;
    };
    part(points, "Pts");
    part(qesh, "Qesh");
    part(vcoin, "VCoin");
    return {buf.data(), static_cast<size_t>(std::min(out, end) - buf.begin())};
}

void ui_draw_character_auto_reset_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                      float x, float y, WorldState& world, float cursor_x, float cursor_y) {
    const glm::vec2 cursor{cursor_x, cursor_y};
    const PlayerRecord& p = world.local_player;
    CharacterTextBuf buf{};
    std::array<char, 32> n{};

    // AUTO-STATS.
    char_panel(ui, quads, {x + 16.0f, y + 96.0f, 288.0f, 28.0f});
    char_text(ui, quads, "AUTO-STATS", x + 26.0f, y + 110.0f, kTextStyleSemiBold, 10.6f, kCharMuted);
    ui_draw_text_fit_centered(ui, quads, "1ST: MIN", x + 164.0f, y + 110.0f, 90.0f, kTextStyleSemiBold, 10.6f,
                              kCharMutedGold, false);
    const CharacterText split = auto_stat_split_header(buf, ui);
    ui_draw_text_fit_right_plain(ui, quads, split.text, x + 294.0f, y + 110.0f, 90.0f, kTextStyleSemiBold, 10.6f,
                                 split.color);
    const bool command_open = character_command_open(world);
    for (size_t i = 0; i < 5; ++i) {
        const float row_y = y + 130.0f + 33.0f * static_cast<float>(i);
        const float cy = row_y + 14.0f;
        const bool closed = i == 4 && !command_open;
        char_panel(ui, quads, {x + 16.0f, row_y, 46.0f, 28.0f});
        ui_draw_text_fit_centered(ui, quads, kAutoStatLabels[i], x + 39.0f, cy, 42.0f, kTextStyleSemiBold, 10.6f,
                                  closed ? kCharClosed : kCharWhite, false);
        const UiRect field{x + 66.0f, row_y, 84.0f, 28.0f};
        const UiRect box{x + 154.0f, row_y, 48.0f, 28.0f};
        if (closed) {
            char_panel(ui, quads, field);
            ui_draw_text_fit_centered(ui, quads, kCharDash, x + 108.0f, cy, 74.0f, kTextStyleSemiBold, 10.6f,
                                      kCharClosed, false);
            char_panel(ui, quads, box);
            ui_draw_text_fit_centered(ui, quads, "0%", x + 178.0f, cy, 44.0f, kTextStyleSemiBold, 10.6f, kCharClosed,
                                      false);
            char_panel(ui, quads, {x + 206.0f, row_y, 98.0f, 28.0f});
            ui_draw_text_fit_centered(ui, quads, kAutoStatDlOnly, x + 255.0f, cy, 88.0f, kTextStyleSemiBold, 10.6f,
                                      kCharClosed, false);
            continue;
        }
        const bool focused = ui.focused_field == kFocusAutoStat && ui.focused_index == i;
        quads.push_back(widget_quad(ui, field, glm::vec4(ui_point_in(field, cursor) ? 1.0f : 0.0f, 3.0f,
                                                          focused ? 1.0f : 0.0f, 0.0f)));
        const CharacterText target = auto_stat_field_text(buf, ui, world, i);
        ui_draw_text_fit_centered(ui, quads, target.text, x + 108.0f, cy, 74.0f, kTextStyleSemiBold, 10.6f,
                                  target.color, false);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{1, i}), field.x, field.y,
                                      field.w, field.h});
        const uint8_t s = ui.auto_stat_bytes[i];
        char_panel(ui, quads, box);
        ui_draw_text_fit_centered(ui, quads, format_on_stack(buf, "{}%", s), x + 178.0f, cy, 44.0f, kTextStyleSemiBold,
                                  10.6f, s != 0 ? kCharGold : kCharClosed, false);
        ui_button_accent(ui, quads, regions, {x + 206.0f, row_y, 47.0f, 28.0f}, "-5%", false, 9.8f,
                         make_ui_action(UiActionKind::AutoStatTarget, UiArgIndexAmount{i, -5}), cursor);
        ui_button_accent(ui, quads, regions, {x + 257.0f, row_y, 47.0f, 28.0f}, "+5%", false, 9.8f,
                         make_ui_action(UiActionKind::AutoStatTarget, UiArgIndexAmount{i, 5}), cursor);
    }
    const CharacterResetState r = character_reset_state(world);
    // The row widget insets itself by 16 px from the x it is given.
    ui_toggle_row(ui, quads, regions, x, y + 298.0f, 288.0f, 30.0f, "AUTO-ADD STATS PER LEVEL",
                  ui.auto_stat_flags[0], make_ui_action(UiActionKind::AutoStatToggleA), cursor);
    ui_toggle_row(ui, quads, regions, x, y + 334.0f, 288.0f, 30.0f, auto_reset_switch_label(buf, ui, r),
                  ui.auto_stat_flags[1], make_ui_action(UiActionKind::AutoStatToggleB), cursor);

    // CHARACTER RESET.
    char_rule(ui, quads, x + 16.0f, y + 372.0f, 288.0f, kCharRule);
    card(ui, quads, {x + 16.0f, y + 381.0f, 288.0f, 116.0f}, r.available);
    char_text(ui, quads, "CHARACTER RESET", x + 26.0f, y + 396.0f, kTextStyleSemiBold, 10.8f, kCharGold);
    const CharacterText progress = reset_progress_text(buf, r);
    ui_draw_text_fit_right_plain(ui, quads, progress.text, x + 294.0f, y + 396.0f, 140.0f, kTextStyleSemiBold, 10.4f,
                                 progress.color);
    const float f = std::min(1.0f, static_cast<float>(std::max<int64_t>(r.level, 0)) /
                                       static_cast<float>(std::max<int64_t>(r.level_req, 1)));
    bar(ui, quads, x + 26.0f, y + 418.0f, f,
        r.max_reached || r.cap_reached ? kCharOrange : r.level < r.level_req ? kUiBronze : kCharGold);
    label_value(ui, quads, x, y + 435.0f, "Required Level", reset_level_text(buf, r));
    const int64_t cost = std::max<int64_t>(p.reset_zen_cost, 0);
    label_value(ui, quads, x, y + 455.0f, "Reset Cost",
                {format_on_stack(buf, "{} Zen", amount(n, cost)), p.reset_zen_cost > r.zen ? kCharDim : kCharWhite});
    ui_push_solid_quad_params(ui, quads, {x + 17.0f, y + 469.0f, 286.0f, 27.0f}, kResetStrip, kNoBorder, 0.0f);
    ui_push_solid_quad_params(ui, quads, {x + 17.0f, y + 469.0f, 3.0f, 27.0f}, kUiBronze, kNoBorder, 0.0f);
    char_text(ui, quads, "REWARD", x + 28.0f, y + 482.5f, kTextStyleSemiBold, 10.6f, kCharMutedGold);
    ui_draw_text_fit_right_plain(ui, quads,
                                 reset_reward_text(buf, p.reset_reward_points, p.reset_reward_qesh, p.reset_reward_vcoin),
                                 x + 294.0f, y + 482.5f, 210.0f, kTextStyleSemiBold, 10.6f, kCharGold);
    const UiRect action{x + 16.0f, y + 505.0f, 288.0f, 40.0f};
    const std::string_view blocked = reset_blocked_text(buf, world, r);
    if (!blocked.empty()) {
        char_panel(ui, quads, action);
        ui_draw_text_fit_centered(ui, quads, blocked, x + 160.0f, y + 525.0f, 270.0f, kTextStyleSemiBold, 10.6f,
                                  kCharOrange, false);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::CharacterReset), action.x, action.y, action.w,
                                      action.h});
    } else {
        ui_button(ui, quads, regions, action, kPerformReset, 11.4f, make_ui_action(UiActionKind::CharacterReset),
                  cursor);
    }

    // GRAND RESET.
    const int64_t grr = p.grand_reset_required_resets > 0 ? p.grand_reset_required_resets : 100;
    const int64_t gl = std::max<int64_t>(p.grand_reset_required_level, 400);
    const int64_t gc = p.grand_reset_zen_cost;
    const int64_t g = std::max<int64_t>(p.grand_resets, 0);
    const int64_t gm = p.grand_reset_cap > 0 ? p.grand_reset_cap : 10;
    const int64_t shown_resets = std::max<int64_t>(r.resets, 0);
    char_rule(ui, quads, x + 16.0f, y + 553.0f, 288.0f, kCharRule);
    card(ui, quads, {x + 16.0f, y + 562.0f, 288.0f, 166.0f}, r.resets >= grr && r.level >= gl && gc <= r.zen);
    char_text(ui, quads, "GRAND RESET", x + 26.0f, y + 577.0f, kTextStyleSemiBold, 10.8f, kCharGold);
    ui_draw_text_fit_right_plain(ui, quads, format_on_stack(buf, "GR  {} / {}", g, gm), x + 294.0f, y + 577.0f, 140.0f,
                                 kTextStyleSemiBold, 10.6f, kCharGold);
    const float gf = std::min(1.0f, static_cast<float>(shown_resets) / static_cast<float>(std::max<int64_t>(grr, 1)));
    bar(ui, quads, x + 26.0f, y + 599.0f, gf, kCharGold);
    label_value(ui, quads, x, y + 621.0f, "Required Resets",
                {format_on_stack(buf, "{} / {}", shown_resets, grr), r.resets >= grr ? kCharGold : kCharWhite});
    char_rule(ui, quads, x + 24.0f, y + 632.5f, 272.0f, kCardRule);
    label_value(ui, quads, x, y + 644.0f, "Required Level",
                {format_on_stack(buf, "{} / {}", r.level, gl), r.level >= gl ? kCharGold : kCharWhite});
    char_rule(ui, quads, x + 24.0f, y + 655.5f, 272.0f, kCardRule);
    label_value(ui, quads, x, y + 667.0f, "Grand Reset Cost",
                {format_on_stack(buf, "{} Zen", amount(n, gc)), gc > r.zen ? kCharDim : kCharWhite});
    ui_push_solid_quad_params(ui, quads, {x + 17.0f, y + 687.0f, 286.0f, 40.0f}, kGrandStrip, kNoBorder, 0.0f);
    ui_push_solid_quad_params(ui, quads, {x + 17.0f, y + 687.0f, 3.0f, 40.0f}, kCharGold, kNoBorder, 0.0f);
    char_text(ui, quads, "ASCENSION REWARD", x + 28.0f, y + 698.5f, kTextStyleSemiBold, 10.6f, kCharMutedGold);
    ui_draw_text_fit(ui, quads,
                     reset_reward_text(buf, p.grand_reset_reward_points, p.grand_reset_reward_qesh,
                                       p.grand_reset_reward_vcoin),
                     x + 28.0f, y + 715.5f, 264.0f, kTextStyleSemiBold, 10.6f, kCharGold, false);
    // Drawn active whatever the requirements: the server decides.
    ui_button(ui, quads, regions, {x + 16.0f, y + 742.0f, 288.0f, 42.0f}, kPerformGrandReset, 11.4f,
              make_ui_action(UiActionKind::CharacterGrandReset), cursor);
}

}  // namespace zo
