#include "render_engine/hud/minimap/markers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/ascii.h"
#include "platform/embedded.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/log.h"

ZO_DECLARE_EMBEDDED(zo_minimap_gates_json)
ZO_DECLARE_EMBEDDED(zo_minimap_monster_spots_json)
ZO_DECLARE_EMBEDDED(zo_minimap_monster_index_json)
ZO_DECLARE_EMBEDDED(zo_minimap_npc_spots_json)

namespace zo {
namespace {

using Json = nlohmann::json;

// Refuses nesting deeper than the cap before the recursive parser sees the text.
Status minimap_json_depth_ok(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMinimapJsonMaxDepth)
                return make_error(fmt::format("JSON nested deeper than {} levels", kMinimapJsonMaxDepth));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

Result<Json> minimap_parse_json(std::string_view text) {
    if (auto st = minimap_json_depth_ok(text); !st) return forward_error(std::move(st.error()));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        return make_error(e.what());
    }
}

const Json* minimap_member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Any JSON integer (no fraction, no exponent), as its low 32 bits.
std::optional<uint32_t> minimap_int_bits(const Json* v) {
    if (!v || !v->is_number_integer()) return std::nullopt;
    if (v->is_number_unsigned()) return static_cast<uint32_t>(v->get<uint64_t>());
    return static_cast<uint32_t>(static_cast<uint64_t>(v->get<int64_t>()));
}

std::optional<uint32_t> minimap_non_negative(const Json* v) {
    if (!v || !v->is_number_integer()) return std::nullopt;
    if (!v->is_number_unsigned() && v->get<int64_t>() < 0) return std::nullopt;
    return minimap_int_bits(v);
}

float minimap_number(const Json* v, float fallback) {
    return v && v->is_number() ? static_cast<float>(v->get<double>()) : fallback;
}

const std::string* minimap_text(const Json* v) { return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr; }

const Json* minimap_array(const Json& root, const char* key) {
    const Json* a = minimap_member(root, key);
    return a && a->is_array() ? a : nullptr;
}

std::string_view minimap_target_name(uint32_t id) {
    switch (id) {
        case 0: return "Varneth";
        case 1: return "Dungeon";
        case 2: return "Ithmar";
        case 3: return "Selvak";
        case 4: return "Lost Tower";
        case 6: return "Arena";
        case 7: return "Quorral";
        case 8: return "Sabrun";
        case 10: return "Aurvek";
        case 30: return "Valley of Wendal";
        case 31: return "Land of Trials";
        case 33: return "Okhar";
        case 34: return "Hollin";
        case 37: return "Bresmor";
        case 38: return "Bresmor Remain";
        case 39: return "Bresmor Boss";
        case 41: return "Barracks";
        case 42: return "Refuge";
        case 51: return "Tiraval";
        case 56: return "Swamp of Calmness";
        case 57: return "Yssfal";
        case 58: return "Yssfal Hatchery";
        case 63: return "Gorvath";
        case 80: return "Dunmere 1";
        case 81: return "Dunmere 2";
        default: return "Next Region";
    }
}

bool minimap_is_digit(char c) { return c >= '0' && c <= '9'; }

std::string minimap_intra_map_label(const std::string& name) {
    const std::string lower = to_ascii_lower(name);
    constexpr std::string_view kTower = "tolosttower", kDungeon = "todungeon";
    if (const size_t at = lower.find(kTower); at != std::string::npos) {
        std::string rest = name.substr(at + kTower.size());
        while (!rest.empty() && !minimap_is_digit(rest.back())) rest.pop_back();
        if (!rest.empty()) return "Lost Tower " + rest;
    }
    if (const size_t d = lower.find(kDungeon); d != std::string::npos) {
        size_t end = d + kDungeon.size();
        while (end < name.size() && minimap_is_digit(name[end])) ++end;
        if (end > d + kDungeon.size()) return "Dungeon " + name.substr(d + kDungeon.size(), end - d - kDungeon.size());
    }
    static constexpr std::pair<std::string_view, std::string_view> kSwampZones[] = {
        {"SwampNorthEastPortalIn", "North-East Zone"},
        {"SwampSouthEastPortalIn", "South-East Zone"},
        {"SwampSouthWestPortalIn", "South-West Zone"},
        {"SwampNorthWestPortalIn", "North-West Zone"},
    };
    for (const auto& [gate, zone] : kSwampZones)
        if (name == gate) return std::string(zone);
    if (name.size() <= 4) return name;
    if (name.starts_with("Swamp") && name.ends_with("Out")) return "Safe Zone Portal";
    if (name == "ValleyOfWendalToValleyOfWendal") return "Courtyard Gate";
    return name;
}

bool minimap_always_single(uint32_t id) {
    switch (id) {
        case 49: case 59: case 295: case 309: case 361: case 412: case 459: case 491: case 561: return true;
        default: return (id >= 601 && id <= 606) || (id >= 608 && id <= 614);
    }
}

// The selection for a map: copies of its entries, in list order.
template <typename Marker>
void minimap_copy_map(const std::vector<Marker>& all, uint32_t map_id, std::vector<Marker>& out) {
    out.clear();
    for (const Marker& m : all)
        if (m.map_id == map_id) out.push_back(m);
}

std::optional<std::string> minimap_read_optional(const std::filesystem::path& path, Status& error) {
    if (!file_status_nofollow(path)) return std::nullopt;
    auto text = read_file_text(path, kMinimapDataMaxBytes);
    if (!text) {
        error = std::unexpected(error_with_context(fmt::format("Could not read {}", path.string()), std::move(text.error())));
        return std::nullopt;
    }
    return std::move(*text);
}

}  // namespace

