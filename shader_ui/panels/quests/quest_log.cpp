#include "shader_ui/panels/quests/quest_log.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/quests/quest_tracker.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kQuestRegular = 0;
constexpr uint8_t kSemi = kTextStyleSemiBold;

constexpr glm::vec4 kWhite{0.955f, 0.958f, 0.968f, 1};
constexpr glm::vec4 kLight{0.875f, 0.886f, 0.908f, 1};
constexpr glm::vec4 kGrey{0.46f, 0.485f, 0.538f, 1};
constexpr glm::vec4 kGold{0.895f, 0.775f, 0.505f, 1};
constexpr glm::vec4 kDim{0.64f, 0.665f, 0.715f, 1};
constexpr glm::vec4 kRule{0.84f, 0.865f, 0.925f, 0.085f};
constexpr glm::vec4 kStripFill{0.044f, 0.04f, 0.036f, 0.72f};
constexpr glm::vec4 kStripRule{0.235f, 0.22f, 0.204f, 0.65f};
constexpr glm::vec4 kClaimBar{0.92f, 0.78f, 0.45f, 0.95f};
constexpr glm::vec4 kTrackedBar{0.78f, 0.65f, 0.38f, 0.58f};
constexpr glm::vec3 kPassTint{0.88f, 0.75f, 0.46f};
constexpr glm::vec3 kZenTint{0.84f, 0.68f, 0.36f};
constexpr glm::vec3 kQeshTint{0.52f, 0.74f, 0.96f};

constexpr std::string_view kTabLabels[4] = {"ALL", "DAILY", "BOUNTY", "MILESTONE"};
constexpr float kTabWidths[4] = {50, 66, 76, 96};
// The tab highlight is a wash in its quad's colour: a dark bronze under the selected tab's gold
// label and a dimmer one under a hovered tab's white one, so both labels read on it.
constexpr glm::vec4 kTabChipSelected{0.46f, 0.36f, 0.2f, 1.0f};
constexpr glm::vec4 kTabChipHovered{0.3f, 0.27f, 0.22f, 1.0f};

struct MapAlias {
    std::string_view key, shown;
};
constexpr MapAlias kMapAliases[] = {
    {"Dunmere1", "Dunmere 1"},         {"Dunmere2", "Dunmere 2"},
    {"LostTower", "Lost Tower"},       {"LandOfTrials", "Land of Trials"},
    {"BresmorRelics", "Bresmor Relics"}, {"SwampOfCalmness", "Swamp of Calmness"},
    {"YssfalHatchery", "Yssfal Hatchery"},
};

uint32_t goal_of(const QuestRecord& q) { return std::max<uint32_t>(q.target_count, 1); }
bool complete(const QuestRecord& q) { return q.progress >= goal_of(q); }
uint64_t per_mille(const QuestRecord& q) {
    const uint64_t g = goal_of(q);
    return std::min<uint64_t>(q.progress, g) * 1000 / g;
}
bool off_map(const QuestRecord& q, int32_t map) { return q.map_number >= 0 && q.map_number != map; }

void text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, float size, uint8_t style,
          glm::vec4 color, float width = 4096.0f) {
    ui_draw_text_ellipsis(ui, quads, t, x, cy, width, style, size, color);
}

void fill(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 color) {
    ui_push_solid_quad_params(ui, quads, r, color, kNoBorder, 0.0f);
}

bool daily_kind(const QuestRecord& q) {
    return q.quest_flag || ascii_icontains(q.category, "daily");
}

// One pill of the reward line; returns the x after it (and its gap).
float pill(UiState& ui, std::vector<UiQuad>& quads, float x, float cy, float room, std::string_view label,
           glm::vec3 tint, bool claimed) {
    const float w = std::min(ui_measure_text(ui.text_atlas, kSemi, 9.0f, label) + 12.0f, std::max(room, 28.0f));
    const glm::vec3 body = tint * 0.14f + glm::vec3(0.04f, 0.04f, 0.09f);
    ui_push_solid_quad_params(ui, quads, {x, cy - 7.5f, w, 15.0f}, glm::vec4(body, 0.92f), glm::vec4(tint, 0.24f), 1.0f);
    ui_draw_text_center_mid(ui, quads, ui_ellipsize(ui, kSemi, 9.0f, std::max(w - 8.0f, 16.0f), label).view(),
                            x + w / 2.0f, cy, 4096.0f, kSemi, 9.0f, claimed ? kGrey : glm::vec4(tint, 1.0f));
    return x + w + 4.0f;
}

