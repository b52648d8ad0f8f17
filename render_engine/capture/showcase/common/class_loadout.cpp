#include "render_engine/capture/showcase/common/class_loadout.h"

#include <string>
#include <utility>

#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kClassLoadoutNoon = 1;
constexpr uint8_t kClassLoadoutTier = 3;

}  // namespace

void push_cast_fx_from(HeroState& hero, const HeroCastFx& in, std::string_view weapon, glm::vec3 origin,
                       glm::vec3 target, float yaw, std::vector<glm::vec3> extra_points) {
    ActiveSkillFx fx;
    fx.code_name = std::string(in.code_name);
    fx.delivery_kind = std::string(in.delivery);
    fx.element = std::string(in.element);
    fx.weapon_code = std::string(weapon);
    fx.extra_points = std::move(extra_points);
    fx.caster_id = 0;
    fx.origin = origin;
    fx.target = target;
    fx.yaw = yaw;
    fx.tint = in.tint;
    fx.radius = in.radius;
    fx.elapsed = in.elapsed;
    fx.duration = in.duration;
    fx.skill_id = in.skill_id;
    fx.count = in.count;
    hero.skill_fx.push_back(std::move(fx));
}

void push_hero_cast_fx(HeroState& hero, const HeroCastFx& fx, std::string_view weapon, glm::vec3 target, float yaw,
                       std::vector<glm::vec3> extra_points) {
    push_cast_fx_from(hero, fx, weapon, hero.position, target, yaw, std::move(extra_points));
}

WorldState& open_class_loadout(EngineState& engine, std::string_view class_code, bool showcase) {
    WorldState& world = engine.world;
    reset_capture_scene(engine);
    engine.world_ready = false;
    engine.ui.auth.on_account_screens = false;
    if (showcase) {
        engine.frame_setup.capture_studio = true;
        world.entities.entities.clear();
    }
    stage_time_of_day(world, kClassLoadoutNoon, kClassLoadoutNoon);
    set_showcase_class(world, class_code, kClassLoadoutTier);
    return world;
}

void close_class_loadout(EngineState& engine, uint32_t gear_level, uint8_t quality, bool clear_hits, glm::vec2 spot,
                         float facing, float world_clock) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    hero.gear_level = gear_level;
    hero.gear_tier = quality;
    hero.skills.active_buffs.clear();
    hero.skill_fx.clear();
    if (clear_hits) hero.hit_sparks.clear();
    place_hero_at_tile(world, spot.x, spot.y, facing);
    world.world_clock = world_clock;
}

}  // namespace zo
