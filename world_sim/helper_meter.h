// The auto-play helper's session meter: running time, experience and zen gained, kills, pickups and
// damage per second over a sliding 8-second window with its peak.
#pragma once

#include <cstdint>
#include <optional>

#include "world_sim/ring_queue.h"

namespace zo {

struct DamageSample {
    double time = 0.0;  // world clock, seconds
    uint64_t damage = 0;
};

inline constexpr double kDamageWindowSeconds = 8.0;

struct HelperSessionStats {
    RingQueue<DamageSample> damage_samples;  // oldest first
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

// Once per frame: starts a new session when the helper starts, keeps the window and the rates.
void ws_helper_stats_tick(HelperSessionStats& stats, float dt, double now, bool helper_running);
// Every figure and the samples to zero; a running session goes on counting.
void ws_helper_stats_reset(HelperSessionStats& stats);
uint64_t ws_helper_stats_exp_per_hour(const HelperSessionStats& stats);
uint64_t ws_helper_stats_zen_per_hour(const HelperSessionStats& stats);
// Seconds until `remaining` experience is gained at the session's rate; none without a rate.
std::optional<uint64_t> ws_helper_stats_eta_secs(const HelperSessionStats& stats, int64_t remaining);

}  // namespace zo
