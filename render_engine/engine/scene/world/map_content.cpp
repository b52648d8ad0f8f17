#include "render_engine/engine/scene/world/map_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/pose.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "world_sim/camera.h"
#include "zo_vfx/skills/global/bastion_shots.h"
#include "zo_vfx/skills/global/rift_rune_aura.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

constexpr float kContentPi = std::numbers::pi_v<float>;
constexpr float kContentTau = 2.0f * kContentPi;
constexpr glm::vec3 kContentPart1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kContentPart2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kContentAncient{0.2f, 0.75f, 1.0f};
constexpr float kGlintKind = 12.0f;
constexpr size_t kMaxWorkerSkinMatrices = 147'455;  // appended only while at most this many
constexpr size_t kBoardSlots = 16;
constexpr size_t kMaxBoardLights = 46;
// The owned cards the rift aura reads, copied per frame without allocating; a run holds far fewer.
constexpr size_t kRiftAuraCardCap = 256;

// The towers' and the rift's effect vertices stand still: their motion is in the emitters.
void content_effect_velocities(EngineState& e, uint32_t veil_mark, uint32_t add_mark, const glm::vec3& at) {
    vfx_batch_fill_velocity(e.vfx_batch, veil_mark, add_mark, at, glm::vec3(0.0f), 0.0f, 0.0f);
}

uint32_t content_veil_mark(const EngineState& e) { return static_cast<uint32_t>(e.vfx_batch.veil.vertices.size()); }
uint32_t content_add_mark(const EngineState& e) { return static_cast<uint32_t>(e.vfx_batch.add.vertices.size()); }

bool content_finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::mat4 content_yaw_model(glm::vec3 pos, float yaw, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::scale(m, glm::vec3(scale));
}

// Turns by a about +y, then b about the turned x axis, then c about the turned z axis.
glm::mat4 content_yxz_model(glm::vec3 pos, float a, float b, float c, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m = glm::rotate(m, a, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, b, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, c, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, glm::vec3(scale));
}

struct ContentLook {
    glm::vec3 glow{0.0f};
    float upgrade = 0.0f;
    float rim = 0.0f;
    float rarity = 0.0f;
    bool solid = true;
    bool skinned = false;
    uint32_t pose = 0;
};

void content_push(EngineState& e, uint64_t family, uint64_t number, std::string_view mesh, const glm::mat4& model,
                  const ContentLook& d) {
    e.actor_key = content_instance_key(family, number);
    e.actor_instance_seq = 0;
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, mesh);
    push_mesh_instance(e, mesh, model, d.skinned, d.pose, d.glow, d.upgrade, d.rarity, false, d.rim, d.solid,
                       kContentPart1, kContentPart2, kContentAncient, false);
}

void content_glint(std::vector<VfxInstance>& list, glm::vec3 pos, float size, glm::vec4 colour, float phase) {
    list.push_back({glm::vec4(pos, size), colour, glm::vec4(kGlintKind, phase, 0.0f, 0.0f)});
}

bool content_models_full(const EngineState& e) { return e.frame_lists.model_draw_slots.size() >= kMaxModelDrawSlots; }

// ---- estate --------------------------------------------------------------------------------------

// Mesh paths are written in the registry's normal form (lower case), so that a push finds its
// mesh without building a normalised copy.
namespace estate_mesh {
constexpr std::string_view Manor = "maps/varneth/architecture/timbermerchantmanor/timbermerchantmanor.oxmesh";
constexpr std::string_view Knight = "maps/varneth/architecture/armoredknightmonument/armoredknightmonument.oxmesh";
constexpr std::string_view Gate = "maps/varneth/architecture/dungeonentrancegate/dungeonentrancegate.oxmesh";
constexpr std::string_view Canopy = "maps/varneth/architecture/merchantmarketcanopy/merchantmarketcanopy.oxmesh";
constexpr std::string_view Angel = "maps/varneth/architecture/weatheredangelshrine/weatheredangelshrine.oxmesh";
constexpr std::string_view Tavern = "maps/varneth/architecture/varnethtavernhall/varnethtavernhall.oxmesh";
constexpr std::string_view Cottage = "maps/varneth/architecture/thatchedvillagecottage/thatchedvillagecottage.oxmesh";
constexpr std::string_view Forge = "maps/varneth/architecture/blacksmithforgehouse/blacksmithforgehouse.oxmesh";
constexpr std::string_view Obelisk = "maps/varneth/architecture/runedobeliskmonolith/runedobeliskmonolith.oxmesh";
constexpr std::string_view Kegs = "maps/varneth/props/stackedtavernkegs/stackedtavernkegs.oxmesh";
constexpr std::string_view Wagon = "maps/varneth/props/coveredmerchantwagon/coveredmerchantwagon.oxmesh";
constexpr std::string_view Vault = "maps/varneth/props/ironboundvaultchest/ironboundvaultchest.oxmesh";
constexpr std::string_view Brazier = "maps/varneth/props/ironstandingbrazier/ironstandingbrazier.oxmesh";
constexpr std::string_view Well = "maps/varneth/props/mossycourtyardwell/mossycourtyardwell.oxmesh";
constexpr std::string_view Bonfire = "maps/varneth/props/campbonfirepit/campbonfirepit.oxmesh";
constexpr std::string_view Armory = "maps/tiraval/architecture/tiravalarmoryhouse/tiravalarmoryhouse.oxmesh";
constexpr std::string_view Potion = "maps/tiraval/architecture/tiravalpotionshophouse/tiravalpotionshophouse.oxmesh";
constexpr std::string_view Lodge = "maps/tiraval/architecture/tiravalhunterlodge/tiravalhunterlodge.oxmesh";
constexpr std::string_view Magic = "maps/tiraval/architecture/tiravalmagicshophouse/tiravalmagicshophouse.oxmesh";
constexpr std::string_view SanctuaryBase = "maps/tiraval/architecture/tiravalsanctuarybase/tiravalsanctuarybase.oxmesh";
constexpr std::string_view Crystal = "maps/tiraval/props/tiravalsanctuarycrystal/tiravalsanctuarycrystal.oxmesh";
constexpr std::string_view Anvil = "maps/tiraval/props/tiravalblacksmithforge/tiravalblacksmithforge.oxmesh";
constexpr std::string_view Boulder = "maps/tiraval/props/tiravalgranitebouldera/tiravalgranitebouldera.oxmesh";
constexpr std::string_view Fountain = "maps/arena/architecture/imperialgardenfountain/imperialgardenfountain.oxmesh";
constexpr std::string_view Chest = "maps/arena/props/gladiatortreasurechest/gladiatortreasurechest.oxmesh";
constexpr std::string_view Flowers = "maps/arena/foliage/crimsongardenflowerbed/crimsongardenflowerbed.oxmesh";
constexpr std::string_view Rings =
    "maps/selvak/architecture/chaosmachinerotatingrings/chaosmachinerotatingrings.oxmesh";
}  // namespace estate_mesh

