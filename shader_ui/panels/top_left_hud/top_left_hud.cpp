#include "shader_ui/panels/top_left_hud/top_left_hud.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/chat/chat_panel.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/top_left_hud/event_trackers.h"
#include "shader_ui/panels/top_left_hud/faction_card.h"
#include "shader_ui/panels/top_left_hud/hud_events.h"
#include "shader_ui/panels/top_left_hud/pets_panel.h"
#include "shader_ui/panels/top_left_hud/shortcut_cards.h"
#include "shader_ui/panels/top_left_hud/top_left_style.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kColumnX = 16.0f;
constexpr float kFirstCardY = 48.0f;
constexpr float kCardGap = 4.0f;
constexpr float kTrackerGap = 10.0f;
constexpr size_t kTooltipQuadRoom = 64;
constexpr glm::vec4 kTooltipEdge{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kTooltipDivider{0.863f, 0.694f, 0.361f, 0.85f};
constexpr glm::vec4 kTooltipBody{0.84f, 0.80f, 0.74f, 1.0f};

// A pinned id is drawn once, however often a damaged settings file repeats it.
bool already_drawn(const std::vector<std::string_view>& drawn, std::string_view id) {
    return std::find(drawn.begin(), drawn.end(), id) != drawn.end();
}

// The column's cards that fold, from the top down.
enum ColumnCard : size_t { kFactionCard, kInvasionsCard, kBossesCard, kPetsCard, kFoldableCards };

// The folds the player left, by card.
std::array<bool, kFoldableCards> player_folds(const GameActionUiState& a) {
    return {a.faction_widget_collapsed, a.hud_sections_collapsed[0], a.hud_sections_collapsed[1], a.pets_panel_collapsed};
}

// The column's heights before it is drawn: the pinned rows (each with its gap) and each foldable
// card open (as the player left it) and folded; an absent card is 0 high.
struct ColumnHeights {
    float pinned_rows = 0.0f;
    std::array<float, kFoldableCards> open{};
    std::array<float, kFoldableCards> folded{};
};

// The lowest y the column's cards reach with the given cards folded.
float column_bottom(const ColumnHeights& h, const std::array<bool, kFoldableCards>& folded) {
    const auto height = [&](size_t card) { return folded[card] ? h.folded[card] : h.open[card]; };
    float y = kFirstCardY + h.pinned_rows;
    float bottom = h.pinned_rows > 0.0f ? y - kCardGap : kFirstCardY - kCardGap;
    if (h.open[kFactionCard] > 0.0f) {
        bottom = y + height(kFactionCard);
        y = bottom + kCardGap;
    }
    y += kTrackerGap;
    for (size_t card = kInvasionsCard; card < kFoldableCards; ++card) {
        if (h.open[card] <= 0.0f) continue;
        bottom = y + height(card);
        y = bottom + kTrackerCardGap;
    }
    return bottom;
}

ColumnHeights measure_column(UiState& ui, const std::array<bool, kFoldableCards>& stored,
                             std::span<const EventTrackerEntry> events, std::span<const uint32_t> live,
                             const WorldState& world) {
    ColumnHeights h;
    bool faction = false;
    std::vector<std::string_view>& seen = ui.hud_drawn_shortcuts;
    seen.clear();
    for (const std::string& id : ui.settings_block.settings.pinned_hud_shortcuts) {
        if (already_drawn(seen, id) || !hud_shortcut_drawn(id, events)) continue;
        seen.push_back(id);
        if (id == kPvpCapeShortcut) {
            faction = true;
        } else {
            h.pinned_rows += kRowH + kCardGap;
        }
    }
    const HudFactionView view = hud_faction_view(world);
    faction = faction || view.garb_worn || view.garb_countdown != 0;
    const bool trackers = !events.empty() && hud_event_trackers_shown(ui);
    for (const bool fold : {false, true}) {
        std::array<float, kFoldableCards>& out = fold ? h.folded : h.open;
        const auto folded = [&](size_t card) { return fold || stored[card]; };
        if (faction) out[kFactionCard] = hud_faction_card_height(world, folded(kFactionCard));
        const float trackers_top =
            kFirstCardY + h.pinned_rows + (faction ? out[kFactionCard] + kCardGap : 0.0f) + kTrackerGap;
        if (trackers && !live.empty())
            out[kInvasionsCard] = hud_invasion_tracker_height(ui, trackers_top, events, live, world, folded(kInvasionsCard));
        if (trackers) out[kBossesCard] = hud_world_boss_tracker_height(events, folded(kBossesCard));
        out[kPetsCard] = hud_pets_panel_height(ui, world, folded(kPetsCard));
    }
    return h;
}

}  // namespace