struct CardFrame {
    float x = 0, top = 0, row_w = 0, inner_w = 0;
    bool hovered = false, tracked = false;
};

void draw_rewards(UiState& ui, std::vector<UiQuad>& quads, const QuestRecord& q, const CardFrame& c, glm::vec2 cursor) {
    const float x = c.x;
    const float top = c.top;
    const bool claimed = q.completed;
    const float strip_top = top + 85.0f;
    fill(ui, quads, {x + 17.0f, strip_top, c.row_w - 2.0f, 52.0f}, kStripFill);
    fill(ui, quads, {x + 17.0f, strip_top, c.row_w - 2.0f, 1.0f}, kStripRule);
    fill(ui, quads, {x + 17.0f, strip_top + 51.0f, c.row_w - 2.0f, 1.0f}, kStripRule);

    const auto& item = q.item_reward;
    float line_x = x + 28.0f;
    float line_w = c.inner_w;
    if (item) {
        const UiRect slot{x + 28.0f, top + 92.0f, 38.0f, 38.0f};
        const bool slot_hover = ui_point_in(slot, cursor);
        const float bright = std::clamp(static_cast<float>(item->item_level) / 15.0f, 0.35f, 1.0f);
        ui_draw_sparkles(ui, quads, slot, item->excellent ? 1.0f : 6.0f, bright, glm::vec3(0.98f, 0.86f, 0.58f),
                         slot_hover);
        const std::string_view code = ascii_trim(item->mesh_path);
        if (!code.empty()) {
            UiItemPreviewRequest& p = ui_push_item_preview(ui, code);
            p.rect = {x + 30.0f, top + 94.0f, 33.0f, 33.0f};
            p.turn = static_cast<float>(q.quest_id) * 0.53f + static_cast<float>(item->item_code) * 0.19f;
            p.hover = slot_hover || c.hovered ? 1 : 0;
            p.upgrade_level = item->item_level;
            p.rarity = item->excellent;
        } else {
            ui_draw_sprite_fit(ui, quads, "ui:picon_jewel", {x + 35.0f, top + 99.0f, 24.0f, 24.0f}, 1.0f,
                               {0.98f, 0.9f, 0.7f, 1.0f});
        }
        if (item->amount > 1) {
            std::array<char, 32> buf{};
            // Kept within the slot: a huge count shrinks and is cut rather than running out of the card.
            ui_draw_text_fit_right_plain(ui, quads, format_on_stack(buf, "x{}", item->amount), x + 63.0f, top + 123.0f,
                                         38.0f, kSemi, 8.8f, kWhite);
        }
        line_x = x + 75.0f;
        line_w = std::max(c.row_w - 71.0f, 96.0f);
    }
    const bool has_note = !ascii_trim(q.note).empty();
    const bool has_pill = q.pass_xp_reward > 0 || q.zen_reward > 0 || q.qesh_reward > 0;
    const int n = (item ? 1 : 0) + (has_note ? 1 : 0) + (has_pill ? 1 : 0);
    float cy = strip_top + (n <= 1 ? 26.0f : n == 2 ? 18.0f : 10.5f);
    if (has_pill) {
        float px = line_x;
        const float right = line_x + line_w;
        std::array<char, 48> buf{};
        auto room = [&] { return right - px; };
        if (q.pass_xp_reward > 0 && room() >= 24.0f)
            px = pill(ui, quads, px, cy, room(), format_on_stack(buf, kQuestPassRewardFormat, q.pass_xp_reward), kPassTint, claimed);
        if (q.zen_reward > 0 && room() >= 24.0f)
            px = pill(ui, quads, px, cy, room(),
                      format_on_stack(buf, "{} Zen", ui_format_count_km(static_cast<uint64_t>(q.zen_reward))), kZenTint,
                      claimed);
        if (q.qesh_reward > 0 && room() >= 24.0f)
            px = pill(ui, quads, px, cy, room(),
                      format_on_stack(buf, "+{} Qesh", ui_format_count_km(static_cast<uint64_t>(q.qesh_reward))),
                      kQeshTint, claimed);
        cy += n == 3 ? 16.0f : 18.0f;
    }
    if (item) {
        std::array<char, 160> buf{};
        const std::string_view name =
            item->amount >= 2 ? format_on_stack(buf, "{} \u00d7{}", item->display_text, item->amount)
                              : std::string_view(item->display_text);
        text(ui, quads, name, line_x, cy, 9.8f, kSemi, claimed ? kGrey : kWhite, line_w);
        cy += n == 3 ? 15.0f : 17.0f;
    }
    if (has_note) {
        ui_draw_sprite_fit(ui, quads, "ui:qel_icon_rankings", {line_x, cy - 6.0f, 12.0f, 12.0f}, 1.0f,
                           claimed ? glm::vec4(0.52f, 0.52f, 0.56f, 0.7f) : glm::vec4(0.98f, 0.86f, 0.58f, 1.0f));
        std::array<char, 256> buf{};
        text(ui, quads, format_on_stack(buf, "<{}>", ascii_trim(q.note)), line_x + 17.0f, cy, 9.5f, kSemi,
             claimed ? kGrey : kGold, std::max(line_w - 17.0f, 40.0f));
    }
}