Result<PortalLabelsByMap> parse_portal_gates(std::string_view text) {
    auto doc = minimap_parse_json(text);
    if (!doc) return forward_error(std::move(doc.error()));
    PortalLabelsByMap out;
    const Json* gates = minimap_array(*doc, "portalGates");
    if (!gates) return out;
    std::unordered_map<uint32_t, std::vector<uint32_t>> targets;  // beside each kept label
    for (const Json& gate : *gates) {
        const auto source = minimap_int_bits(minimap_member(gate, "sourceMapId"));
        const auto target = minimap_int_bits(minimap_member(gate, "targetMapId"));
        if (!source || !target || static_cast<int32_t>(*source) < 0 || static_cast<int32_t>(*target) < 0) continue;
        const float x1 = minimap_number(minimap_member(gate, "x1"), 0.0f);
        const float y1 = minimap_number(minimap_member(gate, "y1"), 0.0f);
        const float x2 = minimap_number(minimap_member(gate, "x2"), x1);
        const float y2 = minimap_number(minimap_member(gate, "y2"), y1);
        const glm::vec2 position((x1 + x2) * 0.5f, (y1 + y2) * 0.5f);
        const std::string* name_value = minimap_text(minimap_member(gate, "name"));
        const std::string name = name_value ? *name_value : std::string("Portal");
        std::string label = *source != *target ? fmt::format("Entrance to {}", minimap_target_name(*target))
                                               : minimap_intra_map_label(name);
        std::vector<PortalLabel>& list = out[*source];
        std::vector<uint32_t>& list_targets = targets[*source];
        bool duplicate = false;
        for (size_t i = 0; i < list.size() && !duplicate; ++i) {
            const glm::vec2 d = list[i].position - position;
            duplicate = list_targets[i] == *target && std::sqrt(d.x * d.x + d.y * d.y) < 4.5f;
        }
        if (duplicate) continue;
        list.push_back(PortalLabel{std::move(label), position});
        list_targets.push_back(*target);
    }
    return out;
}

