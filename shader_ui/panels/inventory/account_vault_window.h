// The account vault window (docked window kind 3): five tabs of 8 x 12 cells shared by the
// account's characters, the drop preview, and the zen block with DEPOSIT / WITHDRAW. It draws and
// registers click regions; the action dispatcher carries the clicks out.
#pragma once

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

void ui_panel_account_vault(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
