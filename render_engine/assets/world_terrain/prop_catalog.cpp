#include "render_engine/assets/world_terrain/prop_catalog.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr uint64_t kCatalogFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kCatalogFnvPrime = 0x100000001b3ull;
constexpr float kPropMinQuatLength = 1e-12f;

constexpr std::string_view kBubbleTrigger = "Trigger_QuorralBubbles";
constexpr std::string_view kPropTriggerPrefix = "Trigger_";
constexpr std::string_view kPropSandMap = "sabrun";
constexpr std::string_view kSandHidden[] = {"SabrunSandVortex", "SabrunRuinedPropAD", "SabrunRuinedPropAH",
                                            "SabrunRuinedPropAM"};
constexpr std::string_view kSeaLifeWords[] = {"coral", "clam", "anemone"};
constexpr std::string_view kFoliageWords[] = {"fern", "shrub", "bush", "flower", "blossom",
                                              "lotus", "mushroom", "weed", "pebble"};
constexpr std::string_view kStructureWords[] = {"castle", "wall", "gate", "tower", "bridge", "tree", "oak",
                                                "willow", "sanctuary", "tavern", "pavilion", "cliff", "statue",
                                                "maple"};
constexpr std::string_view kTreeWords[] = {"tree", "oak", "maple", "willow", "palm", "elm"};
constexpr std::string_view kNamedShrubs[] = {"WildThornBush",         "SunlitMeadowBush",    "ElvenLuminousFern",
                                             "ElvenBroadleafShrub",   "EmeraldFernClusterA", "EmeraldFernClusterB",
                                             "BloomingLotusFlower",   "CrimsonForestBlossom",
                                             "BroadleafForestShrubA", "BroadleafForestShrubB"};
constexpr std::string_view kAnimatedNames[] = {
    "MooredRiverBoat",       "WoodenCabinDoorA",        "WoodenCabinDoorB",       "WoodenCabinDoorC",
    "DungeonLanceTrap",      "TowerSkullTrapPlate",     "TowerMeteorTrapPlate",   "CastleSlidingIronGate",
    "DungeonFireGeyserTrap", "ChaosMachineCoreSphere",  "SwingingTavernSignboard", "WroughtIronStreetLantern",
    "ChaosMachineRotatingRings"};
constexpr std::string_view kRoofNames[] = {"CastleSideGallery",      "CastleIronBrazier",    "TavernShingleRoofMain",
                                           "CastleVaultedCorridor",  "TavernShingleRoofPorch",
                                           "CastleOuterBrazieronWall"};
constexpr std::string_view kCanopyNames[] = {"ElvenPavilionDome", "TimberPorchCanopy", "RadiantManaCrystal",
                                             "MerchantMarketCanopy"};
constexpr std::string_view kFireSpotNames[] = {"SabrunRuinedPropAE", "SabrunRuinedPropAF", "SabrunRuinedPropAG",
                                               "SabrunRuinedPropAJ"};

bool prop_holds_word(std::string_view s, std::string_view word) {
    if (word.size() > s.size()) return false;
    for (size_t i = 0; i + word.size() <= s.size(); ++i)
        if (zo::ascii_iequals(s.substr(i, word.size()), word)) return true;
    return false;
}

template <size_t N>
bool prop_holds_any(std::string_view s, const std::string_view (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return prop_holds_word(s, w); });
}

template <size_t N>
bool prop_is_one_of(std::string_view s, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), s) != std::end(names);
}

}  // namespace

bool prop_is_sand_map(std::string_view map_name) { return zo::ascii_iequals(map_name, kPropSandMap); }