Result<SpotMarkers> parse_spot_markers(std::string_view monster_spots, std::string_view monster_index,
                                       std::string_view npc_spots) {
    auto spots_doc = minimap_parse_json(monster_spots);
    if (!spots_doc) return forward_error(error_with_context("Monster spots", std::move(spots_doc.error())));
    auto index_doc = minimap_parse_json(monster_index);
    if (!index_doc) return forward_error(error_with_context("Monster index", std::move(index_doc.error())));
    auto npc_doc = minimap_parse_json(npc_spots);
    if (!npc_doc) return forward_error(error_with_context("NPC spots", std::move(npc_doc.error())));

    struct Definition {
        std::string name;
        uint32_t level = 0;
    };
    std::unordered_map<uint32_t, Definition> definitions;
    if (const Json* list = minimap_array(*index_doc, "monsters")) {
        for (const Json& entry : *list) {
            const auto id = minimap_non_negative(minimap_member(entry, "id"));
            const std::string* name = minimap_text(minimap_member(entry, "displayName"));
            const auto level = minimap_non_negative(minimap_member(entry, "level"));
            if (id && name && level) definitions[*id] = Definition{*name, *level};
        }
    }

    SpotMarkers out;
    if (const Json* list = minimap_array(*spots_doc, "spots")) {
        for (const Json& spot : *list) {
            MonsterMarker m;
            m.spot_id = minimap_non_negative(minimap_member(spot, "spotId")).value_or(0);
            m.monster_id = minimap_non_negative(minimap_member(spot, "monsterId")).value_or(0);
            m.map_id = minimap_int_bits(minimap_member(spot, "mapId")).value_or(0);
            m.quantity = minimap_non_negative(minimap_member(spot, "quantity")).value_or(1);
            const float bx = minimap_number(minimap_member(spot, "beginPosX"), 0.0f);
            const float by = minimap_number(minimap_member(spot, "beginPosY"), 0.0f);
            const float ex = minimap_number(minimap_member(spot, "endPosX"), bx);
            const float ey = minimap_number(minimap_member(spot, "endPosY"), by);
            m.position = {(bx + ex) * 0.5f, (by + ey) * 0.5f};

            if (minimap_always_single(m.monster_id)) {
                m.single = 1;
            } else if (m.quantity == 1 && (m.monster_id == 18 || m.monster_id == 25 || m.monster_id == 38)) {
                m.single = 1;
            } else if (m.quantity >= 6) {
                m.single = 0;
            } else {
                continue;
            }

            const auto def = definitions.find(m.monster_id);
            if (def != definitions.end()) {
                m.name = def->second.name;
            } else if (const std::string* own = minimap_text(minimap_member(spot, "displayName"))) {
                m.name = *own;
            } else {
                m.name = "Monster";
            }
            if (m.name == "LIch") m.name = "Lich";
            m.level = def != definitions.end() ? def->second.level : 1;

            if (m.single == 0) {
                auto into = std::find_if(out.monsters.begin(), out.monsters.end(), [&](const MonsterMarker& o) {
                    const glm::vec2 d = o.position - m.position;
                    return o.single == 0 && o.map_id == m.map_id && o.monster_id == m.monster_id &&
                           std::sqrt(d.x * d.x + d.y * d.y) < 11.5f;
                });
                if (into != out.monsters.end()) {
                    const uint64_t sum = uint64_t{into->quantity} + m.quantity;
                    const float divisor = sum == 0 ? 1.0f : static_cast<float>(sum);
                    into->position = (into->position * static_cast<float>(into->quantity) +
                                      m.position * static_cast<float>(m.quantity)) /
                                     divisor;
                    into->quantity = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
                    continue;
                }
            }
            out.monsters.push_back(std::move(m));
        }
    }

    if (const Json* list = minimap_array(*npc_doc, "spots")) {
        for (const Json& spot : *list) {
            NpcMarker n;
            n.spawn_id = minimap_non_negative(minimap_member(spot, "spawnId")).value_or(0);
            n.map_id = minimap_int_bits(minimap_member(spot, "mapId")).value_or(0);
            const std::string* name = minimap_text(minimap_member(spot, "displayName"));
            n.name = name ? *name : std::string("NPC");
            n.position = {minimap_number(minimap_member(spot, "tileX"), 0.0f),
                          minimap_number(minimap_member(spot, "tileY"), 0.0f)};
            const Json* merchant = minimap_member(spot, "isMerchant");
            n.is_merchant = merchant && merchant->is_boolean() && merchant->get<bool>();
            out.npcs.push_back(std::move(n));
        }
    }
    return out;
}

