#include "shader_ui/panels/event_banner.h"

namespace zo {

void ui_draw_event_banner(UiState&, std::vector<UiQuad>&, float, float, bool, bool, std::string_view, float) {}

}  // namespace zo
