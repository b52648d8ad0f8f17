#include "shader_ui/panels/input_and_scroll/mouse_input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "shader_ui/panels/action_dispatcher/auth_actions.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/chat/chat_links.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/inventory/account_vault_window.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/chaos_machine/chaos_grid.h"
#include "shader_ui/panels/chaos_machine/chaos_machine_window.h"
#include "shader_ui/panels/trade/player_trade_window.h"
#include "shader_ui/panels/item_modal_ops.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_input.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

bool inside(float x, float y, float rx, float ry, float rw, float rh) {
    return x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
}
bool inside(float x, float y, const UiRect& r) { return inside(x, y, r.x, r.y, r.w, r.h); }

void click_sound(WorldState& world) { ws_push_ui_event(world, UiEvent{}); }

bool world_map_open(const UiState& ui) {
    return ui.right_window == WindowKind::WorldMap || ui.left_window == WindowKind::WorldMap;
}

bool any_overlay_open(const UiState& ui) {
    return ui.settings_open || ui.hotkeys_overlay_open || ui.hotkeys_window_open || ui.game_panel_open ||
           ui.faction_open || ui.hall_of_fame_open || ui.friends_mail_open || ui.emote_configurator_open ||
           ui.master_tree_open || ui.battle_pass_open || ui.refinery_open || ui.reliquary_open ||
           ui.premium_shop_open || ui.estate_open || ui.market_open || ui.party_matching_open ||
           ui.world_content_open || ui.world_content_request || ui.emote_wheel_open || ui.offline_helper_prompt_open;
}

bool any_modal_open(const UiState& ui) {
    return ui.text_prompt || ui.split_modal || ui.incinerate_modal || ui.sale_confirm_modal ||
           ui.purchase_confirm_modal;
}

// Nothing but the HUD is up: the chat and tracker grips and the chat wheel work only then.
bool hud_only(const UiState& ui) {
    return !any_overlay_open(ui) && !any_modal_open(ui) && !world_map_open(ui) && !ui.game_menu_open &&
           !ui.auth.on_account_screens;
}

void commit_focused_auto_stat(UiState& ui, WorldState& world) {
    if (ui.focused_field == 1) ui_commit_auto_stat_target(ui, ui.focused_index, world);
}

// The cell of the shown page a held item lands on, as the window's drop preview names it (the drop
// action adds the page), or none when the landing spot is not valid.
std::optional<uint64_t> drop_cell(const HeldItem& held, uint8_t location, uint64_t page, uint32_t rows, float origin_x,
                                  float origin_y, float x, float y, const std::vector<ItemRecord>& items) {
    const uint8_t from = held.source == HeldItemSource::InventoryBag   ? uint8_t{kItemBag}
                         : held.source == HeldItemSource::AccountVault ? uint8_t{kItemVault}
                                                                       : uint8_t{0};
    const InvDropTarget t = inv_drop_target(held.item, from, location, page, rows, origin_x, origin_y, x, y, items);
    if (!t.valid) return std::nullopt;
    return uint64_t{t.row} * kGridColumns + t.column;
}

const ItemRecord* find_item(const std::vector<ItemRecord>& items, std::string_view uid) {
    for (const ItemRecord& i : items) {
        if (i.uid == uid) return &i;
    }
    return nullptr;
}

const ItemRecord* find_equipped(const WorldState& world, uint16_t slot) {
    for (const ItemRecord& i : world.inventory) {
        if (i.location == kItemEquipped && i.equip_slot == static_cast<int16_t>(slot)) return &i;
    }
    return nullptr;
}

