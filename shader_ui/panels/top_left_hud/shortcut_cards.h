// The game panel's shortcut cards: the 28-pixel row widget every row of the top-left column is
// drawn with, and the catalogue of pinnable feature cards with their live badges and tooltips.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/event_tracker_records.h"
#include "shader_ui/panels/top_left_hud/card_fold.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr glm::vec4 kHudRowGold{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kHudRowLight{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kHudRowWarm{0.855f, 0.73f, 0.525f, 1.0f};
inline constexpr glm::vec4 kHudRowGrey{0.715f, 0.685f, 0.645f, 1.0f};
inline constexpr glm::vec4 kHudTooltipGold{0.93f, 0.78f, 0.44f, 1.0f};
inline constexpr std::string_view kPvpCapeShortcut = "pvp_cape";

// An accent marks a card that wants attention (kind 1); kind 0 is none.
struct HudMenuAccent {
    int32_t kind = 0;
    glm::vec4 colour{0.0f};
};

// Draws one row with its blocker and click region; returns whether the pointer is over it (edges
// included). `badge_colour` comes back brightened when the row is hovered or golden.
bool hud_menu_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                  std::vector<UiRect>& blockers, UiRect rect, std::string_view icon_key, std::string_view title,
                  std::string_view badge, glm::vec4& badge_colour, HudMenuAccent accent, bool lit,
                  const UiAction& action, glm::vec2 pointer);

// What one card shows this frame, before it is drawn.
struct HudShortcutView {
    std::string_view icon;
    std::string title;
    std::string badge;
    glm::vec4 badge_colour{0.0f};
    HudMenuAccent accent;
    bool lit = false;
    UiAction action;
    bool claim_button = false;  // the stronghold's CLAIM button follows the row
};

// None for an id outside the catalogue, for "pvp_cape" (the faction card draws it) and for
// "world_content" while the event list is empty.
std::optional<HudShortcutView> hud_shortcut_view(const UiState& ui, std::string_view id,
                                                 std::span<const EventTrackerEntry> events, const WorldState& world);
// The same view written over `view`, whose strings keep their storage; false where the above is none.
bool hud_shortcut_view(const UiState& ui, std::string_view id, std::span<const EventTrackerEntry> events,
                       const WorldState& world, HudShortcutView& view);

struct HudTooltipTexts {
    std::string header;
    std::string highlights;
    std::string description;
    glm::vec4 colour{kHudTooltipGold};
};
// The tooltip of a catalogued card; formatted only when the row is hovered.
std::optional<HudTooltipTexts> hud_shortcut_tooltip(const UiState& ui, std::string_view id,
                                                    std::span<const EventTrackerEntry> events,
                                                    const WorldState& world);

struct HudCardResult {
    bool drawn = false;
    float height = 0.0f;
};

// Whether the card of one pinned id draws anything this frame ("pvp_cape" draws the faction card).
bool hud_shortcut_drawn(std::string_view id, std::span<const EventTrackerEntry> events);
// Draws the card of one pinned id at (16, y); ids that draw nothing return not drawn. The faction
// card ("pvp_cape") is folded or open as `faction_fold` says.
HudCardResult hud_shortcut_card(UiState& ui, std::string_view id, std::vector<UiQuad>& quads,
                                std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float y,
                                std::span<const EventTrackerEntry> events, const WorldState& world, glm::vec2 pointer,
                                HudTooltipCard& tooltip, HudCardFold faction_fold);

}  // namespace zo
