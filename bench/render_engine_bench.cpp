// Per-frame cost of the hover pick with a busy screen: 1,000 ground loots and 300 entities.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "render_engine/app/client_app/world_picking.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

// A plain perspective camera over the hero, enough to make every loot project.
ScreenProjection project_point(glm::vec3 p, glm::vec2 screen) {
    const glm::vec3 eye(128.0f, 30.0f, 110.0f);
    const glm::vec3 d = p - eye;
    const float depth = d.z * 0.8f - d.y * 0.6f;
    if (!(depth > 0.1f)) return {};
    const float f = 900.0f / depth;
    return {true, {screen.x * 0.5f + d.x * f, screen.y * 0.5f - (d.y * 0.8f + d.z * 0.6f) * f * 0.3f}};
}

EntityRayHit pick_on_ray(std::span<const WorldEntity> entities, glm::vec2 hero, const Ray& ray) {
    EntityRayHit best;
    float best_t = 1e30f;
    for (const WorldEntity& e : entities) {
        const glm::vec2 h(e.position.x - hero.x, e.position.z - hero.y);
        if (h.x * h.x + h.y * h.y > 240.25f) continue;
        const glm::vec3 oc = e.position - ray.origin;
        const float t = oc.x * ray.direction.x + oc.y * ray.direction.y + oc.z * ray.direction.z;
        const glm::vec3 closest = ray.origin + ray.direction * t - e.position;
        if (closest.x * closest.x + closest.y * closest.y + closest.z * closest.z < 0.5f && t < best_t) {
            best_t = t;
            best = {true, e.id};
        }
    }
    return best;
}

void BM_PickHoverTarget(benchmark::State& state) {
    EngineState e;
    e.render_targets.output_width = 1920;
    e.render_targets.output_height = 1080;
    e.ui.cursor_pos.x = 960.0f;
    e.ui.cursor_pos.y = 600.0f;
    e.ui.loot_label_mode = true;
    e.world.hero.position = {128.0f, 0.0f, 128.0f};
    e.world.hero.hp = 100.0f;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> near(-10.0f, 10.0f);
    for (uint64_t i = 0; i < 1000; ++i) {
        GroundLoot l;
        l.loot_id = i;
        l.tile_x = 128 + static_cast<int32_t>(near(rng));
        l.tile_y = 128 + static_cast<int32_t>(near(rng));
        l.offset_x = near(rng) * 0.04f;
        l.offset_y = near(rng) * 0.04f;
        e.world.ground_loot.push_back(l);
    }
    for (int32_t i = 0; i < 300; ++i) {
        WorldEntity entity;
        entity.id = i;
        entity.is_monster = 1;
        entity.position = {128.0f + near(rng), 0.0f, 128.0f + near(rng)};
        e.world.entities.entities.push_back(entity);
    }
    e.world.map.heights.assign(256 * 256, 0.0f);
    e.world.map.attributes.assign(256 * 256, 0);

    PickServices s;
    s.pick_ground = [](const CameraState&, glm::vec2, glm::vec2, const OxMap&) {
        return GroundPick{true, {128.0f, 0.0f, 128.0f}};
    };
    s.screen_ray = [](const CameraState&, glm::vec2, glm::vec2) {
        return Ray{{128.0f, 30.0f, 110.0f}, {0.0f, -0.857f, 0.514f}};
    };
    s.project = [](const CameraState&, glm::vec3 p, glm::vec2 screen) { return project_point(p, screen); };
    s.height_at = ox_map_height_at;
    s.pick_entity = pick_on_ray;
    s.pick_player = [](const WorldState&, const Ray&) { return HoverId32{}; };
    s.pick_prop = [](std::span<const InteractiveProp>, const Ray&) { return InteractiveProp{}; };
    s.estate_hotspot = [](int32_t, glm::vec2) { return std::optional<uint8_t>{}; };
    s.send_item_drop_ground = [](NetClient&, std::string_view, int32_t, int32_t) {};

    for (auto _ : state) {
        pick_hover_target(e, s);
        benchmark::DoNotOptimize(e.world.hover_target);
        benchmark::DoNotOptimize(e.world.entities.hover_entity);
    }
}
BENCHMARK(BM_PickHoverTarget)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
