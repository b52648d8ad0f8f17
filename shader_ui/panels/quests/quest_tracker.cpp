#include "shader_ui/panels/quests/quest_tracker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/wire/quest_records.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/quests/quest_log.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {

std::string_view quest_tracker_reward_summary(std::array<char, 96>& buf, const QuestRecord& q) {
    size_t n = 0;
    auto put = [&](std::string_view part) {
        if (n != 0) {
            const auto r = fmt::format_to_n(buf.data() + n, buf.size() - n, " \u00b7 ");
            n = std::min(buf.size(), n + r.size);
        }
        const size_t k = std::min(part.size(), buf.size() - n);
        std::copy_n(part.data(), k, buf.data() + n);
        n += k;
    };
    std::array<char, 40> part{};
    std::array<char, 32> digits{};
    if (q.pass_xp_reward > 0) put(format_on_stack(part, kQuestPassRewardFormat, q.pass_xp_reward));
    if (q.zen_reward > 0) {
        const auto z = static_cast<uint64_t>(q.zen_reward);
        if (z < 10'000) put(format_on_stack(part, "+{} Zen", ui_format_thousands_into(digits, z)));
        else if (z < 1'000'000) put(format_on_stack(part, "+{}K Zen", z / 1000));
        else put(format_on_stack(part, "+{}M Zen", z / 1'000'000));
    }
    if (q.qesh_reward > 0)
        put(format_on_stack(part, "+{} Qesh", ui_format_thousands_into(digits, static_cast<uint64_t>(q.qesh_reward))));
    return {buf.data(), n};
}

namespace {

constexpr uint8_t kTrRegular = 0;
constexpr uint8_t kTrSemi = kTextStyleSemiBold;
constexpr float kTop = 248.0f;
constexpr float kCardStep = 76.0f;

constexpr glm::vec4 kTrGold{0.945f, 0.825f, 0.565f, 1};
constexpr glm::vec4 kHeaderHover{1.0f, 0.94f, 0.78f, 1};
constexpr glm::vec4 kTrTan{0.855f, 0.73f, 0.525f, 1};
constexpr glm::vec4 kTrLight{0.955f, 0.93f, 0.89f, 1};
constexpr glm::vec4 kTrGrey{0.715f, 0.685f, 0.645f, 1};
constexpr glm::vec4 kObjective{0.88f, 0.85f, 0.8f, 1};
constexpr glm::vec4 kBorder{0.863f, 0.694f, 0.361f, 1};
constexpr glm::vec4 kDivider{0.863f, 0.694f, 0.361f, 0.8f};
constexpr glm::vec4 kCardRule{0.64f, 0.54f, 0.36f, 0.16f};
constexpr glm::vec4 kGripIdle{0.78f, 0.64f, 0.38f, 0.85f};

bool claimed_id(const WorldState& world, uint32_t id) {
    for (const QuestRecord& q : world.quests)
        if (q.quest_id == id) return q.completed;
    return false;
}

void save_tracked(UiState& ui) {
    ui.settings_block.settings.tracked_quest_ids = ui.tracked_quest_ids;
    ui.settings_block.apply_pending = true;
    ui.settings_block.save_pending = true;
}

void tracker_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, float size, uint8_t style,
          glm::vec4 color, float width = 4096.0f) {
    ui_draw_text_ellipsis(ui, quads, t, x, cy, width, style, size, color);
}

void clear_view(UiState& ui) {
    ui.quest_tracker.rect = {};
    ui.quest_tracker.grip = {};
    ui.quest_tracker_drag = false;
}

}  // namespace

void quest_tracker_prune(UiState& ui, const WorldState& world) {
    if (ui.auth.on_account_screens || world.quests.empty()) return;
    if (ui.tracked_quests_set) {
        const size_t before = ui.tracked_quest_ids.size();
        std::erase_if(ui.tracked_quest_ids, [&](uint32_t id) { return claimed_id(world, id); });
        if (ui.tracked_quest_ids.size() != before) save_tracked(ui);
        return;
    }
    if (const auto& saved = ui.settings_block.settings.tracked_quest_ids) {
        ui.tracked_quest_ids = *saved;
    } else {
        quest_sorted_rows(world.quests, kAllQuests, ws_current_map_id(world), ui.quest_rows);
        ui.tracked_quest_ids.clear();
        for (uint32_t i : ui.quest_rows)
            if (!world.quests[i].completed) ui.tracked_quest_ids.push_back(world.quests[i].quest_id);
        save_tracked(ui);
    }
    ui.tracked_quests_set = true;
}

