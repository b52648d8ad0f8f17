#include "shader_ui/panels/teleport_ui.h"

#include <algorithm>
#include <array>

#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kR0[] = {0};
constexpr uint8_t kR1[] = {6, 7, 8, 9};
constexpr uint8_t kR2[] = {34};
constexpr uint8_t kR3[] = {38};
constexpr uint8_t kR4[] = {37};
constexpr uint8_t kR5[] = {39};
constexpr uint8_t kR6[] = {1};
constexpr uint8_t kR7[] = {10, 11, 12};
constexpr uint8_t kR8[] = {16, 17, 18, 19, 20, 21, 22};
constexpr uint8_t kR9[] = {2};
constexpr uint8_t kR10[] = {3, 4, 5};
constexpr uint8_t kR11[] = {25, 26};
constexpr uint8_t kR12[] = {35};
constexpr uint8_t kR13[] = {13, 14, 15};
constexpr uint8_t kR14[] = {23, 24};
constexpr uint8_t kR15[] = {32, 33};
constexpr uint8_t kR16[] = {28, 29, 30, 31};
constexpr uint8_t kR17[] = {36};
constexpr uint8_t kR18[] = {27};

constexpr std::array<std::span<const uint8_t>, kWorldMapRegionCount> kRegions{
    kR0, kR1, kR2, kR3, kR4, kR5, kR6, kR7, kR8, kR9, kR10, kR11, kR12, kR13, kR14, kR15, kR16, kR17, kR18};

// Minimum levels of the 40 built-in destinations; only the arena (0) is VIP-only.
constexpr std::array<uint16_t, kTeleportDestinationCount> kMinLevel{
    100, 10, 10, 10, 20, 20, 20, 20, 20, 20, 30, 40, 50, 70, 80, 90, 50, 50, 50, 60,
    60, 70, 70, 140, 140, 150, 150, 150, 160, 170, 180, 250, 200, 220, 280, 280, 300, 100, 320, 350};

}  // namespace

std::span<const uint8_t> teleport_region_destinations(uint8_t region) {
    if (region >= kWorldMapRegionCount) return {};
    return kRegions[region];
}

uint32_t teleport_destination_min_level(uint8_t destination) {
    return std::max<uint32_t>(kMinLevel[std::min<uint8_t>(destination, kTeleportDestinationCount - 1)], 1);
}

bool teleport_destination_vip_only(uint8_t destination) { return destination == 0; }

bool teleport_destination_level_ok(uint8_t destination, const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    if (p.gm) return true;
    const uint8_t d = std::min<uint8_t>(destination, kTeleportDestinationCount - 1);
    if (d == 0 && !p.vip) return false;
    const int32_t level = std::max<int32_t>(p.level, 1);
    return level >= std::max<int32_t>(kMinLevel[d], 1);
}

TeleportEntryStanding teleport_region_entry_unlocked(uint8_t region, uint8_t entry, const WorldState& world) {
    const auto list = teleport_region_destinations(region);
    if (entry >= list.size()) return {};
    return {teleport_destination_level_ok(list[entry], world), list[entry]};
}

void ui_warp_to_destination(UiState& ui, WorldState& world) {
    (void)ui;
    (void)world;
}

}  // namespace zo