void draw_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const QuestRecord& q,
               const CardFrame& c, uint32_t reset_seconds, glm::vec2 cursor) {
    const float x = c.x;
    const float top = c.top;
    const bool claimed = q.completed;
    const bool claimable = quest_claimable(q);
    const QuestProgressShown shown = quest_progress_shown(q);

    quads.push_back(widget_quad(ui, {x + 16.0f, top, c.row_w, 174.0f},
                                glm::vec4(c.hovered ? 1.0f : 0.0f, 17.0f, 0.0f, claimable ? 1.0f : 0.0f)));
    if (claimable || c.tracked) fill(ui, quads, {x + 16.0f, top + 1.0f, 2.5f, 172.0f}, claimable ? kClaimBar : kTrackedBar);

    const float right = x + 16.0f + c.row_w - 12.0f;
    float status_w = 0.0f;
    if (claimable) {
        ui_button(ui, quads, regions, {std::round(x + c.row_w - 52.0f), std::round(top + 6.0f), 58.0f, 20.0f}, "CLAIM",
                  9.8f, make_ui_action(UiActionKind::QuestClaim, UiArgI32{static_cast<int32_t>(q.quest_id)}), cursor);
    } else {
        std::array<char, 32> a{}, b{};
        std::array<char, 80> buf{};
        const std::string_view status =
            claimed ? std::string_view("COMPLETED")
                    : format_on_stack(buf, "{} / {}", ui_format_thousands_into(a, shown.progress),
                                      ui_format_thousands_into(b, shown.target));
        status_w = ui_measure_text(ui.text_atlas, kSemi, 10.2f, status);
        ui_draw_text_right_mid(ui, quads, status, right, top + 14.5f, 4096.0f, kSemi, 10.2f,
                               claimed ? kGrey : q.progress > 0 ? kGold : kDim);
    }
    const float title_w = std::max(c.inner_w - (claimable ? 72.0f : status_w + 18.0f), 96.0f);
    text(ui, quads, q.title, x + 28.0f, top + 14.5f, 11.4f, kSemi, claimable ? kGold : claimed ? kGrey : kWhite, title_w);

    const float fraction = claimed || complete(q) ? 1.0f
                                                  : static_cast<float>(q.progress) / static_cast<float>(goal_of(q));
    quads.push_back(widget_quad(ui, {x + 28.0f, top + 27.5f, c.inner_w, 6.0f}, glm::vec4(fraction, 29.0f, 4.0f, 0.0f),
                                glm::vec4(kGold.r, kGold.g, kGold.b, 1.0f)));
    text(ui, quads, q.objective, x + 28.0f, top + 45.0f, 10.2f, kSemi, claimed ? kGrey : kLight, c.inner_w);

    const std::string_view desc = ascii_trim(q.description);
    const glm::vec4 desc_colour = claimed ? kGrey : kDim;
    const auto [first, rest] = ui_break_line(ui, kQuestRegular, 9.5f, c.inner_w, desc);
    if (!rest) {
        text(ui, quads, desc, x + 28.0f, top + 63.0f, 9.5f, kQuestRegular, desc_colour, c.inner_w);
    } else {
        text(ui, quads, first, x + 28.0f, top + 60.0f, 9.5f, kQuestRegular, desc_colour, c.inner_w);
        text(ui, quads, *rest, x + 28.0f, top + 73.0f, 9.5f, kQuestRegular, desc_colour, c.inner_w);
    }

    draw_rewards(ui, quads, q, c, cursor);

    const bool trace = quest_has_trace(q);
    const bool daily = daily_kind(q);
    const float reserved = !claimed ? (trace ? 138.0f : 78.0f) : daily ? 96.0f : 16.0f;
    ui_draw_sprite_fit(ui, quads, "ui:picon_warp", {x + 28.0f, top + 149.5f, 12.0f, 12.0f}, 1.0f,
                       {0.64f, 0.67f, 0.72f, 0.75f});
    text(ui, quads, quest_map_display_name(q.map_name), x + 44.0f, top + 155.5f, 9.8f, kQuestRegular, kDim,
         std::max(c.row_w - reserved - 28.0f, 66.0f));

    if (!claimed) {
        const float by = std::round(top + 144.0f);
        const float track_x = std::round(x + c.row_w - 60.0f);
        if (trace) {
            ui_button(ui, quads, regions, {track_x - 60.0f, by, 54.0f, 22.0f}, "TRACE", 9.6f,
                      make_ui_action(UiActionKind::QuestTrace,
                                     UiArgTrace{static_cast<uint16_t>(q.map_number), q.target_x, q.target_y}),
                      cursor);
        }
        const UiAction track = make_ui_action(UiActionKind::QuestTrack, UiArgI32{static_cast<int32_t>(q.quest_id)});
        if (c.tracked) {
            ui_button_accent(ui, quads, regions, {track_x, by, 66.0f, 22.0f}, "UNTRACK", true, 9.6f, track, cursor);
        } else {
            ui_button(ui, quads, regions, {track_x, by, 66.0f, 22.0f}, "TRACK", 9.6f, track, cursor);
        }
    } else if (daily) {
        std::array<char, 32> buf{};
        ui_draw_text_right_mid(ui, quads, quest_reset_text(buf, reset_seconds), right, top + 155.5f, 4096.0f, kSemi,
                               9.8f, kDim);
    }
}

