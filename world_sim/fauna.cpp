#include "world_sim/fauna.h"

namespace zo {

// No fauna is spawned yet.
FaunaState ws_fauna_spawn(const OxMap&) { return {}; }
void ws_fauna_tick(FaunaState&, float, float, const OxMap&, glm::vec3) {}

}  // namespace zo