// The item a region names, for linking into the chat.
std::optional<ItemRecord> item_named_by(const UiAction& a, const WorldState& world) {
    const ItemRecord* found = nullptr;
    switch (a.kind) {
    case UiActionKind::EquipSlotClick:
        if (const auto* s = std::get_if<UiArgU16>(&a.args)) found = find_equipped(world, s->value);
        break;
    case UiActionKind::BagItemClick:
        if (const auto* c = std::get_if<UiArgItemCell>(&a.args)) found = find_item(world.inventory, c->uid);
        break;
    case UiActionKind::VaultItemClick:
        if (const auto* c = std::get_if<UiArgItemCell>(&a.args)) {
            found = find_item(world.vault_items, c->uid);
            if (!found) return find_vault_item_by_key(std::nullopt, world.inventory, c->uid);
        }
        break;
    case UiActionKind::ShopBuy:
        if (const auto* b = std::get_if<UiArgShopBuy>(&a.args)) {
            for (const auto& stock : world.npc_shop_stocks) {
                if (const ItemRecord* i = find_item(stock.stock, b->code)) return *i;
                for (const ItemRecord& i : stock.stock) {
                    if (i.code_name == b->code) return i;
                }
            }
        }
        break;
    case UiActionKind::ShopBuyback:
        if (const auto* t = std::get_if<UiArgText>(&a.args)) found = find_item(world.buyback_items, t->text);
        break;
    case UiActionKind::TradeRemoveItem:
        if (const auto* t = std::get_if<UiArgText>(&a.args)) found = find_item(world.trade.own_items, t->text);
        break;
    default: break;
    }
    if (found) return *found;
    return std::nullopt;
}

// Step 4 of the left press: a held item over an open docked window decides the action. Returns
// true when the press was consumed outright; `action` is set when a window gave one.
bool held_item_over_window(UiState& ui, float screen_x, float screen_y, float screen_width, WorldState& world,
                           std::optional<UiAction>& action) {
    const HeldItem held = *ui.held_item;
    const bool from_bag = held.source == HeldItemSource::InventoryBag;
    for (const auto& w : ui_window_slots_layout(ui, screen_width)) {
        // The cells below are the window's own layout, whatever size it is drawn at.
        const glm::vec2 local = ui_docked_local(w, {screen_x, screen_y});
        const float x = local.x, y = local.y;
        switch (w.kind) {
        case WindowKind::NpcShop:
            if (!inside(x, y, w.x, w.y, kDockedWindowWidth, kDockedWindowHeight)) continue;
            ui.held_item.reset();
            if (from_bag) {
                ui_sell_item_or_confirm(ui, world, held.item);
            } else {
                ui_notice_push_error(world, kSellFromBagOnly);
            }
            return true;
        case WindowKind::AccountVault: {
            // The grid the window draws and previews the drop on.
            const UiRect grid = ui_account_vault_grid(w.x, w.y);
            if (!inside(x, y, grid)) continue;
            const uint64_t page = std::min<uint64_t>(ui.vault_page, 3);
            const auto target =
                drop_cell(held, kItemVault, page, kVaultRowsPerPage, grid.x, grid.y, x, y, world.vault_items);
            action = target ? make_ui_action(UiActionKind::VaultDrop, UiArgU64{*target}) : UiAction{};
            return false;
        }
        case WindowKind::ChaosMachine: {
            // The grid the window draws and previews the drop on.
            const UiRect grid = chaos_machine_grid(w.x, w.y);
            if (!from_bag || !inside(x, y, grid)) continue;
            const ChaosGridCell cell = chaos_machine_drop_cell(grid, held.item, {x, y});
            action = make_ui_action(UiActionKind::ChaosPlaceHeld, UiArgBytePair{cell.column, cell.row});
            return false;
        }
        case WindowKind::Trade:
            if (!from_bag || !inside(x, y, trade_own_offer_grid(w.x, w.y))) continue;
            action = make_ui_action(UiActionKind::TradeOfferHeld);
            return false;
        case WindowKind::Inventory: {
            const UiRect grid = inventory_bag_grid(w.x, w.y);
            if (!inside(x, y, grid)) continue;
            if (const ItemRecord* target = inventory_jewel_target(ui, world, w.x, w.y, {x, y})) {
                action = make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{target->uid, target->slot});
                return false;
            }
            const uint64_t page = inventory_shown_page(ui.bag_page, world.bag_pages_unlocked);
            const auto target = drop_cell(held, kItemBag, page, kBagRowsPerPage, grid.x, grid.y, x, y, world.inventory);
            action = target ? make_ui_action(UiActionKind::BagDrop, UiArgU64{*target}) : UiAction{};
            return false;
        }
        default: continue;
        }
    }
    return false;
}

}  // namespace

