#include "render_engine/engine/scene/monster_models.h"

#include <array>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/log.h"
#include "render_engine/assets/boot_assets.h"
#include "render_engine/engine/engine_state.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_set.h"

namespace zo {
namespace {

struct Alias {
    std::string_view name;
    std::string_view path;
};

constexpr Alias kMonsterAliases[] = {
    {"deathking", "monsters/Varneth/SkeletonKing/SkeletonKing"},
    {"vavudalord", "monsters/LostTower/Vavuda/Vavuda"},
    {"gigasgolem", "monsters/Okhar/BlueGolem/BlueGolem"},
    {"phoenixlord", "monsters/Aurvek/PhoenixOfDarkness/PhoenixOfDarkness"},
    {"herowerewolf", "monsters/Hollin/WerewolfHero/WerewolfHero"},
    {"gorgonemperor", "monsters/Dungeon/Gorgon/Gorgon"},
    {"barracksvellun", "monsters/Hollin/Vellun/Vellun"},
    {"blizzardqueen", "monsters/Ithmar/IceQueen/IceQueen"},
    {"mirrowenqueen", "monsters/Dunmere2/Mirrowen/Mirrowen"},
    {"barrackskestrin", "monsters/Hollin/Kestrin/Kestrin"},
    {"brumashoverlord", "monsters/Dunmere1/Brumash/Brumash"},
    {"HollinVellunLord", "monsters/Hollin/Vellun/Vellun"},
    {"ThrexCommander", "monsters/Hollin/DeathSpirit/DeathSpirit"},
    {"MammothPatriarch", "monsters/Yssfal/DarkMammoth/DarkMammoth"},
    {"FrenziedGladiator", "monsters/Gorvath/ResurrectedGladiator/ResurrectedGladiator"},
    {"RadedararOverlord", "monsters/Bresmor/Radedarar/Radedarar"},
    {"BarracksDeathSpirit", "monsters/Hollin/DeathSpirit/DeathSpirit"},
    {"FrenziedZombieFighter", "monsters/Gorvath/ZombieFighter/ZombieFighter"},
    {"FrenziedAshSlaughterer", "monsters/Gorvath/AshSlaughterer/AshSlaughterer"},
    {"EliteRuthlessLavaGiant", "monsters/Gorvath/RuthlessLavaGiant/RuthlessLavaGiant"},
    {"EliteCruelBloodAssassin", "monsters/Gorvath/CruelBloodAssassin/CruelBloodAssassin"},
};

constexpr Alias kNpcAliases[] = {
    {"IthmarCrossbowGuard", "npcs/Varneth/TownGuard/TownGuard"},
};

constexpr std::array<std::string_view, 26> kMapFolders = {
    "Varneth",  "Ithmar",          "Selvak",  "Arena",       "Dungeon",   "LostTower", "Quorral",
    "Sabrun",   "Aurvek",          "Pethrine", "Okhar",      "Hollin",    "Bresmor",   "BresmorRelics",
    "BresmorBoss", "SwampOfCalmness", "Yssfal", "YssfalHatchery", "Gorvath", "Dunmere1", "Dunmere2",
    "Tiraval",  "Barracks",        "Refuge",  "ValleyOfWendal", "LandOfTrials",
};

struct Height {
    std::string_view name;
    float height;
};

constexpr Height kDisplayHeights[] = {
    {"Riri", 1.96f},     {"Goblin", 1.18f},    {"Soldier", 2.04f},    {"Voduriz", 2.22f},
    {"Assassin", 1.72f}, {"EliteYeti", 2.16f}, {"DarkKnight", 1.84f}, {"StoneGolem", 2.3f},
};
constexpr float kDefaultDisplayHeight = 1.88f;

// A candidate's mesh is known: registered, requested from the stream, or in the packs.
bool mesh_known(const LoadedAssets& assets, const std::string& normalised) {
    return assets.mesh_registry.contains(normalised) || assets.deferred_meshes.contains(normalised) ||
           (assets.packs && asset_exists(*assets.packs, normalised));
}

std::string resolve(const LoadedAssets& assets, bool is_monster, std::string_view name) {
    for (const Alias& a : is_monster ? std::span<const Alias>(kMonsterAliases) : std::span<const Alias>(kNpcAliases))
        if (ascii_iequals(name, a.name)) return std::string(a.path);
    const std::string_view prefix = is_monster ? "monsters" : "npcs";
    for (const std::string_view folder : kMapFolders) {
        std::string base = fmt::format("{}/{}/{}/{}", prefix, folder, name, name);
        // Names come from the server: they only ever reach these in-memory and pack-index lookups.
        if (mesh_known(assets, normalize_asset_path(base + ".oxmesh"))) return base;
    }
    return fmt::format("{}/Varneth/{}/{}", prefix, name, name);
}

}  // namespace

const std::string& monster_model_path(ModelPathCache& cache, const LoadedAssets& assets, bool is_monster,
                                      std::string_view display_name) {
    PathMap<std::string>& map = is_monster ? cache.monsters : cache.npcs;
    if (const auto it = map.find(display_name); it != map.end()) return it->second;
    std::string path = resolve(assets, is_monster, display_name);
    if (cache.monsters.size() + cache.npcs.size() >= kModelPathCacheLimit) {
        cache.monsters.clear();
        cache.npcs.clear();
    }
    return map.emplace(std::string(display_name), std::move(path)).first->second;
}

const std::string& monster_model_path(EngineState& engine, bool is_monster, std::string_view display_name) {
    return monster_model_path(engine.model_path_cache, engine.assets, is_monster, display_name);
}

void log_missing_model(ModelPathCache& cache, const MissingMeshSet& missing, std::string_view what,
                       std::string_view path) {
    if (path.empty() || cache.missing_logged.contains(path)) return;
    thread_local std::string normal;
    normalize_asset_path_into(path, normal);
    if (!missing.contains(normal)) return;
    if (cache.missing_logged.size() >= kModelPathCacheLimit) cache.missing_logged.clear();
    cache.missing_logged.emplace(std::string(path), 1);
    log_line("Scene", fmt::format("no model for {}: {} is not in the packs", what, path));
}

float monster_display_scale(std::string_view name) {
    for (const Height& h : kDisplayHeights)
        if (name == h.name) return h.height;
    return kDefaultDisplayHeight;
}

}  // namespace zo