// A prop of a building set; its yaw is yaw + spin t.
struct EstatePropRow {
    std::string_view mesh;
    float dx, dy, dz;
    float yaw;
    float scale;
    float upgrade;
    float spin = 0.0f;
};
struct EstatePropSet {
    const EstatePropRow* props = nullptr;
    size_t count = 0;
};

namespace EM = estate_mesh;
constexpr EstatePropRow kLow0[] = {{EM::Manor, 0, 0, 0.4f, 0, 0.9f, 0},
                                {EM::Brazier, -2.4f, 0, -2.2f, 0, 0.95f, 0},
                                {EM::Brazier, 2.4f, 0, -2.2f, 0, 0.95f, 0}};
constexpr EstatePropRow kLow1[] = {{EM::Gate, 0, 0.08f, 0.8f, 0.35f, 0.88f, 0},
                                {EM::Boulder, -2.2f, 0, -0.6f, 0.5f, 0.86f, 0},
                                {EM::Crystal, 1.9f, -0.55f, -1.2f, 0.2f, 0.92f, 9}};
constexpr EstatePropRow kLow2[] = {{EM::Potion, 0, 0.1f, 0.8f, -0.35f, 0.86f, 0},
                                {EM::Well, -2.1f, 0, -1.5f, 0, 0.96f, 0},
                                {EM::Flowers, 1.9f, 0, -1.5f, 0.4f, 1.02f, 0}};
constexpr EstatePropRow kLow3[] = {{EM::Lodge, -0.8f, 0.14f, 0.6f, 1.15f, 0.82f, 0},
                                {EM::Anvil, 2, 0, -1.2f, 0.6f, 0.85f, 0}};
constexpr EstatePropRow kLow4[] = {{EM::Cottage, -0.6f, 0, 0.5f, 2.4f, 0.84f, 0},
                                {EM::Kegs, 2, 0, 1.4f, -0.4f, 1.02f, 0},
                                {EM::Bonfire, 1.5f, 0, -1.2f, 0, 0.98f, 0}};
constexpr EstatePropRow kLow5[] = {{EM::Armory, 0, 0.05f, 0.4f, -2.4f, 0.82f, 0},
                                {EM::Vault, -1.8f, 0, 1.6f, 0.4f, 1.08f, 0}};
constexpr EstatePropRow kLow6[] = {{EM::Magic, 0.4f, 0.02f, 0.4f, -1.25f, 0.8f, 0},
                                {EM::Obelisk, -2.1f, 0, -1.2f, 0.3f, 0.92f, 7}};
constexpr EstatePropRow kMid0[] = {{EM::Manor, -1.2f, 0, 0.6f, 0, 0.96f, 0},
                                {EM::Cottage, 3, 0, 0.8f, -0.35f, 0.78f, 0},
                                {EM::Knight, 0, 0, -2.4f, 0, 0.92f, 7}};
constexpr EstatePropRow kMid1[] = {{EM::Gate, -0.6f, 0.08f, 0.9f, 0.35f, 0.94f, 0},
                                {EM::Wagon, 2.4f, 0.14f, -1, -0.45f, 0.86f, 0},
                                {EM::Crystal, -2, -0.5f, -1.3f, 0.3f, 1.05f, 11}};
constexpr EstatePropRow kMid2[] = {{EM::Potion, 0, 0.1f, 1, -0.35f, 0.92f, 0},
                                {EM::Fountain, 0, 0, -2, 0, 0.62f, 0},
                                {EM::Flowers, 2.3f, 0, -1.5f, 0.4f, 1.08f, 0}};
constexpr EstatePropRow kMid3[] = {{EM::Forge, -0.6f, 1.42f, 0.6f, 1.15f, 0.8f, 0},
                                {EM::Anvil, 2.2f, 0, -1.4f, 0.5f, 0.92f, 0}};
constexpr EstatePropRow kMid4[] = {{EM::Tavern, 0, 0.02f, 0.4f, 2.5f, 0.74f, 0},
                                {EM::Kegs, 2.4f, 0, 1.8f, -0.4f, 1.05f, 0}};
constexpr EstatePropRow kMid5[] = {{EM::Armory, 0, 0.05f, 0.4f, -2.4f, 0.88f, 0},
                                {EM::Vault, -1.9f, 0, 1.8f, 0.4f, 1.15f, 7},
                                {EM::Knight, 2.1f, 0, 1.6f, -0.5f, 0.88f, 7}};
constexpr EstatePropRow kMid6[] = {{EM::Magic, 0.5f, 0.02f, 0.5f, -1.25f, 0.85f, 0},
                                {EM::Obelisk, -2.2f, 0, -1.4f, 0.3f, 0.98f, 9},
                                {EM::Crystal, -1.6f, -0.45f, 1.4f, 0, 0.95f, 11, 0.8f}};
constexpr EstatePropRow kHigh0[] = {{EM::Manor, -1.8f, 0, 0.8f, 0, 1, 0},
                                 {EM::Armory, 2.6f, 0, 0.8f, -0.25f, 0.88f, 0},
                                 {EM::Knight, -2.2f, 0, -2.5f, 0, 0.96f, 9},
                                 {EM::Knight, 2.2f, 0, -2.5f, 0, 0.96f, 9}};
