// Event tracker rows and the rotating world event.
#include "world_sim/chat_and_events.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "net_protocol/wire/s6_records.h"
#include "platform/numeric.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr int64_t kBlockSeconds = 14'400;  // invasions repeat every four hours
constexpr int64_t kDaySeconds = 86'400;
constexpr int64_t kInvasionWindow = 600;
constexpr int64_t kSortBucketSeconds = 30;

struct Monster {
    std::string_view name;
    std::string_view map;
    uint16_t count;
};

struct Invasion {
    std::string_view key;
    std::string_view title;
    int64_t offset;
    std::string_view locations;
    std::string_view schedule;
    std::string_view rewards;
    std::span<const Monster> monsters;
};

constexpr Monster kSkeletonMonsters[] = {
    {"Skeleton King", "Varneth", 1}, {"Death Bone", "Varneth", 10}, {"Skeleton King", "Ithmar", 1},
    {"Death Bone", "Ithmar", 10}};
constexpr Monster kDragonMonsters[] = {{"Red Dragon", "Varneth", 1}, {"Red Dragon", "Ithmar", 1},
                                       {"Red Dragon", "Selvak", 1}};
constexpr Monster kGoldenMonsters[] = {
    {"Golden Varer Dragon", "Varneth", 3},  {"Golden Goblin", "Selvak", 3},
    {"Golden Rabbit", "Tiraval", 3},        {"Golden Soldier", "Ithmar", 4},
    {"Golden Titan", "Ithmar", 2},          {"Golden Dark Knight", "Dungeon", 3},
    {"Golden Devil", "Lost Tower", 3},      {"Golden Vepar", "Quorral", 3},
    {"Golden Lizard King", "Quorral", 2},   {"Golden Dragon", "Varneth", 1},
    {"Golden Dragon", "Selvak", 1},         {"Golden Dragon", "Ithmar", 1},
    {"Golden Dragon", "Tiraval", 1},        {"Golden Wheel", "Sabrun", 3},
    {"Golden Tantalos", "Sabrun", 2},       {"Golden Crust", "Aurvek", 2},
    {"Golden Stone Golem", "Okhar", 2},     {"Golden Voduriz", "Bresmor", 2},
    {"Golden Twin Tail", "Bresmor Remain", 2}, {"Golden Scorpion", "Dunmere 1", 2},
    {"Golden Iron Knight", "Yssfal", 2},    {"Golden Tobrin", "Swamp of Calmness", 2},
    {"Great Golden Dragon", "Bresmor", 1},  {"Great Golden Dragon", "Yssfal", 1}};
constexpr Monster kWizardMonsters[] = {
    {"White Wizard", "Varneth", 1},          {"Destructive Ogre Soldier", "Varneth", 8},
    {"Destructive Ogre Archer", "Varneth", 8}, {"White Wizard", "Ithmar", 1},
    {"Destructive Ogre Soldier", "Ithmar", 6}, {"Destructive Ogre Archer", "Ithmar", 6},
    {"White Wizard", "Selvak", 1},           {"Destructive Ogre Soldier", "Selvak", 6},
    {"Destructive Ogre Archer", "Selvak", 6}};

constexpr Invasion kInvasions[] = {
    {"skeleton", "Skeleton King", 300, "Varneth (132, 196)  •  Ithmar (196, 81)",
     "Every 4h at :05 UTC  •  00 / 04 / 08 / 12 / 16 / 20h",
     "100k Zen, Jewels (Bless/Soul/Chaos), 35% Box of Morghast +1 + Rare Jewel of Luck", kSkeletonMonsters},
    {"reddragon", "Red Dragon", 900, "Varneth (188, 128)  •  Ithmar (196, 81)  •  Selvak (154, 153)",
     "Every 4h at :15 UTC  •  00 / 04 / 08 / 12 / 16 / 20h",
     "60k Zen + 2x Guaranteed Jewels (Bless/Soul/Chaos) + Rare Jewel of Luck", kDragonMonsters},
    {"golden", "Golden Invasion", 1500,
     "All 15 Continents: Varneth, Selvak, Tiraval, Ithmar, Dungeon, Lost Tower, Quorral, Sabrun, Aurvek, Okhar, "
     "Bresmor, Dunmere, Yssfal & Swamp",
     "Every 4h at :25 UTC  •  00 / 04 / 08 / 12 / 16 / 20h",
     "Guaranteed Box of Morghast +1..+5 (by tier), Jewels, Zen + Rare Jewel of Luck", kGoldenMonsters},
    {"wizard", "White Wizard", 3000, "Varneth (156, 56)  •  Ithmar (196, 81)  •  Selvak (154, 153)",
     "Every 4h at :50 UTC  •  00 / 04 / 08 / 12 / 16 / 20h",
     "Ring of Wizardry, Jewel of Soul, Orc Spoils, 80k Zen + Rare Jewel of Luck", kWizardMonsters},
};
constexpr std::string_view kInvasionMap = "Varneth";

