#include "shader_ui/panels/pending_confirm.h"

#include <algorithm>
#include <utility>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/item_modal_ops.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/inventory_and_items.h"

namespace zo {

bool ui_confirm_pending_modal(UiState& ui, WorldState& world) {
    if (ui.offline_helper_prompt_open || ui.sale_confirm_modal) return true;
    if (world.content.run_report) {
        world.content.run_report.reset();
        world.content.report_merge_count = 0;
        ws_push_ui_event(world, UiEvent{});
        return true;
    }
    if (auto purchase = std::exchange(ui.purchase_confirm_modal, std::nullopt)) {
        ui_execute_premium_purchase(ui, world, *purchase);
        return true;
    }
    if (auto burn = std::exchange(ui.incinerate_modal, std::nullopt)) {
        ws_destroy_item(world, burn->item_uid);
        ws_push_ui_event(world, UiEvent{});
        return true;
    }
    if (auto split = std::exchange(ui.split_modal, std::nullopt)) {
        const uint16_t count = std::max<uint16_t>(split->count, 1);
        if (count >= 2) {
            const uint16_t amount = std::clamp<uint16_t>(split->quantity, 1, static_cast<uint16_t>(count - 1));
            net_send_item_split_stack(world.net, split->item_uid, amount, "SPLIT");
        } else if (split->bundle != 0) {
            net_send_item_split_stack(world.net, split->item_uid, 0, "SPLIT");
        }
        ws_push_ui_event(world, UiEvent{});
        return true;
    }
    if (auto prompt = std::exchange(world.social_prompt, std::nullopt)) {
        net_send_social_prompt_reply(world.net, prompt->prompt_id, 1);
        ws_push_ui_event(world, UiEvent{});
        return true;
    }
    return false;
}

}  // namespace zo
