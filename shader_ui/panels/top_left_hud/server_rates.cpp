// Server rates popup: rows, size, position and drawing.
#include "shader_ui/panels/top_left_hud/server_rates.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/top_left_hud/top_left_style.h"
#include "shader_ui/ui_input.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kTitle = "EXPERIENCE MULTIPLIER";
constexpr std::string_view kSubtitle = "Effective Character Rate";
constexpr std::string_view kStageRateLabel = "Stage Rate (R{} Lv.{})";
constexpr std::string_view kPartyLabel = "Party Synergy";
constexpr std::string_view kPartyValueGold = "+{}% Pool ({}P Gold)";
constexpr std::string_view kPartyValue = "+{}% Pool ({}P)";
constexpr std::string_view kOffPrefix = "Off";

constexpr glm::vec4 kDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr float kTextSize = 10.6f;
constexpr float kRowPitch = 20.0f;
constexpr float kChrome = 82.0f;  // panel height besides the rows
constexpr float kMinWidth = 304.0f;
// However tall the screen, the popup lists no more rows than this.
constexpr size_t kRowCap = 64;

// Any docked window, modal, overlay or held item.
bool windows_active(const UiState& ui) {
    return ui.left_window != WindowKind::Empty || ui.right_window != WindowKind::Empty || ui.held_item ||
           ui.text_prompt || ui.split_modal || ui.incinerate_modal || ui.sale_confirm_modal || ui.purchase_confirm_modal ||
           ui.settings_open || ui.game_menu_open || ui.game_panel_open || ui.battle_pass_open || ui.hall_of_fame_open ||
           ui.friends_mail_open || ui.emote_configurator_open || ui.master_tree_open || ui.faction_open ||
           ui.refinery_open || ui.reliquary_open || ui.premium_shop_open || ui.emote_wheel_open || ui.estate_open ||
           ui.market_open || ui.party_matching_open || ui.world_content_open || ui.hotkeys_window_open ||
           ui.offline_helper_prompt_open || ui.skill_picker_open || ui.player_context_menu;
}

bool starts_off(std::string_view value) { return value.starts_with(kOffPrefix); }

}  // namespace

std::string server_rate_text(uint32_t rate_tenths) {
    const uint32_t r = std::max<uint32_t>(rate_tenths, 1);
    if (r % 10 != 0) return fmt::format("{:.1f}x", static_cast<double>(r) * 0.1);
    return fmt::format("{}x", r / 10);
}

std::optional<RateRow> server_rate_line_split(std::string_view line) {
    const size_t bar = line.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    return RateRow{std::string(trim_unicode_white_space(line.substr(0, bar))),
                   std::string(trim_unicode_white_space(line.substr(bar + 1)))};
}

std::vector<RateRow> server_rate_rows(const WorldState& world, uint32_t rate_tenths, size_t max_rows) {
    std::vector<RateRow> rows;
    bool party_named = false;
    for (const std::string& line : world.rate_lines) {
        auto row = server_rate_line_split(line);
        if (!row) continue;
        // Every line is still read for the party row's test; only the first rows are kept.
        if (ascii_iequals(row->label, "party synergy")) party_named = true;
        if (rows.size() < max_rows) rows.push_back(std::move(*row));
    }
    if (world.rate_lines.empty() && rows.size() < max_rows) {
        rows.push_back({fmt::format(fmt::runtime(kStageRateLabel), world.local_player.resets, std::max(world.hero.level, 1)),
                        server_rate_text(rate_tenths)});
    }
    const PartyState& party = world.party;
    if (party.in_party && party.members.size() >= 2 && !party_named && rows.size() < max_rows) {
        rows.push_back({std::string(kPartyLabel),
                        fmt::format(fmt::runtime(party.distinct_override ? kPartyValueGold : kPartyValue), party.aux_bonus,
                                    party.members.size())});
    }
    return rows;
}