struct MiniBoss {
    std::string_view key;
    std::string_view title;
    std::string_view map;
    std::string_view respawn;
    std::string_view rewards;
    std::string_view map_key;
    uint16_t spawns;
    int level;
};
constexpr MiniBoss kMiniBosses[] = {
    {"miniboss_death_king", "Death King", "Varneth", "1h from kill", "Jewels (Bless/Soul/Life/Chaos) + 6% Jewel of Luck",
     "Varneth", 6, 58},
    {"miniboss_hero_werewolf", "Hero Werewolf", "Tiraval", "1h from kill",
     "Jewels (Bless/Soul/Life/Chaos) + 6% Jewel of Luck", "Tiraval3", 6, 58},
    {"miniboss_gigas_golem", "Gigas Golem", "Selvak", "1h from kill",
     "Jewels (Bless/Soul/Life/Chaos) + 6% Jewel of Luck", "Selvak", 6, 60},
    {"miniboss_blizzard_queen", "Blizzard Queen", "Ithmar", "3h from kill",
     "Jewels, Box of Morghast +1/+2 + 12% Jewel of Luck", "Ithmar4", 3, 68},
    {"miniboss_gorgon", "Gorgon", "Dungeon", "3h from kill", "Jewels, Box of Morghast +1/+2 + 12% Jewel of Luck",
     "Dungeon3", 3, 70},
    {"miniboss_hydra", "Hydra", "Quorral", "6h from kill",
     "Jewels, Silver/Gold Box, Morghast +2..+4 + 22% Jewel of Luck", "Quorral3", 2, 76},
    {"miniboss_vavuda", "Vavuda", "Lost Tower", "6h from kill",
     "Jewels, Silver/Gold Box, Morghast +2..+4 + 22% Jewel of Luck", "LostTower7", 2, 82},
    {"miniboss_kordavel", "Kordavel", "Sabrun", "6h from kill", "Jewels, Box of Morghast +3/+4 + 22% Jewel of Luck",
     "Sabrun2", 2, 90},
    {"miniboss_hell_vevev", "Cindral", "Okhar", "6h from kill", "Jewels, Box of Morghast +3/+4 + Ancient Relics",
     "Okhar2", 2, 98},
    {"miniboss_phoenix_darkness", "Phoenix of Darkness", "Aurvek", "6h from kill",
     "Loch's Feather, Flame of Condor, Jewels, Box of Morghast +3/+4/+5", "Aurvek", 2, 118},
    {"miniboss_brummand_overlord", "Brummand Overlord", "Dunmere 1", "6h from kill",
     "Jewels, Socketed Gear, Box of Morghast +4/+5", "Dunmere1", 2, 126},
    {"miniboss_radedarar_overlord", "Radedarar Overlord", "Bresmor", "6h from kill",
     "Gemstones, Jewel of Harmony, Box of Morghast +4/+5", "Bresmor3", 2, 132},
    {"miniboss_hollin_vethis", "Darkness Vethis", "Hollin", "6h from kill",
     "Jewels, Box of Morghast +4/+5 + Flame of Condor", "Hollin", 2, 138},
    {"miniboss_threx_commander", "Death Spirit Lord", "Barracks", "6h from kill",
     "Jewels, Box of Morghast +4/+5 + Quest Relics", "Barracks", 2, 142},
    {"miniboss_ulmessa_queen", "Ulmessa Queen", "Dunmere 2", "8h from kill",
     "High Excellent, Jewels, Box of Morghast +5 + Jewel of Luck", "Dunmere2", 2, 146},
    {"miniboss_dark_elf", "Dark Elf", "Refuge", "6h from kill",
     "Jewels, High Excellent, Box of Morghast +5 + Quest Relics", "Refuge", 1, 150},
    {"miniboss_lava_giant_lord", "Lava Giant Lord", "Gorvath", "3h from kill",
     "Jewels, Box of Morghast +1/+2/+3 + Jewel of Luck", "Gorvath", 2, 154},
    {"miniboss_dark_mammoth_lord", "Dark Mammoth Lord", "Yssfal", "8h from kill",
     "Socket Items, Elemental Seeds, Box of Morghast +5 + Jewels", "Yssfal", 2, 158},
    {"miniboss_nightmare", "Nightmare", "Bresmor Core", "12h from kill",
     "380 Excellent, Gemstones, Box of Morghast +5 + Jewel of Luck", "BresmorRemain", 1, 162},
    {"miniboss_zarnak", "Zarnak", "Land of Trials", "12h from kill",
     "1-2 Guaranteed Ancient Items, Jewels, Box of Morghast +4/+5 + Jewel of Luck", "LandOfTrials", 1, 166},
    {"miniboss_threx", "Threx", "Hollin", "24h Wolf Altar Siege",
     "2x Box of Morghast +5, Flame of Condor, Jewels + 24h Server +15% EXP Blessing", "Hollin", 1, 170},
    {"miniboss_ivoril", "Ivoril", "Yssfal Hatchery", "12h from kill",
     "Top Socket Gear, Sphere/Seed, Box of Morghast +5 + Jewel of Luck", "YssfalHatchery", 1, 174},
    {"miniboss_medusa", "Medusa", "Swamp of Calmness", "8h from kill",
     "Endgame Ancient / Socket / High Excellent + Jewel of Luck", "SwampOfCalmness", 1, 178},
    {"miniboss_lord_morghast", "Lord Morghast", "Land of Trials", "12h from kill",
     "1-3 Guaranteed Ancient Items, 2x Box of Morghast +5, Jewels + Jewel of Luck", "LandOfTrials", 1, 180},
};

