// The pets and ammunition card of the top-left column: one row each for the quiver, an elf's
// summon, the Diru Vodev, the Vivo Dozev (with its behaviour pill) and the pet slot, with gauges,
// previews, EXP rows for the two Dark Lord companions and a hover tooltip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/top_left_hud/card_fold.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// One row of the card, rewritten each frame.
struct PetPanelCard {
    std::string label;
    std::string value;
    std::string title;
    std::string info;
    std::string note;
    float exp_ratio = 0.0f;
    std::optional<std::string> exp_label;  // present: the row has an EXP line and is 44 px high
    bool is_icon = false;
    std::string icon_key;
    float preview_phase = 0.0f;
    std::string mesh_path;
    std::string pill_word;  // the raven's behaviour pill; empty on other rows
    glm::vec3 pill_colour{0.0f};
    glm::vec4 tooltip_colour{0.0f};
    glm::vec3 bar_colour{0.0f};
    float bar_ratio = 0.0f;  // at most 1
    glm::vec3 accent_colour{0.0f};
};

struct PetLevelProgress {
    std::string short_text;
    float ratio = 0.0f;
    std::string line;
};

// The EXP a companion item has toward its next level; level 0 counts as 1, 50 and above is the top.
PetLevelProgress pet_level_progress(const ItemRecord* item, uint8_t level);

// At most one row of each kind, in a fixed array: the card's rows live in the UI state and are
// rewritten each frame over the last frame's strings.
struct PetCardList {
    std::array<PetPanelCard, 5> cards;
    size_t count = 0;
    std::span<const PetPanelCard> view() const { return {cards.data(), count}; }
};

// Writes the rows the hero has now over `list`, in drawing order; `has_quiver` tells whether the
// first is the quiver.
void hud_build_pet_cards(const UiState& ui, const WorldState& world, PetCardList& list, bool* has_quiver = nullptr);
// The rows the hero has now, in drawing order (quiver, summon, horse, raven, pet slot); `has_quiver`
// tells whether the first is the quiver.
std::vector<PetPanelCard> hud_pet_cards(const UiState& ui, const WorldState& world, bool* has_quiver = nullptr);
// The card's title by the hero's class, then by whether a quiver row exists.
std::string_view hud_pets_title(const WorldState& world, bool has_quiver);

// The height the card draws at, folded or open, 0 with no row (it builds the rows).
float hud_pets_panel_height(UiState& ui, const WorldState& world, bool folded);
// Draws the card at the running y, folded or open as `fold` says, and leaves y 14 px below it;
// with no row nothing is drawn and y stays.
void hud_pets_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float& y, const WorldState& world, glm::vec2 pointer,
                    HudTooltipCard& tooltip, HudCardFold fold);

}  // namespace zo
