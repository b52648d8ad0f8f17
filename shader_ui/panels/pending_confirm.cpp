#include "shader_ui/panels/pending_confirm.h"

#include <algorithm>
#include <cmath>

#include "net_protocol/request_builders.h"
#include "platform/numeric.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"

namespace zo {
namespace {

void dispatch(UiState& ui, UiAction action, WorldState& world) {
    dispatch_ui_action(ui, std::move(action), 0.0f, 0.0f, world);
}

int32_t hero_tile(float v) { return std::clamp(saturating_cast<int32_t>(std::floor(v)), 0, 255); }

}  // namespace

bool ui_confirm_pending_modal(UiState& ui, WorldState& world) {
    if (ui.purchase_confirm_modal) {
        dispatch(ui, make_ui_action(UiActionKind::PurchaseConfirm), world);
        return true;
    }
    if (ui.incinerate_modal) {
        dispatch(ui, make_ui_action(UiActionKind::IncinerateConfirm), world);
        return true;
    }
    if (ui.split_modal) {
        dispatch(ui, make_ui_action(UiActionKind::SplitConfirm, UiArgU16{ui.split_modal->quantity}), world);
        return true;
    }
    if (world.social_prompt) {
        dispatch(ui, make_ui_action(UiActionKind::SocialPromptReply, UiArgPrompt{world.social_prompt->prompt_id, 1}),
                 world);
        return true;
    }
    return false;
}

void ui_stop_helper_if_running(UiState& ui, WorldState& world) {
    if (!ui.helper_running) return;
    ui.helper_running = false;
    if (world.net.cached_online != 0) {
        net_send_helper_control(world.net, "STOP", nullptr, hero_tile(world.hero.position.x),
                                hero_tile(world.hero.position.z));
    }
}

}  // namespace zo
