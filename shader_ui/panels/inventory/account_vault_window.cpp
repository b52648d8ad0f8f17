#include "shader_ui/panels/inventory/account_vault_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/numeric_fields.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint64_t kVaultCellsPerTab = 96;
constexpr glm::vec4 kVaultSeparator{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 kVaultCellDark{0.235f, 0.22f, 0.204f, 1.0f};
constexpr glm::vec4 kVaultCellLit{0.655f, 0.533f, 0.345f, 1.0f};
constexpr glm::vec4 kVaultLabel{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kVaultPanelFill{0.125f, 0.118f, 0.11f, 1.0f};

UiRect vault_item_rect(float x, float y, const ItemRecord& item) {
    const uint32_t cell = item.slot % kVaultCellsPerTab;
    const uint32_t column = cell % 8u;
    const uint32_t row = cell / 8u;
    const uint32_t w = std::min<uint32_t>(8 - column, std::max<uint8_t>(item.width, 1));
    const uint32_t h = std::min<uint32_t>(kVaultRows - row, std::max<uint8_t>(item.height, 1));
    return {x + kVaultGridDx + kVaultCell * static_cast<float>(column) + 1.0f,
            y + kVaultGridDy + kVaultCell * static_cast<float>(row) + 1.0f,
            kVaultCell * static_cast<float>(w) - 2.0f, kVaultCell * static_cast<float>(h) - 2.0f};
}

void vault_separator(UiState& ui, std::vector<UiQuad>& quads, float x, float y) {
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, std::round(y), 288.0f, 1.0f}, kVaultSeparator, glm::vec4(0.0f), 0.0f);
}

}  // namespace

