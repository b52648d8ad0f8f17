#include "zo_vfx/maps/timed_fx.h"

#include <algorithm>
#include <cmath>

namespace zo {

void vfx_timed_fx_tick(std::vector<TimedWorldFx>& list, float frame_time) {
    const float step = std::isfinite(frame_time) ? std::clamp(frame_time, 0.0f, 0.1f) : 0.0f;
    for (TimedWorldFx& fx : list) fx.age += step;
    std::erase_if(list, [](const TimedWorldFx& fx) { return !(fx.age < fx.duration); });
}

}  // namespace zo