const ClickRegion* ui_hit_test(const std::vector<ClickRegion>& regions, float x, float y) {
    for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
        if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return &*it;
    }
    return nullptr;
}

uint8_t ui_emote_wheel_sector(float dx, float dy) {
    float angle = std::atan2(dx, -dy);
    if (angle < 0.0f) angle += kTwoPi;
    const float shifted = std::fmod(angle + std::numbers::pi_v<float> / 8.0f, kTwoPi);
    return static_cast<uint8_t>(static_cast<int>(std::floor(shifted / (std::numbers::pi_v<float> / 4.0f))) & 7);
}

uint64_t ui_chat_lines_limit(const UiState& ui) {
    const float h = ui.screen_size.y;
    if (!(h > 120.0f)) return kChatLinesMax;
    const bool docked_input = ui.chat_view.frame_pinned || ui.chat_view.input_open;
    const float e = docked_input ? 54.0f : 0.0f;
    const float p = docked_input ? 12.0f : 9.0f;
    const float room = std::max(std::round(h - 28.0f) - e - 6.0f - p, 247.0f);
    return std::clamp<uint64_t>(static_cast<uint64_t>(std::floor(room / kChatLinePixels)), kChatLinesMin, kChatLinesMax);
}

bool ui_on_left_click(UiState& ui, float x, float y, float screen_width, WorldState& world) {
    // 1. The account-state notice takes every click; only its exit button acts.
    if (ui.auth.enforcement) {
        const ClickRegion* hit = ui_hit_test(ui.click_regions, x, y);
        if (hit && hit->action.kind == UiActionKind::AuthExitGame) {
            click_sound(world);
            const auto& notice = *ui.auth.enforcement;
            if (notice.maintenance && to_ascii_lower(notice.body).find(kUpdateIsNowLive) != std::string::npos) {
                ui.auth.update_restart = true;
            }
            ui.auth.exit_requested = true;
        }
        return true;
    }
    // 2. The grips of the chat log and the quest tracker.
    if (hud_only(ui)) {
        const auto& grip = ui.chat_view.resize_rect;
        if (ui.chat_view.log_visible && grip[2] > 1.0f && inside(x, y, grip[0], grip[1], grip[2], grip[3])) {
            ui.chat_view.resizing = true;
            ui.chat_view.resize_start_y = y;
            ui.chat_view.resize_start_lines = std::clamp(ui.chat_view.visible_lines, kChatLinesMin, ui_chat_lines_limit(ui));
            click_sound(world);
            return true;
        }
        QuestTrackerView& t = ui.quest_tracker;
        if (!ui.quest_tracker_hidden && t.grip.h > 0.0f && inside(x, y, t.grip)) {
            ui.quest_tracker_drag = true;
            t.drag_start_y = y;
            uint64_t start = t.visible_cards == 0 ? 1 : std::min(t.visible_cards, std::max<uint64_t>(t.card_count, 1));
            if (t.card_cap != 0 && t.card_cap < start) start = t.card_cap;
            t.drag_start_value = std::max<uint64_t>(start, 1);
            click_sound(world);
            return true;
        }
    }
    if (ui_captures_point(ui, x, y, screen_width)) {
        // 4. A held item over a docked window.
        std::optional<UiAction> action;
        if (ui.held_item && held_item_over_window(ui, x, y, screen_width, world, action)) return true;
        // 5. The regions of the last frame.
        if (!action) {
            if (const ClickRegion* hit = ui_hit_test(ui.click_regions, x, y)) action = hit->action;
        }
        // 6. The chat's own hints tell the player Alt+Click links an item; Shift and Ctrl do too.
        if ((ui.shift_held || ui.control_held || ui.alt_held) && !ui.held_item && action) {
            if (auto item = item_named_by(*action, world)) {
                chat_link_item(ui, *item);
                click_sound(world);
                return true;
            }
        }
        const bool same_field = action && action->kind == UiActionKind::FocusTextField &&
                                std::get_if<UiArgFocus>(&action->args) &&
                                std::get<UiArgFocus>(action->args).field_kind == 1 &&
                                std::get<UiArgFocus>(action->args).field_index == ui.focused_index;
        if (ui.focused_field == 1 && !same_field) commit_focused_auto_stat(ui, world);
        ui.focused_field = -1;
        if (action) {
            if (action->kind != UiActionKind::ChatEvent) ui.chat_view.input_open = false;
            dispatch_ui_action(ui, std::move(*action), x, y, world);
        } else {
            ui.game_menu_open = false;
        }
        return true;
    }
    // 7. The press goes past the UI.
    commit_focused_auto_stat(ui, world);
    ui.focused_field = -1;
    ui.chat_view.input_open = false;
    if (ui.skill_picker_open) {
        ui.skill_picker_open = false;
        ui.helper_picker_open = false;
        return true;
    }
    if (ui.helper_picker_open) {
        ui.skill_picker_open = false;
        ui.helper_picker_open = false;
        return true;
    }
    if (!ui.held_item && !ui.auth.on_account_screens) {
        for (auto it = ui.nameplate_targets.rbegin(); it != ui.nameplate_targets.rend(); ++it) {
            if (inside(x, y, it->rect)) {
                ws_pickup_ground_item(world, it->loot_id);
                return true;
            }
        }
    }
    return false;
}

