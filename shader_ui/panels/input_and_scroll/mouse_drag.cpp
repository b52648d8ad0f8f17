#include "shader_ui/panels/input_and_scroll/mouse_drag.h"

#include <algorithm>

#include "shader_ui/panels/input_and_scroll/keyboard_input.h"

namespace zo {

void ui_end_mouse_drag(UiState& ui) {
    ui.scrollbar_drag = ScrollbarDrag{};
    // A settings slider saves once, on release; its moves only re-applied the settings.
    if (ui.slider_drag.row != 255) ui.settings_block.save_pending = true;
    ui.slider_drag = SettingsSliderDrag{};
    ui.emblem_painting = false;
    if (ui.chat_view.resizing) {
        ui.chat_view.resizing = false;
        ui.chat_view.visible_lines = std::clamp(ui.chat_view.visible_lines, kChatLinesMin, kChatLinesMax);
        ui_store_chat_prefs(ui);  // marks the settings changed and to be saved
    }
    if (ui.quest_tracker_drag) {
        ui.quest_tracker_drag = false;
        ui.settings_block.settings.quest_tracker_visible_cards = ui.quest_tracker.visible_cards;
        ui.settings_block.apply_pending = true;
        ui.settings_block.save_pending = true;
    }
}

}  // namespace zo