constexpr EstatePropRow kHigh1[] = {{EM::Gate, -1, 0.08f, 1, 0.35f, 0.98f, 0},
                                 {EM::Canopy, 2.5f, 0, 0.4f, -0.4f, 0.82f, 0},
                                 {EM::Crystal, -2.1f, -0.45f, -1.5f, 0.2f, 1.12f, 13},
                                 {EM::Crystal, 1.8f, -0.45f, -1.8f, -0.4f, 1.05f, 11}};
constexpr EstatePropRow kHigh2[] = {{EM::Potion, -0.8f, 0.1f, 1.1f, -0.35f, 0.95f, 0},
                                 {EM::Fountain, 0, 0, -2.1f, 0, 0.68f, 0},
                                 {EM::Angel, 2.4f, 0, 0.2f, -0.5f, 0.78f, 9}};
constexpr EstatePropRow kHigh3[] = {{EM::Forge, -0.8f, 1.42f, 0.8f, 1.15f, 0.84f, 0},
                                 {EM::Anvil, 2.2f, 0, -1.2f, 0.5f, 0.96f, 0},
                                 {EM::Crystal, 2.1f, 0.55f, -0.8f, 0, 0.88f, 13, 1.4f}};
constexpr EstatePropRow kHigh4[] = {{EM::Tavern, -0.8f, 0.02f, 0.4f, 2.5f, 0.78f, 0},
                                 {EM::Canopy, 2.8f, 0, 1.2f, -0.5f, 0.8f, 0},
                                 {EM::Kegs, 2.2f, 0, -1.4f, -0.4f, 1.08f, 0}};
constexpr EstatePropRow kHigh5[] = {{EM::Armory, 0, 0.05f, 0.4f, -2.4f, 0.92f, 0},
                                 {EM::Chest, -1.8f, 0, 1.9f, 0.3f, 1.22f, 11},
                                 {EM::Knight, -2.4f, 0, 1.2f, 0.4f, 0.92f, 9},
                                 {EM::Knight, 2.2f, 0, 1.6f, -0.4f, 0.92f, 9}};
constexpr EstatePropRow kDefaultSet[] = {{EM::Magic, 0.8f, 0.02f, 0.6f, -1.25f, 0.88f, 0},
                                      {EM::SanctuaryBase, -1.8f, 0.08f, -0.8f, 0, 0.52f, 9},
                                      {EM::Crystal, -1.8f, 0.15f, -0.8f, 0, 1.05f, 13, 0.9f}};

template <size_t N>
constexpr EstatePropSet estate_set_of(const EstatePropRow (&props)[N]) {
    return {props, N};
}
constexpr EstatePropSet kEstateNoSet{};
// By band, then plot; an empty entry takes the default set.
constexpr EstatePropSet kEstateSets[3][kEstateBuildingCount] = {
    {estate_set_of(kLow0), estate_set_of(kLow1), estate_set_of(kLow2), estate_set_of(kLow3), estate_set_of(kLow4), estate_set_of(kLow5), estate_set_of(kLow6), kEstateNoSet},
    {estate_set_of(kMid0), estate_set_of(kMid1), estate_set_of(kMid2), estate_set_of(kMid3), estate_set_of(kMid4), estate_set_of(kMid5), estate_set_of(kMid6), kEstateNoSet},
    {estate_set_of(kHigh0), estate_set_of(kHigh1), estate_set_of(kHigh2), estate_set_of(kHigh3), estate_set_of(kHigh4), estate_set_of(kHigh5), kEstateNoSet, kEstateNoSet},
};

struct EstateWorkerLook {
    std::string_view mesh;
    glm::vec3 glow;
    float upgrade;
    float scale;
};
constexpr EstateWorkerLook kWorkerLooks[5] = {
    {"monsters/selvak/goblin/goblin.oxmesh", {0.0f, 0.0f, 0.0f}, 0, 0.9f},
    {"monsters/selvak/elitegoblin/elitegoblin.oxmesh", {0.04f, 0.12f, 0.04f}, 5, 0.96f},
    {"npcs/selvak/brundthecraftsman/brundthecraftsman.oxmesh", {0.04f, 0.08f, 0.16f}, 7, 0.98f},
    {"npcs/selvak/chaosgoblin/chaosgoblin.oxmesh", {0.14f, 0.05f, 0.18f}, 10, 1.02f},
    {"monsters/selvak/goldengoblin/goldengoblin.oxmesh", {0.32f, 0.22f, 0.05f}, 15, 1.08f},
};

bool content_picked(const std::optional<uint8_t>& picked, size_t index) { return picked && *picked == index; }