std::string_view default_gates_text() {
    return {reinterpret_cast<const char*>(zo_minimap_gates_json), zo_minimap_gates_json_size};
}
std::string_view default_monster_spots_text() {
    return {reinterpret_cast<const char*>(zo_minimap_monster_spots_json), zo_minimap_monster_spots_json_size};
}
std::string_view default_monster_index_text() {
    return {reinterpret_cast<const char*>(zo_minimap_monster_index_json), zo_minimap_monster_index_json_size};
}
std::string_view default_npc_spots_text() {
    return {reinterpret_cast<const char*>(zo_minimap_npc_spots_json), zo_minimap_npc_spots_json_size};
}

std::vector<MonsterMarker> fallback_monster_markers() {
    struct Row {
        const char* name;
        uint32_t monster_id, level;
        float x, y;
    };
    static constexpr Row kRows[] = {
        {"Spider", 1, 2, 183, 128},
        {"Varer Dragon", 2, 4, 212, 119},
        {"Varer Dragon", 2, 4, 217, 161},
        {"Spider", 1, 2, 188, 164},
        {"Bull Fighter", 3, 6, 203, 94},
        {"Hound", 4, 9, 173, 87},
        {"Hound", 4, 9, 136, 76},
        {"Elite Bull Fighter", 5, 12, 156, 59},
        {"Elite Bull Fighter", 5, 12, 84, 114},
        {"Elite Bull Fighter", 5, 12, 49, 120},
        {"Elite Bull Fighter", 5, 12, 72, 143},
        {"Giant", 7, 17, 25, 28},
        {"Giant", 7, 17, 50, 21},
        {"Giant", 7, 17, 10, 52},
        {"Giant", 7, 17, 57, 55},
        {"Lich", 6, 14, 125, 187},
        {"Lich", 6, 14, 99, 217},
        {"Lich", 6, 14, 93, 175},
        {"Skeleton", 8, 19, 158, 175},
        {"Skeleton", 8, 19, 155, 228},
        {"Skeleton", 8, 19, 148, 200},
        {"Skeleton", 8, 19, 123, 214},
        {"Skeleton", 8, 19, 181, 212},
        {"Lich", 6, 14, 77, 197},
        {"Lich", 6, 14, 50, 186},
        {"Lich", 6, 14, 52, 212},
    };
    std::vector<MonsterMarker> out;
    out.reserve(std::size(kRows));
    uint32_t spot = 1;
    for (const Row& r : kRows)
        out.push_back(MonsterMarker{r.name, {r.x, r.y}, spot++, r.monster_id, 0, r.level, 8, 0});
    return out;
}

std::vector<NpcMarker> fallback_npc_markers() {
    struct Row {
        uint32_t spawn;
        const char* name;
        bool merchant;
        float x, y;
    };
    static constexpr Row kRows[] = {
        {2, "Wandering Merchant Veda", true, 62, 130},
        {3, "Wandering Merchant Vevuru", true, 183, 137},
        {4, "Potion Girl Vov", true, 127, 86},
        {5, "Torbik the Blacksmith", true, 116, 141},
        {6, "Rizoz the Barmaid", true, 123, 135},
        {7, "Quenn the Mage", true, 118, 113},
        {8, "Guard", false, 131, 88},
        {9, "Guard", false, 173, 125},
        {10, "Guard", false, 94, 130},
        {11, "Guard", false, 94, 125},
        {12, "Guard", false, 131, 148},
        {13, "Safety Guardian", false, 147, 145},
        {14, "Safety Guardian", false, 146, 110},
        {15, "Shadow Phantom Soldier", false, 96, 129},
        {17, "Shadow Phantom Soldier", false, 132, 165},
        {18, "Shadow Phantom Soldier", false, 132, 90},
        {19, "Shadow Phantom Soldier", false, 170, 129},
        {23, "Zovivu David (Qesh Shop)", true, 130, 127},
        {67, "Viza (Gamble)", true, 127, 129},
        {24, "Guard", false, 130, 130},
        {25, "Guard", false, 130, 133},
        {26, "Guard", false, 130, 134},
        {28, "Guard", false, 127, 146},
    };
    std::vector<NpcMarker> out;
    out.reserve(std::size(kRows));
    for (const Row& r : kRows) out.push_back(NpcMarker{r.name, {r.x, r.y}, r.spawn, 0, r.merchant});
    return out;
}

