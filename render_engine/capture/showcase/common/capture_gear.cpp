// Gear selection for the capture scripts, failing on a code the catalog lacks.
#include "render_engine/capture/showcase/common/capture_gear.h"

#include <string>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "world_sim/hero/hero_state.h"

namespace zo {
namespace {

template <typename Select>
Status select_gear(HeroState& hero, std::string_view shot, std::string_view kind, std::string_view code,
                   std::string_view fallback, Select select) {
    if (select(hero, code)) return {};
    if (!fallback.empty() && select(hero, fallback)) return {};
    const std::string named = fallback.empty() ? fmt::format("\"{}\"", code) : fmt::format("\"{}\" or \"{}\"", code, fallback);
    return make_error(fmt::format("Capture {}: the character catalog has no {} {}", shot, kind, named));
}

}  // namespace

Status capture_select_armour(HeroState& hero, std::string_view shot, std::string_view code, std::string_view fallback) {
    return select_gear(hero, shot, "armour set", code, fallback, ws_hero_select_armor_set_by_code);
}

Status capture_equip_weapon(HeroState& hero, std::string_view shot, std::string_view code, std::string_view fallback) {
    return select_gear(hero, shot, "weapon", code, fallback, ws_hero_equip_weapon_by_code);
}

Status capture_select_wings(HeroState& hero, std::string_view shot, std::string_view code, std::string_view fallback) {
    return select_gear(hero, shot, "wings", code, fallback, ws_hero_select_wing_by_code);
}

Status capture_equip_offhand(HeroState& hero, std::string_view shot, std::string_view code) {
    // The game's selector reports nothing: an off-hand that is not taken off yet is not worn is one
    // it did not find.
    const bool off = ascii_iequals(code, "empty") || ascii_iequals(code, "none");
    ws_hero_equip_offhand_by_code(hero, code);
    if (off || hero.has_offhand != 0) return {};
    return make_error(fmt::format("Capture {}: the character catalog has no off-hand \"{}\"", shot, code));
}

}  // namespace zo
