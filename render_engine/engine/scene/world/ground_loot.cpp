#include "render_engine/engine/scene/world/ground_loot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "ox_formats/ox_map.h"
#include "platform/ascii.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/monster_models.h"

namespace zo {
namespace {

constexpr float kLootTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr glm::vec3 kLootPart1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kLootPart2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kLootAncient{0.2f, 0.75f, 1.0f};

// Outside the grid counts as blocked, as do cells with bit 2 or 3.
bool loot_cell_blocked(const OxMap& map, int64_t x, int64_t z) {
    if (x < 0 || z < 0 || x > 255 || z > 255) return true;
    const auto i = static_cast<size_t>(z * 256 + x);
    return i >= map.attributes.size() || (map.attributes[i] & 0x0C) != 0;
}

float loot_push_axis(float v, bool minus_blocked, bool plus_blocked) {
    if (minus_blocked && plus_blocked) return std::clamp(v, -0.08f, 0.08f);
    if (minus_blocked) return std::max(v, 0.08f);
    if (plus_blocked) return std::min(v, -0.08f);
    return v;
}

float loot_finite(float v) { return std::isfinite(v) ? v : 0.0f; }

bool loot_contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Target size and spin by the normalised path; first match wins.
struct LootSizeClass {
    float target = 0.0f;
    bool spinning = false;
    bool consumable = false;
};
LootSizeClass loot_size_class(std::string_view p, float largest) {
    if (loot_contains(p, "/jewels/") || loot_contains(p, "/orbs/")) return {0.19f, true, false};
    if (loot_contains(p, "/consumables/")) return {0.2f, false, true};
    if (loot_contains(p, "/scrolls/") || loot_contains(p, "/books/")) return {0.25f};
    if (loot_contains(p, "helm") || loot_contains(p, "gloves") || loot_contains(p, "boots")) return {0.27f};
    if (loot_contains(p, "/shields/")) return {0.35f};
    if (loot_contains(p, "/armor_sets/") || loot_contains(p, "armor") || loot_contains(p, "pants")) return {0.36f};
    if (loot_contains(p, "/wings/")) return {0.5f};
    return {std::clamp(0.36f * largest, 0.32f, 0.58f)};
}

struct LootLight {
    glm::vec3 colour{0.0f};
    float intensity = 0.0f;
};
std::optional<LootLight> loot_light(const GroundItemGlow& g, bool spinning, std::string_view path, float phase,
                                    float clock) {
    if (!(g.level >= 3.0f || g.rarity >= 0.5f || spinning)) return std::nullopt;
    if (g.rarity >= 1.5f) return LootLight{{0.1f, 0.68f, 1.18f}, 1.35f};
    if (g.rarity >= 0.5f) {
        const float e = 0.5f + 0.5f * std::sin(phase + 2.2f * clock);
        return LootLight{{0.14f + 0.72f * e, 0.92f - 0.48f * e, 0.42f + 0.62f * (1.0f - e)}, 1.35f};
    }
    if (spinning) {
        if (loot_contains(path, "soul")) return LootLight{{0.98f, 0.36f, 0.88f}, 1.35f};
        if (loot_contains(path, "life")) return LootLight{{1.12f, 0.24f, 0.22f}, 1.35f};
        return LootLight{{1.15f, 0.82f, 0.24f}, 1.38f};
    }
    if (g.level <= 4.0f) return LootLight{{1.08f, 0.18f, 0.16f}, 0.96f};
    if (g.level <= 6.0f) return LootLight{{0.18f, 0.58f, 1.12f}, 1.05f};
    return LootLight{{1.08f, 0.72f, 0.24f}, std::min(0.85f + 0.08f * (g.level - 7.0f), 1.55f)};
}

// The normal form of a path into reused storage (no allocation once it has grown).
std::string_view loot_normal_path(std::string& out, std::string_view path) {
    out.clear();
    size_t start = 0;
    while (start < path.size() && (path[start] == '/' || path[start] == '\\')) ++start;
    for (size_t i = start; i < path.size(); ++i) {
        const char c = path[i];
        out.push_back(c == '\\' ? '/' : ascii_lower(c));
    }
    return out;
}

}  // namespace

glm::vec2 ground_loot_offset(const OxMap& map, int32_t cell_x, int32_t cell_z, glm::vec2 offset) {
    glm::vec2 o{std::clamp(loot_finite(offset.x), -0.38f, 0.38f), std::clamp(loot_finite(offset.y), -0.38f, 0.38f)};
    const int64_t x = cell_x;
    const int64_t z = cell_z;
    o.x = loot_push_axis(o.x, loot_cell_blocked(map, x - 1, z), loot_cell_blocked(map, x + 1, z));
    o.y = loot_push_axis(o.y, loot_cell_blocked(map, x, z - 1), loot_cell_blocked(map, x, z + 1));
    return o;
}

uint32_t ground_coin_count(int64_t amount) {
    const double a = static_cast<double>(std::max<int64_t>(amount, 1));
    return static_cast<uint32_t>(std::clamp(std::round(0.28 * std::sqrt(a)), 4.0, 14.0));
}

GroundCoin ground_coin(uint64_t loot_id, uint32_t j, float spread, float age) {
    const uint32_t h = static_cast<uint32_t>(loot_id) * 0x7F4A7C15u ^ j * 0x1CE4E5B9u;
    const float u = static_cast<float>(h & 0xFFFFu) / 65535.0f;
    const float radius =
        j == 0 ? 0.0f : (std::sqrt(static_cast<float>(h >> 16) / 65535.0f) * 0.78f + 0.22f) * spread;
    GroundCoin c;
    c.offset = {std::cos(kLootTwoPi * u) * radius, 0.0f, std::sin(kLootTwoPi * u) * radius};
    const float t = std::max(age - 0.012f * static_cast<float>(j), 0.0f);
    if (t < 0.36f) {
        const float k = 1.0f - t / 0.36f;
        c.bounce = 0.36f * k * k * std::abs(std::sin(19.0f * t));
    }
    const uint32_t h2 = h * 1664525u + 1013904223u;
    const float yaw = static_cast<float>(h2 & 0xFFFFu) / 65535.0f * kLootTwoPi;
    const float pitch = (static_cast<float>(h2 >> 16) / 65535.0f - 0.5f) * 0.14f;
    const float f = 3.7f * u;
    const float roll = (f - std::trunc(f) - 0.5f) * 0.14f;
    c.rotation = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f)) *
                 glm::angleAxis(roll, glm::vec3(0.0f, 0.0f, 1.0f));
    return c;
}

