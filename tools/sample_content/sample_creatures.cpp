// The offline population of the start map: the monsters and townsfolk, their box meshes on small
// skeletons of their own with the creature clips, and the six server data files that place them.
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "tools/sample_content/sample_content.h"
#include "tools/sample_content/sample_models.h"

namespace zo::sample {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

enum class Body { Legged, Worm, Biped };

struct CreatureRow {
    int32_t id;
    const char* code;
    const char* name;
    Body body;
    int legs;
    float size;
    glm::vec3 colour;
    int32_t level;
    int32_t life;
    int32_t move_ms;  // monsters: time per tile
};

const CreatureRow kMonsters[] = {
    {1, "Spider", "Cave Spider", Body::Legged, 8, 0.7f, {0.3f, 0.22f, 0.35f}, 2, 40, 500},
    {2, "Hound", "Grey Hound", Body::Legged, 4, 1.0f, {0.45f, 0.45f, 0.48f}, 5, 90, 450},
    {3, "Larva", "Pale Larva", Body::Worm, 0, 0.9f, {0.85f, 0.8f, 0.55f}, 3, 60, 700},
    {4, "Giant", "Hill Giant", Body::Biped, 0, 2.0f, {0.5f, 0.38f, 0.25f}, 12, 400, 800},
};

const CreatureRow kNpcs[] = {
    {240, "Blacksmith", "Blacksmith Orrin", Body::Biped, 0, 1.05f, {0.35f, 0.25f, 0.2f}, 30, 500, 0},
    {241, "Alchemist", "Alchemist Wenna", Body::Biped, 0, 0.95f, {0.3f, 0.5f, 0.35f}, 30, 500, 0},
    {242, "TownGuard", "Town Guard", Body::Biped, 0, 1.1f, {0.5f, 0.5f, 0.6f}, 60, 2000, 0},
    {243, "Elder", "Elder Maren", Body::Biped, 0, 0.95f, {0.6f, 0.58f, 0.5f}, 50, 300, 0},
    {244, "VaultKeeper", "Vault Keeper", Body::Biped, 0, 1.0f, {0.42f, 0.34f, 0.24f}, 40, 500, 0},
};

// Every creature rig has the same seven clips.
void add_clips(OxRig& rig, Body body, const std::vector<uint16_t>& legs, uint16_t head, uint16_t trunk) {
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    std::vector<Swing> walk;
    for (size_t i = 0; i < legs.size(); ++i) {
        const float phase = (i % 2 == 0 ? 0.0f : kPi) + (body == Body::Legged ? static_cast<float>(i / 2) * kPi : 0.0f);
        walk.push_back({legs[i], body == Body::Worm ? y : x, body == Body::Worm ? 0.35f : 0.5f, Shape::Sine, 1, phase, 0});
    }
    const Shift bob{trunk, {0, 0.03f, 0}, Shape::Sine, 2, 0};
    rig.clips.push_back(make_clip(rig, "Idle", 2.4f, true, {{trunk, x, 0.03f, Shape::Sine, 1, 0, 0}, {head, y, 0.15f, Shape::Sine, 1, 0, 0}},
                                  {{trunk, {0, 0.01f, 0}, Shape::Sine, 1, 0}}));
    rig.clips.push_back(make_clip(rig, "Action", 2.0f, true, {{head, y, 0.6f, Shape::Sine, 1, 0, 0}, {head, x, 0.2f, Shape::Sine, 2, 0, 0}}));
    rig.clips.push_back(make_clip(rig, "Walk", 1.0f, true, walk, {bob}));
    rig.clips.push_back(make_clip(rig, "Attack1", 0.8f, false, {{trunk, x, 0.4f, Shape::Arc}, {head, x, 0.5f, Shape::Arc}}));
    rig.clips.push_back(make_clip(rig, "Attack2", 0.9f, false, {{trunk, x, -0.45f, Shape::Arc}, {head, y, 0.5f, Shape::Arc}}));
    rig.clips.push_back(make_clip(rig, "Hit", 0.4f, false, {{trunk, x, -0.25f, Shape::Arc}}));
    rig.clips.push_back(make_clip(rig, "Die", 1.3f, false, {{trunk, z, 1.5f, Shape::Rise}}, {{trunk, {0, -0.2f, 0}, Shape::Rise}}));
}

struct Model {
    OxRig rig;
    MeshBuilder mesh;
};

Model legged(const CreatureRow& c) {
    const float s = c.size;
    const float h = 0.45f * s, len = 0.7f * s, w = 0.22f * s;
    std::vector<BoneSpec> bones = {{"Root", -1, {0, 0, 0}}, {"Body", 0, {0, h, 0}}, {"Head", 1, {0, 0.05f * s, len * 0.55f}},
                                   {"Tail", 1, {0, 0.05f * s, -len * 0.5f}}};
    std::vector<uint16_t> legs;
    static const char* kNames[] = {"Leg0", "Leg1", "Leg2", "Leg3", "Leg4", "Leg5", "Leg6", "Leg7"};
    static const char* kLower[] = {"Shin0", "Shin1", "Shin2", "Shin3", "Shin4", "Shin5", "Shin6", "Shin7"};
    for (int i = 0; i < c.legs; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float along = (static_cast<float>(i / 2) / static_cast<float>(std::max(c.legs / 2 - 1, 1)) - 0.5f) * len * 0.8f;
        legs.push_back(static_cast<uint16_t>(bones.size()));
        bones.push_back({kNames[i], 1, {side * w * 0.8f, -0.02f * s, along}});
        bones.push_back({kLower[i], static_cast<int32_t>(bones.size() - 1), {side * (c.legs > 4 ? 0.2f : 0.02f) * s, -h * 0.5f, 0}});
    }
    Model m{rig_from_bones(c.code, bones), {}};
    const auto rest = rest_positions(m.rig);
    m.mesh.box(rest[1], {w, 0.16f * s, len * 0.5f}, 1);
    m.mesh.box(rest[2] + glm::vec3(0, 0, 0.08f * s), {w * 0.6f, 0.11f * s, 0.12f * s}, 2);
    m.mesh.tapered(rest[3] + glm::vec3(0, 0, -0.12f * s), {0.04f * s, 0.04f * s, 0.14f * s}, {0.4f, 0.4f}, 3);
    for (uint16_t leg : legs) {
        const uint16_t shin = static_cast<uint16_t>(leg + 1);
        m.mesh.box((rest[leg] + rest[shin]) * 0.5f, {0.035f * s, h * 0.27f, 0.035f * s}, leg);
        m.mesh.box(rest[shin] + glm::vec3(0, -h * 0.24f, 0), {0.03f * s, h * 0.26f, 0.03f * s}, shin);
    }
    add_clips(m.rig, Body::Legged, legs, 2, 1);
    return m;
}

Model worm(const CreatureRow& c) {
    const float s = c.size;
    std::vector<BoneSpec> bones = {{"Root", -1, {0, 0, 0}}, {"Head", 0, {0, 0.2f * s, 0.45f * s}}};
    static const char* kNames[] = {"Seg1", "Seg2", "Seg3", "Seg4", "Seg5"};
    for (int i = 0; i < 5; ++i) bones.push_back({kNames[i], static_cast<int32_t>(bones.size() - 1), {0, 0, -0.2f * s}});
    Model m{rig_from_bones(c.code, bones), {}};
    const auto rest = rest_positions(m.rig);
    std::vector<uint16_t> segments;
    for (uint16_t i = 1; i < rest.size(); ++i) {
        const float r = (0.16f - 0.015f * static_cast<float>(i)) * s;
        m.mesh.box(rest[i], {r, r, 0.11f * s}, i);
        if (i > 1) segments.push_back(i);
    }
    add_clips(m.rig, Body::Worm, segments, 1, 2);
    return m;
}

Model biped(const CreatureRow& c) {
    const float s = c.size;
    const std::vector<BoneSpec> bones = {
        {"Root", -1, {0, 0, 0}},           {"Pelvis", 0, {0, 0.9f * s, 0}},       {"Chest", 1, {0, 0.3f * s, 0}},
        {"Head", 2, {0, 0.3f * s, 0}},     {"L_Arm", 2, {0.22f * s, 0.2f * s, 0}}, {"L_Fore", 4, {0, -0.3f * s, 0}},
        {"R_Arm", 2, {-0.22f * s, 0.2f * s, 0}}, {"R_Fore", 6, {0, -0.3f * s, 0}}, {"L_Leg", 1, {0.1f * s, -0.05f * s, 0}},
        {"L_Shin", 8, {0, -0.42f * s, 0}}, {"R_Leg", 1, {-0.1f * s, -0.05f * s, 0}}, {"R_Shin", 10, {0, -0.42f * s, 0}},
    };
    Model m{rig_from_bones(c.code, bones), {}};
    const auto rest = rest_positions(m.rig);
    m.mesh.box(rest[1] + glm::vec3(0, 0.05f * s, 0), glm::vec3(0.16f, 0.1f, 0.1f) * s, 1);
    m.mesh.tapered(rest[2] + glm::vec3(0, 0.05f * s, 0), glm::vec3(0.2f, 0.2f, 0.12f) * s, {1.15f, 1.0f}, 2);
    m.mesh.box(rest[3] + glm::vec3(0, 0.12f * s, 0), glm::vec3(0.1f, 0.12f, 0.1f) * s, 3);
    for (uint16_t limb : {4, 6, 8, 10}) {
        const float t = limb >= 8 ? 0.07f : 0.05f;
        m.mesh.box(rest[limb] + glm::vec3(0, limb >= 8 ? -0.21f * s : -0.15f * s, 0), glm::vec3(t, limb >= 8 ? 0.21f : 0.15f, t) * s, limb);
        const uint16_t lower = static_cast<uint16_t>(limb + 1);
        m.mesh.box(rest[lower] + glm::vec3(0, limb >= 8 ? -0.21f * s : -0.15f * s, 0), glm::vec3(t * 0.85f, limb >= 8 ? 0.21f : 0.15f, t * 0.85f) * s, lower);
    }
    add_clips(m.rig, Body::Biped, {8, 10, 6, 4}, 3, 2);
    return m;
}

}  // namespace

