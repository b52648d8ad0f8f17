// The clip another player's pose plays, chosen from its action state, gear, zone and map, with the
// facts about the player the draw needs besides (safe zone, dance, mount, wings, stance, sex).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "world_sim/remote_players.h"

namespace zo {

struct PlayerClipChoice {
    std::string_view clip;  // a static name or the player's own action name
    bool loops = true;
    bool safe_zone = false;
    bool dancing = false;
    bool mounted = false;
    int32_t mount_item = 0;  // 0: none
    bool flying = false;
    bool swimming = false;
    bool running = false;
    uint8_t stance = 0;
    bool female = false;
};

// Pure: the same player, map and weapon list always give the same choice. `clip` may point into
// the player's action name; read it before the player changes.
PlayerClipChoice player_clip_choice(const RemotePlayer& player, const OxMap& map,
                                    std::span<const OxWeaponDef> weapons);

}  // namespace zo
