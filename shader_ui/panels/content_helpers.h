// Small helpers and built-in tables the content panels share: the rift card catalog and its
// ordering, cosmetic style colours, the premium shop and market window rectangles, the quest-log
// filter, the auto-stat input refresh, the withdrawn chat-line test and two ASCII comparisons.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

struct RiftCardDef {
    std::string_view name;
    std::string_view category;
    std::string_view effect;
    uint16_t id = 0;
    uint8_t rarity = 0;     // 0 common .. 3 mythic
    uint8_t max_level = 0;  // 99: repeatable
};

// The 49 built-in rift cards.
std::span<const RiftCardDef> rift_card_catalog();
const RiftCardDef* rift_card_def(uint16_t id);

// The card record's fields as the card panels read them: name card_text_0, category card_text_1,
// effect card_text_2, rarity card_kind. Owned entries are the run's (id, level) pairs.
RiftCard rift_card_from_def(const RiftCardDef& def, uint8_t level);

bool abyss_card_is_weapon_or_rune(uint16_t id, std::string_view category);
// The next owned entry from `cursor` on that gives a card (level above 0, id in the catalog), with
// the cursor moved past it; none at the end.
std::optional<RiftCard> rift_cards_next_descriptor(std::span<const RiftPair> owned, size_t& cursor);
// A copy of the server's cards when there are any, else the owned entries as cards; sorted by rarity
// descending, level descending, id ascending (stable).
std::vector<RiftCard> abyss_card_list(std::span<const RiftCard> cards, std::span<const RiftPair> owned);

// RGBA accent of a cosmetic style word; exact, case-sensitive.
glm::vec4 cosmetic_fx_style(std::string_view word);

UiRect cashshop_window_layout(float screen_w, float screen_h);
struct SidePanelOrigin {
    float x = 0.0f;
    float y = 0.0f;
    float free_width = 0.0f;
};
// Origin of the 756 x 576 market window beside the docked windows (slot value 255 = empty).
SidePanelOrigin ui_side_panel_origin(uint8_t slot_a, uint8_t slot_b, float screen_w, float screen_h);

// Whether a quest of the category shows on the quest-log tab (0 all, 1 daily, 2 bounty, 3 milestone).
bool catalog_quest_category(std::string_view category, uint8_t tab);

// Rewrites the auto-stat input texts from the targets (0 gives an empty text), all but `skip`.
void ui_sync_autostat_inputs(std::array<std::string, 5>& texts, const std::array<uint32_t, 5>& targets,
                             std::optional<size_t> skip);

// True when the chat line id is not among the withdrawn ones (the chat view keeps it).
bool ui_recent_id_seen(const WorldState& world, uint64_t id);

// The Qesh balance the content pages show: the world's while online (negative as 0), else the UI's
// offline balance, which the offline grand reset adds to.
uint64_t ui_shown_qesh(const UiState& ui, const WorldState& world);

bool ui_str_eq_ignore_ascii_case(std::string_view a, std::string_view b);
bool ui_is_estate_keyword(std::string_view text);

}  // namespace zo
