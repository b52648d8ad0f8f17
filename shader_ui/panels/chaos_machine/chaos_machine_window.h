// The chaos machine window: family tabs, recipe buttons, the recipe card with its requirement
// lines, the combination grid with its drop preview, the success, fee and output blocks, COMBINE,
// and the preview request sent when the placed items change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/message_records.h"
#include "shader_ui/panels/chaos_machine/chaos_grid.h"
#include "shader_ui/panels/chaos_machine/chaos_window_state.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

ChaosOutcome chaos_window_outcome(std::span<const ItemRecord> placed, std::string_view key, bool vip, uint32_t hash,
                                  const std::optional<ChaosPreview>& preview);
// The same for the window's placed items, into its state: the local check and the requirement lines
// (`state.lines`) are made again only when the placed items, the recipe or the VIP flag changed.
const ChaosOutcome& chaos_window_outcome_kept(ChaosWindowState& state, std::string_view key, bool vip, uint32_t hash,
                                              const std::optional<ChaosPreview>& preview);

// The combination grid of a window at (x, y): 8 x 4 cells of 36 px, where they are drawn and a held
// item is dropped.
inline constexpr float kChaosCell = 36.0f;
constexpr UiRect chaos_machine_grid(float x, float y) {
    return {x + 16.0f, y + 340.0f, kChaosCell * kChaosGridColumns, kChaosCell * kChaosGridRows};
}
struct ChaosGridCell {
    uint8_t column = 0;
    uint8_t row = 0;
};
// The cell a held item's top-left corner takes with the cursor over `grid`: the item centred on the
// cursor, kept inside the grid.
ChaosGridCell chaos_machine_drop_cell(UiRect grid, const ItemRecord& held, glm::vec2 cursor);

// The recipe buttons of a family of `count` recipes, window-relative (content from x = 16).
std::vector<UiRect> chaos_recipe_button_rects(size_t count);
// The same into `out`; returns how many were written (at most out.size()).
size_t chaos_recipe_button_rects_into(std::span<UiRect> out, size_t count);
// The bar fill of a success rate: min(rate, 100) / 100 of 266 px.
float chaos_rate_fill_width(uint32_t rate);

void ui_panel_chaos_machine_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                   float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