std::vector<PortalLabel> default_portal_labels(uint32_t map_id) {
    switch (map_id) {
        case 0:
            return {{"Entrance to Ithmar", {6, 39.5f}}, {"Entrance to Dungeon", {122, 232.5f}},
                    {"Entrance to Selvak", {215, 246}}};
        case 1:
            return {{"Exit to Varneth", {108.5f, 248}}, {"Dungeon 2", {239, 149.5f}}, {"Dungeon 1", {232.5f, 127.5f}},
                    {"Dungeon 3", {2, 17.5f}},         {"Dungeon 3", {5.5f, 34}},    {"Dungeon 2", {2, 84.5f}},
                    {"Dungeon 2", {29.5f, 127}}};
        case 2:
            return {{"Entrance to Varneth", {244.5f, 35.5f}}, {"Entrance to Lost Tower", {2.5f, 248.5f}},
                    {"Entrance to Tiraval", {163.5f, 245.5f}}};
        case 3: return {{"Entrance to Varneth", {151.5f, 3.5f}}, {"Entrance to Quorral", {243.5f, 241.5f}}};
        case 4:
            return {{"Exit to Ithmar", {164, 0.5f}},     {"Lost Tower 2", {190.5f, 7}},      {"Lost Tower 3", {166.5f, 164.5f}},
                    {"Lost Tower 4", {133.5f, 245.5f}}, {"Lost Tower 5", {133.5f, 135.5f}}, {"Lost Tower 6", {131.5f, 16.5f}},
                    {"Lost Tower 7", {6.5f, 6.5f}}};
        case 7: return {{"Entrance to Selvak", {10, 10.5f}}, {"Entrance to Tiraval", {13.5f, 19.5f}}};
        case 51: return {{"Entrance to Ithmar", {24.5f, 29.5f}}, {"Entrance to Quorral", {247.5f, 149.5f}}};
        default: return {};
    }
}

void minimap_initial_markers(MinimapState& minimap) {
    auto gates = parse_portal_gates(default_gates_text());
    minimap.portal_labels_by_map = gates ? std::move(*gates) : PortalLabelsByMap{};
    auto spots = parse_spot_markers(default_monster_spots_text(), default_monster_index_text(), default_npc_spots_text());
    if (spots && !spots->monsters.empty() && !spots->npcs.empty()) {
        minimap.all_monsters = std::move(spots->monsters);
        minimap.all_npcs = std::move(spots->npcs);
    } else {
        minimap.all_monsters = fallback_monster_markers();
        minimap.all_npcs = fallback_npc_markers();
        minimap.portal_labels_by_map.try_emplace(0, default_portal_labels(0));
    }
    minimap.map_id = 0;
    minimap_select_map_markers(minimap);
}

void minimap_select_map_markers(MinimapState& minimap) {
    minimap_copy_map(minimap.all_monsters, minimap.map_id, minimap.monsters);
    minimap_copy_map(minimap.all_npcs, minimap.map_id, minimap.npcs);
    const auto it = minimap.portal_labels_by_map.find(minimap.map_id);
    if (it != minimap.portal_labels_by_map.end())
        minimap.portal_labels = it->second;
    else
        minimap.portal_labels = default_portal_labels(minimap.map_id);
}