struct RotationSlot {
    std::string_view name;
    int32_t map_id;
};
constexpr std::array<RotationSlot, kS6RotationSlots> kRotation = {{
    {"Gorvath", 63}, {"Yssfal", 57}, {"Bresmor Relics", 38}, {"Hollin", 34}, {"Swamp of Calmness", 56}, {"Okhar", 33},
}};

// Where an invasion stands at `t` seconds into its four-hour block.
struct InvasionTime {
    bool active = false;
    uint32_t seconds = 0;
};

InvasionTime invasion_time(const Invasion& inv, int64_t t) {
    const bool active = inv.offset <= t && t < inv.offset + kInvasionWindow;
    const int64_t seconds = t < inv.offset ? inv.offset - t
                            : active       ? inv.offset + kInvasionWindow - t
                                           : inv.offset + kBlockSeconds - t;
    return {active, static_cast<uint32_t>(seconds)};
}

// The rows are written over whatever the list held: assign() and format_to keep a string's storage,
// so a list rebuilt every frame allocates only while its strings grow.
void write_text(std::string& out, std::string_view text) { out.assign(text.data(), text.size()); }

template <typename... Args>
void write_format(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
    out.clear();
    fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

void write_line(EventTrackerLine& line, std::string_view name, uint16_t alive, uint16_t spawns, std::string_view map) {
    write_text(line.monster_name, name);
    line.alive_count = alive;
    line.spawn_count = spawns;
    write_text(line.map_name, map);
}

void write_invasion_row(const Invasion& inv, InvasionTime time, EventTrackerEntry& row) {
    write_text(row.event_key, inv.key);
    write_text(row.event_name, inv.title);
    row.active = time.active;
    row.seconds_to_change = time.seconds;
    row.spawn_lines.resize(inv.monsters.size());
    for (size_t i = 0; i < inv.monsters.size(); ++i) {
        const Monster& m = inv.monsters[i];
        write_line(row.spawn_lines[i], m.name, static_cast<uint16_t>(time.active ? m.count : 0), m.count, m.map);
    }
    write_text(row.event_category, "INVASION");
    row.event_number = 0;
    row.event_text_a.clear();
    write_text(row.map_name, kInvasionMap);
    write_text(row.event_text_b, kInvasionMap);  // map key
    write_text(row.location_text, inv.locations);
    row.level_text.clear();
    write_text(row.schedule_text, inv.schedule);
    write_text(row.reward_text, inv.rewards);
}

void write_mini_boss_row(const MiniBoss& boss, EventTrackerEntry& row) {
    write_text(row.event_key, boss.key);
    write_text(row.event_name, boss.title);
    row.active = true;
    row.seconds_to_change = 0;
    row.spawn_lines.resize(1);
    write_line(row.spawn_lines[0], boss.title, boss.spawns, boss.spawns, boss.map);
    write_text(row.event_category, kEventCategoryMiniboss);
    row.event_number = 0;
    row.event_text_a.clear();
    row.map_name.clear();
    write_text(row.event_text_b, boss.map_key);
    write_format(row.location_text, "{} ({} Spawns)", boss.map, boss.spawns);
    write_format(row.level_text, "Lv.{}", boss.level);
    write_text(row.schedule_text, boss.respawn);
    write_text(row.reward_text, boss.rewards);
}

// The built-in schedule written over `rows`.
void write_builtin_event_rows(int64_t unix_seconds, std::vector<EventTrackerEntry>& rows) {
    const int64_t t = (std::max<int64_t>(unix_seconds, 0) % kDaySeconds) % kBlockSeconds;
    constexpr size_t kCount = std::size(kInvasions);
    std::array<InvasionTime, kCount> times{};
    std::array<size_t, kCount> order{};
    for (size_t i = 0; i < kCount; ++i) {
        times[i] = invasion_time(kInvasions[i], t);
        order[i] = i;
    }
    // Running invasions first, then the others by when they come, in half-minute steps; the order is
    // settled on indexes (a stable insertion sort) so no row's strings move between rows.
    const auto before = [&](size_t a, size_t b) {
        if (times[a].active != times[b].active) return times[a].active;
        if (times[a].active) return false;
        return times[a].seconds / kSortBucketSeconds < times[b].seconds / kSortBucketSeconds;
    };
    for (size_t i = 1; i < kCount; ++i)
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    rows.resize(kCount + std::size(kMiniBosses));
    for (size_t i = 0; i < kCount; ++i) write_invasion_row(kInvasions[order[i]], times[order[i]], rows[i]);
    for (size_t i = 0; i < std::size(kMiniBosses); ++i) write_mini_boss_row(kMiniBosses[i], rows[kCount + i]);
}

}  // namespace