bool ui_on_right_click(UiState& ui, float x, float y, float screen_width, WorldState& world) {
    if (ui.held_item) {
        ui.held_item.reset();
        return true;
    }
    if (ui.repair_mode) {
        ui.repair_mode = false;
        return true;
    }
    if (ui.offline_helper_prompt_open) return true;  // kept open; only its buttons close it
    if (ui.purchase_confirm_modal) {
        ui.purchase_confirm_modal.reset();
        return true;
    }
    if (ui.incinerate_modal) {
        ui.incinerate_modal.reset();
        return true;
    }
    if (ui.sale_confirm_modal) {
        ui.sale_confirm_modal.reset();
        return true;
    }
    if (ui.destroy_mode) {
        ui.destroy_mode = false;
        return true;
    }
    if (world_map_open(ui) && !ui.auth.on_account_screens) {
        if (ui.warp_region_selected && ui.warp_destination_index) {
            ui.warp_confirm_open = false;
            ui.warp_region_selected = false;
            ui.warp_destination_index.reset();
            ui.warp_destination = -1;
        } else {
            ui.focused_field = -1;
            ui.warp_region_selected = false;
            ui.warp_destination = -1;
            ui.warp_destination_index.reset();
            ui_close_window(ui, static_cast<uint8_t>(WindowKind::WorldMap));
            ui_clear_npc_anchor(ui);
        }
        click_sound(world);
        return true;
    }
    if (!ui_captures_point(ui, x, y, screen_width)) return false;
    const ClickRegion* hit = ui_hit_test(ui.click_regions, x, y);
    if (!hit) return true;
    const UiAction& a = hit->action;
    const bool online = world.net.cached_online != 0;
    switch (a.kind) {
    case UiActionKind::EquipSlotClick:
        if (const auto* s = std::get_if<UiArgU16>(&a.args)) {
            if (const ItemRecord* item = find_equipped(world, s->value)) {
                net_send_item_unequip(world.net, item->uid, s->value);
            }
        }
        break;
    case UiActionKind::BagItemClick: {
        const auto* c = std::get_if<UiArgItemCell>(&a.args);
        const ItemRecord* item = c ? find_item(world.inventory, c->uid) : nullptr;
        if (!item) break;
        const auto slots = ui_window_slots_layout(ui, screen_width);
        const auto shown = [&](WindowKind k) {
            return std::any_of(slots.begin(), slots.end(), [&](const DockedWindowPlace& p) { return p.kind == k; });
        };
        if (shown(WindowKind::Trade) && world.trade.trade_open) {
            if (online) net_send_trade_action(world.net, "OFFER_ITEM", 0, item->uid, 0);
        } else if (shown(WindowKind::ChaosMachine)) {
            chaos_grid_toggle_item(ui, world, item->uid);
        } else if (shown(WindowKind::AccountVault)) {
            // Placement may merge stacks in the lists, so work on a copy of the record.
            const ItemRecord moved = *item;
            const ItemMoveContext ctx{moved.slot, 0.0f, 0.0f, ui.vault_page};
            net_send_vault_deposit_item(world.net, moved.uid, vault_auto_place_item(world, ctx, moved));
        } else if (shown(WindowKind::NpcShop)) {
            ui_sell_item_or_confirm(ui, world, *item);
        } else if (ui.market_open && (item->kind == 22 || (item->type_id >= 2201 && item->type_id <= 2299))) {
            ui_notice_push_error(world, kQuestRelicsNotListed);
        } else if (ui.market_open) {
            ui.market_sale_item = item->uid;
            if (ui.text_inputs.market_price.empty()) ui.text_inputs.market_price = "100";
        } else {
            ui_use_bag_item(ui, world, *item);
        }
        click_sound(world);
        break;
    }
    case UiActionKind::ShopBuy:
        if (const auto* b = std::get_if<UiArgShopBuy>(&a.args)) net_send_shop_buy_item(world.net, b->code, b->a, b->b);
        break;
    case UiActionKind::ShopBuyback:
        if (const auto* t = std::get_if<UiArgText>(&a.args)) net_send_shop_buyback_item(world.net, t->text);
        break;
    case UiActionKind::VaultItemClick:
        if (const auto* c = std::get_if<UiArgItemCell>(&a.args)) {
            const ItemRecord* item = find_item(world.vault_items, c->uid);
            std::optional<uint16_t> cell;
            if (item) {
                // Placement may merge stacks in the list, so work on a copy of the record.
                const ItemRecord moved = *item;
                cell = bag_auto_place_item(world, ItemMoveContext{moved.slot, 0.0f, 0.0f, ui.vault_page}, moved);
            }
            net_send_vault_withdraw_item(world.net, c->uid, cell);
        }
        break;
    case UiActionKind::ChaosRemove:
        if (const auto* t = std::get_if<UiArgText>(&a.args)) {
            chaos_grid_remove_item(ui, world, t->text);
        }
        break;
    case UiActionKind::QuickBeltBind:
        if (const auto* s = std::get_if<UiArgU64>(&a.args)) {
            const size_t slot = static_cast<size_t>(std::min<uint64_t>(s->value, 4));
            if (slot < world.quick_slots.size() && world.quick_slots[slot].mode == kQuickSlotPinned) {
                world.quick_slots[slot] = QuickSlotSetting{};
                ui_notice_push_info(world, fmt::format(fmt::runtime(kQuickBeltSlotCleared), slot + 1));
                click_sound(world);
            }
        }
        break;
    case UiActionKind::SkillPickerSlot:
        if (const auto* s = std::get_if<UiArgU64>(&a.args)) {
            ui.skill_picker_slot = std::min<uint64_t>(s->value, 9);
            ui.skill_picker_open = !ui.skill_picker_open;
        }
        break;
    case UiActionKind::TradeRemoveItem:
        if (const auto* t = std::get_if<UiArgText>(&a.args); t && online) {
            net_send_trade_action(world.net, "REMOVE_ITEM", 0, t->text, 0);
        }
        break;
    case UiActionKind::MarketSelectSale:
        if (const auto* t = std::get_if<UiArgText>(&a.args)) ui.market_sale_item = t->text;
        break;
    default: break;
    }
    return true;
}