void ui_panel_server_rates(UiState& ui, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&,
                           float screen_w, float screen_h, WorldState& world, glm::vec2 cursor) {
    const UiRect anchor = ui.rates_anchor;
    if (!(anchor.w > 1.0f) || ui.auth.on_account_screens) return;
    if (!(cursor.x >= anchor.x && cursor.x <= anchor.x + anchor.w && cursor.y >= anchor.y &&
          cursor.y <= anchor.y + anchor.h)) {
        return;
    }
    if (windows_active(ui) && ui_captures_point(ui, cursor.x, cursor.y, screen_w)) return;

    const uint32_t rate = ui.server_rates[0];
    const uint32_t base = ui.server_rates[1];
    const std::string rate_text = server_rate_text(rate);
    const bool boosted = rate > std::max<uint32_t>(base, 1);

    // The rows that fit between the top margin and the bottom edge, at least one.
    const float room = std::floor((hud_finite(screen_h) - kChrome - 30.0f) / kRowPitch);
    const size_t fit = room >= 1.0f ? static_cast<size_t>(std::min(room, static_cast<float>(kRowCap))) : 1;
    const std::vector<RateRow> rows = server_rate_rows(world, rate, fit);

    float content = kMinWidth;
    for (const RateRow& row : rows) {
        const float label_w = std::ceil(ui_measure_text(ui.text_atlas, 0, kTextSize, row.label));
        const float value_w = std::ceil(ui_measure_text(ui.text_atlas, starts_off(row.value) ? 0 : 1, kTextSize, row.value));
        content = std::max(content, label_w + value_w + 50.0f);
    }
    const float f = hud_round(std::min(content, std::max(screen_w - 36.0f, kMinWidth)));
    const float h = kRowPitch * static_cast<float>(rows.size()) + kChrome;
    const float g = hud_round(std::clamp(anchor.x + anchor.w - f, 16.0f, std::max(screen_w - f - 18.0f, 16.0f)));
    const float t = hud_round(std::min(anchor.y + anchor.h + 8.0f, std::max(screen_h - h - 14.0f, 16.0f)));

    std::vector<UiQuad> layer = std::move(ui.top_layer_quads);
    layer.push_back(hud_quad(ui, {g - 24.0f, t, f + 48.0f, h}, kHudCardFill,
                             boosted ? glm::vec4(0.863f, 0.694f, 0.361f, 1.0f) : glm::vec4(0.235f, 0.22f, 0.204f, 1.0f),
                             glm::vec3(0.0f), kHudModeWidget, glm::vec4(54.0f, kHudWidgetCard, 0.0f, 24.0f)));
    hud_text(ui, layer, kTitle, g + 14.0f, t + 18.0f, 1, 11.2f, kWarm, HudAlign::Left, true);
    hud_text(ui, layer, kSubtitle, g + 14.0f, t + 37.0f, 0, kTextSize, kGrey, HudAlign::Left, true);
    hud_text(ui, layer, rate_text, g + f - 14.0f, t + 37.0f, 1, 12.4f, boosted ? kGold : kLight, HudAlign::Right, true);
    layer.push_back(hud_quad(ui, {g + 10.0f, hud_round(t + 52.5f), std::max(f - 20.0f, 32.0f), 11.0f},
                             glm::vec4(0.72f, 0.58f, 0.34f, 0.78f), glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
    for (size_t i = 0; i < rows.size(); ++i) {
        const RateRow& row = rows[i];
        const float cy = t + 72.0f + kRowPitch * static_cast<float>(i);
        hud_text(ui, layer, row.label, g + 14.0f, cy, 0, kTextSize, kGrey, HudAlign::Left, true);
        if (starts_off(row.value)) {
            hud_text(ui, layer, row.value, g + f - 14.0f, cy, 0, kTextSize, kDim, HudAlign::Right, true);
        } else {
            const bool lit = i > 0 && (row.value.find('+') != std::string::npos ||
                                       row.value.find("Active") != std::string::npos);
            hud_text(ui, layer, row.value, g + f - 14.0f, cy, 1, kTextSize, lit ? kGold : kLight, HudAlign::Right, true);
        }
    }
    ui.top_layer_quads = std::move(layer);
}

}  // namespace zo
