#include "world_sim/helper_meter.h"

namespace zo {

// The meter is not kept yet beyond whether the helper runs.
void ws_helper_stats_tick(HelperSessionStats& stats, float, double, bool helper_running) {
    stats.running = helper_running;
}

}  // namespace zo
