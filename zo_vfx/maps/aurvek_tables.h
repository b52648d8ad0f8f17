// The sky map's two constant tables: the sky spots that lightning strikes, and the light mask of its
// ground cells. Both are written by tools/content_gen/make_aurvek_tables.py.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zo {

struct SkySpot {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t group = 0;   // 0 to 5; not used by the effects
    float factor = 0.0f;  // 0.14 to 1.96; not used by the effects
};

inline constexpr size_t kSkySpotCount = 335;
extern const std::array<SkySpot, kSkySpotCount> kSkySpots;

// Row z, column x of the map's 256 x 256 ground cells; byte v is the light level v / 255.
inline constexpr size_t kSkyLightMaskSide = 256;
extern const std::array<uint8_t, kSkyLightMaskSide * kSkyLightMaskSide> kSkyLightMask;

}  // namespace zo
