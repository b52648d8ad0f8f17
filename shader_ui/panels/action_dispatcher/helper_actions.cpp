#include "shader_ui/panels/action_dispatcher/helper_actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/action_dispatcher/auth_actions.h"
#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

int32_t count_as_i32(uint64_t n) {
    return static_cast<int32_t>(std::min<uint64_t>(n, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
}

// round(ratio * max), negative and NaN ratios giving 0, saturating at the top of u64.
uint64_t scaled_offset(double ratio, uint64_t max) {
    const double v = std::round(ratio * static_cast<double>(max));
    if (!(v > 0.0)) return 0;
    if (v >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(v);
}

// Where along the track the press puts the list, as in a drag.
void scroll_to_pointer(UiState& ui, float pointer, const ScrollbarDrag& d) {
    double ratio = ((double{pointer} - d.track_start) - d.thumb_length * 0.5) /
                   std::max(double{d.track_length} - d.thumb_length, 1.0);
    if (!(ratio > 0.0)) ratio = 0.0;
    ratio = std::min(ratio, 1.0);
    ui_set_scroll_offset(ui, d.region, scaled_offset(ratio, d.max_offset));
}

void close_window_action(UiState& ui, uint8_t kind, WorldState& world) {
    if (world.trade.trade_open && (kind == 0 || kind == 8)) {
        world.trade.trade_open = false;
        // Offline the builder sends nothing.
        net_send_trade_action(world.net, kTradeCancel, 0, "", 0);
        ui.right_window = WindowKind::Empty;
        ui.left_window = WindowKind::Empty;
        return;
    }
    ui_close_window(ui, kind);
}

void open_beside_inventory(UiState& ui, uint8_t kind, const WorldState& world) {
    if (world.trade.trade_open) return;
    ui.held_item.reset();
    ui.repair_mode = false;
    ui.destroy_mode = false;
    ui.market_open = false;
    ui.right_window = WindowKind::Inventory;
    ui.left_window = static_cast<WindowKind>(kind);
}

}  // namespace

int32_t ui_scroll_list_maximum(const UiState& ui, uint8_t region) {
    switch (region) {
    case 1: return 3;
    case 2: return 24;
    case 3: return 24;
    case 5: return 31;
    case 6: return 3;
    case 7: return 4;
    case 8: return 1;
    case 10: return count_as_i32(ui.helper_config.wishlist.size() > 4 ? ui.helper_config.wishlist.size() - 4 : 0);
    case 13: return 4;
    case 21: return 4;
    // The dance catalog, the dance vault and the emote configurator's grid write their maxima.
    case 43:
    case 44:
    case 45: return count_as_i32(ui.scroll.maximum[region]);
    default: break;
    }
    if (region >= 1 && region <= 39) return count_as_i32(ui.scroll.maximum[region]);
    return 4;
}

float ui_scrollbar_v_thumb(uint8_t region, float h) {
    if (region == static_cast<uint8_t>(ScrollRegion::SkillPicker)) return std::fmin(h, 26.0f);
    if (h < 76.0f) {
        // Tracks shorter than the 14 px minimum take the whole track.
        if (!(h >= 14.0f)) return std::fmax(h, 0.0f);
        return std::clamp(std::round(0.52f * h), 14.0f, h);
    }
    return std::fmin(h, 52.0f);
}

void dispatch_ui_action(UiState& ui, UiAction action, float cursor_x, float cursor_y, WorldState& world) {
    switch (ui_action_route(action.kind)) {
    case UiActionRoute::Consume: return;
    case UiActionRoute::Window: {
        const auto* arg = std::get_if<UiArgU8>(&action.args);
        const uint8_t kind = arg ? arg->value : 0;
        if (action.kind == UiActionKind::CloseWindow) {
            close_window_action(ui, kind, world);
        } else if (action.kind == UiActionKind::ToggleWindow) {
            if (!world.trade.trade_open) ui_toggle_window(ui, kind);
        } else {
            open_beside_inventory(ui, kind, world);
        }
        return;
    }
    case UiActionRoute::AuthAndSystem: execute_auth_and_system_action(ui, action, cursor_x, cursor_y, world); return;
    case UiActionRoute::InventoryAndCraft:
        execute_inventory_and_craft_action(ui, action, cursor_x, cursor_y, world);
        return;
    case UiActionRoute::SocialAndWorld: execute_social_and_world_action(ui, action, cursor_x, cursor_y, world); return;
    case UiActionRoute::Helper: execute_helper_action(ui, action, cursor_x, cursor_y, world); return;
    case UiActionRoute::ScrollList: {
        const auto* arg = std::get_if<UiArgDeltaIndex>(&action.args);
        if (!arg) return;
        ui_scroll_by(ui, arg->index, arg->delta, ui_scroll_list_maximum(ui, arg->index));
        return;
    }
    case UiActionRoute::ScrollbarDrag: {
        ScrollbarDrag d;
        float pointer = cursor_y;
        if (const auto* v = std::get_if<UiArgScrollbarV>(&action.args)) {
            d = ScrollbarDrag{v->region, ScrollAxis::Vertical, v->max_offset, v->track_top, v->track_height,
                              ui_scrollbar_v_thumb(v->region, v->track_height)};
        } else if (const auto* h = std::get_if<UiArgScrollbarH>(&action.args)) {
            const float thumb = std::fmin(std::fmax(h->thumb_width, 24.0f), std::fmax(h->track_width, 24.0f));
            d = ScrollbarDrag{h->region, ScrollAxis::Horizontal, h->max_offset, h->track_left, h->track_width, thumb};
            pointer = cursor_x;
        } else {
            return;
        }
        ui.scrollbar_drag = d;
        scroll_to_pointer(ui, pointer, d);
        return;
    }
    }
}

void ui_scrollbar_drag_to(UiState& ui, float pointer) {
    if (ui.scrollbar_drag.axis == ScrollAxis::None) return;
    scroll_to_pointer(ui, pointer, ui.scrollbar_drag);
}

}  // namespace zo
