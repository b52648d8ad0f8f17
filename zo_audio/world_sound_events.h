// World sound events: once a frame the controller empties the world's `UiEvent` queue, oldest
// first, and turns each event into at most two sounds, with per-sound and per-file cooldowns, a
// distance fall-off for monster sounds and a little random speed.
#pragma once

#include <cstdint>
#include <string_view>

#include "zo_audio/audio_catalog.h"
#include "zo_audio/audio_driver.h"

namespace zo {

struct WorldState;

// The event kinds the world queues for the audio.
inline constexpr uint8_t kSoundEventItemPickup = 5;
inline constexpr uint8_t kSoundEventZenPickup = 6;
inline constexpr uint8_t kSoundEventAttack = 15;
inline constexpr uint8_t kSoundEventMonsterIdle = 16;
inline constexpr uint8_t kSoundEventMonsterDeath = 17;
inline constexpr uint8_t kSoundEventMonsterAttack = 18;
inline constexpr uint8_t kSoundEventSkillCast = 19;
inline constexpr uint8_t kSoundEventEventBox = 21;
inline constexpr uint8_t kSoundEventThunder = 24;

// The monotonic nanoseconds of the world's clock as a driver instant.
AudioInstant audio_instant(uint64_t monotonic_ns);

// Accepts and records `now` for the key, or refuses when less than the cooldown has passed since
// the instant stored for it.
bool sound_cooldown_ok(AudioDriver& driver, SoundId sound, uint32_t cooldown_ms, AudioInstant now);
// The same keyed by a constant path text.
bool sound_name_cooldown_ok(AudioDriver& driver, std::string_view path, uint32_t cooldown_ms, AudioInstant now);

// Empties the world's event queue and sends the resulting sounds. Cooldowns read the world's clock.
void play_world_sound_events(AudioDriver& driver, WorldState& world);

}  // namespace zo
