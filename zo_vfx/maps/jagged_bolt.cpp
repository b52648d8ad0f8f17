#include "zo_vfx/maps/jagged_bolt.h"

#include <algorithm>
#include <cmath>

#include "zo_vfx/maps/aurvek.h"

namespace zo {
namespace {

// A short one-multiply mix; the tick's low bit is dropped so the shape holds for two ticks.
uint32_t jagged_mix(uint32_t i, uint32_t seed, int64_t tick) {
    uint32_t x = (i * 0x85EBCA6Bu + seed * 0x9E3779B1u) ^ ((static_cast<uint32_t>(tick) >> 1) * 0xC2B2AE35u);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

}  // namespace

void vfx_jagged_bolt(std::vector<VfxInstance>& list, glm::vec3 from, glm::vec3 to, uint32_t seed, int64_t tick,
                     uint32_t segments, float jitter, float width, glm::vec3 colour) {
    // A bolt without length has nothing to strike; its jitter alone would draw a squiggle.
    const glm::vec3 span = to - from;
    if (!(span.x * span.x + span.y * span.y + span.z * span.z >= 0.002f * 0.002f)) return;
    const float n = static_cast<float>(segments);
    glm::vec3 prev = from;
    for (uint32_t i = 1; i <= segments; ++i) {
        const float s = static_cast<float>(i) / n;
        glm::vec3 p = i == segments ? to : from + (to - from) * s;
        if (i < segments) {
            const uint32_t h = jagged_mix(i, seed, tick);
            const float a = std::sin(3.14159265f * s);
            p.x += a * (aurvek_u16(h) - 0.5f) * jitter;
            p.y += a * (aurvek_u16(h >> 8) - 0.5f) * jitter;
            p.z += a * (static_cast<float>(h >> 16) / 65535.0f - 0.5f) * jitter;
        }
        const glm::vec3 d = p - prev;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (aurvek_free_room(list) >= 3 && len >= 0.002f) {
            const float half = len * 0.5f;
            aurvek_push(list, (prev + p) * 0.5f, half, colour, std::clamp(width / half, 0.06f, 2.2f), 27, d.x / len,
                        d.y / len, d.z / len);
        }
        prev = p;
    }
}

}  // namespace zo
