// The timed world effects of the maps other than the sky map: a short flash where a monster
// attacks, kept in a small list, drawn from each entry's age and seed, with a fading light.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

struct WorldFxEntry {
    glm::vec3 origin{0.0f};
    glm::vec3 target{0.0f};
    float spawn_time = 0.0f;  // world clock, seconds
    uint32_t seed = 0;
    uint8_t style = 0;  // 0 to 6
};

inline constexpr size_t kWorldFxEntryMax = 32;
inline constexpr uint8_t kWorldFxNoStyle = 0xFF;
// Below this many free places in the particle list nothing is drawn; entries wait up to 1.5 s.
inline constexpr size_t kWorldFxMinRoom = 120;
inline constexpr float kWorldFxWaitLimit = 1.5f;
// An entry dated further ahead belongs to an older world clock and is dropped, so that a clock
// that went back cannot block the list with entries that never start.
inline constexpr float kWorldFxFutureLimit = 5.0f;

struct WorldFxLight {
    glm::vec3 position{0.0f};
    float radius = 0.0f;  // negative: a magic light
    glm::vec3 colour{0.0f};
    float intensity = 0.0f;
};

// The style of an attacker's name (compared exactly), or kWorldFxNoStyle.
uint8_t vfx_world_fx_style(std::string_view name);
// Seconds an entry of the style is drawn and lit.
float vfx_world_fx_lifetime(uint8_t style);

// Appends an entry while the list holds at most 31 and the name has a style.
void vfx_world_fx_spawn(std::vector<WorldFxEntry>& list, std::string_view name, glm::vec3 origin, glm::vec3 target,
                        float time);
// Draws the live entries into the particle list (capacity 8,192) and removes the ended ones,
// keeping the order of the rest.
void vfx_world_fx_draw(std::vector<WorldFxEntry>& list, std::vector<VfxInstance>& particles, float time);
// The entry's light while its age lies within its lifetime.
std::optional<WorldFxLight> vfx_world_fx_light(const WorldFxEntry& entry, float time);

}  // namespace zo
