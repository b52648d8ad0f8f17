// Summoned creatures.
#pragma once

#include <string_view>

namespace zo {

// Seconds between a summoned creature's attacks, by creature name; 1.6 for names not listed.
float ws_summon_attack_interval(std::string_view creature_name);

}  // namespace zo
