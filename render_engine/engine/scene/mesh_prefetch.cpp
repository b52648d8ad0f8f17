#include "render_engine/engine/scene/mesh_prefetch.h"

#include <algorithm>

#include "net_protocol/wire/wire_text.h"
#include "platform/ascii.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/pets_and_mounts.h"
#include "render_engine/engine/scene/monster_models.h"
#include "world_sim/hero/player_record_fields.h"

namespace zo {
namespace {

constexpr std::string_view kArmorPartNames[] = {"Helm", "Armor", "Pants", "Gloves", "Boots"};

// Collects into reused storage: a registered mesh costs one lookup and no allocation.
struct Wanted {
    const LoadedAssets& assets;
    std::vector<std::string>& list;
    std::string& scratch;

    void add(std::string_view raw, bool skip_listed = true) {
        if (raw.empty()) return;
        scratch.assign(raw);
        for (char& c : scratch)
            if (c == '\\') c = '/';
        scratch.erase(0, std::min(scratch.find_first_not_of('/'), scratch.size()));
        for (char& c : scratch)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        // Registered meshes, and meshes known to be missing, are not read again.
        if (scratch.empty() || find_gpu_mesh(assets, scratch) != nullptr || assets.missing_meshes.contains(scratch)) return;
        if (skip_listed && std::find(list.begin(), list.end(), scratch) != list.end()) return;
        list.push_back(scratch);
    }
    void add_opt(const std::optional<std::string>& raw, bool skip_listed = true) {
        if (raw) add(std::string_view(*raw), skip_listed);
    }
    void base_parts(const OxBaseBodySlots& b) {
        for (const std::string* p : {&b.helm_mesh, &b.armor_mesh, &b.pants_mesh, &b.gloves_mesh, &b.boots_mesh})
            add(std::string_view(*p));
    }
    void armor_part(const OxArmorSetDef& set, size_t part) {
        const std::optional<std::string>* parts[] = {&set.helm_mesh, &set.armor_mesh, &set.pants_mesh, &set.gloves_mesh,
                                                     &set.boots_mesh};
        add_opt(*parts[part]);
    }
};

const OxBaseBodySlots& tier_base(const OxClassDef& c, uint32_t tier) {
    return tier == 1 ? c.tier1_base : tier == 2 ? c.tier2_base : c.tier3_base;
}

float ground_dist_sq(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

template <typename Def>
const Def* find_code(const std::vector<Def>& defs, std::string_view code) {
    code = trim_blanks(code);
    if (code.empty()) return nullptr;
    for (const Def& d : defs)
        if (ascii_iequals(d.code, code)) return &d;
    return nullptr;
}

void collect_hero(const WorldState& w, Wanted& want) {
    const HeroState& h = w.hero;
    const PlayerRecord& rec = w.local_player;
    if (!h.classes.empty()) want.base_parts(tier_base(h.classes[h.class_index % h.classes.size()], h.evolution_tier));
    if (!h.armor_sets.empty()) {
        for (size_t p = 0; p < kPartCount; ++p) {
            const HeroCatalogSlot& slot = h.armor_parts[p];
            if (h.armor_from_parts != 0 && slot.present != 0 && slot.index < h.armor_sets.size())
                want.armor_part(h.armor_sets[slot.index], p);
            else if (h.armor_set_chosen != 0)
                want.armor_part(h.armor_sets[h.armor_set_index % h.armor_sets.size()], p);
        }
    }
    if (h.has_weapon != 0 && !h.weapons.empty()) {
        const OxWeaponDef& wd = h.weapons[h.weapon_index % h.weapons.size()];
        want.add_opt(wd.right_hand_mesh, false);
        want.add_opt(wd.left_hand_mesh, false);
    }
    if (const OxOffhandDef* off = ws_hero_offhand_def(h)) want.add(std::string_view(off->mesh_path), false);
    if (h.has_wings != 0 && !h.wings.empty()) want.add_opt(h.wings[h.wing_index % h.wings.size()].mesh_path, false);
    if (h.summon) want.add(std::string_view(h.summon->mesh_path), false);
    const int32_t pet = h.pet_item_1 > 0 ? static_cast<int32_t>(h.pet_item_1) : pr_pet_item(rec);
    want.add(pet_mesh_path(pet, pr_pet_level(rec)));
    if (h.pet_item_2 == kItemDiruVodev || pr_pet_item_2(rec) == static_cast<int32_t>(kItemDiruVodev))
        want.add(pet_mesh_path(kItemDiruVodev, 0));
    if (h.pet_item_1 == kItemVivoDozev || h.pet_item_2 == kItemVivoDozev || h.pet_item_3 == kItemVivoDozev ||
        has_dark_raven(rec))
        want.add(pet_mesh_path(kItemVivoDozev, 0));
    const bool any_gm = rec.gm ||
                        std::any_of(w.remote_players.begin(), w.remote_players.end(),
                                    [](const RemotePlayer& p) { return p.record.gm; });
    if (any_gm) {
        want.add(kGmMarkMeshPath);
        want.add(kGmMarkCoinMeshPath);
    }
}

void collect_player(const HeroState& h, const PlayerRecord& r, Wanted& want) {
    if (const OxClassDef* c = find_code(h.classes, pr_class_code(r))) {
        const uint8_t e = pr_evolution(r);
        want.base_parts(tier_base(*c, e == 0 ? 1u : e == 1 ? 2u : 3u));
    }
    const auto whole_set = [&](std::string_view name) {
        name = trim_blanks(name);
        if (name.empty()) return;
        const std::optional<uint64_t> i = ws_find_armor_set(h.armor_sets, name);
        if (!i || *i >= h.armor_sets.size()) return;
        for (size_t p = 0; p < kPartCount; ++p) want.armor_part(h.armor_sets[*i], p);
    };
    for (const std::string& part : pr_part_names(r)) whole_set(part);
    whole_set(pr_armor_set_name(r));
    if (const OxWeaponDef* wd = find_code(h.weapons, r.weapon_code)) {
        want.add_opt(wd->right_hand_mesh);
        want.add_opt(wd->left_hand_mesh);
    }
    if (const OxOffhandDef* off = find_code(h.offhands, pr_offhand_code(r))) {
        want.add(std::string_view(off->mesh_path));
    } else if (const OxWeaponDef* wd = find_code(h.weapons, pr_offhand_code(r))) {
        want.add_opt(wd->right_hand_mesh);
        want.add_opt(wd->left_hand_mesh);
    }
    if (const OxWingDef* wing = find_code(h.wings, pr_wing_code(r))) want.add_opt(wing->mesh_path);
    want.add(pet_mesh_path(pr_pet_item(r), pr_pet_level(r)));
    if (remote_shown_mount(r) == static_cast<int32_t>(kItemDiruVodev)) want.add(pet_mesh_path(kItemDiruVodev, 0));
    if (has_dark_raven(r)) want.add(pet_mesh_path(kItemVivoDozev, 0));
}

void collect_entity(EngineState& e, const WorldEntity& en, Wanted& want, std::string& path) {
    // The resolved base path is cached by display name; a cached one costs no allocation.
    path.assign(monster_model_path(e, en.is_monster != 0, en.display_name));
    path += ".oxmesh";
    want.add(std::string_view(path));
    if (en.armor_set && !en.armor_set->empty()) {
        for (std::string_view part : kArmorPartNames) {
            path.assign("items/armor_sets/");
            path += *en.armor_set;
            path += '/';
            path += *en.armor_set;
            path += part;
            path += ".oxmesh";
            want.add(std::string_view(path));
        }
    }
    want.add_opt(en.weapon_mesh);
    want.add_opt(en.offhand_mesh);
    want.add_opt(en.wings_mesh);
}

}  // namespace

std::string_view pet_mesh_path(int32_t pet_id, uint32_t flags) {
    switch (pet_id) {
        case 1801: return "items/pets/GuardianAngel/guardianangel.oxmesh";
        case 1802: return "items/pets/Imp/imp.oxmesh";
        case 1803: return "items/pets/mounts/Brannoch/brannoch.oxmesh";
        case 1804: return "items/pets/mounts/Pellox/pellox.oxmesh";
        case 1805: return "items/pets/mounts/DarkHorseMount/darkhorsemount.oxmesh";
        case 1806: return "items/pets/mounts/DarkSpirit/darkspirit.oxmesh";
        case 1807:
            if (flags & 4u) return "items/pets/mounts/RediroGold/fenrirgold.oxmesh";
            if (flags & 1u) return "items/pets/mounts/RediroBlack/fenrirblack.oxmesh";
            if (flags & 2u) return "items/pets/mounts/RediroBlue/fenrirblue.oxmesh";
            return "items/pets/mounts/RediroRed/fenrirred.oxmesh";
        case 1808: return "items/pets/Demon/demon.oxmesh";
        case 1809: return "items/pets/SpiritOfGuardian/spiritofguardian.oxmesh";
        default: return {};
    }
}

void collect_wanted_meshes(EngineState& e, std::vector<std::string>& wanted) {
    wanted.clear();
    SceneDrawRecords& scratch = e.frame_setup.scene;
    Wanted want{e.assets, wanted, scratch.prefetch_normal};
    const WorldState& w = e.world;
    collect_hero(w, want);
    const glm::vec3 hero = w.hero.position;
    // NaN positions fail the range tests.
    for (const RemotePlayer& p : w.remote_players)
        if (ground_dist_sq(p.position, hero) <= kPrefetchPlayerRangeSq) collect_player(w.hero, p.record, want);
    for (const WorldEntity& en : w.entities.entities)
        if (ground_dist_sq(en.position, hero) <= kPrefetchEntityRangeSq) collect_entity(e, en, want, scratch.prefetch_path);
}

void prefetch_scene_meshes(EngineState& e) {
    stream_in_meshes(e.assets, e.device, e.queue, e.pipelines, kPrefetchStreamLimit);
    if (e.ui.auth.on_account_screens) return;
    std::vector<std::string>& wanted = e.frame_setup.scene.prefetch_wanted;
    collect_wanted_meshes(e, wanted);
    for (const std::string& path : wanted) ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
}

}  // namespace zo
