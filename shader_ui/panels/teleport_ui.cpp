#include "shader_ui/panels/teleport_ui.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "ox_formats/ox_bc_texture.h"
#include "net_protocol/request_builders.h"
#include "ox_formats/ox_map.h"
#include "platform/embedded.h"
#include "platform/utf8.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

ZO_DECLARE_EMBEDDED(zo_world_region_mask_png)

namespace zo {
namespace {

// The zen costs, levels and VIP flags here are only the fallback for a code the catalog lacks.
constexpr std::array<TeleportDestinationRow, kTeleportDestinationCount> kRows{{
    {"Arena", "Arena (VIP)", "Gladiator Stadium", 200000, 100, 1},
    {"Varneth", "Varneth", "Continent of ZO", 2000, 10, 0},
    {"Selvak", "Selvak", "Elven Sanctuary", 2000, 10, 0},
    {"Tiraval", "Tiraval", "Summoner Homeland", 2000, 10, 0},
    {"Tiraval2", "Tiraval 2", "Alpine Bridge", 4000, 20, 0},
    {"Tiraval3", "Tiraval 3", "Hero Werewolf Crags", 4000, 20, 0},
    {"Ithmar", "Ithmar", "Glacial Citadel", 2000, 20, 0},
    {"Ithmar2", "Ithmar 2", "Northern Snowfield", 2500, 20, 0},
    {"Ithmar3", "Ithmar 3", "Ice Queen's Castle", 3000, 20, 0},
    {"Ithmar4", "Ithmar 4", "Western Glacier", 3500, 20, 0},
    {"Dungeon", "Dungeon", "Labyrinth Entrance", 3000, 30, 0},
    {"Dungeon2", "Dungeon 2", "Cavern Catacombs", 3500, 40, 0},
    {"Dungeon3", "Dungeon 3", "Gorgon's Sanctum", 4000, 50, 0},
    {"Quorral", "Quorral", "Sunken Sanctuary", 4000, 70, 0},
    {"Quorral2", "Quorral 2", "Abyssal Reef", 4500, 80, 0},
    {"Quorral3", "Quorral 3", "Hydra's Trench", 5000, 90, 0},
    {"LostTower", "Lost Tower", "Tower Floor 1", 5000, 50, 0},
    {"LostTower2", "Lost Tower 2", "Tower Floor 2", 5500, 50, 0},
    {"LostTower3", "Lost Tower 3", "Tower Floor 3", 6000, 50, 0},
    {"LostTower4", "Lost Tower 4", "Tower Floor 4", 6500, 60, 0},
    {"LostTower5", "Lost Tower 5", "Tower Floor 5", 7000, 60, 0},
    {"LostTower6", "Lost Tower 6", "Tower Floor 6", 7500, 70, 0},
    {"LostTower7", "Lost Tower 7", "Skathe's Throne", 8000, 70, 0},
    {"Sabrun", "Sabrun", "Blazing Scorched Wastes", 60000, 140, 0},
    {"Sabrun2", "Sabrun 2", "Iron Wheel Outpost", 65000, 140, 0},
    {"Okhar1", "Okhar 1", "Emerald Witchwood", 70000, 150, 0},
    {"Okhar2", "Okhar 2", "Hell Drevane Sanctuary", 75000, 150, 0},
    {"Aurvek", "Aurvek", "Celestial Cloud Spire", 80000, 150, 0},
    {"Bresmor1", "Bresmor 1", "Ancient Clockwork Ruins", 90000, 160, 0},
    {"Bresmor2", "Bresmor 2", "Rusted Sentinel Foundry", 90000, 170, 0},
    {"Bresmor3", "Bresmor 3", "Vossa Mech Lab", 150000, 180, 0},
    {"BresmorRemain", "Bresmor Relics", "Relics of Vossa", 120000, 250, 0},
    {"Dunmere1", "Dunmere 1", "Sandstone Bastion", 130000, 200, 0},
    {"Dunmere2", "Dunmere 2", "Dedurovi Ruins", 140000, 220, 0},
    {"Yssfal", "Yssfal", "Glacial Wasteland", 150000, 280, 0},
    {"SwampOfCalmness", "Swamp of Calmness", "Medusa's Marsh", 150000, 280, 0},
    {"Gorvath", "Gorvath", "Volcanic Battle Arena", 150000, 300, 0},
    {"WendalDeep", "Wendal Deep", "Valley of Wendal", 100000, 100, 0},
    {"Hollin", "Hollin", "Fortress of the Wolf", 270000, 320, 0},
    {"Barracks", "Barracks", "Threx Garrison", 280000, 350, 0},
}};

constexpr std::array<uint8_t, kTeleportDestinationCount> kRowRegion{
    0, 6, 9, 10, 10, 10, 1, 1, 1, 1, 7, 7, 7, 13, 13, 13, 8, 8, 8, 8,
    8, 8, 8, 14, 14, 11, 11, 18, 16, 16, 16, 16, 15, 15, 2, 12, 17, 4, 3, 5};

constexpr WorldMapRegionEntry kE0[] = {{"VIP", 0}};
constexpr WorldMapRegionEntry kE1[] = {{"1", 6}, {"2", 7}, {"3", 8}, {"4", 9}};
constexpr WorldMapRegionEntry kE2[] = {{"Main", 34}};
constexpr WorldMapRegionEntry kE3[] = {{"Main", 38}};
constexpr WorldMapRegionEntry kE4[] = {{"Main", 37}};
constexpr WorldMapRegionEntry kE5[] = {{"Main", 39}};
constexpr WorldMapRegionEntry kE6[] = {{"Town", 1}};
constexpr WorldMapRegionEntry kE7[] = {{"1", 10}, {"2", 11}, {"3", 12}};
constexpr WorldMapRegionEntry kE8[] = {{"1", 16}, {"2", 17}, {"3", 18}, {"4", 19}, {"5", 20}, {"6", 21}, {"7", 22}};
constexpr WorldMapRegionEntry kE9[] = {{"Town", 2}};
constexpr WorldMapRegionEntry kE10[] = {{"1", 3}, {"2", 4}, {"3", 5}};
constexpr WorldMapRegionEntry kE11[] = {{"1", 25}, {"2", 26}};
constexpr WorldMapRegionEntry kE12[] = {{"Main", 35}};
constexpr WorldMapRegionEntry kE13[] = {{"1", 13}, {"2", 14}, {"3", 15}};
constexpr WorldMapRegionEntry kE14[] = {{"1", 23}, {"2", 24}};
constexpr WorldMapRegionEntry kE15[] = {{"1", 32}, {"2", 33}};
constexpr WorldMapRegionEntry kE16[] = {{"1", 28}, {"2", 29}, {"3", 30}, {"Relics", 31}};
constexpr WorldMapRegionEntry kE17[] = {{"Battle", 36}};
constexpr WorldMapRegionEntry kE18[] = {{"Sky", 27}};

constexpr std::array<WorldMapRegion, kWorldMapRegionCount> kRegions{{
    {"ARENA", 0.132f, 0.228f, kE0},
    {"ITHMAR", 0.365f, 0.205f, kE1},
    {"YSSFAL", 0.486f, 0.212f, kE2},
    {"HOLLIN", 0.586f, 0.264f, kE3},
    {"WENDAL DEEP", 0.525f, 0.32f, kE4},
    {"BARRACKS", 0.654f, 0.326f, kE5},
    {"VARNETH", 0.435f, 0.448f, kE6},
    {"DUNGEON", 0.478f, 0.376f, kE7},
    {"LOST TOWER", 0.556f, 0.422f, kE8},
    {"SELVAK", 0.678f, 0.446f, kE9},
    {"TIRAVAL", 0.794f, 0.556f, kE10},
    {"OKHAR", 0.758f, 0.706f, kE11},
    {"SWAMP OF CALMNESS", 0.576f, 0.715f, kE12},
    {"QUORRAL", 0.328f, 0.822f, kE13},
    {"SABRUN", 0.118f, 0.478f, kE14},
    {"DUNMERE", 0.236f, 0.418f, kE15},
    {"BRESMOR", 0.238f, 0.568f, kE16},
    {"GORVATH", 0.128f, 0.672f, kE17},
    {"AURVEK", 0.728f, 0.178f, kE18},
}};

// The entry destinations again as plain index lists, for the keyboard's stepping.
constexpr auto kRegionDestinations = [] {
    std::array<std::array<uint8_t, 7>, kWorldMapRegionCount> out{};
    for (size_t r = 0; r < kRegions.size(); ++r)
        for (size_t e = 0; e < kRegions[r].entries.size(); ++e) out[r][e] = kRegions[r].entries[e].destination;
    return out;
}();

struct MapNumber {
    std::string_view code;
    int32_t map;
};
constexpr MapNumber kMapNumbers[] = {
    {"Varneth", 0},     {"Dungeon", 1},     {"Dungeon2", 1},     {"Dungeon3", 1},        {"Ithmar", 2},
    {"Ithmar2", 2},     {"Ithmar3", 2},     {"Ithmar4", 2},      {"Selvak", 3},          {"LostTower", 4},
    {"LostTower2", 4},  {"LostTower3", 4},  {"LostTower4", 4},   {"LostTower5", 4},      {"LostTower6", 4},
    {"LostTower7", 4},  {"Arena", 6},       {"Quorral", 7},      {"Quorral2", 7},        {"Quorral3", 7},
    {"Sabrun", 8},      {"Sabrun2", 8},     {"Aurvek", 10},      {"WendalDeep", 30},     {"Okhar1", 33},
    {"Okhar2", 33},     {"Hollin", 34},     {"Bresmor1", 37},    {"Bresmor2", 37},       {"Bresmor3", 37},
    {"BresmorRemain", 38}, {"Barracks", 41}, {"Tiraval", 51},    {"Tiraval2", 51},       {"Tiraval3", 51},
    {"SwampOfCalmness", 56}, {"Yssfal", 57}, {"Gorvath", 63},    {"Dunmere1", 80},       {"Dunmere2", 81},
};

constexpr std::string_view kDeadText = "Cannot warp while dead.";
constexpr std::string_view kVipRequiredFormat = "Active VIP status is required to warp to {}.";
constexpr std::string_view kLevelRequiredFormat = "Requires Level {} to warp to {}.";
constexpr std::string_view kLowZenFormat = "Not enough Zen ({} Zen required to warp to {}).";
constexpr std::string_view kWarpedFormat = "Warped to {} (-{} Zen).";
// Where an offline warp puts the hero on the current map (tiles), and the camera's look height.
constexpr float kOfflineWarpX = 134.5f;
constexpr float kOfflineWarpZ = 128.5f;
constexpr float kCameraLookHeight = 1.05f;
constexpr uint8_t kWorldMapKind = 7;

uint8_t clamp_index(uint64_t destination) {
    return static_cast<uint8_t>(std::min<uint64_t>(destination, kTeleportDestinationCount - 1));
}

// A catalog level below 2 (read as a signed value, so a huge one wraps negative) counts as 1.
uint32_t catalog_level(uint32_t level) { return static_cast<int32_t>(level) < 2 ? 1 : level; }

// D: a TeleportDestination or its TeleportNumbers.
template <typename D>
bool level_reached(const D& d, const WarpStanding& s) {
    return s.level >= static_cast<int64_t>(std::max<uint32_t>(d.min_level, 1));
}

template <typename D>
bool usable(const D& d, const WarpStanding& s) {
    if (s.game_master) return true;
    if (d.vip_only && !s.vip) return false;
    return level_reached(d, s);
}

}  // namespace

WarpStanding teleport_warp_standing(const WorldState& world) {
    // The synced character record is the server's sheet; it is always present in this world state.
    const PlayerRecord& p = world.local_player;
    WarpStanding s;
    s.game_master = p.gm;
    s.vip = p.vip || p.vip_alt != 0;
    s.level = std::max<int64_t>(p.level, 1);
    s.zen = std::max<int64_t>(p.zen, 0);
    return s;
}

const TeleportDestinationRow& teleport_destination_row(uint64_t destination) { return kRows[clamp_index(destination)]; }

std::span<const WorldMapRegion> world_map_regions() { return kRegions; }

TeleportDestination teleport_destination_merge(const TeleportDestinationRow& row, const JsonMoveEntry* entry) {
    TeleportDestination d;
    d.display_name = row.display_name;
    d.code = row.code;
    if (entry && entry->code == row.code) {
        d.subtitle = trim_unicode_white_space(entry->subtitle).empty() ? std::string(row.subtitle) : entry->subtitle;
        d.zen_cost = entry->zen_cost;
        d.min_level = catalog_level(entry->min_level);
        d.vip_only = entry->vip_only ? 1 : 0;
        return d;
    }
    d.subtitle = std::string(row.subtitle);
    d.zen_cost = row.zen_cost;
    d.min_level = row.min_level;
    d.vip_only = row.vip_only;
    return d;
}

TeleportNumbers catalog_teleport_numbers(uint64_t destination) {
    const TeleportDestinationRow& row = teleport_destination_row(destination);
    if (const std::optional<JsonMoveNumbers> n = moves_catalog_numbers(row.code))
        return {n->zen_cost, catalog_level(n->min_level), static_cast<uint8_t>(n->vip_only ? 1 : 0)};
    return {row.zen_cost, row.min_level, row.vip_only};
}

TeleportDestination catalog_teleport_destination(uint64_t destination) {
    const TeleportDestinationRow& row = teleport_destination_row(destination);
    const std::optional<JsonMoveEntry> entry = moves_catalog_lookup(row.code);
    return teleport_destination_merge(row, entry ? &*entry : nullptr);
}

std::optional<int32_t> catalog_teleport_map_number(std::string_view code) {
    for (const MapNumber& m : kMapNumbers)
        if (m.code == code) return m.map;
    return std::nullopt;
}

bool teleport_destination_on_map(uint64_t destination, int32_t map) {
    return catalog_teleport_map_number(teleport_destination_row(destination).code) == map;
}

uint32_t teleport_required_level(const TeleportDestination& d, const WarpStanding& s) {
    return s.game_master ? 1 : std::max<uint32_t>(d.min_level, 1);
}

uint32_t teleport_required_level(const TeleportNumbers& d, const WarpStanding& s) {
    return s.game_master ? 1 : std::max<uint32_t>(d.min_level, 1);
}

std::optional<std::string> teleport_lock_text(const TeleportDestination& d, const WarpStanding& s) {
    if (d.vip_only && !s.vip && !s.game_master) return fmt::format(fmt::runtime(kVipRequiredFormat), d.display_name);
    const uint32_t level = teleport_required_level(d, s);
    if (s.level < static_cast<int64_t>(level))
        return fmt::format(fmt::runtime(kLevelRequiredFormat), level, d.display_name);
    return std::nullopt;
}

bool teleport_destination_level_ok(uint64_t destination, const WorldState& world) {
    const WarpStanding s = teleport_warp_standing(world);
    if (s.game_master) return true;
    return usable(catalog_teleport_numbers(destination), s);
}

bool teleport_destination_unlocked(uint64_t destination, const WorldState& world) {
    const TeleportNumbers d = catalog_teleport_numbers(destination);
    if (d.vip_only) return true;
    const WarpStanding s = teleport_warp_standing(world);
    return s.game_master || level_reached(d, s);
}

uint8_t teleport_destination_region(uint64_t destination) {
    return destination < kTeleportDestinationCount ? kRowRegion[destination] : kTeleportFallbackRegion;
}

TeleportEntryStanding teleport_region_entry_unlocked(uint32_t region, uint32_t entry, const WorldState& world) {
    if (region >= kWorldMapRegionCount || entry >= kRegions[region].entries.size()) return {};
    const uint8_t d = kRegions[region].entries[entry].destination;
    return {usable(catalog_teleport_numbers(d), teleport_warp_standing(world)), d};
}

std::span<const uint8_t> teleport_region_destinations(uint8_t region) {
    if (region >= kWorldMapRegionCount) return {};
    return std::span<const uint8_t>(kRegionDestinations[region].data(), kRegions[region].entries.size());
}

uint32_t teleport_destination_min_level(uint8_t destination) {
    return std::max<uint32_t>(catalog_teleport_numbers(destination).min_level, 1);
}

bool teleport_destination_vip_only(uint8_t destination) {
    return catalog_teleport_numbers(destination).vip_only != 0;
}

std::optional<uint8_t> teleport_region_at_in(const WorldRegionMask& mask, float x, float y, float w, float h) {
    if (mask.width == 0 || mask.height == 0 || mask.red.size() < size_t{mask.width} * mask.height) return std::nullopt;
    constexpr float kImageAspect = 16.0f / 9.0f;
    const float sw = std::max(w, 1.0f);
    const float sh = std::max(h, 1.0f);
    const float r = sw / sh;
    float u = 0.0f;
    float v = 0.0f;
    if (r > kImageAspect) {
        u = x / sw;
        v = (y / sh - 0.5f) * kImageAspect / std::max(r, 0.01f) + 0.5f;
    } else {
        u = (x / sw - 0.5f) * r / kImageAspect + 0.5f;
        v = y / sh;
    }
    // NaN from a broken point clamps to the first texel, which the shipped mask leaves empty.
    u = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    const uint32_t col = std::min(static_cast<uint32_t>(u * static_cast<float>(mask.width)), mask.width - 1);
    const uint32_t row = std::min(static_cast<uint32_t>(v * static_cast<float>(mask.height)), mask.height - 1);
    const uint8_t value = mask.red[size_t{row} * mask.width + col];
    if (value >= 1 && value <= kWorldMapRegionCount) return static_cast<uint8_t>(value - 1);
    return std::nullopt;
}

std::optional<uint8_t> teleport_region_at(float x, float y, float w, float h) {
    return teleport_region_at_in(world_region_mask(), x, y, w, h);
}

WorldRegionMask world_region_mask_decode(std::span<const uint8_t> image_bytes) {
    auto image = decode_image_rgba8(image_bytes, false);
    if (!image || image->width == 0 || image->height == 0 ||
        image->pixels.size() < size_t{image->width} * image->height * 4)
        return WorldRegionMask{1, 1, {0}};
    WorldRegionMask mask;
    mask.width = image->width;
    mask.height = image->height;
    mask.red.resize(size_t{mask.width} * mask.height);
    for (size_t i = 0; i < mask.red.size(); ++i) mask.red[i] = image->pixels[i * 4];
    return mask;
}

std::span<const uint8_t> world_region_mask_png() {
    return embedded_bytes(zo_world_region_mask_png, zo_world_region_mask_png_size);
}

const WorldRegionMask& world_region_mask() {
    static const WorldRegionMask mask = world_region_mask_decode(world_region_mask_png());
    return mask;
}

void ui_warp_to_destination(UiState& ui, WorldState& world) {
    ui_stop_helper_if_running(ui, world);
    if (ui.warp_destination < 0) return;  // nothing chosen yet
    const TeleportDestination d = catalog_teleport_destination(static_cast<uint64_t>(ui.warp_destination));
    if (world.net.cached_online != 0) {
        // The server checks level, VIP and zen itself and moves the hero.
        net_send_player_warp(world.net, d.code);
        ui_close_window(ui, kWorldMapKind);
        return;
    }
    if (!(world.hero.hp > 0.0f)) {
        ui_notice_push_error(world, kDeadText);
        return;
    }
    const WarpStanding s = teleport_warp_standing(world);
    if (const std::optional<std::string> refusal = teleport_lock_text(d, s)) {
        ui_notice_push_error(world, *refusal);
        return;
    }
    const uint64_t cost = s.game_master ? 0 : d.zen_cost;
    if (static_cast<uint64_t>(s.zen) < cost) {
        ui_notice_push_error(world, fmt::format(fmt::runtime(kLowZenFormat), ui_format_thousands(cost), d.display_name));
        return;
    }
    world.local_player.zen -= static_cast<int64_t>(cost);
    const float ground = ox_map_height_at(world.map, kOfflineWarpX, kOfflineWarpZ);
    world.hero.position = {kOfflineWarpX, ground, kOfflineWarpZ};
    world.hero.velocity = {};
    world.camera.desired_target = {kOfflineWarpX, ground + kCameraLookHeight, kOfflineWarpZ};
    world.camera.target = world.camera.desired_target;
    ui_notice_push_copy(world, fmt::format(fmt::runtime(kWarpedFormat), d.display_name, ui_format_thousands(cost)), kNoticeKindInfo, false);
    std::string title(trim_unicode_white_space(d.display_name));
    for (char& c : title)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ui_show_notice(ui, title, d.subtitle);
    ui_close_window(ui, kWorldMapKind);
}

}  // namespace zo
