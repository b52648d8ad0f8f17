// The settings window's rows as values: read and set one row of the live settings.
#pragma once

#include <cstdint>

namespace zo {

struct UiState;

// Least form: rows hold no values yet (0, and setting changes nothing); the settings window's
// owner adds the row catalog.
int32_t settings_row_value(const UiState& ui, uint8_t row);
void settings_set_row(UiState& ui, uint8_t row, int32_t value);

}  // namespace zo
