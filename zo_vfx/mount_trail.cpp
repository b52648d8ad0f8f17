#include "zo_vfx/mount_trail.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace zo {

void vfx_mount_hoofprint_stamp(MountTrailState& trail, uint64_t key, glm::vec3 point, glm::vec3 direction, float speed,
                               const OxMap& /*map*/) {
    // NaN speeds and points stamp nothing.
    if (!(speed > kHoofprintLeastSpeed) || !std::isfinite(point.x) || !std::isfinite(point.z)) return;
    if (const auto last = trail.last_stamp.find(key); last != trail.last_stamp.end()) {
        const float dx = point.x - last->second.x;
        const float dz = point.z - last->second.z;
        if (dx * dx + dz * dz <= kHoofprintLeastGap * kHoofprintLeastGap) return;
    }
    trail.last_stamp[key] = point;
    Hoofprint print;
    print.point = point;
    print.from = point;
    if (const auto prev = trail.previous_end.find(key); prev != trail.previous_end.end()) {
        const float dx = point.x - prev->second.x;
        const float dz = point.z - prev->second.z;
        if (dx * dx + dz * dz <= kHoofprintJoinReach * kHoofprintJoinReach) print.from = prev->second;
    }
    trail.previous_end[key] = point;
    print.direction = direction;
    print.size = std::clamp((speed - kHoofprintLeastSpeed) * 0.35f + 0.85f, 0.82f, 1.5f);
    // The list takes its full room at the first print, so a long gallop never grows it.
    if (trail.prints.capacity() < kHoofprintMost) trail.prints.reserve(kHoofprintMost);
    if (trail.prints.size() >= kHoofprintMost)
        trail.prints.erase(trail.prints.begin(),
                           trail.prints.begin() + static_cast<std::ptrdiff_t>(trail.prints.size() - kHoofprintMost + 1));
    trail.prints.push_back(print);
}

void vfx_mount_trail_clear(MountTrailState& trail) {
    trail.prints.clear();
    trail.last_stamp.clear();
    trail.previous_end.clear();
    trail.marker = 0;
    trail.marker_time = 0.0f;
}

}  // namespace zo