int64_t ws_unix_seconds(const Clock& clock) {
    const int64_t ms = clock.unix_ms();
    return ms < 0 ? 0 : ms / 1000;
}

std::vector<EventTrackerEntry> ws_builtin_event_rows(int64_t unix_seconds) {
    std::vector<EventTrackerEntry> rows;
    write_builtin_event_rows(unix_seconds, rows);
    return rows;
}

std::vector<EventTrackerEntry> ws_event_tracker_rows(const WorldState& world) {
    std::vector<EventTrackerEntry> rows;
    ws_event_tracker_rows(world, rows);
    return rows;
}

void ws_event_tracker_rows(const WorldState& world, std::vector<EventTrackerEntry>& rows) {
    if (world.event_tracker.empty()) {
        // The built-in schedule is the offline world's: online, the events shown live are the
        // realm's list, and before it has sent one there are none.
        if (world.net.requests) {
            rows.clear();
            return;
        }
        write_builtin_event_rows(ws_unix_seconds(world.clock), rows);
        return;
    }
    const double since = std::max(static_cast<double>(world.world_clock) - world.event_tracker_stamp, 0.0);
    const uint64_t elapsed = saturating_cast<uint32_t>(std::floor(since));
    rows.resize(world.event_tracker.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = world.event_tracker[i];
        rows[i].seconds_to_change = event_seconds_left(rows[i], elapsed);
    }
}

RotatingEvent ws_rotating_event_at(int64_t unix_seconds) {
    const S6RotationSlot slot = s6_rotation_at(unix_seconds);
    const RotationSlot& r = kRotation[slot.slot];
    return {r.name, r.map_id, static_cast<uint16_t>(slot.seconds_left)};
}

RotatingEvent ws_rotating_event_now(const Clock& clock) { return ws_rotating_event_at(ws_unix_seconds(clock)); }

}  // namespace zo
