// What the rift HUD, the draft overlay, the rift page and the rift combat report share: the run
// record's fields under the names the panels use, the frame's card list, the contribution score,
// the level tag and the evolution recipes (the card tile and its summary are rift_card_summary).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/abyss_ui/rift_card_view.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// The synced run record keeps some fields positionally: the slain count is run_u32, the orbit
// blades run_byte, the build's mythic evolutions build_names, the owned (op, level) entries
// pairs and the card records owned_cards. The draft's banishes are draft_u32 (capped at 255), the
// depth its keys and clicks send draft_byte; the offer's rift level is the run's.
inline uint32_t rift_slain(const RiftRun& r) { return r.run_u32; }
inline uint8_t rift_orbit_blades(const RiftRun& r) { return r.run_byte; }
inline uint8_t rift_banishes_left(const CardDraft& d) { return d.draft_u32 > 255 ? uint8_t{255} : uint8_t(d.draft_u32); }
inline uint8_t rift_offer_level(const RiftRun& r) { return r.rift_level; }

// Card record fields: name card_text_0, kind card_text_1, description card_text_2, tier card_kind,
// damage / mitigated / healed card_value_0..2, kills card_u32.
RiftCardView rift_card_view(const RiftCard& card, uint32_t order = 0);
// A report row: op card_id, tier card_kind, kind row_text, name card_name, level rank, max level
// max_rank, damage / mitigated / healed value_0..2, kills row_u32. No description.
RiftCardView rift_card_view(const ExtraRow& row, uint32_t order = 0);

// The frame's card list into `out` (its capacity reused): the card records when there are any,
// else the owned entries the built-in table knows; by tier, then level (highest first), then op.
void rift_card_list(std::vector<RiftCardView>& out, std::span<const RiftCard> cards, std::span<const RiftPair> owned);

uint64_t rift_sat_add(uint64_t a, uint64_t b);
uint64_t rift_sat_mul(uint64_t a, uint64_t b);
// damage + 4 x mitigated + 4 x healed, saturating at the u64 maximum.
uint64_t rift_card_score(uint64_t damage, uint64_t mitigated, uint64_t healed);

bool rift_card_is_evolution(const RiftCardView& c);
// "EVO", "x{level}" for stacking cards, "MAX" at the top rank, else "{level}/{max}".
std::string_view rift_card_tag(std::array<char, 16>& buf, const RiftCardView& c);
// The evolution recipe line of a card op, empty for ops without one.
std::string_view rift_evo_recipe(uint16_t op);

// At most 4096 bytes of a description are laid out: only its first lines are ever shown.
std::string_view rift_description_head(std::string_view text);

// Text placement the rift panels use: centred on y, right-aligned at x, fitted to a width.
struct RiftPen {
    UiState& ui;
    std::vector<UiQuad>& quads;
    float width(std::string_view t, uint8_t style, float size);
    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c);
    void right(std::string_view t, float right_x, float cy, uint8_t style, float size, glm::vec4 c);
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c);
    void fit_centred(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c);
    void fill(UiRect r, glm::vec4 colour, glm::vec4 border = glm::vec4(0.0f), float border_width = 1.0f);
    void widget(UiRect r, glm::vec4 params, glm::vec4 colour = glm::vec4(1.0f));
    // The atlas region of the key inset by 0.6 % on each side; false (nothing drawn) without it.
    bool icon(std::string_view key, UiRect r, glm::vec4 tint = glm::vec4(1.0f));
};

}  // namespace zo
