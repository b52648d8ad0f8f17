// What the catalog pages' clicks do: select a card (122, 123, 129), unlock or equip from the header
// (125, 127, 133), equip or remove a nameplate frame (128) or a nickname effect (126), and apply or
// clear a gear shader on the selected slots (134). Online the equips send the request and the
// server's answer changes the world; offline they change it at once.
#pragma once

#include <cstdint>

namespace zo {

struct UiState;
struct WorldState;

// Each returns false when the click was ignored (id out of range or not owned): nothing changed.
bool shop_equip_nameplate_frame(UiState& ui, WorldState& world, uint8_t id);
bool shop_equip_nick_style(UiState& ui, WorldState& world, uint8_t id);
bool shop_apply_gear_shader(UiState& ui, WorldState& world, uint8_t id, uint8_t mask);

// A catalog card: selects the id (clamped into the catalog); a second click on an owned item that
// is not the equipped one equips it without a notice.
void shop_select_nameplate_frame(UiState& ui, WorldState& world, uint8_t id);
void shop_select_nick_style(UiState& ui, WorldState& world, uint8_t id);

// The header's UNLOCK: selects the id; equips (applies) it without a notice when the account owns
// it, else raises the pending purchase. False for an id outside the catalog.
bool shop_unlock_nameplate_frame(UiState& ui, WorldState& world, uint8_t id);
bool shop_unlock_nick_style(UiState& ui, WorldState& world, uint8_t id);
bool shop_unlock_gear_shader(UiState& ui, WorldState& world, uint8_t id);

}  // namespace zo