QuestTrackerLayout quest_tracker_layout(float screen_w, float screen_h, bool helper_running, bool collapsed,
                                        uint64_t tracked, uint64_t claimable, uint64_t visible_setting) {
    QuestTrackerLayout l;
    l.claim_row = claimable > 0 ? 32.0f : 0.0f;
    if (collapsed) {
        l.height = claimable > 0 ? 90.0f : 38.0f;
        return l;
    }
    if (tracked == 0) {
        l.height = l.claim_row + 102.0f;
        return l;
    }
    const float x = std::round(screen_w - 336.0f);
    float e = screen_h - 30.0f;
    if (helper_running) {
        // The helper's card takes the lower right; beside its column the tracker stops above it.
        e = x < std::round(screen_w * 0.5f + 501.0f) + 8.0f ? std::round(std::max(screen_h - 420.0f, 260.0f)) - 14.0f
                                                             : std::round(screen_h - 246.0f) - 14.0f;
    }
    const float room = std::max(e, 392.0f + l.claim_row) - 308.0f - l.claim_row;
    const float fit = std::floor(room / kCardStep);
    l.fit = static_cast<uint64_t>(std::clamp(fit == fit ? fit : 1.0f, 1.0f, 32.0f));
    uint64_t shown = visible_setting == 0 ? 1 : std::min(visible_setting, l.fit);
    l.paging = shown < tracked;
    l.scroll_max = tracked > shown ? tracked - shown : 0;
    shown = std::max<uint64_t>(std::min(shown, tracked), 1);
    l.shown = shown;
    l.card_w = l.paging ? 274.0f : 288.0f;
    const float area = static_cast<float>(shown) * kCardStep - 4.0f;
    l.height = l.claim_row + 50.0f + area + 14.0f;
    return l;
}

