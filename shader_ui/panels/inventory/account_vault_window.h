// The account vault window (docked window kind 3): five tabs of 8 x 12 cells shared by the
// account's characters, the drop preview, and the zen block with DEPOSIT / WITHDRAW. It draws and
// registers click regions; the action dispatcher carries the clicks out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kVaultTitle = "ACCOUNT VAULT";
inline constexpr std::string_view kVaultTabLabels[5] = {"I", "II", "III", "IV", "V"};
inline constexpr std::string_view kVaultLockedHintTitle = "ACCOUNT VAULT {} \u2014 LOCKED (PER ACCOUNT)";
inline constexpr std::string_view kVaultLockedHintBody = "Shared Across All Characters \u2022 Unlock Cost: {} VCoin";
inline constexpr std::string_view kVaultAmountPlaceholder = "Amount...";
inline constexpr int64_t kVaultTabMinPrice = 350;
// The vault amount field's focus kind and index.
inline constexpr uint64_t kVaultAmountFocusKind = 2;
// The grid of a tab: 8 columns of 12 rows of cells, below the window's corner.
inline constexpr uint32_t kVaultRows = 12;
inline constexpr float kVaultCell = 36.0f;
inline constexpr float kVaultGridDx = 16.0f;
inline constexpr float kVaultGridDy = 96.0f;

// The vault grid of a window at (x, y): where items are drawn and a held item is dropped.
constexpr UiRect ui_account_vault_grid(float x, float y) {
    return {x + kVaultGridDx, y + kVaultGridDy, 8.0f * kVaultCell, kVaultCell * static_cast<float>(kVaultRows)};
}

void ui_panel_account_vault(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