glm::vec2 hud_party_frames_origin(float screen_w, float column_y) {
    if ((screen_w - 520.0f) / 2.0f >= 504.0f) return {248.0f, 16.0f};
    if (screen_w - 340.0f >= 502.0f) return {248.0f, 74.0f};
    return {kColumnX, column_y};
}

void hud_draw_tooltip_card(UiState& ui, const HudTooltipCard& card, float screen_w) {
    if (!card.filled) return;
    const float W = hud_finite(screen_w);
    const float largest = std::max({ui_measure_text(ui.text_atlas, 1, 12.6f, card.header),
                                    ui_measure_text(ui.text_atlas, 1, 11.4f, card.highlights),
                                    ui_measure_text(ui.text_atlas, 0, 11.0f, card.description)});
    const float width = std::ceil(std::min(std::max(largest + 36.0f, 248.0f), std::min(W - 24.0f, 428.0f)));
    const float ty = hud_round(card.anchor_y);
    const float x0 = std::min(std::max(W - width - 12.0f, 12.0f), 16.0f);

    std::vector<UiQuad>& q = ui.hud_tooltip_quads;
    q.clear();
    q.reserve(kTooltipQuadRoom);
    q.push_back(hud_quad(ui, {x0 - 24.0f, ty, width + 48.0f, 108.0f}, kHudCardFill, kTooltipEdge, glm::vec3(0.0f),
                         kHudModeWidget, glm::vec4(44.0f, kHudWidgetCard, 0.0f, 24.0f)));
    q.push_back(hud_quad(ui, {x0 + 14.0f, hud_round(ty + 44.0f - 5.5f), std::max(width - 28.0f, 32.0f), 11.0f},
                         kTooltipDivider, glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                         glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
    hud_text(ui, q, card.header, x0 + width / 2.0f, ty + 21.0f, 1, 12.6f, kHudRowGold, HudAlign::Centre, true);
    hud_text(ui, q, card.highlights, x0 + 16.0f, ty + 66.0f, 1, 11.4f, kHudRowLight, HudAlign::Left, true);
    hud_text(ui, q, card.description, x0 + 16.0f, ty + 86.0f, 0, 11.0f, kTooltipBody, HudAlign::Left, true);
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), q.begin(), q.end());
}