void ui_panel_quest_tracker_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                                glm::vec2 cursor) {
    quest_tracker_prune(ui, world);
    if (ui.auth.on_account_screens || !ui_window_slots_layout(ui, screen_w).empty() || world.quests.empty()) {
        clear_view(ui);
        return;
    }
    QuestTrackerView& view = ui.quest_tracker;
    const float x = std::round(screen_w - 336.0f);

    // The tracked, unclaimed quests in quest order.
    std::vector<uint32_t>& cards = ui.quest_rows;
    quest_sorted_rows(world.quests, kAllQuests, ws_current_map_id(world), cards);
    std::erase_if(cards, [&](uint32_t i) {
        const QuestRecord& q = world.quests[i];
        return q.completed || std::find(ui.tracked_quest_ids.begin(), ui.tracked_quest_ids.end(), q.quest_id) ==
                                  ui.tracked_quest_ids.end();
    });
    const uint64_t tracked = cards.size();
    uint64_t claimable = 0;
    for (const QuestRecord& q : world.quests) claimable += quest_claimable(q) ? 1 : 0;
    const bool collapsed = ui.quest_tracker_hidden;
    const QuestTrackerLayout l = quest_tracker_layout(screen_w, screen_h, world.local_player.helper_running, collapsed,
                                                      tracked, claimable, view.visible_cards);
    view.card_count = tracked;
    if (l.fit != 0) view.card_cap = l.fit;
    const auto list = static_cast<uint8_t>(ScrollRegion::QuestTracker);
    ui.scroll.maximum[list] = l.scroll_max;
    if (ui_scroll_offset(ui, list) > l.scroll_max) ui_set_scroll_offset(ui, list, l.scroll_max);
    const uint64_t first = std::min(ui_scroll_offset(ui, list), l.scroll_max);

    // Body and header.
    const UiRect panel{x, kTop, 320.0f, l.height};
    blockers.push_back(panel);
    quads.push_back(widget_quad(ui, panel, glm::vec4(0.0f, 38.0f, 0.0f, 0.0f), glm::vec4(1, 1, 1, 0.985f), kBorder));
    add_region(regions, make_ui_action(UiActionKind::NoAction), panel);
    add_region(regions, make_ui_action(UiActionKind::QuestTrackerToggleCollapsed), {x, kTop, 320.0f, 38.0f});

    const float hy = 267.0f;
    const std::string_view show = collapsed ? "SHOW" : "HIDE";
    const float show_w = ui_measure_text(ui.text_atlas, kTrSemi, 10.6f, show) + 8.0f;
    const float show_x = std::round(x + 308.0f - show_w);
    const float log_w = ui_measure_text(ui.text_atlas, kTrSemi, 10.6f, "LOG") + 8.0f;
    const float log_x = show_x - 10.0f - log_w;
    const bool show_lit = collapsed || ui_point_in({show_x, 253.0f, show_w, 28.0f}, cursor);
    const bool header_hover = ui_point_in({x, kTop, 320.0f, 38.0f}, cursor);
    const bool log_hover = ui_point_in({log_x, 253.0f, log_w, 28.0f}, cursor);
    std::array<char, 96> title{};
    tracker_text(ui, quads,
         format_on_stack(title, "Quests ({}) [{}]", tracked, ui.settings_block.settings.hotkeys.quests), x + 16.0f, hy,
         12.6f, kTrSemi, header_hover ? kHeaderHover : kTrGold, std::max(log_x - x - 26.0f, 96.0f));
    ui_draw_text_center_mid(ui, quads, "LOG", log_x + log_w / 2.0f, hy, 4096.0f, kTrSemi, 10.6f, log_hover ? kTrGold : kTrTan);
    ui_draw_text_center_mid(ui, quads, "\u00b7", show_x - 5.0f, hy, 4096.0f, kTrSemi, 10.6f, kTrGrey);
    ui_draw_text_center_mid(ui, quads, show, show_x + show_w / 2.0f, hy, 4096.0f, kTrSemi, 10.6f,
                            show_lit ? kTrGold : kTrLight);
    add_region(regions, make_ui_action(UiActionKind::BattlePassOpenQuests), {log_x, 253.0f, log_w, 28.0f});
    add_region(regions, make_ui_action(UiActionKind::QuestTrackerToggleCollapsed), {show_x, 253.0f, show_w, 28.0f});
    if (!collapsed || claimable > 0)
        quads.push_back(widget_quad(ui, {x + 14.0f, 281.0f, 292.0f, 11.0f}, glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), kDivider));

    if (collapsed) ui.quest_tracker_drag = false;
    if (claimable > 0) {
        std::array<char, 48> buf{};
        ui_button(ui, quads, regions, {std::round(x + 16.0f), 298.0f, 288.0f, 26.0f},
                  format_on_stack(buf, "CLAIM ALL READY QUESTS ({})", claimable), 10.6f,
                  make_ui_action(UiActionKind::QuestClaimAll), cursor);
    }
    if (collapsed) {
        view.rect = {x, kTop, 320.0f, l.height};
        view.grip = {};
        return;
    }
    const float s = claimable > 0 ? 330.0f : 298.0f;
    if (tracked == 0) {
        const UiRect band{std::round(x + 16.0f), s, 288.0f, 36.0f};
        add_region(regions, make_ui_action(UiActionKind::BattlePassOpenQuests), band);
        ui_draw_text_fit_centered(ui, quads, kQuestTrackerEmpty, x + 160.0f, s + 18.0f, 280.0f, kTrRegular, 10.8f,
                                  ui_point_in(band, cursor) ? kTrGold : kTrLight, false);
        view.rect = {x, kTop, 320.0f, l.height};
        view.grip = {};
        return;
    }

    // Cards.
    const float tx = std::round(x + 16.0f);
    const float cw = l.card_w;
    for (uint64_t k = 0; k < l.shown && first + k < tracked; ++k) {
        const QuestRecord& q = world.quests[cards[first + k]];
        const float top = s + kCardStep * static_cast<float>(k);
        const UiRect hit{std::round(x + 6.0f), top, cw + 20.0f, 72.0f};
        const bool hovered = ui_point_in(hit, cursor);
        const bool can_claim = quest_claimable(q);
        const bool trace = quest_has_trace(q);
        const auto id = static_cast<int32_t>(q.quest_id);
        const UiAction claim = make_ui_action(UiActionKind::QuestClaim, UiArgI32{id});
        const UiAction walk =
            make_ui_action(UiActionKind::QuestTrace, UiArgTrace{static_cast<uint16_t>(q.map_number), q.target_x, q.target_y});
        if (can_claim || hovered)
            quads.push_back(widget_quad(ui, hit, glm::vec4(hovered ? 1.0f : 0.0f, 27.0f, 0.0f, can_claim ? 1.0f : 0.0f),
                                        glm::vec4(0.46f, 0.36f, 0.2f, can_claim ? 0.56f : 0.42f)));
        if (k + 1 < l.shown) ui_push_solid_quad_params(ui, quads, {tx, std::round(top + 74.0f), cw, 1.0f}, kCardRule, kNoBorder, 0.0f);
        add_region(regions, can_claim ? claim : trace ? walk : make_ui_action(UiActionKind::BattlePassOpenQuests), hit);

        const QuestProgressShown shown = quest_progress_shown(q);
        std::array<char, 48> status_buf{};
        const std::string_view status =
            can_claim ? std::string_view("CLAIM") : format_on_stack(status_buf, "{}/{}", shown.progress, shown.target);
        const float status_w = ui_measure_text(ui.text_atlas, kTrSemi, 10.8f, status);
        ui_draw_text_right_mid(ui, quads, status, tx + cw - 2.0f, top + 16.0f, 4096.0f, kTrSemi, 10.8f,
                               can_claim || hovered ? kTrGold : kTrTan);
        tracker_text(ui, quads, q.title, tx, top + 16.0f, 11.4f, kTrSemi, can_claim || hovered ? kTrGold : kTrLight,
             std::max(cw - status_w - 10.0f, 110.0f));
        ui_draw_text_fit(ui, quads, q.objective, tx, std::round(top + 36.0f), cw - 4.0f, kTrRegular, 10.8f, kObjective, false);
        const float line = std::round(top + 56.0f);
        UiQuad bar = widget_quad(ui, {tx, std::round(line - 2.5f), 56.0f, 5.0f},
                                 glm::vec4(std::min(static_cast<float>(shown.progress) / static_cast<float>(shown.target), 1.0f),
                                           0.0f, 0.0f, 0.0f));
        bar.geom_params.w = static_cast<float>(UiShader::BattlePass);
        quads.push_back(bar);
        if (hovered) {
            const float by = line - 11.0f;
            const float ux = std::round(tx + cw - 72.0f);
            ui_button_accent(ui, quads, regions, {ux, by, 72.0f, 22.0f}, "UNTRACK", false, 10.2f,
                             make_ui_action(UiActionKind::QuestTrack, UiArgI32{id}), cursor);
            if (can_claim) ui_button(ui, quads, regions, {ux - 6.0f - 62.0f, by, 62.0f, 22.0f}, "CLAIM", 10.4f, claim, cursor);
            else if (trace) ui_button(ui, quads, regions, {ux - 6.0f - 62.0f, by, 62.0f, 22.0f}, "TRACE", 10.4f, walk, cursor);
        } else {
            std::array<char, 96> summary{};
            ui_draw_text_fit(ui, quads, quest_tracker_reward_summary(summary, q), tx + 66.0f, line,
                             std::max(cw - 68.0f, 70.0f), kTrRegular, 10.6f, kTrTan, false);
        }
    }
    const float area_h = static_cast<float>(l.shown) * kCardStep - 4.0f;
    if (l.paging) ui_vscrollbar(ui, quads, regions, tx + 278.0f, s, area_h, first, l.shown, tracked, list, cursor);

    // The grip under the panel sets the number of cards.
    view.grip = {x, kTop + l.height - 1.0f, 320.0f, 12.0f};
    blockers.push_back(view.grip);
    add_region(regions, make_ui_action(UiActionKind::QuestTrackerDrag, UiArgF32{cursor.y}), view.grip);
    const bool grip_hover = ui_point_in(view.grip, cursor);
    const float lit = ui.quest_tracker_drag ? 1.0f : grip_hover ? 0.85f : 0.0f;
    quads.push_back(widget_quad(ui, {x, std::round(kTop + l.height - 1.5f), 320.0f, 9.0f},
                                glm::vec4(0.0f, 26.0f, 0.0f, lit), lit > 0.0f ? kBorder : kGripIdle));
    view.rect = {x, kTop, 320.0f, l.height + 7.0f};
}

}  // namespace zo
