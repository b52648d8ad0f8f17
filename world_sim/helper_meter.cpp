// The helper's session meter.
#include "world_sim/helper_meter.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace zo {
namespace {

uint64_t per_hour(int64_t gained, double session_seconds) {
    if (session_seconds < 1.0) return 0;
    const double rate = static_cast<double>(std::max<int64_t>(gained, 0)) * 3600.0 / session_seconds;
    return saturating_cast<uint64_t>(std::round(rate));
}

}  // namespace

void ws_helper_stats_tick(HelperSessionStats& stats, float dt, double now, bool helper_running) {
    if (!helper_running) {
        stats.running = false;
        return;
    }
    if (!stats.running) ws_helper_stats_reset(stats);  // a new session
    stats.running = true;
    stats.session_seconds += std::max(static_cast<double>(dt), 0.0);
    // A sample exactly 8 s old still counts.
    while (!stats.damage_samples.empty() && stats.damage_samples.front().time < now - kDamageWindowSeconds)
        stats.damage_samples.pop_front();
    uint64_t sum = 0;
    for (size_t i = 0; i < stats.damage_samples.size(); ++i) sum += stats.damage_samples[i].damage;
    const double span = std::min(std::max(stats.session_seconds, 1.0), kDamageWindowSeconds);
    stats.dps = saturating_cast<uint64_t>(std::round(static_cast<double>(sum) / span));
    stats.peak_dps = std::max(stats.peak_dps, stats.dps);
}

void ws_helper_stats_reset(HelperSessionStats& stats) {
    stats.damage_samples.clear();
    stats.session_seconds = 0.0;
    stats.exp_gained = stats.zen_gained = stats.last_zen_gain = 0;
    stats.dps = stats.peak_dps = 0;
    stats.kills = stats.items_looted = stats.jewels_looted = 0;
}

uint64_t ws_helper_stats_exp_per_hour(const HelperSessionStats& stats) {
    return per_hour(stats.exp_gained, stats.session_seconds);
}

uint64_t ws_helper_stats_zen_per_hour(const HelperSessionStats& stats) {
    return per_hour(stats.zen_gained, stats.session_seconds);
}

std::optional<uint64_t> ws_helper_stats_eta_secs(const HelperSessionStats& stats, int64_t remaining) {
    if (remaining < 1) return 0;
    if (stats.session_seconds < 1.0) return std::nullopt;
    const uint64_t rate = ws_helper_stats_exp_per_hour(stats);
    if (rate == 0) return std::nullopt;
    return saturating_cast<uint64_t>(std::ceil(static_cast<double>(remaining) * 3600.0 / static_cast<double>(rate)));
}

}  // namespace zo
