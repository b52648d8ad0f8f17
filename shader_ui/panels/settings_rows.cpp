#include "shader_ui/panels/settings_rows.h"

#include "shader_ui/ui_state.h"

namespace zo {

int32_t settings_row_value(const UiState& ui, uint8_t row) {
    (void)ui;
    (void)row;
    return 0;
}

void settings_set_row(UiState& ui, uint8_t row, int32_t value) {
    (void)ui;
    (void)row;
    (void)value;
}

}  // namespace zo