bool is_tracked(const UiState& ui, const QuestRecord& q) {
    return !q.completed &&
           std::find(ui.tracked_quest_ids.begin(), ui.tracked_quest_ids.end(), q.quest_id) != ui.tracked_quest_ids.end();
}

}  // namespace

uint8_t quest_order_group(const QuestRecord& q) {
    if (q.completed) return 3;
    if (complete(q)) return 0;
    return q.progress > 0 ? 1 : 2;
}

bool quest_order_less(const QuestRecord& a, const QuestRecord& b, int32_t map) {
    const uint8_t ga = quest_order_group(a), gb = quest_order_group(b);
    if (ga != gb) return ga < gb;
    const uint64_t pa = per_mille(a), pb = per_mille(b);
    if (pa != pb) return pa > pb;
    const bool oa = off_map(a, map), ob = off_map(b, map);
    if (oa != ob) return ob;
    if (a.quest_number_b != b.quest_number_b) return a.quest_number_b < b.quest_number_b;
    return a.quest_id < b.quest_id;
}

void quest_sorted_rows(const std::vector<QuestRecord>& quests, uint8_t tab, int32_t map, std::vector<uint32_t>& rows) {
    rows.clear();
    for (size_t i = 0; i < quests.size(); ++i)
        if (tab == kAllQuests || catalog_quest_category(quests[i].category, tab)) rows.push_back(static_cast<uint32_t>(i));
    // The list position breaks ties, which keeps the sort stable without the buffer std::stable_sort takes.
    std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
        if (quest_order_less(quests[a], quests[b], map)) return true;
        if (quest_order_less(quests[b], quests[a], map)) return false;
        return a < b;
    });
}

std::string_view quest_map_display_name(std::string_view key) {
    for (const MapAlias& m : kMapAliases)
        if (m.key == key) return m.shown;
    return key;
}

std::string_view quest_reset_text(std::array<char, 32>& buf, uint32_t seconds) {
    const uint32_t s = std::max<uint32_t>(seconds, 1);
    return format_on_stack(buf, "Resets {}h {:02}m", s / 3600, (s % 3600) / 60);
}