void ui_on_mouse_move(UiState& ui, float x, float y) {
    if (ui.emote_wheel_open) {
        const float dx = x - ui.emote_wheel.centre.x;
        const float dy = y - ui.emote_wheel.centre.y;
        ui.emote_wheel.hover = std::hypot(dx, dy) >= kEmoteWheelDeadZone;
        if (ui.emote_wheel.hover) ui.emote_wheel.sector = ui_emote_wheel_sector(dx, dy);
    }
    if (ui.chat_view.resizing) {
        const double lines = std::round((double{ui.chat_view.resize_start_y} - y) / kChatLinePixels +
                                        static_cast<double>(ui.chat_view.resize_start_lines));
        const double limit = static_cast<double>(ui_chat_lines_limit(ui));
        const double clamped = std::isnan(lines) ? double{kChatLinesMin} : std::clamp(lines, double{kChatLinesMin}, limit);
        ui.chat_view.visible_lines = static_cast<uint64_t>(clamped);
    }
    if (ui.quest_tracker_drag) {
        QuestTrackerView& t = ui.quest_tracker;
        uint64_t limit = std::max<uint64_t>(t.card_count, 1);
        if (t.card_cap != 0 && t.card_cap < limit) limit = t.card_cap;
        const double v = std::round((double{y} - t.drag_start_y) / kTrackerCardPixels) + static_cast<double>(t.drag_start_value);
        t.visible_cards = static_cast<uint64_t>(std::isnan(v) ? 1.0 : std::clamp(v, 1.0, static_cast<double>(limit)));
    }
    if (ui.slider_drag.row != 255) {
        const SettingsSliderDrag& s = ui.slider_drag;
        // The drag follows the same value rule as the press that started it.
        const int32_t value =
            settings_slider_value(x, UiArgSliderPress{s.track_x, s.track_width, s.min, s.max, s.step, s.row});
        if (value != settings_row_value(ui, s.row)) {
            settings_set_row(ui, s.row, value);
            ui.settings_block.apply_pending = true;
        }
    }
    if (ui.scrollbar_drag.axis != ScrollAxis::None) {
        ui_scrollbar_drag_to(ui, ui.scrollbar_drag.axis == ScrollAxis::Vertical ? y : x);
    }
    if (ui.emblem_painting) {
        const ClickRegion* paint = nullptr;
        for (auto it = ui.click_regions.rbegin(); it != ui.click_regions.rend() && !paint; ++it) {
            if (it->action.kind == UiActionKind::GuildPaintCell && x >= it->x && x <= it->x + it->w && y >= it->y &&
                y <= it->y + it->h) {
                paint = &*it;
            }
        }
        if (paint) {
            if (const auto* cell = std::get_if<UiArgCellRowColumn>(&paint->action.args);
                cell && cell->column < 8 && cell->row < 8) {
                ui.emblem_cells[cell->row * 8 + cell->column] = ui.emblem_colour;
                ui.emblem_applied = false;
            }
        }
    }
}

