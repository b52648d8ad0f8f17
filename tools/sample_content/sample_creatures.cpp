// The offline population of the start map: the monsters and townsfolk, their box meshes on small
// skeletons of their own with the creature clips, and the six server data files that place them.
// Who stands where comes from the minimap's built-in spot data, the very files the client shows on
// its minimap and TAB map, so the maps name what the world holds; only the vault keeper is ours.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/embedded.h"
#include "tools/sample_content/sample_content.h"
#include "tools/sample_content/sample_models.h"

ZO_DECLARE_EMBEDDED(zo_sample_minimap_npc_spots_json)
ZO_DECLARE_EMBEDDED(zo_sample_minimap_monster_spots_json)
ZO_DECLARE_EMBEDDED(zo_sample_minimap_monster_index_json)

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

// How each monster of the minimap's index looks and fights, by its id there.
const CreatureRow kMonsters[] = {
    {1, "Spider", "", Body::Legged, 8, 0.7f, {0.3f, 0.22f, 0.35f}, 0, 40, 500},
    {2, "VarerDragon", "", Body::Legged, 4, 1.5f, {0.55f, 0.2f, 0.16f}, 0, 120, 420},
    {3, "BullFighter", "", Body::Biped, 0, 1.2f, {0.45f, 0.3f, 0.2f}, 0, 160, 600},
    {4, "Hound", "", Body::Legged, 4, 1.0f, {0.45f, 0.45f, 0.48f}, 0, 220, 450},
    {5, "EliteBullFighter", "", Body::Biped, 0, 1.35f, {0.6f, 0.25f, 0.18f}, 0, 300, 600},
    {6, "Lich", "", Body::Biped, 0, 1.1f, {0.35f, 0.3f, 0.5f}, 0, 280, 650},
    {7, "Giant", "", Body::Biped, 0, 2.0f, {0.5f, 0.38f, 0.25f}, 0, 400, 800},
    {8, "Skeleton", "", Body::Biped, 0, 1.0f, {0.8f, 0.78f, 0.7f}, 0, 340, 550},
    {601, "VarnethWarden", "", Body::Biped, 0, 1.8f, {0.3f, 0.34f, 0.4f}, 0, 2000, 700},
};

// The townsman the minimap does not list: the account vault's keeper, standing still a few steps
// from the hero's start, in the camera's view at entry.
constexpr int32_t kVaultKeeperId = 240;
constexpr std::string_view kVaultKeeperName = "Vault Keeper";
// He is the townsman nearest the spot the panels' NPC hover shot (23B) hovers, so he wears pale
// stone grey: the hover's blue tint and rim read on him, where on a red robe they read pink.
constexpr glm::vec3 kVaultKeeperColour{0.62f, 0.6f, 0.56f};

// Townsmen the scripted realm of the tests names beyond the minimap's: their models only, no place
// in the offline population.
constexpr std::string_view kRealmTownsfolk[] = {"Blacksmith"};
constexpr int32_t kRealmTownsmanId = 900;