void content_draw_estate(EngineState& e, float t) {
    const ContentState& c = e.world.content;
    const OxMap& map = e.world.map;
    std::vector<VfxInstance>& additive = e.frame_lists.additive_particles;
    for (size_t plot = 0; plot < kEstateBuildingCount; ++plot) {
        const glm::vec2 centre = estate_building_spot(static_cast<uint8_t>(plot));
        uint8_t tier = 1;
        bool active = false;
        for (const EstateBuilding& row : c.estate.buildings) {
            if (row.building_id != plot) continue;
            tier = std::max<uint8_t>(row.tier, 1);
            active = row.countdown_seconds != 0;
            break;
        }
        const bool lit = content_picked(c.selected_building, plot) || content_picked(c.hovered_building, plot);

        if ((lit || active) && additive.size() <= 8183) {
            const glm::vec4 colour = active ? glm::vec4(1.35f, 0.92f, 0.28f, 0.85f) : glm::vec4(0.55f, 1.05f, 1.35f, 0.72f);
            for (int k = 0; k < 8; ++k) {
                const float a = 1.4f * t + static_cast<float>(k) * kContentPi / 4.0f;
                const float x = centre.x + 3.4f * std::cos(a), z = centre.y + 3.4f * std::sin(a);
                content_glint(additive, {x, ox_map_height_at(map, x, z) + 0.18f, z}, 0.18f, colour,
                           2.1f * t + static_cast<float>(k));
            }
        }

        const size_t band = estate_tier_band(tier);
        EstatePropSet set = kEstateSets[band][plot];
        if (set.count == 0) set = estate_set_of(kDefaultSet);
        ContentLook look;
        look.glow = lit ? glm::vec3(0.24f, 0.18f, 0.06f) : glm::vec3(0.0f);
        look.rim = lit ? 0.55f : 0.14f;
        for (size_t i = 0; i < set.count; ++i) {
            const EstatePropRow& p = set.props[i];
            const float x = centre.x + p.dx, z = centre.y + p.dz;
            look.upgrade = p.upgrade;
            content_push(e, kContentFamilyEstate, plot * 256 + i, p.mesh,
                         content_yaw_model({x, ox_map_height_at(map, x, z) + p.dy, z}, p.yaw + p.spin * t, p.scale), look);
        }
        if (plot == 3 && band == 2) {
            const float x = centre.x + 2.1f, z = centre.y - 0.8f;
            content_push(e, kContentFamilyEstate, plot * 256 + 63, EM::Rings,
                         content_yaw_model({x, ox_map_height_at(map, x, z) + 1.45f, z}, -1.4f * t, 0.92f),
                         {{0.35f, 0.22f, 0.05f}, 11.0f, 0.35f});
        }
        if (plot == 3 || plot == 4) {
            const float ground = ox_map_height_at(map, centre.x, centre.y);
            push_world_fire(e.frame_lists.fire_particles, {centre.x + 1.2f, ground + 0.45f, centre.y - 0.8f}, 0.52f,
                            ground, t, plot + 3100);
        }
    }

    const std::vector<WorkerWalker>& workers = c.worker_walkers;
    for (size_t i = 0; i < workers.size(); ++i) {
        if (content_models_full(e)) break;  // a long list draws nothing more once the instances are full
        const WorkerWalker& w = workers[i];
        const glm::vec3 pos{w.x, w.height, w.y};
        if (!content_finite(pos) || !std::isfinite(w.yaw)) continue;
        const EstateWorkerLook& look = kWorkerLooks[w.worker_byte_a >= 1 && w.worker_byte_a <= 4 ? w.worker_byte_a : 0];
        const std::string_view clip = w.moving ? "Walk" : "Idle";
        const float clip_time = 1.15f * t + 0.41f * static_cast<float>(i);
        std::optional<uint32_t> slot = pose_palette_for(e, look.mesh, clip, clip_time, 1);
        if (!slot && !e.assets.rig_registry.empty() &&
            e.frame_lists.bone_matrices.size() <= kMaxWorkerSkinMatrices) {
            const GpuMesh* mesh = find_gpu_mesh(e.assets, look.mesh);
            const OxRig* rig = find_rig(e.assets, kHumanoidRigPath);
            if (mesh && rig) {
                OxPoseBuffers& b = e.pose_buffers;
                ox_rig_evaluate_pose_into(*rig, clip, clip_time, TimeMode::Loop, b.scratch, b.pose);
                slot = humanoid_pose_palette(e, look.mesh, b.pose);
            }
        }
        ContentLook d{look.glow, look.upgrade, 0.28f};
        d.skinned = slot.has_value();
        d.pose = slot.value_or(0);
        content_push(e, kContentFamilyWorkers, w.worker_id, look.mesh, content_yaw_model(pos, w.yaw + kContentPi, look.scale),
                     d);
    }
}

// ---- defence board ---------------------------------------------------------------------------------

constexpr std::string_view kCoreBase = "maps/tiraval/architecture/tiravalsanctuarybase/tiravalsanctuarybase.oxmesh";
constexpr std::string_view kCoreCrystal = "maps/tiraval/props/tiravalsanctuarycrystal/tiravalsanctuarycrystal.oxmesh";
constexpr std::string_view kCoreRings =
    "maps/selvak/architecture/chaosmachinerotatingrings/chaosmachinerotatingrings.oxmesh";
constexpr std::string_view kMortarStone = "maps/gorvath/props/gorvathcharredboulder/gorvathcharredboulder.oxmesh";
constexpr std::string_view kIceShard = "maps/yssfal/props/yssfalglowingicecrystal/yssfalglowingicecrystal.oxmesh";

struct BoardTowerLook {
    std::string_view base_stem, top_stem;
    glm::vec3 base_glow;
    float base_rim;
    glm::vec3 top_glow, top_glow_fire;  // top glow = top_glow + top_glow_fire R
    float top_rim;
    float spark_radius;
    glm::vec3 spark, spark_max;
    glm::vec3 light, light_max;
};
constexpr BoardTowerLook kTowerLooks[5] = {
    {"t1_base_r", "t1_turret_r", {0.02f, 0.04f, 0.02f}, 0.24f, {0.04f, 0.1f, 0.04f}, {0.14f, 0.2f, 0.0f}, 0.32f, 0.64f,
     {0.85f, 1.55f, 0.62f}, {1.65f, 1.15f, 0.42f}, {0.58f, 1.0f, 0.36f}, {1.0f, 0.72f, 0.24f}},
    {"t2_base_r", "t2_crown_r", {0.02f, 0.06f, 0.14f}, 0.26f, {0.04f, 0.12f, 0.24f}, {0.04f, 0.1f, 0.12f}, 0.38f, 0.54f,
     {0.68f, 1.38f, 1.95f}, {0.68f, 1.38f, 1.95f}, {0.24f, 0.74f, 1.0f}, {0.24f, 0.74f, 1.0f}},
    {"t3_base_r", "t3_turret_r", {0.14f, 0.04f, 0.01f}, 0.26f, {0.16f, 0.05f, 0.01f}, {0.18f, 0.08f, 0.0f}, 0.34f, 0.72f,
     {1.85f, 0.82f, 0.24f}, {1.85f, 0.82f, 0.24f}, {1.0f, 0.42f, 0.1f}, {1.0f, 0.22f, 0.08f}},
    {"t4_base_r", "t4_crown_r", {0.03f, 0.08f, 0.16f}, 0.28f, {0.06f, 0.14f, 0.28f}, {0.06f, 0.1f, 0.08f}, 0.4f, 0.58f,
     {0.85f, 1.52f, 2.0f}, {0.85f, 1.52f, 2.0f}, {0.32f, 0.8f, 1.0f}, {0.62f, 0.9f, 1.0f}},
    {"t5_base_r", "t5_hammer_r", {0.08f, 0.05f, 0.02f}, 0.28f, {0.14f, 0.09f, 0.03f}, {0.16f, 0.1f, 0.0f}, 0.36f, 0.74f,
     {1.85f, 1.32f, 0.45f}, {1.85f, 1.32f, 0.45f}, {1.0f, 0.76f, 0.22f}, {1.0f, 0.84f, 0.34f}},
};