bool ui_on_mouse_wheel(UiState& ui, float x, float y, float screen_width, float delta) {
    if (std::isnan(delta)) delta = 0.0f;
    const int32_t f = delta > 0.001f ? -1 : delta < -0.001f ? 1 : 0;
    // 1. Over the HUD's own lists.
    if (hud_only(ui)) {
        const auto& log = ui.chat_view.log_rect;
        if (ui.chat_view.log_visible && log[2] > 1.0f && inside(x, y, log[0], log[1], log[2], log[3])) {
            // Up (f = -1) goes back in the log.
            const int64_t back = static_cast<int64_t>(ui.chat_view.scroll) - 2 * f;
            ui.chat_view.scroll = static_cast<uint64_t>(std::clamp<int64_t>(back, 0, kChatViewLineCapacity));
            return true;
        }
        const QuestTrackerView& t = ui.quest_tracker;
        if (!ui.quest_tracker_hidden && t.rect.w > 0.0f && inside(x, y, t.rect)) {
            ui_scroll_by(ui, static_cast<uint8_t>(ScrollRegion::QuestTracker), f,
                         static_cast<int32_t>(std::min<uint64_t>(t.card_count, INT32_MAX)));
            return true;
        }
    }
    if (!ui_captures_point(ui, x, y, screen_width)) return false;
    if (f == 0) return true;
    const auto scroll = [&](ScrollRegion r, int32_t max) {
        ui_scroll_by(ui, static_cast<uint8_t>(r), f, std::max(max, 0));
        return true;
    };
    const auto max_of = [&](ScrollRegion r) { return ui_scroll_list_maximum(ui, static_cast<uint8_t>(r)); };
    const int32_t wishlist_max =
        static_cast<int32_t>(ui.helper_config.wishlist.size() > 6 ? ui.helper_config.wishlist.size() - 6 : 0);
    // 4. The first list under the cursor. Overlays are centred and take most of the screen; those
    // without a known rectangle count as under the cursor while they are open.
    if (ui.helper_picker_open) return scroll(ScrollRegion::HelperSkillPicker, max_of(ScrollRegion::HelperSkillPicker));
    if (ui.focused_field == 6 && !ui.text_inputs.helper_wishlist_search.empty()) {
        return scroll(ScrollRegion::HelperWishlistSearch, max_of(ScrollRegion::HelperWishlistSearch));
    }
    if (ui.skill_picker_open) return scroll(ScrollRegion::SkillPicker, max_of(ScrollRegion::SkillPicker));
    if (ui.party_matching_open) return scroll(ScrollRegion::PartyMatching, max_of(ScrollRegion::PartyMatching));
    if (ui.settings_open) {
        const float w = std::clamp(screen_width - 24.0f, 780.0f, 980.0f);
        const float left = std::max((screen_width - w) * 0.5f, 12.0f);
        if (x >= left && x <= left + w) {
            int32_t px = static_cast<int32_t>(std::round(-64.0f * delta));
            if (px == 0) px = 56 * f;
            ui_scroll_by(ui, static_cast<uint8_t>(ScrollRegion::SettingsBody), px,
                         static_cast<int32_t>(std::min<uint64_t>(ui.scroll.maximum[34], INT32_MAX)));
            return true;
        }
    }
    if (ui.hotkeys_window_open) return scroll(ScrollRegion::KeyBindings, max_of(ScrollRegion::KeyBindings));
    if (ui.battle_pass_open) return scroll(ScrollRegion::BattlePass, max_of(ScrollRegion::BattlePass));
    if (ui.emote_configurator_open) {
        return scroll(ScrollRegion::EmoteConfigurator, static_cast<int32_t>(std::min<uint64_t>(ui.scroll.maximum[45], INT32_MAX)));
    }
    const bool left_half = x < screen_width * 0.5f;
    if (ui.premium_shop_open) {
        // The open page's catalog, or its collection (vault) right of it; the first two tabs have
        // no lists.
        const uint8_t tab = std::min<uint8_t>(ui.premium_shop_tab, 5);
        const bool catalog = x < (tab == 5 ? ui.dance_vault_x : ui.shop_collection_x);
        ScrollRegion r = ScrollRegion::None;
        switch (tab) {
        case 2: r = catalog ? ScrollRegion::PremiumShopColumnA : ScrollRegion::PremiumShopColumnB; break;
        case 3: r = catalog ? ScrollRegion::PremiumShopColumnC : ScrollRegion::PremiumShopColumnD; break;
        case 4: r = catalog ? ScrollRegion::PremiumShopList : ScrollRegion::PremiumShopListHeld; break;
        case 5: r = catalog ? ScrollRegion::PremiumShopColumnE : ScrollRegion::PremiumShopColumnF; break;
        default: return true;
        }
        return scroll(r, max_of(r));
    }
    if (ui.estate_open) {
        // The facilities tab scrolls only its roster (list 22), the crew tab only its crew (list 23),
        // wherever the cursor is; the other tabs by the side of the screen.
        const uint8_t tab = ui.actions.estate_tab;
        const ScrollRegion r = tab == 0   ? ScrollRegion::WorldContentListA
                               : tab == 1 ? ScrollRegion::WorldContentListB
                               : x < screen_width * 0.54f ? ScrollRegion::WorldContentListA
                                                          : ScrollRegion::WorldContentListB;
        return scroll(r, max_of(r));
    }
    if (ui.world_content_open) return scroll(ScrollRegion::WorldContentTabs, max_of(ScrollRegion::WorldContentTabs));
    if (ui.hall_of_fame_open) return scroll(ScrollRegion::HallOfFame, max_of(ScrollRegion::HallOfFame));
    if (ui.friends_mail_open) return scroll(ScrollRegion::FriendsMail, max_of(ScrollRegion::FriendsMail));
    if (ui.faction_open) return scroll(ScrollRegion::Faction, max_of(ScrollRegion::Faction));
    if (ui.world_content_request) {
        return scroll(ScrollRegion::WorldContentRequests, max_of(ScrollRegion::WorldContentRequests));
    }
    if (ui.refinery_open) return scroll(ScrollRegion::Refinery, max_of(ScrollRegion::Refinery));
    if (ui.game_panel_open) return scroll(ScrollRegion::GamePanel, max_of(ScrollRegion::GamePanel));
    if (ui.market_open) {
        const ScrollRegion r = left_half ? ScrollRegion::MarketGrid : ScrollRegion::MarketSellList;
        return scroll(r, max_of(r));
    }
    for (const auto& w : ui_window_slots_layout(ui, screen_width)) {
        const glm::vec2 local = ui_docked_local(w, {x, y});
        if (!inside(local.x, local.y, w.x, w.y, kDockedWindowWidth, kDockedWindowHeight)) continue;
        switch (w.kind) {
        case WindowKind::Character:
            if (ui.character_page == 2) return scroll(ScrollRegion::CharacterThirdPage, max_of(ScrollRegion::CharacterThirdPage));
            return true;
        case WindowKind::NpcShop: return scroll(ScrollRegion::NpcShop, max_of(ScrollRegion::NpcShop));
        case WindowKind::Guild: return scroll(ScrollRegion::GuildList, 24);
        case WindowKind::Quests:
            if (ui.quest_page != 0) return scroll(ScrollRegion::QuestDetail, max_of(ScrollRegion::QuestDetail));
            return scroll(ScrollRegion::QuestList, max_of(ScrollRegion::QuestList));
        case WindowKind::JewelBank: return scroll(ScrollRegion::JewelBank, 3);
        case WindowKind::WorldMap: return scroll(ScrollRegion::WorldMapDestinations, 25);
        case WindowKind::Settings:
            switch (ui.settings_block.selected_tab) {
            case 0: return scroll(ScrollRegion::SettingsFirstTab, 3);
            case 1: return scroll(ScrollRegion::SettingsSecondTab, 4);
            case 2: return scroll(ScrollRegion::SettingsThirdTab, 1);
            default: return scroll(ScrollRegion::SettingsFourthTab, 31);
            }
        case WindowKind::Helper: return scroll(ScrollRegion::HelperWishlist, wishlist_max);
        default: return true;
        }
    }
    return true;
}