uint16_t world_prop_flags(const OxPlacedObject& o, size_t index, bool sand_map) {
    namespace F = WorldPropFlags;
    const std::string_view code = o.object_code;
    uint16_t f = 0;
    const bool bubbles = code == kBubbleTrigger;
    if (!bubbles && (o.mesh_path.empty() || code.starts_with(kPropTriggerPrefix) || (sand_map && prop_is_one_of(code, kSandHidden))))
        f |= F::HIDDEN;
    if (bubbles) f |= F::BUBBLE_COLUMN;
    if (prop_holds_any(code, kSeaLifeWords) && index % 3 == 0) f |= F::SEA_LIFE;
    if (prop_holds_any(code, kFoliageWords) || code == "SmoothStone") f |= F::FOLIAGE;
    if ((f & F::FOLIAGE) == 0 && prop_holds_any(code, kStructureWords)) f |= F::STRUCTURE;
    if (prop_holds_any(code, kTreeWords)) f |= F::TREE;
    if (zo::ascii_iequals(code, "AutumnLeafMaple")) f |= F::AUTUMN_MAPLE;
    if (prop_is_one_of(code, kNamedShrubs)) f |= F::NAMED_SHRUB;
    if (zo::ascii_iequals(code, "TownCenterFountain")) f |= F::FOUNTAIN;
    if (sand_map && prop_is_one_of(code, kFireSpotNames)) f |= F::FIRE_SPOT;
    const bool not_solid = (f & (F::FOLIAGE | F::FIRE_SPOT)) != 0 || prop_holds_word(code, "lightshaft") ||
                           prop_holds_word(code, "aurorabeam") || code == "AuroraSkyCurtain";
    if (!not_solid) f |= F::SOLID;
    if (prop_is_one_of(code, kAnimatedNames)) f |= F::ANIMATED;
    if (o.is_tavern_roof || prop_is_one_of(code, kRoofNames)) f |= F::ROOF;
    if (prop_is_one_of(code, kCanopyNames)) f |= F::CANOPY;
    return f;
}

uint64_t prop_mesh_hash(std::string_view bytes) {
    uint64_t h = kCatalogFnvOffset;
    for (const char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= kCatalogFnvPrime;
    }
    return h;
}

size_t prop_grid_axis(float v) {
    const float b = std::floor(v * (1.0f / kPropBlockSize));
    // Written so that NaN lands on 0 and anything past the last block (infinity too) on 15.
    if (!(b > 0.0f)) return 0;
    if (b >= static_cast<float>(kPropGridSide - 1)) return kPropGridSide - 1;
    return static_cast<size_t>(b);
}

glm::mat4 prop_model_matrix(glm::vec3 pos, glm::vec4 q, glm::vec3 s) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero (or broken) quaternion would spread NaN through the matrix: it counts as no rotation.
    if (!(len >= kPropMinQuatLength) || !std::isfinite(len)) q = {0.0f, 0.0f, 0.0f, 1.0f};
    else q /= len;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f) * s.x;
    m[1] = glm::vec4(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f) * s.y;
    m[2] = glm::vec4(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f) * s.z;
    m[3] = glm::vec4(pos, 1.0f);
    return m;
}

void world_prop_catalog(PreparedTerrain& terrain) {
    const bool sand = prop_is_sand_map(terrain.map.map_name);
    const std::vector<OxPlacedObject>& objects = terrain.placed_objects;
    std::vector<WorldPropEntry> entries;
    entries.reserve(objects.size());
    PropGrid grid;
    for (size_t i = 0; i < objects.size(); ++i) {
        const OxPlacedObject& o = objects[i];
        WorldPropEntry e;
        e.flags = world_prop_flags(o, i, sand);
        e.mesh_path = normalize_asset_path(o.mesh_path);
        if (o.rig_path) {
            std::string rig = normalize_asset_path(*o.rig_path);
            if (!rig.empty()) e.rig_path = std::move(rig);
        }
        e.mesh_hash = prop_mesh_hash(e.mesh_path);
        e.model = prop_model_matrix(o.pos, o.rot, o.scale);
        if ((e.flags & WorldPropFlags::HIDDEN) == 0)
            grid[prop_grid_axis(o.pos.z) * kPropGridSide + prop_grid_axis(o.pos.x)].push_back(static_cast<uint32_t>(i));
        entries.push_back(std::move(e));
    }
    terrain.prop_entries = std::move(entries);
    terrain.prop_grid = std::move(grid);
}

}  // namespace zo
