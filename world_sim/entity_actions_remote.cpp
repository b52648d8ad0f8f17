#include "world_sim/entity_actions_remote.h"

namespace zo {

// Remote actions are not shown yet.
void ws_apply_remote_action(WorldState&, std::span<const EntityAction>, const EntityAction&, int32_t, size_t) {}

}  // namespace zo