// The top's height, yaw and recoil, and the spark and light heights, above the ground.
struct BoardTowerPose {
    float h = 0.0f, yaw = 0.0f, recoil = 0.0f, spark_h = 0.0f, light_h = 0.0f;
};
BoardTowerPose board_tower_pose(uint8_t family, float r, float slot, float phi, float fire, float t) {
    const float q = r - 1.0f;
    BoardTowerPose p;
    switch (family) {
        case 1:
            p.h = 1.57f + 0.2f * q;
            p = {p.h, phi, 0.18f, p.h + 0.38f, p.h + 0.35f};
            break;
        case 2:
            p.h = 1.17f + 0.12f * q + 0.07f * std::sin(0.7f * slot + 2.2f * t);
            p = {p.h, 0.5f * slot + 0.65f * t, 0.0f, p.h + 0.24f, p.h + 0.28f};
            break;
        case 3:
            p = {1.13f + 0.1f * q - 0.04f * std::sin(kContentPi * fire), phi, 0.22f, 1.49f + 0.1f * q, 1.58f + 0.1f * q};
            break;
        case 4:
            p.h = 1.59f + 0.16f * q;
            p = {p.h, slot - 1.15f * t, 0.0f, p.h + 0.4f, p.h + 0.48f};
            break;
        default: {
            const float lift = fire <= 0.01f   ? 0.18f + 0.05f * std::sin(slot + 2.0f * t)
                               : fire <= 0.45f ? 0.46f * fire / 0.45f
                                               : 0.46f * (1.0f - fire) / 0.55f;
            p = {1.23f + 0.12f * q + lift, phi, 0.0f, 1.57f + 0.12f * q, 1.65f + 0.12f * q + 0.35f * lift};
            break;
        }
    }
    return p;
}