void ui_panel_account_vault(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>&, float x, float y, WorldState& world, glm::vec2 cursor) {
    std::array<char, 32> title_buf{};
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f,
                 ui_title_case_into(title_buf, kVaultTitle));

    // Tabs: the first is free, the others owned by the account or locked.
    const uint64_t owned = std::min<uint64_t>(world.vault_pages_unlocked, 4) + 1;
    if (ui.vault_page >= owned) ui.vault_page = owned - 1;
    std::array<UiLockableTab, 5> tabs{};
    for (uint64_t k = 0; k < tabs.size(); ++k) {
        const bool locked = k >= owned;
        tabs[k] = UiLockableTab{
            locked ? make_ui_action(UiActionKind::VaultBuy)
                   : make_ui_action(UiActionKind::VaultPageSelect, UiArgU64{k}),
            kVaultTabLabels[k], locked};
    }
    ui_tab_bar_lockable(ui, quads, regions, x, y + 56.0f, tabs, ui.vault_page, cursor);
    std::optional<size_t> hovered_locked;
    for (size_t k = 1; k < tabs.size(); ++k) {
        const UiRect r{x + 16.0f + 57.6f * static_cast<float>(k), y + 56.0f, 57.6f, 30.0f};
        if (tabs[k].locked && ui_point_in(r, cursor)) hovered_locked = k;
    }

    // Grid.
    for (uint32_t r = 0; r < kVaultRows; ++r) {
        for (uint32_t c = 0; c < 8; ++c) {
            const UiRect cell{x + kVaultGridDx + kVaultCell * static_cast<float>(c),
                              y + kVaultGridDy + kVaultCell * static_cast<float>(r), kVaultCell,
                              kVaultCell};
            ui_push_solid_quad_params(ui, quads, cell, ui_point_in(cell, cursor) ? kVaultCellLit : kVaultCellDark,
                                      glm::vec4(0.0f), 0.0f);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::VaultDrop, UiArgU64{r * 8u + c}), cell.x, cell.y,
                                          cell.w, cell.h});
        }
    }
    for (const ItemRecord& item : world.vault_items) {
        if (item.slot / kVaultCellsPerTab != ui.vault_page) continue;
        if (ui.held_item && ui.held_item->source == HeldItemSource::AccountVault && ui.held_item->item.uid == item.uid) {
            continue;
        }
        const UiRect r = vault_item_rect(x, y, item);
        const bool hovered = ui_point_in(r, cursor);
        ui_draw_item_rarity_glow(ui, quads, r, item, hovered);
        ui_draw_item_slot(ui, quads, r, item, hovered);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::VaultItemClick, UiArgItemCell{item.uid, item.slot}),
                                      r.x, r.y, r.w, r.h});
    }
    const UiRect grid = ui_account_vault_grid(x, y);
    if (ui.held_item && ui_point_in(grid, cursor)) {
        ui_draw_grid_drop_preview(ui, quads, regions, kItemVault, ui.vault_page, kVaultRows, grid.x, grid.y,
                                  world.vault_items, cursor, UiActionKind::VaultDrop);
    }

    // Zen block. Negative balances show as 0.
    vault_separator(ui, quads, x, y + 536.0f);
    std::array<char, 32> buf{};
    const bool online = world.net.cached_online != 0;
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 545.0f, 288.0f, 36.0f}, kVaultPanelFill, kVaultCellDark, 1.0f);
    ui_draw_text_fit(ui, quads, "STORED ZEN", x + 26.0f, y + 563.0f, 140.0f, kTextStyleSemiBold, 10.6f, kVaultLabel, false);
    const int64_t stored = online ? 0 : ui.actions.offline_vault_zen;
    ui_draw_text_fit_right(ui, quads, ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(stored, 0))),
                           x + 294.0f, y + 563.0f, 140.0f, kTextStyleSemiBold, 10.8f, kUiGold);

    const UiRect field{x + 16.0f, y + 589.0f, 130.0f, 36.0f};
    const bool focused = ui.focused_field == static_cast<int64_t>(kVaultAmountFocusKind) && ui.focused_index == 0;
    const bool lit = focused || ui_point_in(field, cursor);
    ui_push_solid_quad_params(ui, quads, field, lit ? glm::vec4{0.155f, 0.142f, 0.122f, 1.0f} : kVaultPanelFill,
                              lit ? kUiBronze : kVaultCellDark, 1.0f);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{kVaultAmountFocusKind, 0}),
                                  field.x, field.y, field.w, field.h});
    if (focused) {
        const std::string_view shown = ui.amount_input.empty() ? kVaultAmountPlaceholder : std::string_view(ui.amount_input);
        ui_draw_text_fit(ui, quads, shown, x + 26.0f, y + 607.0f, 110.0f, kTextStyleRegular, 10.6f,
                         ui.amount_input.empty() ? kVaultLabel : kUiLight, false);
    } else {
        const auto amount = ui_parse_integer_text(ui.amount_input);
        const uint64_t v = amount && *amount > 0 ? static_cast<uint64_t>(*amount) : 0;
        ui_draw_text_fit(ui, quads, ui_format_thousands_into(buf, v), x + 26.0f, y + 607.0f, 110.0f, kTextStyleRegular,
                         10.6f, kUiLight, false);
    }
    const bool deposit = ui.actions.vault_zen_direction == 1;
    ui_button_accent(ui, quads, regions, {x + 151.0f, y + 589.0f, 74.0f, 36.0f}, "DEPOSIT", deposit, 9.8f,
                     make_ui_action(UiActionKind::VaultZenDirection, UiArgU8{1}), cursor);
    ui_button_accent(ui, quads, regions, {x + 230.0f, y + 589.0f, 74.0f, 36.0f}, "WITHDRAW", !deposit, 9.8f,
                     make_ui_action(UiActionKind::VaultZenDirection, UiArgU8{0}), cursor);

    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 633.0f, 288.0f, 36.0f}, kVaultPanelFill, kVaultCellDark, 1.0f);
    ui_draw_text_fit(ui, quads, "CARRIED IN BAG", x + 26.0f, y + 651.0f, 140.0f, kTextStyleSemiBold, 10.6f, kVaultLabel,
                     false);
    std::array<char, 48> carried{};
    const auto zen = ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(world.local_player.zen, 0)));
    const auto end = fmt::format_to_n(carried.data(), carried.size(), "{} ZEN", zen);
    ui_draw_text_fit_right(ui, quads, std::string_view(carried.data(), static_cast<size_t>(end.out - carried.data())),
                           x + 294.0f, y + 651.0f, 160.0f, kTextStyleSemiBold, 10.8f, kUiGold);
    ui_button(ui, quads, regions, {x + 16.0f, y + 681.0f, 288.0f, 40.0f},
              deposit ? "DEPOSIT ZEN TO VAULT" : "WITHDRAW ZEN TO BAG", 11.4f,
              make_ui_action(UiActionKind::VaultTransferZen), cursor);
    vault_separator(ui, quads, x, y + 731.0f);

    const std::array<UiFooterSpec, 1> footer{{{make_ui_action(UiActionKind::VaultSort), "ui:picon_sort", false}}};
    ui_window_footer_from_specs(ui, quads, regions, x, y, footer,
                                make_ui_action(UiActionKind::CloseWindow,
                                               UiArgU8{static_cast<uint8_t>(WindowKind::AccountVault)}),
                                cursor);

    if (hovered_locked) {
        const int64_t price = std::max<int64_t>(world.vault_page_price, kVaultTabMinPrice);
        std::array<char, 96> title{};
        std::array<char, 96> body{};
        std::array<char, 32> price_text{};
        ui_draw_hint_box(ui, cursor.x, cursor.y,
                         format_on_stack(title, fmt::runtime(kVaultLockedHintTitle), kVaultTabLabels[*hovered_locked]),
                         format_on_stack(body, fmt::runtime(kVaultLockedHintBody),
                                         ui_format_thousands_into(price_text, static_cast<uint64_t>(price))));
    }
}

}  // namespace zo