glm::quat ground_item_base_rotation(glm::vec3 ext, bool keep_upright) {
    const float half = 0.5f * std::numbers::pi_v<float>;
    if (keep_upright) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (ext.x <= ext.y && ext.x <= ext.z) return glm::angleAxis(half, glm::vec3(0.0f, 0.0f, 1.0f));
    if (ext.z <= ext.y && ext.z <= ext.x) return glm::angleAxis(half, glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

float ground_item_hop(float age, bool spinning, float clock, float phase) {
    if (age < 0.4f) {
        const float k = 1.0f - age / 0.4f;
        return 0.42f * k * k * std::abs(std::sin(18.0f * age));
    }
    return spinning ? 0.025f + 0.018f * std::sin(2.8f * clock + phase) : 0.0f;
}

GroundItemGlow ground_item_glow(const ItemRecord* item, bool highlighted, bool spinning) {
    GroundItemGlow g;
    if (!item) {
        g.tint = glm::vec3(0.06f);
        g.rim = 0.24f;
        return g;
    }
    const bool ancient = item->ancient_set != 0;
    const bool excellent = item->excellent_flags != 0;
    g.rarity = ancient ? 2.0f : excellent ? 1.0f : 0.0f;
    g.level = static_cast<float>(item->level);
    if (ancient) g.tint = highlighted ? glm::vec3(0.42f, 0.38f, 0.24f) : glm::vec3(0.12f, 0.32f, 0.55f);
    else if (highlighted) g.tint = {0.42f, 0.38f, 0.24f};
    else if (excellent) g.tint = {0.1f, 0.42f, 0.22f};
    else if (spinning) g.tint = {0.32f, 0.24f, 0.12f};
    else g.tint = {0.06f, 0.05f, 0.04f};
    g.rim = highlighted ? 0.6f : 0.26f;
    return g;
}

void scene_draw_ground_loot(EngineState& e, glm::vec3 hero, float clock) {
    WorldState& w = e.world;
    const OxMap& map = w.map;
    std::vector<PointLightGpu>& lights = e.frame_lists.extra_lights;
    e.ui.modelless_loot.clear();
    for (const GroundLoot& loot : w.ground_loot) {
        // 1-2. Place it, then keep it only near the hero.
        const glm::vec2 o = ground_loot_offset(map, loot.tile_x, loot.tile_y, {loot.offset_x, loot.offset_y});
        const float px = static_cast<float>(loot.tile_x) + 0.5f + o.x;
        const float pz = static_cast<float>(loot.tile_y) + 0.5f + o.y;
        const float dx = px - hero.x;
        const float dz = pz - hero.z;
        if (!(dx * dx + dz * dz <= kGroundLootRangeSq)) continue;

        // 3-4. The mesh: coins for money, else the item's own (a coin when it has none).
        const bool pile = loot.is_zen || loot.zen_amount > 0;
        std::string_view raw = kCoinMeshPath;
        if (!pile && loot.item) {
            const std::string_view trimmed = ascii_trim(loot.item->model_path);
            if (!trimmed.empty()) raw = trimmed;
        }
        const std::string_view path = loot_normal_path(e.ground_loot_path, raw);
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
        const GpuMesh* mesh = find_gpu_mesh(e.assets, path);
        if (!mesh) {
            // Its label stands in for it (the UI draws it), so the drop is still seen and clicked.
            log_missing_model(e.model_path_cache, e.assets.missing_meshes, pile ? "a zen drop" : "a dropped item",
                              path);
            e.ui.modelless_loot.push_back(loot.loot_id);
            continue;
        }

        // 5. Box, age and the highlight.
        const glm::vec3 c = 0.5f * (mesh->aabb_min + mesh->aabb_max);
        const glm::vec3 ext = glm::max(mesh->aabb_max - mesh->aabb_min, glm::vec3(0.01f));
        const float largest = std::max({ext.x, ext.y, ext.z, 0.01f});
        const float age = static_cast<float>(loot.age_ms) * 0.001f;
        const bool highlighted = w.hover_target && *w.hover_target == loot.loot_id;
        const glm::mat4 recentre = glm::translate(glm::mat4(1.0f), -c);

        if (pile) {
            // 6. The coin pile.
            const uint32_t count = ground_coin_count(loot.zen_amount);
            const float scale = std::clamp(0.068f / largest, 0.05f, 1.2f);
            const float half_height = std::max(ext.y * 0.5f * scale, 0.004f);
            const float spread = static_cast<float>(count) * 0.0085f + 0.065f;
            const float g = highlighted ? 0.48f : 0.16f;
            for (uint32_t j = 0; j < count; ++j) {
                const GroundCoin coin = ground_coin(loot.loot_id, j, spread, age);
                const float cx = px + coin.offset.x;
                const float cz = pz + coin.offset.z;
                const float y = ox_map_height_at(map, cx, cz) + half_height + 0.008f + 0.0022f * static_cast<float>(j) +
                                coin.bounce;
                const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(cx, y, cz)) * glm::mat4_cast(coin.rotation) *
                                        glm::scale(glm::mat4(1.0f), glm::vec3(scale)) * recentre;
                e.actor_key = j ^ (loot.loot_id << 5) ^ kGroundCoinKeyBits;
                e.actor_instance_seq = 0;
                push_mesh_instance(e, path, model, false, 0, g * glm::vec3(1.0f, 0.76f, 0.16f), 0.0f, 0.0f, false,
                                   highlighted ? 0.58f : 0.28f, false, kLootPart1, kLootPart2, kLootAncient, false);
            }
            continue;
        }

        // 7-9. One item laid flat, turned by its phase, hopping when new.
        const bool has_item = loot.item.has_value() && !ascii_trim(loot.item->model_path).empty();
        const LootSizeClass size = loot_size_class(path, largest);
        const float scale = std::clamp(size.target / largest, 0.04f, 3.0f);
        const float phase = std::fmod(static_cast<float>(loot.loot_id) * 1.618034f, kLootTwoPi);
        const float yaw = phase + (size.spinning ? 1.35f * clock : 0.0f);
        const glm::quat rot = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
                              ground_item_base_rotation(ext, size.spinning || size.consumable);
        const glm::mat4 shape = glm::mat4_cast(rot) * glm::scale(glm::mat4(1.0f), glm::vec3(scale)) * recentre;
        float lowest = INFINITY;
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner{(k & 1) ? mesh->aabb_max.x : mesh->aabb_min.x, (k & 2) ? mesh->aabb_max.y : mesh->aabb_min.y,
                                   (k & 4) ? mesh->aabb_max.z : mesh->aabb_min.z};
            lowest = std::min(lowest, (shape * glm::vec4(corner, 1.0f)).y);
        }
        const float ground = ox_map_height_at(map, px, pz);
        const float y = ground - lowest + 0.018f + ground_item_hop(age, size.spinning, clock, phase);
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(px, y, pz)) * shape;

        // 10. Glow and the push; the item's armour parts stay out.
        const GroundItemGlow glow = ground_item_glow(has_item ? &*loot.item : nullptr, highlighted, size.spinning);
        e.actor_key = loot.loot_id ^ kGroundItemKeyBits;
        e.actor_instance_seq = 0;
        std::vector<MeshDrawRecord>& records = e.frame_setup.scene.records;
        const size_t before = records.size();
        push_mesh_instance(e, path, model, false, 0, glow.tint, glow.level, glow.rarity, false, glow.rim, true, kLootPart1,
                           kLootPart2, kLootAncient, false);
        if (records.size() > before) records.back().submesh_filter_a = 1;

        // 11. The light of notable items.
        if (lights.size() >= kGroundLootLightRoom) continue;
        if (const auto l = loot_light(glow, size.spinning && has_item, path, phase, clock))
            lights.push_back(PointLightGpu{glm::vec4(px, ground + 0.34f, pz, -3.8f), glm::vec4(l->colour, l->intensity)});
    }
}

}  // namespace zo
