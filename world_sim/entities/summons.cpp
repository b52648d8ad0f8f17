#include "world_sim/entities/summons.h"

namespace zo {

// No creature is listed yet.
float ws_summon_attack_interval(std::string_view) { return 1.6f; }

}  // namespace zo
