#include "shader_ui/panels/item_modal_ops.h"

#include "shader_ui/ui_state.h"

namespace zo {

void ui_clear_item_modals(UiState& ui) {
    ui.held_item.reset();
    ui.jewel_rearm.reset();
    ui.repair_mode = false;
    ui.destroy_mode = false;
    ui.incinerate_modal.reset();
    ui.sale_confirm_modal.reset();
}

}  // namespace zo
