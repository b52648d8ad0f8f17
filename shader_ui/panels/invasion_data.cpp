// Invasion tables and lookups.
#include "shader_ui/panels/invasion_data.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace zo {
namespace {

struct ContinentKey {
    std::string_view key;  // lower case
    std::string_view continent;
};

// Sub-map keys fold onto their continent; the two halves of Dunmere stay apart.
constexpr ContinentKey kContinents[] = {
    {"varneth", "Varneth"},
    {"selvak", "Selvak"},
    {"tiraval", "Tiraval"},
    {"tiraval3", "Tiraval"},
    {"ithmar", "Ithmar"},
    {"ithmar4", "Ithmar"},
    {"dungeon", "Dungeon"},
    {"dungeon3", "Dungeon"},
    {"losttower", "Lost Tower"},
    {"lost tower", "Lost Tower"},
    {"losttower7", "Lost Tower"},
    {"quorral", "Quorral"},
    {"quorral3", "Quorral"},
    {"gorvath", "Gorvath"},
    {"sabrun", "Sabrun"},
    {"sabrun2", "Sabrun"},
    {"okhar", "Okhar"},
    {"okhar2", "Okhar"},
    {"landoftrials", "Land of Trials"},
    {"land of trials", "Land of Trials"},
    {"wendaldeep", "Land of Trials"},
    {"hollin", "Hollin"},
    {"barracks", "Barracks"},
    {"refuge", "Refuge"},
    {"bresmor", "Bresmor"},
    {"bresmor3", "Bresmor"},
    {"bresmorremain", "Bresmor Remain"},
    {"bresmor remain", "Bresmor Remain"},
    {"bresmor relics", "Bresmor Remain"},
    {"bresmorboss", "Bresmor Core"},
    {"bresmor boss", "Bresmor Core"},
    {"bresmor core", "Bresmor Core"},
    {"aurvek", "Aurvek"},
    {"dunmere", "Dunmere 1"},
    {"dunmere1", "Dunmere 1"},
    {"dunmere 1", "Dunmere 1"},
    {"dunmere2", "Dunmere 2"},
    {"dunmere 2", "Dunmere 2"},
    {"yssfal", "Yssfal"},
    {"yssfalhatchery", "Yssfal Hatchery"},
    {"yssfal hatchery", "Yssfal Hatchery"},
    {"hatchery", "Yssfal Hatchery"},
    {"swamp", "Swamp of Calmness"},
    {"swampofcalmness", "Swamp of Calmness"},
    {"swamp of calmness", "Swamp of Calmness"},
};

struct MonsterLevel {
    std::string_view name;  // lower case
    uint16_t level;
};

constexpr MonsterLevel kMonsterLevels[] = {
    {"golden skorvel dragon", 30},
    {"golden goblin", 32},
    {"golden rabbit", 38},
    {"golden soldier", 46},
    {"red dragon", 47},
    {"golden titan", 53},
    {"death bone", 55},
    {"death king", 58},
    {"hero werewolf", 58},
    {"gigas golem", 60},
    {"golden dark knight", 60},
    {"blizzard queen", 68},
    {"golden devil", 68},
    {"destructive ogre soldier", 70},
    {"gorgon", 70},
    {"golden vepar", 72},
    {"destructive ogre archer", 74},
    {"skeleton king", 75},
    {"hydra", 76},
    {"golden lizard king", 78},
    {"skathe", 82},
    {"golden dragon", 85},
    {"white wizard", 87},
    {"golden wheel", 90},
    {"thulgar", 90},
    {"hell drevane", 98},
    {"golden tantalos", 102},
    {"golden crust", 108},
    {"golden stone golem", 112},
    {"golden kephran", 118},
    {"phoenix of darkness", 118},
    {"golden twin tail", 124},
    {"brakkun overlord", 126},
    {"golden scorpion", 128},
    {"morvane overlord", 132},
    {"golden iron knight", 136},
    {"darkness kelvash", 138},
    {"golden cobbrin", 140},
    {"death spirit lord", 142},
    {"velmorra queen", 146},
    {"great golden dragon", 148},
    {"dark elf", 150},
    {"lava giant lord", 154},
    {"dark mammoth lord", 158},
    {"nightmare", 162},
    {"zarnak", 166},
    {"threx", 170},
    {"threx, hollin commander", 170},
    {"ivoril", 174},
    {"medusa", 178},
    {"lord morghast", 180},
};

struct ZoneRule {
    std::array<std::string_view, 3> keywords;  // empty entries unused
    uint8_t zone_id;
    std::string_view label;
};

// Order matters: the more specific keywords of a map come before the shorter ones they contain.
constexpr ZoneRule kZones[] = {
    {{"varneth"}, 10, "VARNETH 2"},
    {{"selvak"}, 11, "SELVAK 2"},
    {{"tiraval"}, 12, "TIRAVAL 3"},
    {{"ithmar"}, 13, "ITHMAR 4"},
    {{"dungeon"}, 14, "DUNGEON 3"},
    {{"losttower", "lost tower"}, 15, "LOST TOWER 7"},
    {{"quorral"}, 16, "QUORRAL 3"},
    {{"gorvath"}, 17, "GORVATH"},
    {{"sabrun"}, 18, "SABRUN 2"},
    {{"okhar"}, 19, "OKHAR 2"},
    {{"landoftrials", "land of trials", "wendaldeep"}, 20, "LAND OF TRIALS"},
    {{"hollin"}, 21, "HOLLIN"},
    {{"barracks"}, 22, "BARRACKS"},
    {{"refuge"}, 23, "REFUGE"},
    {{"bresmorboss", "bresmorremain", "bresmor remain"}, 28, "BRESMOR REMAIN"},
    {{"bresmor"}, 24, "BRESMOR 3"},
    {{"aurvek"}, 25, "AURVEK"},
    {{"dunmere2", "dunmere 2"}, 27, "DUNMERE 2"},
    {{"dunmere"}, 26, "DUNMERE 1"},
    {{"yssfalhatchery", "hatchery"}, 30, "YSSFAL HATCHERY"},
    {{"yssfal"}, 29, "YSSFAL"},
    {{"swamp"}, 31, "SWAMP OF CALMNESS"},
};

constexpr std::string_view kLevelPrefix = "Lv.";
constexpr size_t kLinearMergeRows = 64;
// Longer keys than every key of the continent table cannot match it.
constexpr size_t kLongestContinentKey = 24;
static_assert(std::ranges::all_of(kContinents, [](const ContinentKey& c) { return c.key.size() <= kLongestContinentKey; }));

// The number right after "Lv.", when it is 1..65535.
std::optional<uint16_t> level_from_label(std::string_view label) {
    const std::string_view t = trim_unicode_white_space(label);
    if (!t.starts_with(kLevelPrefix)) return std::nullopt;
    uint32_t value = 0;
    size_t digits = 0;
    for (size_t i = kLevelPrefix.size(); i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
        value = value * 10 + static_cast<uint32_t>(t[i] - '0');
        if (value > std::numeric_limits<uint16_t>::max()) return std::nullopt;
    }
    if (digits == 0 || value == 0) return std::nullopt;
    return static_cast<uint16_t>(value);
}

uint32_t saturating_add(uint32_t a, uint32_t b) {
    return b > std::numeric_limits<uint32_t>::max() - a ? std::numeric_limits<uint32_t>::max() : a + b;
}

// Whether `text` contains the lower-case `word`, letters compared without regard to ASCII case;
// in place, so the per-frame lookups below allocate nothing.
bool contains_word_ci(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < word.size()) {
            char c = text[i + j];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[j]) break;
            ++j;
        }
        if (j == word.size()) return true;
    }
    return false;
}

}  // namespace