std::string_view embedded_text(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

Result<nlohmann::json> embedded_json(std::string_view name, std::string_view text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return make_error(fmt::format("The minimap's {} is not a JSON object", name));
    return doc;
}

// A display name as a model code: its letters and digits, each word capitalised.
std::string code_of(std::string_view name) {
    std::string out;
    bool upper = true;
    for (char ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return out;
}

struct Townsman {
    int32_t id;
    std::string code, name;
    bool merchant;
};

// One townsman per distinct name of the minimap's NPC spots (the map's ids count spawns), in the
// order they first appear, then the vault keeper.
Result<std::vector<Townsman>> townsfolk(const nlohmann::json& spots) {
    std::vector<Townsman> out;
    for (const nlohmann::json& s : spots.value("spots", nlohmann::json::array())) {
        const std::string name = s.value("displayName", std::string());
        if (name.empty()) return make_error("A minimap NPC spot has no name");
        if (std::none_of(out.begin(), out.end(), [&](const Townsman& t) { return t.name == name; }))
            out.push_back({kVaultKeeperId + 1 + static_cast<int32_t>(out.size()), code_of(name), name, s.value("isMerchant", false)});
    }
    out.push_back({kVaultKeeperId, code_of(kVaultKeeperName), std::string(kVaultKeeperName), false});
    return out;
}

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

// Townsfolk are rounded (MeshBuilder::round_steps): the hover glow that marks the NPC under the
// pointer is a rim over its curved silhouette, which a flat box face never shows.
constexpr int kTownsfolkRoundSteps = 3;

Model biped(const CreatureRow& c, int round_steps = 0) {
    const float s = c.size;
    const std::vector<BoneSpec> bones = {
        {"Root", -1, {0, 0, 0}},           {"Pelvis", 0, {0, 0.9f * s, 0}},       {"Chest", 1, {0, 0.3f * s, 0}},
        {"Head", 2, {0, 0.3f * s, 0}},     {"L_Arm", 2, {0.22f * s, 0.2f * s, 0}}, {"L_Fore", 4, {0, -0.3f * s, 0}},
        {"R_Arm", 2, {-0.22f * s, 0.2f * s, 0}}, {"R_Fore", 6, {0, -0.3f * s, 0}}, {"L_Leg", 1, {0.1f * s, -0.05f * s, 0}},
        {"L_Shin", 8, {0, -0.42f * s, 0}}, {"R_Leg", 1, {-0.1f * s, -0.05f * s, 0}}, {"R_Shin", 10, {0, -0.42f * s, 0}},
    };
    Model m{rig_from_bones(c.code, bones), {}};
    m.mesh.round_steps = round_steps;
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
    const auto add = [&](const CreatureRow& c) -> Status {
        Model m = c.body == Body::Legged ? legged(c)
                  : c.body == Body::Worm   ? worm(c)
                                           : biped(c, kind == "npcs" ? kTownsfolkRoundSteps : 0);
        const std::string folder = fmt::format("{}/Varneth/{}", kind, c.code);
        const std::string tex = fmt::format("{}/{}.png", folder, c.code);
        out.push_back({tex, colour_png(seed + static_cast<uint64_t>(c.id), c.colour), false});
        if (auto st = add_rig(out, fmt::format("{}/{}.oxrig", folder, c.code), m.rig); !st) return st;
        const OxMesh mesh = finish_mesh(std::move(m.mesh), c.code, flat_material(c.code, tex), &m.rig);
        return add_mesh(out, fmt::format("{}/{}.oxmesh", folder, c.code), mesh);
    };
    if (kind != "npcs") {
        for (const CreatureRow& c : kMonsters)
            if (auto st = add(c); !st) return std::unexpected(st.error());
        return out;
    }
    auto spots = embedded_json("NPC spots", embedded_text(zo_sample_minimap_npc_spots_json, zo_sample_minimap_npc_spots_json_size));
    if (!spots) return std::unexpected(spots.error());
    auto folk = townsfolk(*spots);
    if (!folk) return std::unexpected(folk.error());
    for (const Townsman& t : *folk) {
        // Guards and soldiers a head taller; every townsman but the vault keeper in a colour of his name.
        const bool tall = t.name.find("Guard") != std::string::npos || t.name.find("Soldier") != std::string::npos;
        const auto h = static_cast<uint64_t>(std::hash<std::string>{}(t.name));
        const glm::vec3 colour =
            t.id == kVaultKeeperId
                ? kVaultKeeperColour
                : glm::vec3{0.3f + 0.4f * static_cast<float>(h % 97) / 96.0f, 0.25f + 0.35f * static_cast<float>((h >> 8) % 89) / 88.0f,
                            0.2f + 0.4f * static_cast<float>((h >> 16) % 83) / 82.0f};
        const CreatureRow row{t.id, t.code.c_str(), t.name.c_str(), Body::Biped, 0, tall ? 1.1f : 1.0f, colour, 0, 0, 0};
        if (auto st = add(row); !st) return std::unexpected(st.error());
    }
    for (size_t i = 0; i < std::size(kRealmTownsfolk); ++i) {
        const std::string code(kRealmTownsfolk[i]);
        const CreatureRow row{kRealmTownsmanId + static_cast<int32_t>(i), code.c_str(), code.c_str(), Body::Biped, 0, 1.05f,
                              {0.42f, 0.3f, 0.22f}, 0, 0, 0};
        if (auto st = add(row); !st) return std::unexpected(st.error());
    }
    return out;
}

Result<OfflineServerData> make_offline_data() {
    auto npc_spots = embedded_json("NPC spots", embedded_text(zo_sample_minimap_npc_spots_json, zo_sample_minimap_npc_spots_json_size));
    auto mon_spots =
        embedded_json("monster spots", embedded_text(zo_sample_minimap_monster_spots_json, zo_sample_minimap_monster_spots_json_size));
    auto mon_index =
        embedded_json("monster index", embedded_text(zo_sample_minimap_monster_index_json, zo_sample_minimap_monster_index_json_size));
    for (const auto* doc : {&npc_spots, &mon_spots, &mon_index})
        if (!*doc) return std::unexpected(doc->error());
    auto folk = townsfolk(*npc_spots);
    if (!folk) return std::unexpected(folk.error());

    OfflineServerData d;
    std::map<std::string, int32_t> id_of;
    for (const Townsman& t : *folk) {
        const bool guard = t.name.find("Guard") != std::string::npos || t.name.find("Soldier") != std::string::npos;
        d.npc_index.npcs.push_back({t.id, t.code, t.name, t.merchant, guard ? 60 : 30, guard ? 2000 : 500});
        id_of[t.name] = t.id;
    }
    int32_t spawn = 1;
    for (const nlohmann::json& s : (*npc_spots)["spots"]) {
        if (s.value("mapId", 0) != 0) continue;
        d.npc_spots.spots.push_back({spawn++, id_of.at(s.value("displayName", std::string())), s.value("tileX", 0), s.value("tileY", 0),
                                     s.value("direction", 0), s.value("moveRange", 0), s.value("roleComment", std::string())});
    }
    d.npc_spots.spots.push_back({spawn, kVaultKeeperId, kVaultKeeperCell.x, kVaultKeeperCell.y, 3, 0, "Account vault"});

    std::map<int32_t, std::pair<std::string, int32_t>> index;  // id: name and level
    for (const nlohmann::json& m : (*mon_index).value("monsters", nlohmann::json::array()))
        index[m.value("id", 0)] = {m.value("displayName", std::string()), m.value("level", 1)};
    for (const CreatureRow& c : kMonsters) {
        const auto it = index.find(c.id);
        if (it == index.end()) return make_error(fmt::format("The minimap's monster index lacks monster {}", c.id));
        d.mon_stats.stats.push_back({c.id, c.code, it->second.first, it->second.second, c.life, c.move_ms});
    }
    // The map's spot areas and counts; the wander stays short so that the grounds near the map's
    // edge stay on open cells.
    constexpr int32_t kWander = 3;
    for (const nlohmann::json& s : (*mon_spots).value("spots", nlohmann::json::array())) {
        if (s.value("mapId", 0) != 0) continue;
        const int32_t id = s.value("monsterId", 0);
        if (!index.contains(id) || std::none_of(std::begin(kMonsters), std::end(kMonsters), [&](const CreatureRow& c) { return c.id == id; }))
            return make_error(fmt::format("Minimap monster spot {} names monster {}, which the sample has no model for", s.value("spotId", 0), id));
        d.mon_spots.spots.push_back({s.value("spotId", 0), id, std::min(s.value("wanderRange", 0), kWander), s.value("beginPosX", 0),
                                     s.value("beginPosY", 0), s.value("endPosX", 0), s.value("endPosY", 0), -1, s.value("quantity", 1)});
    }
    return d;
}

}  // namespace zo::sample
