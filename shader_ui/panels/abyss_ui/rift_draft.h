// The card draft overlay of a rift run: up to four offered cards with their SELECT and BAN
// buttons, the current build strip and the reroll button. It only sends content actions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/abyss_ui/rift_card_view.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

struct RiftDraftLayout {
    size_t n = 0;        // cards shown, at most 4
    float card_w = 228.0f;
    UiRect panel;
    float row_top = 0.0f;  // N, the top of the card row
    std::array<float, 4> card_x{};
};
RiftDraftLayout rift_draft_layout(size_t offered, float screen_w, float screen_h);

struct RiftOfferLook {
    bool mythic = false;
    bool owned = false;
    bool max_next = false;
};
RiftOfferLook rift_offer_look(const RiftCardView& card);

std::string_view rift_rarity_label(uint8_t tier);
glm::vec4 rift_rarity_colour(uint8_t tier);
// The rank line of an offered card.
std::string_view rift_rank_line(std::array<char, 64>& buf, const RiftCardView& card);
// The SO FAR text of an owned card and its colour; empty when the card has no figures.
std::string_view rift_combat_text(std::array<char, 96>& buf, const RiftCardView& card, glm::vec4& colour);

enum class RiftRerollState : uint8_t { Free, Paid, Unaffordable, Exhausted };
RiftRerollState rift_reroll_state(uint8_t free_rerolls, int64_t cost, int64_t zen);
std::string_view rift_reroll_label(std::array<char, 96>& buf, uint8_t free_rerolls, int64_t cost);

UiAction rift_draft_action(std::string_view sub, uint16_t op, uint8_t depth, uint8_t index);

void ui_draw_rift_draft(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                        glm::vec2 cursor);

}  // namespace zo