std::string_view catalog_map_continent_name(std::string_view map_key) {
    // The trackers ask for every monster row of every live invasion each frame: a sorted copy of
    // the table and a lower-cased key on the stack keep that to a binary search.
    static const std::vector<ContinentKey> sorted = [] {
        std::vector<ContinentKey> v(std::begin(kContinents), std::end(kContinents));
        std::sort(v.begin(), v.end(), [](const ContinentKey& a, const ContinentKey& b) { return a.key < b.key; });
        return v;
    }();
    const std::string_view key = trim_unicode_white_space(map_key);
    std::array<char, kLongestContinentKey> buffer{};
    if (key.empty() || key.size() > buffer.size()) return kUnknownContinent;
    for (size_t i = 0; i < key.size(); ++i) buffer[i] = ascii_lower(key[i]);
    const std::string_view lower(buffer.data(), key.size());
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), lower,
                                     [](const ContinentKey& c, std::string_view k) { return c.key < k; });
    return it != sorted.end() && it->key == lower ? it->continent : kUnknownContinent;
}

uint16_t catalog_invasion_monster_level(std::string_view monster_name, std::string_view level_label) {
    if (const auto level = level_from_label(level_label)) return *level;
    const std::string_view name = trim_unicode_white_space(monster_name);
    for (const MonsterLevel& m : kMonsterLevels)
        if (ascii_iequals(name, m.name)) return m.level;
    return kDefaultInvasionMonsterLevel;
}