void hud_game_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world_ref,
                    glm::vec2 pointer) {
    ui.hud_column_bottom = 0.0f;
    if (ui.auth.on_account_screens) return;
    const WorldState& world = world_ref;  // the column only reads the world
    HudTooltipCard& tooltip = ui.hud_tooltip;
    tooltip.filled = false;

    // The event list, built once and shared, and the announcement of a newly live invasion.
    ws_event_tracker_rows(world, ui.hud_event_rows);
    const std::span<const EventTrackerEntry> events = ui.hud_event_rows;
    hud_announce_invasion(ui, events, world);
    hud_live_invasions(events, ui.hud_live_invasion_rows);
    const std::span<const uint32_t> live = ui.hud_live_invasion_rows;

    // While the chat's frame is up nothing of the column may lie under it: the lowest foldable cards
    // fold until the column clears the frame's top, and a card that still reaches under it is not
    // drawn, nor anything below it. The player's folds stay as they are.
    const float limit = chat_frame_top(ui, world, screen_w, screen_h);
    const bool framed = std::isfinite(limit);
    const std::array<bool, kFoldableCards> stored = player_folds(ui.actions);
    std::array<bool, kFoldableCards> folded = stored;
    if (framed) {
        const ColumnHeights heights = measure_column(ui, stored, events, live, world);
        std::array<bool, kFoldableCards> by_frame{};
        for (size_t card = kFoldableCards; card-- > 0 && column_bottom(heights, by_frame) > limit;) by_frame[card] = true;
        for (size_t card = 0; card < kFoldableCards; ++card) folded[card] = stored[card] || by_frame[card];
    }
    const auto fold = [&](size_t card) { return HudCardFold{folded[card], folded[card] == stored[card]}; };
    bool cut = false;
    const auto fits = [&](float top, float height) {
        cut = cut || !(top + height <= limit);
        return !cut;
    };

    // 1. The GAME PANEL row.
    const bool panel_open = ui.game_panel_open;
    fmt::basic_memory_buffer<char, 64> badge_text;  // on the stack unless a hotkey name is very long
    if (!panel_open) fmt::format_to(std::back_inserter(badge_text), "[{}]", ui.settings_block.settings.hotkeys.command_panel);
    const std::string_view badge = panel_open ? std::string_view("OPEN") : std::string_view(badge_text.data(), badge_text.size());
    glm::vec4 badge_colour = kHudRowGold;
    if (fits(16.0f, kRowH)) {
        const bool hovered = hud_menu_row(ui, quads, regions, blockers, {kColumnX, 16.0f, kRowW, kRowH},
                                          "ui:qel_icon_settings", "GAME PANEL", badge, badge_colour, HudMenuAccent{},
                                          true, make_ui_action(UiActionKind::GamePanelToggle), pointer);
        if (hovered && !panel_open) {
            hud_tooltip_write(tooltip, "PLAYER GAME PANEL", "Content, Royale, Rankings, Factions & Hub  •  Click to Open",
                              "Quick access to Content, Hall of Fame, Shadow & Vigil, Mail, Master Tree & Settings.",
                              kHudTooltipGold, 48.0f);
        }
    }

    // 2. Pinned cards.
    float y = kFirstCardY;
    bool cape_pinned = false;
    std::vector<std::string_view>& drawn = ui.hud_drawn_shortcuts;
    drawn.clear();
    for (const std::string& id : ui.settings_block.settings.pinned_hud_shortcuts) {
        if (already_drawn(drawn, id) || !hud_shortcut_drawn(id, events)) continue;
        cape_pinned = cape_pinned || id == kPvpCapeShortcut;
        if (!fits(y, id == kPvpCapeShortcut ? hud_faction_card_height(world, folded[kFactionCard]) : kRowH)) continue;
        const HudCardResult card =
            hud_shortcut_card(ui, id, quads, regions, blockers, y, events, world, pointer, tooltip, fold(kFactionCard));
        if (!card.drawn) continue;
        drawn.push_back(id);
        y += card.height + kCardGap;
    }

    // 3. The faction card, unless it is pinned above.
    const HudFactionView faction = hud_faction_view(world);
    if (!cape_pinned && (faction.garb_worn || faction.garb_countdown != 0) &&
        fits(y, hud_faction_card_height(world, folded[kFactionCard]))) {
        y += hud_faction_card(ui, quads, regions, blockers, y, world, pointer, tooltip, fold(kFactionCard)) + kCardGap;
    }
    y += kTrackerGap;

    // 4. Trackers, pets and the party frames.
    if (!events.empty() && hud_event_trackers_shown(ui)) {
        if (!live.empty() && fits(y, hud_invasion_tracker_height(ui, y, events, live, world, folded[kInvasionsCard]))) {
            hud_invasion_tracker(ui, quads, regions, blockers, y, events, live, world, pointer, fold(kInvasionsCard));
        }
        if (fits(y, hud_world_boss_tracker_height(events, folded[kBossesCard]))) {
            hud_world_boss_tracker(ui, quads, regions, blockers, y, events, pointer, tooltip, fold(kBossesCard));
        }
    }
    // The card measures itself only where it may have to give way: measuring builds its rows.
    if (!framed || fits(y, hud_pets_panel_height(ui, world, folded[kPetsCard]))) {
        hud_pets_panel(ui, quads, regions, blockers, y, world, pointer, tooltip, fold(kPetsCard));
    }
    ui.hud_column_bottom = y;
    const glm::vec2 party = hud_party_frames_origin(screen_w, y);
    ui_panel_party_frames(ui, quads, regions, blockers, party.x, party.y, world_ref, pointer, limit);

    // 5. The one tooltip, above everything drawn this frame.
    hud_draw_tooltip_card(ui, tooltip, screen_w);
}

}  // namespace zo
