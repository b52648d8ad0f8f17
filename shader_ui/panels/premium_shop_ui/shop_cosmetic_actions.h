// What the catalog pages' equip clicks do: equip or remove a nameplate frame (action 128) or a
// nickname effect (126), and apply or clear a gear shader on the selected slots (134). Online they
// send the request and the server's answer changes the world; offline they change it at once.
#pragma once

#include <cstdint>

namespace zo {

struct UiState;
struct WorldState;

// Each returns false when the click was ignored (id out of range or not owned): nothing changed.
bool shop_equip_nameplate_frame(UiState& ui, WorldState& world, uint8_t id);
bool shop_equip_nick_style(UiState& ui, WorldState& world, uint8_t id);
bool shop_apply_gear_shader(UiState& ui, WorldState& world, uint8_t id, uint8_t mask);

}  // namespace zo
