#include "shader_ui/panels/pending_confirm.h"

#include "shader_ui/panels/action_dispatcher/helper_actions.h"

namespace zo {
namespace {

void dispatch(UiState& ui, UiAction action, WorldState& world) {
    dispatch_ui_action(ui, std::move(action), 0.0f, 0.0f, world);
}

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

}  // namespace zo
