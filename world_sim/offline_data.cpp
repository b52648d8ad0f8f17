#include "world_sim/offline_data.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/environment.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "world_sim/entities/spawn_fields.h"

namespace zo {

// ---- Record tables: one per record, fields in declaration order (the array form's order) ----

namespace {

using R = OxJsonRule;

constexpr OxJsonField<OfflineNpcDef> kNpcDefFields[] = {
    ox_json_field<&OfflineNpcDef::npcId>("npcId"),
    ox_json_field<&OfflineNpcDef::codeName>("codeName"),
    ox_json_field<&OfflineNpcDef::displayName>("displayName"),
    ox_json_field<&OfflineNpcDef::isMerchant>("isMerchant"),
    ox_json_field<&OfflineNpcDef::level>("level"),
    ox_json_field<&OfflineNpcDef::maxLife>("maxLife"),
};
constexpr OxJsonRecordDesc<OfflineNpcDef> kNpcDefDesc{"OfflineNpcDef", kNpcDefFields};

constexpr OxJsonField<OfflineNpcSpot> kNpcSpotFields[] = {
    ox_json_field<&OfflineNpcSpot::spawnId>("spawnId"),
    ox_json_field<&OfflineNpcSpot::npcId>("npcId"),
    ox_json_field<&OfflineNpcSpot::tileX>("tileX"),
    ox_json_field<&OfflineNpcSpot::tileY>("tileY"),
    ox_json_field<&OfflineNpcSpot::direction>("direction"),
    ox_json_field<&OfflineNpcSpot::moveRange>("moveRange"),
    ox_json_field<&OfflineNpcSpot::roleComment>("roleComment", R::Default),
};
constexpr OxJsonRecordDesc<OfflineNpcSpot> kNpcSpotDesc{"OfflineNpcSpot", kNpcSpotFields};

constexpr OxJsonField<OfflineNpcPath> kNpcPathFields[] = {
    ox_json_field<&OfflineNpcPath::npcId>("npcId"),
    ox_json_field<&OfflineNpcPath::scale>("scale"),
    ox_json_field<&OfflineNpcPath::armorSetPath>("armorSetPath", R::Default),
    ox_json_field<&OfflineNpcPath::rightHandWeaponPrefab>("rightHandWeaponPrefab", R::Default),
    ox_json_field<&OfflineNpcPath::wingPrefab>("wingPrefab", R::Default),
};
constexpr OxJsonRecordDesc<OfflineNpcPath> kNpcPathDesc{"OfflineNpcPath", kNpcPathFields};

constexpr OxJsonField<OfflineMonDef> kMonDefFields[] = {
    ox_json_field<&OfflineMonDef::id>("id"),
    ox_json_field<&OfflineMonDef::codeName>("codeName"),
    ox_json_field<&OfflineMonDef::displayName>("displayName"),
    ox_json_field<&OfflineMonDef::level>("level"),
    ox_json_field<&OfflineMonDef::maxLife>("maxLife"),
    ox_json_field<&OfflineMonDef::moveSpeedMs>("moveSpeedMs"),
};
constexpr OxJsonRecordDesc<OfflineMonDef> kMonDefDesc{"OfflineMonDef", kMonDefFields};

constexpr OxJsonField<OfflineMonSpot> kMonSpotFields[] = {
    ox_json_field<&OfflineMonSpot::spotId>("spotId"),
    ox_json_field<&OfflineMonSpot::monsterId>("monsterId"),
    ox_json_field<&OfflineMonSpot::wanderRange>("wanderRange"),
    ox_json_field<&OfflineMonSpot::beginPosX>("beginPosX"),
    ox_json_field<&OfflineMonSpot::beginPosY>("beginPosY"),
    ox_json_field<&OfflineMonSpot::endPosX>("endPosX"),
    ox_json_field<&OfflineMonSpot::endPosY>("endPosY"),
    ox_json_field<&OfflineMonSpot::direction>("direction"),
    ox_json_field<&OfflineMonSpot::quantity>("quantity"),
};
constexpr OxJsonRecordDesc<OfflineMonSpot> kMonSpotDesc{"OfflineMonSpot", kMonSpotFields};

constexpr OxJsonField<OfflineMonPath> kMonPathFields[] = {
    ox_json_field<&OfflineMonPath::id>("id"),
    ox_json_field<&OfflineMonPath::scale>("scale"),
    ox_json_field<&OfflineMonPath::rightHandWeaponPrefab>("rightHandWeaponPrefab", R::Default),
    ox_json_field<&OfflineMonPath::rightHandBoneIndex>("rightHandBoneIndex", R::Default),
    ox_json_field<&OfflineMonPath::leftHandShieldPrefab>("leftHandShieldPrefab", R::Default),
    ox_json_field<&OfflineMonPath::leftHandBoneIndex>("leftHandBoneIndex", R::Default),
};
constexpr OxJsonRecordDesc<OfflineMonPath> kMonPathDesc{"OfflineMonPath", kMonPathFields};

}  // namespace

bool ox_json_read(OxJsonReader& r, OfflineNpcDef& out) { return ox_json_read_record(r, kNpcDefDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineNpcSpot& out) { return ox_json_read_record(r, kNpcSpotDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineNpcPath& out) { return ox_json_read_record(r, kNpcPathDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineMonDef& out) { return ox_json_read_record(r, kMonDefDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineMonSpot& out) { return ox_json_read_record(r, kMonSpotDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineMonPath& out) { return ox_json_read_record(r, kMonPathDesc, out); }
void ox_json_write(OxJsonWriter& w, const OfflineNpcDef& v) { ox_json_write_record(w, kNpcDefDesc, v); }
void ox_json_write(OxJsonWriter& w, const OfflineNpcSpot& v) { ox_json_write_record(w, kNpcSpotDesc, v); }
void ox_json_write(OxJsonWriter& w, const OfflineNpcPath& v) { ox_json_write_record(w, kNpcPathDesc, v); }
void ox_json_write(OxJsonWriter& w, const OfflineMonDef& v) { ox_json_write_record(w, kMonDefDesc, v); }
void ox_json_write(OxJsonWriter& w, const OfflineMonSpot& v) { ox_json_write_record(w, kMonSpotDesc, v); }
void ox_json_write(OxJsonWriter& w, const OfflineMonPath& v) { ox_json_write_record(w, kMonPathDesc, v); }

// The top-level records: one key each, holding the list. Reached through ox_json_read_document.
namespace {

constexpr OxJsonField<OfflineNpcIndex> kNpcIndexFields[] = {ox_json_field<&OfflineNpcIndex::npcs>("npcs")};
constexpr OxJsonRecordDesc<OfflineNpcIndex> kNpcIndexDesc{"OfflineNpcIndex", kNpcIndexFields};
constexpr OxJsonField<OfflineNpcSpots> kNpcSpotsFields[] = {ox_json_field<&OfflineNpcSpots::spots>("spots")};
constexpr OxJsonRecordDesc<OfflineNpcSpots> kNpcSpotsDesc{"OfflineNpcSpots", kNpcSpotsFields};
constexpr OxJsonField<OfflineNpcPaths> kNpcPathsFields[] = {ox_json_field<&OfflineNpcPaths::paths>("paths")};
constexpr OxJsonRecordDesc<OfflineNpcPaths> kNpcPathsDesc{"OfflineNpcPaths", kNpcPathsFields};
constexpr OxJsonField<OfflineMonStats> kMonStatsFields[] = {ox_json_field<&OfflineMonStats::stats>("stats")};
constexpr OxJsonRecordDesc<OfflineMonStats> kMonStatsDesc{"OfflineMonStats", kMonStatsFields};
constexpr OxJsonField<OfflineMonSpots> kMonSpotsFields[] = {ox_json_field<&OfflineMonSpots::spots>("spots")};
constexpr OxJsonRecordDesc<OfflineMonSpots> kMonSpotsDesc{"OfflineMonSpots", kMonSpotsFields};
constexpr OxJsonField<OfflineMonPaths> kMonPathsFields[] = {ox_json_field<&OfflineMonPaths::paths>("paths")};
constexpr OxJsonRecordDesc<OfflineMonPaths> kMonPathsDesc{"OfflineMonPaths", kMonPathsFields};

}  // namespace

bool ox_json_read(OxJsonReader& r, OfflineNpcIndex& out) { return ox_json_read_record(r, kNpcIndexDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineNpcSpots& out) { return ox_json_read_record(r, kNpcSpotsDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineNpcPaths& out) { return ox_json_read_record(r, kNpcPathsDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineMonStats& out) { return ox_json_read_record(r, kMonStatsDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineMonSpots& out) { return ox_json_read_record(r, kMonSpotsDesc, out); }
bool ox_json_read(OxJsonReader& r, OfflineMonPaths& out) { return ox_json_read_record(r, kMonPathsDesc, out); }

namespace {

template <typename T>
Result<T> parse_file(std::string_view text) {
    if (Status utf8 = validate_utf8(text); !utf8) return forward_error(std::move(utf8.error()));
    return ox_json_read_document<T>(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

template <typename T>
void write_record(OxJsonWriter& w, const OxJsonRecordDesc<T>& desc, const T& v, OfflineJsonForm form) {
    if (form == OfflineJsonForm::Object) {
        ox_json_write_record(w, desc, v);
        return;
    }
    w.out += '[';
    for (size_t i = 0; i < desc.fields.size(); ++i) {
        if (i) w.out += ',';
        desc.fields[i].write(w, v);
    }
    w.out += ']';
}

// {"key":[...]} or, in array form, [[...]] with every element an array too.
template <typename E>
std::string write_file(std::string_view key, const std::vector<E>& list, const OxJsonRecordDesc<E>& desc,
                       OfflineJsonForm form) {
    OxJsonWriter w;
    if (form == OfflineJsonForm::Object) {
        w.out += '{';
        ox_json_write(w, key);
        w.out += ':';
    } else {
        w.out += '[';
    }
    w.out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) w.out += ',';
        write_record(w, desc, list[i], form);
    }
    w.out += ']';
    w.out += form == OfflineJsonForm::Object ? '}' : ']';
    w.out += '\n';
    return std::move(w.out);
}

}  // namespace

Result<OfflineNpcIndex> parse_offline_npc_index(std::string_view text) { return parse_file<OfflineNpcIndex>(text); }
Result<OfflineNpcSpots> parse_offline_npc_spots(std::string_view text) { return parse_file<OfflineNpcSpots>(text); }
Result<OfflineNpcPaths> parse_offline_npc_paths(std::string_view text) { return parse_file<OfflineNpcPaths>(text); }
Result<OfflineMonStats> parse_offline_mon_stats(std::string_view text) { return parse_file<OfflineMonStats>(text); }
Result<OfflineMonSpots> parse_offline_mon_spots(std::string_view text) { return parse_file<OfflineMonSpots>(text); }
Result<OfflineMonPaths> parse_offline_mon_paths(std::string_view text) { return parse_file<OfflineMonPaths>(text); }

std::string write_offline_file(const OfflineNpcIndex& v, OfflineJsonForm form) {
    return write_file("npcs", v.npcs, kNpcDefDesc, form);
}
std::string write_offline_file(const OfflineNpcSpots& v, OfflineJsonForm form) {
    return write_file("spots", v.spots, kNpcSpotDesc, form);
}
std::string write_offline_file(const OfflineNpcPaths& v, OfflineJsonForm form) {
    return write_file("paths", v.paths, kNpcPathDesc, form);
}
std::string write_offline_file(const OfflineMonStats& v, OfflineJsonForm form) {
    return write_file("stats", v.stats, kMonDefDesc, form);
}
std::string write_offline_file(const OfflineMonSpots& v, OfflineJsonForm form) {
    return write_file("spots", v.spots, kMonSpotDesc, form);
}
std::string write_offline_file(const OfflineMonPaths& v, OfflineJsonForm form) {
    return write_file("paths", v.paths, kMonPathDesc, form);
}

std::vector<std::string> write_offline_texts(const OfflineServerData& d, OfflineJsonForm form) {
    return {write_offline_file(d.npc_index, form), write_offline_file(d.npc_spots, form),
            write_offline_file(d.npc_paths, form), write_offline_file(d.mon_stats, form),
            write_offline_file(d.mon_spots, form), write_offline_file(d.mon_paths, form)};
}

std::filesystem::path offline_server_data_folder(const std::filesystem::path& root) { return root / "SERVER" / "data"; }

Status write_offline_server_data(const std::filesystem::path& folder, const OfflineServerData& data,
                                 OfflineJsonForm form) {
    const std::vector<std::string> texts = write_offline_texts(data, form);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::filesystem::path path = folder / kOfflineDataFiles[i];
        if (Status made = zo::create_directories(path.parent_path()); !made) return made;
        if (Status st = write_file_atomic(path, texts[i]); !st) {
            return std::unexpected(error_with_context(fmt::format("Cannot write {}", path.string()), std::move(st.error())));
        }
    }
    return {};
}

// ---- The offline population ----

namespace {

// Per-kind values of an offline entry; what they stand for is the server's business.
constexpr int32_t kNpcMinLife = 100;
constexpr int32_t kMonsterMinLife = 50;
constexpr int32_t kMonsterMinMoveMs = 400;
constexpr int32_t kNpcMoveMs = 450;
constexpr int32_t kNoPathRightBone = 33;
constexpr int32_t kNpcLeftBone = -1;
constexpr int32_t kMonsterNoPathLeftBone = 42;
constexpr int kPlacementTries = 24;
constexpr int32_t kTileMin = 6;
constexpr int32_t kTileMax = 249;
constexpr int32_t kMaxCopies = 15;
constexpr size_t kSpawnRoom = 240;

uint64_t tile_key(int32_t x, int32_t y) {
    return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y);
}

uint32_t lcg(uint32_t s) { return s * 1664525u + 1013904223u; }

// |s| read as signed 32-bit, wrapping: the most negative value keeps its value.
int32_t wrapping_abs(uint32_t s) {
    const int32_t v = static_cast<int32_t>(s);
    return v < 0 ? static_cast<int32_t>(0u - s) : v;
}

// All rectangle arithmetic wraps in 32 bits, as the server's does.
int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

struct Span {
    int32_t start = 0;
    int32_t size = 1;
};
Span placement_span(int32_t a, int32_t b, int32_t margin) {
    const int32_t lo = wrap_sub(std::min(a, b), margin);
    const int32_t hi = wrap_add(std::max(a, b), margin);
    return {lo, std::max(wrap_add(wrap_sub(hi, lo), 1), 1)};
}

int32_t pick(uint32_t& s, Span span) {
    s = lcg(s);
    const int32_t offset = wrapping_abs(s) % span.size;  // truncates toward zero
    return std::clamp(wrap_add(span.start, offset), kTileMin, kTileMax);
}

std::string text_or_empty(const std::optional<std::string>& t) { return t.value_or(std::string()); }

EntitySpawn npc_entry(const OfflineNpcSpot& spot, const OfflineNpcDef& def, const OfflineNpcPath* path, int32_t id) {
    namespace f = spawn_fields;
    EntitySpawn s;
    s.kind = "NPC";
    s.code_name = def.codeName;
    s.display_name = def.displayName;
    s.role_text = spot.roleComment;
    s.anim_state = "Idle";
    f::armor_set_path(s) = path ? text_or_empty(path->armorSetPath) : std::string();
    f::right_hand_prefab(s) = path ? text_or_empty(path->rightHandWeaponPrefab) : std::string();
    f::wing_prefab(s) = path ? text_or_empty(path->wingPrefab) : std::string();
    s.entity_id = id;
    s.type_id = spot.npcId;
    s.spawn_id = spot.spawnId;
    f::spawn_param_1(s) = 0;
    f::spawn_param_2(s) = 0;
    s.level = def.level;
    f::hp(s) = f::max_hp(s) = std::max(def.maxLife, kNpcMinLife);
    f::spawn_param_3(s) = 0;
    f::spawn_param_4(s) = 0;
    f::spawn_param_5(s) = 50;
    s.tile_x = f::home_x(s) = f::area_x0(s) = f::area_x1(s) = spot.tileX;
    s.tile_y = f::home_y(s) = f::area_y0(s) = f::area_y1(s) = spot.tileY;
    s.wander_range = f::wander_range_2(s) = spot.moveRange;
    f::spawn_param_6(s) = 6;
    f::spawn_param_7(s) = 2;
    f::spawn_param_8(s) = 0;
    s.direction = std::clamp(spot.direction, 0, 7);
    f::move_ms(s) = kNpcMoveMs;
    f::spawn_param_9(s) = 1200;
    f::spawn_param_10(s) = 0;
    f::spawn_param_11(s) = -1;
    s.scale = path ? path->scale : 1.0f;
    f::right_hand_bone(s) = kNoPathRightBone;
    f::left_hand_bone(s) = kNpcLeftBone;
    s.is_merchant = def.isMerchant;
    return s;
}

EntitySpawn monster_entry(const OfflineMonSpot& spot, const OfflineMonDef& def, const OfflineMonPath* path,
                          int32_t id, int32_t x, int32_t y, int32_t facing) {
    namespace f = spawn_fields;
    EntitySpawn s;
    s.kind = "MONSTER";
    s.code_name = def.codeName;
    s.display_name = def.displayName;
    s.anim_state = "Idle";
    f::right_hand_prefab(s) = path ? text_or_empty(path->rightHandWeaponPrefab) : std::string();
    f::left_hand_prefab(s) = path ? text_or_empty(path->leftHandShieldPrefab) : std::string();
    s.entity_id = id;
    s.type_id = spot.monsterId;
    s.spawn_id = spot.spotId;
    f::spawn_param_1(s) = 0;
    f::spawn_param_2(s) = 0;
    s.level = def.level;
    f::hp(s) = f::max_hp(s) = std::max(def.maxLife, kMonsterMinLife);
    f::spawn_param_3(s) = 10;
    f::spawn_param_4(s) = 25;
    f::spawn_param_5(s) = 15;
    s.tile_x = f::home_x(s) = x;
    s.tile_y = f::home_y(s) = y;
    f::area_x0(s) = spot.beginPosX;
    f::area_y0(s) = spot.beginPosY;
    f::area_x1(s) = spot.endPosX;
    f::area_y1(s) = spot.endPosY;
    s.wander_range = f::wander_range_2(s) = spot.wanderRange;
    f::spawn_param_6(s) = 6;
    f::spawn_param_7(s) = 2;
    f::spawn_param_8(s) = 0;
    s.direction = facing;
    f::move_ms(s) = std::max(def.moveSpeedMs, kMonsterMinMoveMs);
    f::spawn_param_9(s) = 1400;
    f::spawn_param_10(s) = 10;
    f::spawn_param_11(s) = -1;
    s.scale = path ? path->scale : 1.0f;
    f::right_hand_bone(s) = path ? path->rightHandBoneIndex : kNoPathRightBone;
    f::left_hand_bone(s) = path ? path->leftHandBoneIndex : kMonsterNoPathLeftBone;
    s.is_merchant = false;
    return s;
}

// Keyed by id; a later record with the same id replaces an earlier one.
template <typename T, typename Key>
std::unordered_map<int32_t, const T*> index_by(const std::vector<T>& list, Key key) {
    std::unordered_map<int32_t, const T*> out;
    out.reserve(list.size());
    for (const T& item : list) out.insert_or_assign(key(item), &item);
    return out;
}

template <typename T>
const T* find(const std::unordered_map<int32_t, const T*>& index, int32_t id) {
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

template <typename T>
Result<T> parse_named(std::string_view file, Result<T> parsed) {
    return add_context(std::move(parsed), std::string(file));
}

}  // namespace

Result<std::vector<EntitySpawn>> build_offline_spawn_list(std::string_view npc_index, std::string_view npc_spots,
                                                          std::string_view npc_paths, std::string_view mon_stats,
                                                          std::string_view mon_spots, std::string_view mon_paths) {
    auto ni = parse_named(kOfflineNpcIndexFile, parse_offline_npc_index(npc_index));
    if (!ni) return forward_error(std::move(ni.error()));
    auto ns = parse_named(kOfflineNpcSpotsFile, parse_offline_npc_spots(npc_spots));
    if (!ns) return forward_error(std::move(ns.error()));
    auto np = parse_named(kOfflineNpcPathsFile, parse_offline_npc_paths(npc_paths));
    if (!np) return forward_error(std::move(np.error()));
    auto ms = parse_named(kOfflineMonStatsFile, parse_offline_mon_stats(mon_stats));
    if (!ms) return forward_error(std::move(ms.error()));
    auto mp = parse_named(kOfflineMonSpotsFile, parse_offline_mon_spots(mon_spots));
    if (!mp) return forward_error(std::move(mp.error()));
    auto mpa = parse_named(kOfflineMonPathsFile, parse_offline_mon_paths(mon_paths));
    if (!mpa) return forward_error(std::move(mpa.error()));

    const auto npc_defs = index_by(ni->npcs, [](const OfflineNpcDef& d) { return d.npcId; });
    const auto npc_paths_by_id = index_by(np->paths, [](const OfflineNpcPath& p) { return p.npcId; });
    const auto mon_defs = index_by(ms->stats, [](const OfflineMonDef& d) { return d.id; });
    const auto mon_paths_by_id = index_by(mpa->paths, [](const OfflineMonPath& p) { return p.id; });

    // Room for every entry up front: a large population would otherwise move its records on
    // each growth.
    size_t expected = 0;
    for (const OfflineNpcSpot& spot : ns->spots) expected += npc_defs.contains(spot.npcId) ? 1 : 0;
    for (const OfflineMonSpot& spot : mp->spots) {
        if (mon_defs.contains(spot.monsterId)) expected += static_cast<size_t>(std::clamp(spot.quantity, 1, kMaxCopies));
    }
    std::unordered_set<uint64_t> occupied;
    occupied.reserve(expected);
    std::vector<EntitySpawn> out;
    out.reserve(std::max(expected, kSpawnRoom));
    int32_t next_id = kOfflineFirstEntityId;

    for (const OfflineNpcSpot& spot : ns->spots) {
        const OfflineNpcDef* def = find(npc_defs, spot.npcId);
        if (!def) continue;
        // NPCs stand where they are written, even two on one tile.
        occupied.insert(tile_key(spot.tileX, spot.tileY));
        out.push_back(npc_entry(spot, *def, find(npc_paths_by_id, spot.npcId), next_id++));
    }

    for (const OfflineMonSpot& spot : mp->spots) {
        const OfflineMonDef* def = find(mon_defs, spot.monsterId);
        if (!def) continue;
        const OfflineMonPath* path = find(mon_paths_by_id, spot.monsterId);
        const int32_t margin = std::max(spot.wanderRange, 1);
        const int32_t copies = std::clamp(spot.quantity, 1, kMaxCopies);
        const Span xs = placement_span(spot.beginPosX, spot.endPosX, margin);
        const Span ys = placement_span(spot.beginPosY, spot.endPosY, margin);
        for (int32_t k = 0; k < copies; ++k) {
            // Each copy seeds its own generator, so a spot's tiles do not depend on earlier spots'
            // draws, only on which tiles they took.
            uint32_t s = (static_cast<uint32_t>(spot.spotId) * 73856093u) ^ (static_cast<uint32_t>(k + 1) * 19349663u);
            int32_t x = spot.beginPosX;
            int32_t y = spot.beginPosY;
            for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
                const int32_t tx = pick(s, xs);
                const int32_t ty = pick(s, ys);
                if (!occupied.contains(tile_key(tx, ty))) {
                    x = tx;
                    y = ty;
                    break;
                }
            }
            occupied.insert(tile_key(x, y));
            const int32_t facing = spot.direction >= 0 ? std::min(spot.direction, 7) : (3 * k) % 8;
            out.push_back(monster_entry(spot, *def, path, next_id++, x, y, facing));
        }
    }
    return out;
}

// ---- Finding the data folder ----

namespace {

constexpr std::string_view kLogTag = "OfflineData";

// One folder up; none at a root or for a bare name.
std::optional<std::filesystem::path> folder_above(const std::filesystem::path& p) {
    if (!p.has_relative_path()) return std::nullopt;
    std::filesystem::path parent = p.parent_path();
    if (parent.empty() || parent == p) return std::nullopt;
    return parent;
}

// The six texts of one folder, or the first file that cannot be read.
Result<std::array<std::string, 6>> read_data_folder(const std::filesystem::path& folder) {
    std::array<std::string, 6> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto text = read_file_text(folder / kOfflineDataFiles[i], kOfflineDataFileCap);
        if (!text) return std::unexpected(error_with_context(std::string(kOfflineDataFiles[i]), std::move(text.error())));
        texts[i] = std::move(*text);
    }
    return texts;
}

}  // namespace

std::vector<std::filesystem::path> offline_data_candidates(const OfflineDataSources& sources) {
    std::vector<std::filesystem::path> out;
    if (sources.executable && !sources.executable->empty()) {
        std::optional<std::filesystem::path> up = sources.executable->lexically_normal();
        for (int i = 0; i < 3 && up; ++i) up = folder_above(*up);
        if (up) {
            out.push_back(offline_server_data_folder(*up));
            if (auto above = folder_above(*up)) out.push_back(offline_server_data_folder(*above));
        }
    }
    // Relative to the current folder. The development folder some builds also try is left out: a
    // fixed absolute path would let anybody who can create it feed the world.
    out.push_back(offline_server_data_folder(sources.current_dir / ".."));
    return out;
}

std::vector<EntitySpawn> load_offline_server_data(const OfflineDataSources& sources) {
    for (const std::filesystem::path& folder : offline_data_candidates(sources)) {
        // No index file: not a data folder at all, so nothing to report.
        if (!file_status_nofollow(folder / kOfflineNpcIndexFile)) continue;
        auto texts = read_data_folder(folder);
        Result<std::vector<EntitySpawn>> list = forward_error(Error{});
        if (texts) {
            const auto& t = *texts;
            list = build_offline_spawn_list(t[0], t[1], t[2], t[3], t[4], t[5]);
        } else {
            list = forward_error(std::move(texts.error()));
        }
        if (list) return std::move(*list);
        // A broken folder would otherwise leave an empty world with no hint why.
        log_line(kLogTag, fmt::format("Skipped {}: {}", folder.string(), error_text(list.error())));
    }
    return {};
}

std::vector<EntitySpawn> load_offline_server_data() {
    OfflineDataSources sources;
    std::filesystem::path exe = executable_path();
    if (!exe.empty()) sources.executable = std::move(exe);
    return load_offline_server_data(sources);
}

}  // namespace zo