Status minimap_load_markers(MinimapState& minimap, const std::filesystem::path& folder) {
    const std::filesystem::path spots_path = folder / "monsters" / "spots.json";
    const std::filesystem::path index_path = folder / "monsters" / "index.json";
    const std::filesystem::path npcs_path = folder / "npcs" / "spots.json";
    const std::filesystem::path gates_path = folder / "config" / "gates.json";

    if (file_status_nofollow(spots_path) && file_status_nofollow(index_path) && file_status_nofollow(npcs_path)) {
        std::string texts[3];
        const std::filesystem::path* paths[3] = {&spots_path, &index_path, &npcs_path};
        for (int i = 0; i < 3; ++i) {
            auto text = read_file_text(*paths[i], kMinimapDataMaxBytes);
            if (!text) return forward_error(error_with_context(fmt::format("Could not read {}", paths[i]->string()),
                                                               std::move(text.error())));
            texts[i] = std::move(*text);
        }
        auto spots = parse_spot_markers(texts[0], texts[1], texts[2]);
        if (!spots) return forward_error(std::move(spots.error()));
        if (!spots->monsters.empty()) minimap.all_monsters = std::move(spots->monsters);
        if (!spots->npcs.empty()) minimap.all_npcs = std::move(spots->npcs);
    }

    Status read_error;
    const std::optional<std::string> gates_text = minimap_read_optional(gates_path, read_error);
    if (!read_error) return read_error;
    auto gates = parse_portal_gates(gates_text ? std::string_view(*gates_text) : default_gates_text());
    if (gates && !gates->empty()) minimap.portal_labels_by_map = std::move(*gates);

    minimap_select_map_markers(minimap);
    return {};
}

std::string_view npc_short_label(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kShort[] = {
        {"Viza", "Viza (Gamble)"},
        {"Hero Ruvodu", "Ruvodu"},
        {"Darida Vozad", "Vezav"},
        {"Zovivu David", "Zovivu David (Qesh Shop)"},
        {"Quenn the Mage", "Quenn"},
        {"Wizard Ranwen", "Ranwen"},
        {"Fairy Elf Nimsy", "Nimsy"},
        {"Potion Girl Vov", "Vov"},
        {"Safety Guardian", "Guardian"},
        {"Brund the Craftsman", "Brund"},
        {"Zovivuess Ulmara", "Ulmara"},
        {"Rizoz the Barmaid", "Rizoz"},
        {"Chaos Card Master", "Chaos Master"},
        {"Fiora the Barmaid", "Fiora"},
        {"Weaponsmith Brisca", "Brisca"},
        {"Ostrel Sollery Steward", "Sollery"},
        {"Torbik the Blacksmith", "Torbik"},
        {"Ostrel Kestrow Steward", "Kestrow"},
        {"Maddoc the Assistant", "Maddoc"},
        {"Shadow Phantom Soldier", "Phantom"},
        {"Fireworks Girl Natasha", "Natasha"},
        {"Mercenary Guild Yolvane", "Yolvane"},
        {"Messenger of Archangel", "Archangel"},
        {"Wandering Merchant Veda", "Veda"},
        {"Wandering Merchant Vevuru", "Vevuru"},
        {"Market Union Member Julia", "Julia"},
    };
    for (const auto& [full, label] : kShort)
        if (name == full) return label;
    return name;
}

NpcMarkerIcon npc_marker_icon(const NpcMarker& marker) {
    // Overlay drawing calls this per marker each frame: compare in place rather than building a
    // lower-case copy.
    const std::string_view name = marker.name;
    const auto has = [name](std::string_view word) {
        if (word.size() > name.size()) return false;
        for (size_t i = 0; i + word.size() <= name.size(); ++i) {
            size_t k = 0;
            while (k < word.size() && ascii_lower(name[i + k]) == word[k]) ++k;
            if (k == word.size()) return true;
        }
        return false;
    };
    if (has("blacksmith") || has("torbik") || has("brisca")) return {"ui:marker_blacksmith", true};
    if (has("potion") || has("barmaid") || has("duvoz") || has("stadium guard")) return {"ui:marker_potion", true};
    if (marker.is_merchant) return {"ui:marker_npc", true};
    if (has("guard") || has("soldier")) return {"ui:marker_guard", false};
    return {"ui:marker_npc", true};
}

void smooth_route_polyline(std::span<const glm::vec2> points, std::vector<glm::vec2>& out) {
    out.assign(points.begin(), points.end());
    if (out.size() < 3) return;
    for (int pass = 0; pass < 2; ++pass) {
        glm::vec2 previous = out[0];  // the unfiltered point before i
        for (size_t i = 1; i + 1 < out.size(); ++i) {
            const glm::vec2 current = out[i];
            out[i] = 0.25f * previous + 0.5f * current + 0.25f * out[i + 1];
            previous = current;
        }
    }
}

}  // namespace zo
