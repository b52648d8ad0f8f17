// The underwater map's swim wakes: each actor's last sighting, the bubbles and kick streaks its
// motion leaves, and their per-frame ageing into the wake pass's instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

struct EngineState;

inline constexpr uint32_t kSwimMapId = 7;
inline constexpr uint64_t kSwimHeroKey = 0x10000001;
inline constexpr uint64_t kSwimRemotePlayerBit = 0x40000000;

struct SwimmerTrack {
    glm::vec3 last_position{0.0f};
    float last_time = 0.0f;
};

struct SwimWakeParticle {
    float dir_x = 0.0f;  // unit horizontal direction of travel, or the swirl of an idle bubble
    float dir_z = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;  // seconds
    float life = 0.0f;
    float size = 0.0f;
    float phase = 0.0f;  // 0..1
    float speed_factor = 0.0f;
    float kick_sign = 0.0f;
};

// The wake particle list never grows past this; the emitters stop below it.
inline constexpr size_t kSwimWakeParticleReserve = 1024;
// Track entries the map starts with room for, so a steady crowd does not rehash.
inline constexpr size_t kSwimmerTrackReserve = 256;

struct SwimWakeState {
    std::vector<SwimWakeParticle> particles;
    std::unordered_map<uint64_t, SwimmerTrack> tracks;
};

SwimWakeState swim_wake_state_new();

// One sighting of an actor at chest height: a first sighting only records it; later ones emit idle
// bubbles or kick streaks from the change since the last one. Only on the underwater map.
void quorral_track_swimmer(EngineState& engine, uint64_t key, glm::vec3 position, float scale, float time);

// The scene build's step after the actors: off the underwater map everything is forgotten; on it
// stale tracks go, particles age by the clamped frame time, and each live particle becomes one
// instance of the frame's swim-wake list.
void scene_age_swim_wakes(EngineState& engine, float frame_time);

}  // namespace zo