void ui_emote_wheel_open(UiState& ui, float x, float y, float screen_width, float screen_height, uint32_t open_stamp) {
    const float cx = screen_width > 408.0f ? std::clamp(x, 204.0f, screen_width - 204.0f) : screen_width * 0.5f;
    const float cy = screen_height > 422.0f ? std::clamp(y, 200.0f, screen_height - 222.0f) : screen_height * 0.5f;
    ui.emote_wheel.centre = glm::vec2(std::round(cx), std::round(cy));
    ui.emote_wheel.open_stamp = open_stamp;
    ui.emote_wheel.hover = false;
    ui.emote_wheel_open = true;
}

std::optional<uint8_t> ui_emote_wheel_pick(const UiState& ui, float x, float y) {
    const float dx = x - ui.emote_wheel.centre.x;
    const float dy = y - ui.emote_wheel.centre.y;
    std::optional<uint8_t> sector;
    if (std::hypot(dx, dy) >= kEmoteWheelDeadZone) {
        sector = ui_emote_wheel_sector(dx, dy);
    } else if (ui.emote_wheel.hover) {
        sector = ui.emote_wheel.sector;
    }
    if (!sector) return std::nullopt;
    const uint8_t emote = ui.settings_block.settings.emote_wheel_slots[*sector];
    if (emote == 255) return std::nullopt;
    return emote;
}

void ui_emote_wheel_release(UiState& ui, float x, float y, WorldState& world) {
    if (!ui.emote_wheel_open) return;
    const auto emote = ui_emote_wheel_pick(ui, x, y);
    ui.emote_wheel_open = false;
    ui.emote_wheel.hover = false;
    if (emote) dispatch_ui_action(ui, make_ui_action(UiActionKind::EmotePlay, UiArgU8{*emote}), x, y, world);
}

}  // namespace zo