std::string_view catalog_invasion_art_key(std::string_view title, std::string_view name) {
    // No keyword holds a space, so looking in the title and the name apart equals looking in both joined.
    const auto has = [&](std::string_view word) { return contains_word_ci(title, word) || contains_word_ci(name, word); };
    // Undead art before golden art: a golden event led by a death king shows the king.
    if (has("white") || has("wizard")) return "ui:art_white_wizard";
    if (has("skeleton") || has("lich") || has("death")) return "ui:art_skeleton_king";
    if (has("golden") || has("tantalos") || has("skorvel")) return "ui:art_golden_sanctum";
    return "ui:art_red_dragon";
}

std::optional<InvasionZone> invasion_zone_for_location(std::string_view location) {
    for (const ZoneRule& z : kZones) {
        for (std::string_view word : z.keywords)
            if (!word.empty() && contains_word_ci(location, word)) return InvasionZone{z.zone_id, z.label};
    }
    return std::nullopt;
}

std::vector<InvasionForce> invasion_forces_by_continent(std::span<const InvasionMonsterRow> rows,
                                                        std::string_view continent, ContinentFilter filter) {
    std::vector<InvasionForce> forces;
    // A server list of thousands of species must not cost a quadratic search every frame; the
    // usual handful of names is searched in place.
    std::unordered_map<std::string_view, size_t> index;
    const bool indexed = rows.size() > kLinearMergeRows;
    for (const InvasionMonsterRow& row : rows) {
        if (filter != ContinentFilter::All) {
            const bool same = ascii_iequals(catalog_map_continent_name(row.map_name), continent);
            if (same != (filter == ContinentFilter::SameContinent)) continue;
        }
        size_t at = forces.size();
        if (indexed) {
            if (const auto it = index.find(row.monster_name); it != index.end()) at = it->second;
        } else {
            at = static_cast<size_t>(std::find_if(forces.begin(), forces.end(),
                                                  [&](const InvasionForce& f) { return f.name == row.monster_name; }) -
                                     forces.begin());
        }
        if (at < forces.size()) {
            forces[at].alive = saturating_add(forces[at].alive, row.alive_count);
            forces[at].total = saturating_add(forces[at].total, row.spawn_count);
        } else {
            if (indexed) index.emplace(row.monster_name, forces.size());
            forces.push_back(InvasionForce{row.monster_name, row.alive_count,
                                           catalog_invasion_monster_level(row.monster_name, {}), row.spawn_count});
        }
    }
    std::stable_sort(forces.begin(), forces.end(),
                     [](const InvasionForce& a, const InvasionForce& b) { return a.level < b.level; });
    return forces;
}

}  // namespace zo
