// The loadouts of the elf and summoner showcases: the skill-effect record a shot freezes, and the opening
// and closing steps of every shot's loadout, so that no shot shows anything of the one before.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace zo {

struct EngineState;
struct HeroState;
struct WorldState;

// The look of one cast: which skill, how it is delivered, its colour and size, and the moment of
// its `duration` that the picture shows.
struct HeroCastFx {
    uint16_t skill_id;
    std::string_view code_name;
    std::string_view delivery;
    std::string_view element;
    glm::vec3 tint;
    float radius;
    uint8_t count;
    float elapsed;
    float duration;
};

// Appends the hero's own cast (caster 0) of `fx` with `weapon` from `origin` at `target`, facing
// `yaw`, with `extra_points` and none of the catalog's mesh or texture paths.
void push_cast_fx_from(HeroState& hero, const HeroCastFx& fx, std::string_view weapon, glm::vec3 origin,
                       glm::vec3 target, float yaw, std::vector<glm::vec3> extra_points = {});

// The same, cast from the hero's position.
void push_hero_cast_fx(HeroState& hero, const HeroCastFx& fx, std::string_view weapon, glm::vec3 target, float yaw,
                       std::vector<glm::vec3> extra_points = {});

// Opens a loadout: the scene reset, the world-ready and account-screens flags cleared, noon with
// noon locked, and `class_code` at tier 3. A showcase loadout also turns the showcase light on and
// drops every monster and NPC; without it the map's light and its monsters stay. Returns the
// staged world.
WorldState& open_class_loadout(EngineState& engine, std::string_view class_code, bool showcase);

// Closes a loadout: gear level and quality, no buffs or effects (nor recent hits when
// `clear_hits`), the hero standing at `spot` facing `facing`, and the world clock.
void close_class_loadout(EngineState& engine, uint32_t gear_level, uint8_t quality, bool clear_hits, glm::vec2 spot,
                         float facing, float world_clock);

}  // namespace zo
