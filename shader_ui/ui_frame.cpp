#include "shader_ui/ui_frame.h"

namespace zo {

void draw_ui_frame(UiState&, std::vector<UiQuad>&, float, float) {}

}  // namespace zo