void ui_draw_quest_log(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       const WorldState& world, glm::vec2 cursor) {
    quest_tracker_prune(ui, world);

    // Category tabs.
    const uint8_t category = std::min<uint8_t>(ui.actions.quest_tab, 3);
    float tx = x + 16.0f;
    for (uint8_t i = 0; i < 4; ++i) {
        const UiRect r{tx, y + 96.0f, kTabWidths[i], 25.0f};
        const bool selected = i == category;
        const bool hovered = ui_point_in(r, cursor);
        if (selected || hovered)
            quads.push_back(widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 27.0f, 0.0f, selected ? 1.0f : 0.0f),
                                        selected ? kTabChipSelected : kTabChipHovered));
        ui_draw_title_spaced_fit(ui, quads, kTabLabels[i], tx + kTabWidths[i] / 2.0f, y + 108.5f, kTabWidths[i] - 8.0f,
                                 kSemi, 10.0f, 0.7f, selected ? kGold : hovered ? kWhite : kGrey, false);
        add_region(regions, make_ui_action(UiActionKind::QuestTab, UiArgU8{i}), r);
        tx += kTabWidths[i];
    }
    fill(ui, quads, {x + 16.0f, y + 121.0f, 288.0f, 1.0f}, kRule);

    // Rows in quest order; the scroll offset stays within the list.
    const int32_t map = ws_current_map_id(world);
    std::vector<uint32_t>& rows = ui.quest_rows;
    quest_sorted_rows(world.quests, category, map, rows);
    const auto list = static_cast<uint8_t>(ScrollRegion::QuestList);
    const uint64_t count = rows.size();
    const uint64_t max_scroll = count > 3 ? count - 3 : 0;
    ui.scroll.maximum[list] = max_scroll;
    if (ui_scroll_offset(ui, list) > max_scroll) ui_set_scroll_offset(ui, list, max_scroll);
    const uint64_t first = std::min(ui_scroll_offset(ui, list), max_scroll);

    const float row_w = count > 3 ? 274.0f : 288.0f;
    const float inner_w = std::max(row_w - 24.0f, 120.0f);
    const uint32_t reset = world.battle_pass.daily_reset_seconds;
    for (uint64_t k = 0; k < 3 && first + k < count; ++k) {
        const QuestRecord& q = world.quests[rows[first + k]];
        CardFrame c;
        c.x = x;
        c.top = y + 130.0f + 184.0f * static_cast<float>(k);
        c.row_w = row_w;
        c.inner_w = inner_w;
        c.hovered = ui_point_in({x + 16.0f, c.top, row_w, 174.0f}, cursor);
        c.tracked = is_tracked(ui, q);
        draw_card(ui, quads, regions, q, c, reset, cursor);
    }
    if (count > 3) ui_vscrollbar(ui, quads, regions, x + 294.0f, y + 130.0f, 542.0f, first, 3, count, list, cursor);

    // Bulk buttons.
    bool any_tracked = false;
    for (uint32_t i : rows) any_tracked = any_tracked || is_tracked(ui, world.quests[i]);
    const UiRect track_all{x + 16.0f, y + 681.0f, 141.0f, 40.0f};
    ui_button_accent(ui, quads, regions, track_all, any_tracked ? "UNTRACK ALL" : "TRACK ALL", any_tracked, 10.6f,
                     make_ui_action(UiActionKind::QuestTrackAll, UiArgU8{static_cast<uint8_t>(any_tracked ? 0 : 1)}),
                     cursor);
    size_t claimable = 0;
    for (const QuestRecord& q : world.quests) claimable += quest_claimable(q) ? 1 : 0;
    const UiRect claim_all{x + 163.0f, y + 681.0f, 141.0f, 40.0f};
    const UiAction claim = make_ui_action(UiActionKind::QuestClaimAll);
    if (claimable > 0) {
        std::array<char, 40> buf{};
        ui_button(ui, quads, regions, claim_all, format_on_stack(buf, "CLAIM ALL ({})", claimable), 10.6f, claim, cursor);
    } else {
        ui_tab_button(ui, quads, regions, claim_all, "CLAIM ALL", false, false, 10.6f, claim, cursor);
    }
}

}  // namespace zo
