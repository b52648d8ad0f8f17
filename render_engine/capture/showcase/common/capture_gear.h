// Gear selection for the capture scripts: a shot is named for the armour, weapon, wings or
// off-hand it shows, so a code the character catalog lacks fails the run with the shot and the
// code named, where the game's own selectors would keep the earlier gear and the picture would
// show something else under the shot's name.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace zo {

struct HeroState;

// Each tries `code`, then `fallback` when one is given; the error names the shot and both codes.
Status capture_select_armour(HeroState& hero, std::string_view shot, std::string_view code,
                             std::string_view fallback = {});
Status capture_equip_weapon(HeroState& hero, std::string_view shot, std::string_view code,
                            std::string_view fallback = {});
Status capture_select_wings(HeroState& hero, std::string_view shot, std::string_view code,
                            std::string_view fallback = {});
// "empty" and "none" take the off-hand off, as the game's selector does.
Status capture_equip_offhand(HeroState& hero, std::string_view shot, std::string_view code);

}  // namespace zo
