// The auto-play helper's session meter: running time, gains, kills, pickups and damage per second.
#pragma once

#include <cstdint>
#include <deque>

namespace zo {

struct DamageSample {
    double time = 0.0;  // world clock, seconds
    uint64_t damage = 0;
};

struct HelperSessionStats {
    std::deque<DamageSample> damage_samples;  // oldest first
    double session_seconds = 0.0;
    int64_t exp_gained = 0;
    int64_t zen_gained = 0;
    int64_t last_zen_gain = 0;
    uint64_t dps = 0;
    uint64_t peak_dps = 0;
    uint32_t kills = 0;
    uint32_t items_looted = 0;
    uint32_t jewels_looted = 0;
    bool running = false;
};

void ws_helper_stats_tick(HelperSessionStats& stats, float dt, double now, bool helper_running);

}  // namespace zo
