#include "world_sim/remote_players.h"

#include <algorithm>
#include <utility>

namespace zo {
namespace {

glm::vec3 cell_centre(int32_t cell_x, int32_t cell_y, const OxMap& map) {
    const float x = static_cast<float>(std::clamp(cell_x, 1, 254)) + 0.5f;
    const float y = static_cast<float>(std::clamp(cell_y, 1, 254)) + 0.5f;
    return {x, ox_map_height_at(map, x, y), y};
}

void snap(RemotePlayer& player, glm::vec3 point) {
    player.position = point;
    player.move_from = point;
    player.move_to = point;
    player.move_progress = 1.0f;
}

}  // namespace

// Movement, poses, companions and summons are not simulated yet: players stand on their cells.
RemotePlayer ws_remote_player_from_wire(PlayerRecord record, const OxMap& map) {
    RemotePlayer player;
    snap(player, cell_centre(record.cell_x, record.cell_y, map));
    player.record = std::move(record);
    return player;
}

void ws_remote_player_apply_sync(RemotePlayer& player, PlayerRecord record, const OxMap& map) {
    snap(player, cell_centre(record.cell_x, record.cell_y, map));
    player.record = std::move(record);
}

void ws_remote_player_sync_summon(RemotePlayer&, const OxSkillsCatalog&, const OxMap&) {}

void ws_remote_player_set_move(RemotePlayer& player, int32_t cell_x, int32_t cell_y, int32_t, int32_t,
                               const OxMap& map) {
    snap(player, cell_centre(cell_x, cell_y, map));
}

void ws_remote_player_tick(RemotePlayer&, float, glm::vec3, const OxMap&, EntitySim&) {}

}  // namespace zo
