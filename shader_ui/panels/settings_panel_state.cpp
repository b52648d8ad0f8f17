#include "shader_ui/panels/settings_panel_state.h"

namespace zo {

SettingsPanelState graphics_summary_text() { return SettingsPanelState{}; }

}  // namespace zo
