// The item tooltip: the ordered line list of any item in any place it is shown (title, category,
// numbers with the comparison against the worn item, requirements, options, type-specific lines,
// hints and prices), and the frame that measures, places and paints it, directly or in the top layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/item_tooltip_storage.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct TextAtlas;

// Where an item is shown; any other value is treated as equipped.
enum TooltipContext : uint8_t {
    kTooltipEquipped = 0,
    kTooltipBag = 1,
    kTooltipShop = 2,
    kTooltipBuyback = 3,
    kTooltipVault = 4,
};

// The line palette.
inline constexpr glm::vec4 kTipGold{0.93f, 0.78f, 0.44f, 1.0f};
inline constexpr glm::vec4 kTipWhite{0.97f, 0.98f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTipGrey{0.66f, 0.70f, 0.77f, 1.0f};
inline constexpr glm::vec4 kTipPale{0.85f, 0.88f, 0.93f, 1.0f};
inline constexpr glm::vec4 kTipGreen{0.38f, 0.88f, 0.56f, 1.0f};
inline constexpr glm::vec4 kTipRed{0.95f, 0.28f, 0.30f, 1.0f};
inline constexpr glm::vec4 kTipBlue{0.46f, 0.74f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTipSky{0.46f, 0.76f, 0.98f, 1.0f};
inline constexpr glm::vec4 kTipViolet{0.80f, 0.56f, 0.98f, 1.0f};
inline constexpr glm::vec4 kTipLilac{0.74f, 0.62f, 0.98f, 1.0f};

// 0..3: for kind 18 only the Rediro (1807) has one, from its excellent bits (bit 2 gives 3).
uint8_t item_tooltip_rarity(const ItemRecord& item);

// The lines of an item shown in `context`, compared with the item worn in its place when given.
std::vector<TooltipLine> item_tooltip_lines(const ItemRecord& item, uint8_t context, const ItemRecord* compare,
                                            const WorldState& world, bool repair_mode);
// The same lines built into `out.lines`, reusing the lines and texts left there by the last build.
void item_tooltip_lines_into(ItemTooltipStorage& out, const ItemRecord& item, uint8_t context,
                             const ItemRecord* compare, const WorldState& world, bool repair_mode);
// tooltip_wrap_lines over `s.lines` in place, with the same storage reuse; nothing is copied when
// every line fits.
void tooltip_wrap_lines_kept(ItemTooltipStorage& s, TextAtlas& atlas, float max_width);

struct TooltipSize {
    float w = 0.0f;
    float h = 0.0f;
    float top = 0.0f;  // the first line's centre below the panel top
};
TooltipSize item_tooltip_size(TextAtlas& atlas, const std::vector<TooltipLine>& lines);

// The border colour by rarity: the general palette, or the deferred one of the hover tooltip.
glm::vec4 item_tooltip_rarity_colour(const ItemRecord& item, bool deferred);

struct TooltipExtraLine {
    std::string_view text;
    glm::vec4 color{1.0f};
};
// The general tooltip's header: line 0 becomes the caller's tag (gold, bold, 8.0) and, when more
// than 3 lines remain, the last line (the chat-link hint) is dropped.
void tooltip_apply_general_header(std::vector<TooltipLine>& lines, std::string_view header);
// The complete tooltip of the trade, market, chaos machine and chat panels: the bag lines with the
// caller's header, wrapped, measured, placed beside the cursor and painted. Returns the panel rect.
UiRect ui_draw_item_tooltip(UiState& ui, std::vector<UiQuad>& quads, const ItemRecord& item, std::string_view header,
                            const std::optional<TooltipExtraLine>& extra, float screen_w, float screen_h,
                            const WorldState& world, float cursor_x, float cursor_y);
// Paints measured lines at a rect the caller placed, into the top layer above every later window.
void ui_draw_item_tooltip_deferred(UiState& ui, UiRect rect, float top, const ItemRecord& item,
                                   const std::vector<TooltipLine>& lines);
void ui_draw_item_tooltip_body(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float top, glm::vec4 rarity,
                               const std::vector<TooltipLine>& lines);

}  // namespace zo