void content_draw_board(EngineState& e, float t) {
    std::vector<PointLightGpu>& lights = e.frame_lists.extra_lights;
    const ContentState& c = e.world.content;
    const BastionState& board = c.bastion;
    const OxMap& map = e.world.map;
    std::vector<VfxInstance>& additive = e.frame_lists.additive_particles;
    auto ground = [&](float x, float z) { return ox_map_height_at(map, x, z); };
    const glm::vec3 eye = ws_camera_eye(e.world.camera);

    // The core stands where the server puts it: the board record's first two values.
    const float cx = board.bastion_value_0, cz = board.bastion_value_1;
    if (std::isfinite(cx) && std::isfinite(cz)) {
        const float g = ground(cx, cz);
        content_push(e, kContentFamilyBoard, 1, kCoreBase, content_yaw_model({cx, g + 0.1f, cz}, 0.0f, 0.62f),
                     {{0.08f, 0.24f, 0.36f}, 9.0f, 0.38f});
        content_push(e, kContentFamilyBoard, 2, kCoreCrystal,
                     content_yaw_model({cx, g + 0.28f + 0.1f * std::sin(2.2f * t), cz}, 1.1f * t, 1.22f),
                     {{0.24f, 0.72f, 1.2f}, 13.0f, 0.68f});
        content_push(e, kContentFamilyBoard, 3, kCoreRings, content_yaw_model({cx, g + 1.65f, cz}, -1.6f * t, 0.95f),
                     {{0.22f, 0.62f, 1.05f}, 11.0f, 0.45f});
    }

    // Lane nodes and flow; both walks end once the glint list is full, however long the lane.
    const std::vector<LanePoint>& lane = board.lane_path;
    for (size_t k = 0; k < lane.size() && additive.size() < 8191; ++k) {
        const float x = lane[k].x, z = lane[k].y;
        if (!std::isfinite(x) || !std::isfinite(z)) continue;
        const float p = 0.55f + 0.45f * std::sin(3.4f * t - 0.55f * static_cast<float>(k));
        content_glint(additive, {x, ground(x, z) + 0.22f, z}, 0.22f + 0.06f * p, {1.28f, 0.92f, 0.36f, 0.68f * p},
                   static_cast<float>(k) + t);
    }
    float travelled = 2.0f * t;
    for (size_t k = 1; k < lane.size() && additive.size() < 8191; ++k) {
        const glm::vec2 a{lane[k - 1].x, lane[k - 1].y}, b{lane[k].x, lane[k].y};
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        if (!(len >= 0.5f) || !std::isfinite(len)) continue;
        const float n = std::max(1.0f, std::floor(len / 3.2f));
        for (float j = 1.0f; j <= n && additive.size() < 8191; j += 1.0f) {
            const float s = j * len / (n + 1.0f);
            const glm::vec2 at = a + (b - a) * (s / len);
            const float w = 0.5f + 0.5f * std::sin(4.2f * t - 0.48f * (travelled + s));
            const float v = 0.65f + 0.35f * w;
            content_glint(additive, {at.x, ground(at.x, at.y) + 0.14f, at.y}, 0.14f + 0.06f * w,
                       {1.15f * v, 0.82f * v, 0.28f, 0.46f + 0.36f * w}, w + 2.0f * t);
        }
        travelled += len;
    }

    const float dt = e.frame_dt;
    for (const TowerPoint& ped : board.tower_points) {
        const float x = ped.x, z = ped.y;
        if (!std::isfinite(x) || !std::isfinite(z)) continue;
        const size_t i = std::min<size_t>(ped.slot, kBoardSlots - 1);
        const float slot = static_cast<float>(ped.slot);
        const float g = ground(x, z);
        const bool lit = content_picked(c.selected_tower_slot, ped.slot) || content_picked(c.hovered_tower_slot, ped.slot);
        const bool empty = ped.tower_type == 0;
        const float rim = lit ? 0.55f : 0.16f;
        const glm::vec3 plinth_glow = lit ? glm::vec3(0.14f, 0.24f, 0.34f)
                                          : empty ? glm::vec3(0.04f, 0.1f, 0.16f) : glm::vec3(0.0f);
        const uint64_t key_base = 0x100000 + 16 * static_cast<uint64_t>(ped.slot);
        content_push(e, kContentFamilyBoard, key_base, kPedestalMeshPath, content_yaw_model({x, g + 0.02f, z}, 0.0f, 1.0f),
                     {plinth_glow, 0.0f, rim});
        const glm::vec3 glint_at{x, g + 0.52f, z};
        if (lit && additive.size() <= 8190)
            content_glint(additive, glint_at, 0.3f, {0.45f, 1.05f, 1.5f, 0.85f}, slot + 2.5f * t);
        else if (!lit && empty && additive.size() < 8191)
            content_glint(additive, glint_at, 0.2f, {0.45f, 1.05f, 1.5f, 0.42f + 0.18f * std::sin(2.4f * t)},
                       slot + 2.5f * t);
        if (empty) continue;
        {
            const uint32_t veil_mark = content_veil_mark(e), add_mark = content_add_mark(e);
            vfx_bastion_tower_effect(e.vfx_batch, map, {x, g, z}, ped.slot, ped.tower_type, ped.tower_rank,
                                     ped.point_byte, t, eye);
            content_effect_velocities(e, veil_mark, add_mark, {x, g, z});
        }

        float aim = c.lane_aim[i];
        if (aim == 0.0f || !std::isfinite(aim)) aim = 0.65f * std::sin(0.9f * slot + 0.35f * t);
        float& phi = e.bastion_tower_yaw[i];
        if (!std::isfinite(phi)) phi = 0.0f;
        phi = bastion_turn_toward(phi, aim, dt);

        const uint8_t family = bastion_tower_family(ped.tower_type);
        const BoardTowerLook& look = kTowerLooks[family - 1];
        const uint8_t rank = std::clamp<uint8_t>(ped.tower_rank, 1, 4);
        const uint8_t level = std::min<uint8_t>(ped.point_byte, 2);
        const float r = rank;
        const bool max_variant = rank == 4 && level == 2;
        const float timer = c.lane_flash[i];
        const float fire = std::isfinite(timer) ? std::clamp(timer / 0.45f, 0.0f, 1.0f) : 0.0f;
        const float upgrade = rank == 4 ? 3.0f : 0.0f;

        const BastionTowerMeshNames names = bastion_tower_mesh_names(ped.tower_type, ped.tower_rank, ped.point_byte);
        content_push(e, kContentFamilyBoard, key_base + 1, names.base(), content_yaw_model({x, g + 0.25f, z}, 0.0f, 1.0f),
                     {look.base_glow, upgrade, std::max(rim, look.base_rim + 0.03f * r)});
        const BoardTowerPose pose = board_tower_pose(family, r, slot, phi, fire, t);
        const float back = pose.recoil * std::sin(kContentPi * fire);
        const glm::vec3 top{x - back * std::sin(phi), g + pose.h, z - back * std::cos(phi)};
        content_push(e, kContentFamilyBoard, key_base + 2, names.top(), content_yaw_model(top, pose.yaw, 1.0f),
                     {look.top_glow + look.top_glow_fire * fire, upgrade, std::max(rim, look.top_rim + 0.06f * r)});
        if (family == 3) {
            const float muzzle_h = 1.58f + 0.1f * (r - 1.0f);
            push_world_fire(e.frame_lists.fire_particles,
                            {x + 0.36f * std::sin(phi), g + muzzle_h, z + 0.36f * std::cos(phi)}, 0.38f, g, t,
                            ped.slot + 3300);
        }

        const int sparks = std::min(rank, uint8_t{3});
        if (additive.size() + static_cast<size_t>(sparks) < 8192) {
            const glm::vec3 colour = max_variant ? look.spark_max : look.spark;
            for (int j = 0; j < sparks; ++j) {
                const float a = kContentTau * static_cast<float>(j) / static_cast<float>(sparks) + 1.85f * t + 0.7f * slot;
                const float P = std::pow(std::max(0.0f, std::sin(2.1f * static_cast<float>(j) + 4.4f * t + slot)), 3.0f);
                content_glint(additive,
                           {x + look.spark_radius * std::cos(a), g + pose.spark_h + 0.12f * std::sin(1.7f * a),
                            z + look.spark_radius * std::sin(a)},
                           0.08f + 0.14f * P + 0.08f * fire, glm::vec4(colour, 0.32f + 0.56f * P + 0.3f * fire), 1.4f * a);
            }
        }
        if (lights.size() < kMaxBoardLights) {
            PointLightGpu& l = lights.emplace_back();
            // A negative range marks a steady magic light.
            l.pos_range = {x, g + pose.light_h, z, -(3.8f + 0.75f * r + 1.5f * fire)};
            l.color_intensity = glm::vec4(max_variant ? look.light_max : look.light,
                                          (0.9f + 0.1f * std::sin(slot + 3.1f * t)) * (0.46f + 0.14f * r + 0.65f * fire));
        }
    }

    const std::vector<BeamEffect>& shots = c.beam_effects;
    for (size_t n = 0; n < shots.size(); ++n) {
        if (content_models_full(e)) break;
        const BeamEffect& s = shots[n];
        if (!content_finite(s.from) || !content_finite(s.to)) continue;
        const float p = std::clamp(s.age / std::max(s.lifetime, 0.05f), 0.0f, 1.0f);
        const float fn = static_cast<float>(n);
        {
            const uint32_t veil_mark = content_veil_mark(e), add_mark = content_add_mark(e);
            vfx_bastion_tower_shot(e.vfx_batch, map, s.tower_type, s.tower_rank, s.shot_kind, s.from, s.to, p, t, eye);
            content_effect_velocities(e, veil_mark, add_mark, s.to);
        }
        if (s.tower_type == 3) {
            const ShotMesh stone = bastion_mortar_stone(s.from, s.to, p);
            if (stone.visible)
                content_push(e, kContentFamilyBoard, 0x300000 + n, kMortarStone,
                             content_yxz_model(stone.position, fn + 7.0f * t, 5.0f * t, 0.4f, 0.46f),
                             {{1.45f, 0.48f, 0.12f}, 13.0f, 0.75f, 0.5f});
        } else if (s.tower_type == 2) {
            const ShotMesh shard = bastion_ice_shard(s.from, s.to, p);
            if (shard.visible)
                content_push(e, kContentFamilyBoard, 0x310000 + n, kIceShard,
                             content_yaw_model(shard.position, fn + 6.0f * t, 0.32f), {{0.42f, 0.96f, 1.55f}, 13.0f, 0.75f, 0.35f});
        }
    }
}