Result<std::vector<PackFile>> make_creature_files(uint64_t seed, std::string_view kind) {
    std::vector<PackFile> out;
    const bool npcs = kind == "npcs";
    const auto& rows = npcs ? std::span<const CreatureRow>(kNpcs) : std::span<const CreatureRow>(kMonsters);
    for (const CreatureRow& c : rows) {
        Model m = c.body == Body::Legged ? legged(c) : c.body == Body::Worm ? worm(c) : biped(c);
        const std::string folder = fmt::format("{}/Varneth/{}", kind, c.code);
        const std::string tex = fmt::format("{}/{}.png", folder, c.code);
        out.push_back({tex, colour_png(seed + static_cast<uint64_t>(c.id), c.colour), false});
        if (auto st = add_rig(out, fmt::format("{}/{}.oxrig", folder, c.code), m.rig); !st) return std::unexpected(st.error());
        const OxMesh mesh = finish_mesh(std::move(m.mesh), c.code, flat_material(c.code, tex), &m.rig);
        if (auto st = add_mesh(out, fmt::format("{}/{}.oxmesh", folder, c.code), mesh); !st) return std::unexpected(st.error());
    }
    return out;
}

OfflineServerData make_offline_data() {
    OfflineServerData d;
    for (const CreatureRow& c : kNpcs) d.npc_index.npcs.push_back({c.id, c.code, c.name, c.id <= 241, c.level, c.life});
    // Inside the town walls; the guards stand either side of the gate; the vault keeper stands
    // still a few steps from the hero's start, in the camera's view at entry.
    d.npc_spots.spots = {
        {1, 240, 128, 124, 2, 0, "Weapons and armour"},
        {2, 241, 140, 124, 6, 0, "Potions and scrolls"},
        {3, 242, kGateX0 - 1, kTownY1 - 2, 4, 0, "Gate watch"},
        {4, 242, kGateX1 + 1, kTownY1 - 2, 4, 0, "Gate watch"},
        {5, 243, 134, 121, 4, 2, "Town elder"},
        {6, 244, kVaultKeeperCell.x, kVaultKeeperCell.y, 3, 0, "Account vault"},
    };
    d.npc_paths.paths = {{242, 1.05f, std::nullopt, std::nullopt, std::nullopt}, {243, 0.95f, std::nullopt, std::nullopt, std::nullopt}};
    for (const CreatureRow& c : kMonsters) d.mon_stats.stats.push_back({c.id, c.code, c.name, c.level, c.life, c.move_ms});
    // Rectangles, widened by their wander range, on open ground outside the town and the lake.
    d.mon_spots.spots = {
        {1, 1, 3, 150, 160, 160, 166, -1, 6},
        {2, 2, 3, 100, 120, 112, 130, -1, 5},
        {3, 3, 2, 170, 100, 182, 112, -1, 6},
        {4, 4, 4, 190, 180, 200, 190, 2, 3},
        {5, 1, 2, 140, 200, 150, 210, -1, 5},
    };
    d.mon_paths.paths = {{2, 1.1f, std::nullopt, 0, std::nullopt, 0}};
    return d;
}

}  // namespace zo::sample
