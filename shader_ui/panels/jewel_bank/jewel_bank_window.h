// The jewel bank window (window kind 6): the eleven stored jewel counts with their move buttons,
// deposit-all, and, with VIP status, automatic storing of looted jewels; and what its UiActions
// 86 to 89 do, online through the jewel-bank request and offline on the local counters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr size_t kJewelKinds = 11;
inline constexpr std::array<std::string_view, kJewelKinds> kJewelKindNames = {
    "Jewel of Bless",    "Jewel of Soul",        "Jewel of Life",         "Jewel of Chaos",
    "Jewel of Creation", "Jewel of Harmony",     "Jewel of Guardian",     "Gemstone",
    "Lower Refining Stone", "Higher Refining Stone", "Jewel of Luck"};
inline constexpr int32_t kJewelBankAll = 2147483647;
inline constexpr uint64_t kJewelBankMaxScroll = 3;
inline constexpr size_t kJewelBankVisibleRows = 8;
inline constexpr std::string_view kJewelAutoStoreVipNotice =
    "Auto-Store Looted Jewels requires VIP Status \u2014 Deposit jewels manually anytime via [DEPOSIT ALL].";

// Either of the two VIP flags.
bool jewel_bank_has_vip(const WorldState& world);
// "x 12,345".
std::string jewel_bank_count_text(uint32_t count);
// The first kind shown: the list scroll offset clamped to 0..3.
uint64_t jewel_bank_first_row(const UiState& ui);

void ui_panel_jewel_bank(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         const WorldState& world, float cursor_x, float cursor_y);

// Carries out UiActions 86..89; false for any other action.
bool jewel_bank_execute_action(UiState& ui, WorldState& world, const UiAction& action);

}  // namespace zo