// ---- trials and rift -------------------------------------------------------------------------------

constexpr std::string_view kTrialGate =
    "maps/rerovizerir/architecture/rerovizerirgatearchway/rerovizerirgatearchway.oxmesh";
constexpr std::string_view kTrialStatue =
    "maps/rerovizerir/props/rerovizerirguardianstatue/rerovizerirguardianstatue.oxmesh";
constexpr std::string_view kShieldSphere =
    "maps/selvak/architecture/chaosmachinecoresphere/chaosmachinecoresphere.oxmesh";
constexpr std::string_view kShieldTag = "PETHRINE_SHIELDED";
constexpr std::string_view kShieldDisplayName = "Pethrine Avatar";
constexpr std::string_view kShieldName = "IllusionOfMorghast";
constexpr std::string_view kRiftAltar = "maps/tiraval/architecture/tiravalsanctuarybase/tiravalsanctuarybase.oxmesh";
constexpr std::string_view kRiftSword = "items/weapons/swords/divineswordarchangel/divineswordarchangel.oxmesh";
constexpr std::string_view kRiftAxe = "items/weapons/axes/chaosdragonaxe/chaosdragonaxe.oxmesh";
constexpr std::string_view kRiftCrystal = "items/jewels/jewelofharmony/jewelofharmony.oxmesh";
constexpr uint16_t kAxeCard = 31;

void content_draw_trials(EngineState& e, float t) {
    const TrialRun& trial = e.world.content.trial_run;
    const OxMap& map = e.world.map;
    // The trial record's objective kind is the scene's phase, its stage the objective state.
    if (trial.objective_kind == 1) {
        if (trial.stage <= 2) {
            const float x = trial.gate_x, z = trial.gate_y;
            content_push(e, kContentFamilyTrials, 1, kTrialGate, content_yaw_model({x, ox_map_height_at(map, x, z), z}, 0, 1.05f),
                         {{0.24f, 0.04f, 0.04f}, 0.0f, 0.28f});
        } else if (trial.stage == 4) {
            const float x = trial.statue_x, z = trial.statue_y;
            content_push(e, kContentFamilyTrials, 2, kTrialStatue,
                         content_yaw_model({x, ox_map_height_at(map, x, z), z}, 0, 1.05f), {{0.18f, 0.52f, 0.95f}, 11.0f, 0.52f});
        }
    } else if (trial.objective_kind == 2 && trial.phase_flag) {
        for (const WorldEntity& ent : e.world.entities.entities) {
            if (ent.state == kEntityDying || ent.hp <= 0) continue;
            if (ent.role_text != kShieldTag && ent.display_name.find(kShieldDisplayName) == std::string::npos &&
                ent.code_name != kShieldName)
                continue;
            for (int k = 0; k < 4; ++k) {
                const float a = static_cast<float>(k) * kContentPi / 2.0f + 2.3f * t;
                const glm::vec3 p = ent.position + glm::vec3(1.65f * std::cos(a),
                                                             1.15f + 0.15f * std::sin(static_cast<float>(k) + 3.0f * t),
                                                             1.65f * std::sin(a));
                content_push(e, kContentFamilyTrials, 16 + static_cast<uint64_t>(k), kShieldSphere,
                             content_yaw_model(p, a, 0.46f), {{0.75f, 0.14f, 0.95f}, 13.0f, 0.65f});
            }
            break;
        }
    }
}

void content_draw_rift(EngineState& e, float t) {
    const ContentState& c = e.world.content;
    const OxMap& map = e.world.map;
    const glm::vec3 hero = e.world.hero.position;
    std::vector<VfxInstance>& additive = e.frame_lists.additive_particles;

    // The run's card entries are its owned (op, level) pairs; the card records beside them are the
    // panels' detail rows and may be absent.
    const std::vector<RiftPair>& owned = c.rift_run.pairs;
    std::array<RiftOwnedCard, kRiftAuraCardCap> cards{};
    const size_t card_count = std::min(owned.size(), cards.size());
    for (size_t i = 0; i < card_count; ++i) cards[i] = {owned[i].pair_u16, owned[i].pair_byte, 0};
    const uint32_t veil_mark = content_veil_mark(e), add_mark = content_add_mark(e);
    vfx_rift_rune_aura(e.vfx_batch, map, hero, ws_camera_eye(e.world.camera), t,
                       std::span<const RiftOwnedCard>(cards.data(), card_count), c.rift_run.build_names);
    content_effect_velocities(e, veil_mark, add_mark, hero);

    content_push(e, kContentFamilyRift, 0xFFF0, kRiftAltar,
                 content_yaw_model({34.0f, ox_map_height_at(map, 34.0f, 92.0f) + 0.02f, 92.0f}, 0.18f * t, 0.42f),
                 {{0.18f, 0.08f, 0.32f}, 9.0f, 0.35f});
    if (!content_finite(hero)) return;

    ContentLook trophy{{0.45f, 0.92f, 1.35f}, 15.0f, 0.75f, 1.0f, false};
    const uint8_t swords = c.rift_run.run_byte;  // the run's orbit blades
    for (uint8_t i = 0; i < swords; ++i) {
        const float fi = static_cast<float>(i);
        const float a = kContentTau * fi / static_cast<float>(swords) + 4.2f * t;
        const glm::vec3 p = hero + glm::vec3(2.65f * std::cos(a), 1.05f + 0.1f * std::sin(3.5f * t + fi), 2.65f * std::sin(a));
        content_push(e, kContentFamilyRift, i, kRiftSword, content_yxz_model(p, kContentPi / 2.0f - a, 1.35f, 6.0f * t, 1.18f),
                     trophy);
        if (additive.size() <= 8190) content_glint(additive, p, 0.28f, {0.48f, 1.15f, 1.55f, 0.78f}, fi + 3.2f * t);
    }

    const auto card =
        std::find_if(owned.begin(), owned.end(), [](const RiftPair& r) { return r.pair_u16 == kAxeCard; });
    if (card != owned.end() && card->pair_byte > 0) {
        const int axes = std::min<int>(card->pair_byte, 4) + 1;
        trophy.glow = {1.35f, 0.52f, 0.14f};
        trophy.rim = 0.78f;
        for (int i = 0; i < axes; ++i) {
            const float fi = static_cast<float>(i);
            const float a = kContentTau * fi / static_cast<float>(axes) - 3.1f * t;
            const glm::vec3 p =
                hero + glm::vec3(4.85f * std::cos(a), 0.92f + 0.14f * std::cos(3.8f * t + fi), 4.85f * std::sin(a));
            content_push(e, kContentFamilyRift, 0x200000 + static_cast<uint64_t>(i), kRiftAxe,
                         content_yxz_model(p, a, kContentPi / 2.0f, 10.0f * t, 1.22f), trophy);
            if (additive.size() <= 8190) content_glint(additive, p, 0.34f, {1.55f, 0.62f, 0.16f, 0.82f}, fi + 4.0f * t);
        }
    }

    const ContentLook gem{{0.12f, 1.15f, 0.45f}, 11.0f, 0.65f, 0.0f, false};
    for (const RiftCrystal& k : c.rift_crystals) {
        if (content_models_full(e)) break;
        if (!std::isfinite(k.x) || !std::isfinite(k.z)) continue;
        const float id = static_cast<float>(k.id);
        const float y = ox_map_height_at(map, k.x, k.z) + 0.42f + 0.09f * std::sin(3.4f * t + id);
        content_push(e, kContentFamilyRift, 0x400000 + static_cast<uint64_t>(k.id), kRiftCrystal,
                     content_yaw_model({k.x, y, k.z}, 2.8f * t + id, 1.35f), gem);
        if (additive.size() <= 8190)
            content_glint(additive, {k.x, y + 0.08f, k.z}, 0.24f, {0.22f, 1.38f, 0.58f, 0.85f}, id + 2.4f * t);
    }
}

}  // namespace

uint8_t bastion_tower_family(uint8_t type) { return type >= 1 && type <= 4 ? type : 5; }

BastionTowerMeshNames bastion_tower_mesh_names(uint8_t type, uint8_t rank, uint8_t level) {
    const BoardTowerLook& look = kTowerLooks[bastion_tower_family(type) - 1];
    const unsigned r = std::clamp<unsigned>(rank, 1, 4), s = std::min<unsigned>(level, 2);
    BastionTowerMeshNames n;
    n.base_len = fmt::format_to_n(n.base_text.data(), n.base_text.size(), "__bastion/{}{}.oxmesh", look.base_stem, r).size;
    n.top_len =
        fmt::format_to_n(n.top_text.data(), n.top_text.size(), "__bastion/{}{}_s{}.oxmesh", look.top_stem, r, s).size;
    return n;
}

float bastion_smoothing_k(float dt) {
    const float step = std::isfinite(dt) ? std::clamp(dt, 0.001f, 0.1f) : 0.001f;
    return std::min(1.0f, 12.0f * step);
}

float bastion_turn_toward(float yaw, float target, float dt) {
    float d = std::fmod(target - yaw + kContentPi, kContentTau);
    if (d < 0.0f) d += kContentTau;
    d -= kContentPi;
    return yaw + bastion_smoothing_k(dt) * d;
}

ShotMesh bastion_mortar_stone(glm::vec3 from, glm::vec3 to, float p) {
    const float q = std::min(p / 0.56f, 1.0f);
    if (!(q < 0.99f)) return {};
    glm::vec3 at = from + (to - from) * q;
    at.y += 12.6f * q * (1.0f - q);
    return {true, at};
}

ShotMesh bastion_ice_shard(glm::vec3 from, glm::vec3 to, float p) {
    if (!(p < 0.85f)) return {};
    return {true, from + (to - from) * std::min(1.4f * p, 1.0f)};
}

size_t estate_tier_band(uint8_t tier) { return tier >= 8 ? 2 : tier >= 4 ? 1 : 0; }

void scene_draw_map_content(EngineState& e) {
    // The map on screen: content belongs to the terrain it stands on.
    const auto map = static_cast<int32_t>(e.loaded_map_id);
    const ContentState& c = e.world.content;
    const float t = e.world.world_clock;
    if (map == kEstateMapId) content_draw_estate(e, t);
    if (c.bastion.active && is_bastion_map(map)) content_draw_board(e, t);
    if (c.trial_run.active && is_trial_map(map)) content_draw_trials(e, t);
    if (map == kRiftMapId && c.rift_run.active) content_draw_rift(e, t);
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

}  // namespace zo
