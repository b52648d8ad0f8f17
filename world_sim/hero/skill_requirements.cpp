// Skill requirements: weapon classes of both hands, mounts, summoner books and the party.
#include "world_sim/hero/skill_requirements.h"

#include <algorithm>
#include <initializer_list>

#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kRiding = "Cannot be used while riding a mount";
constexpr std::string_view kNeedShield = "Requires: Equipped Shield";
constexpr std::string_view kNeedMelee = "Requires: Equipped Melee Weapon";
constexpr std::string_view kNeedBow = "Requires: Equipped Bow or Crossbow";
constexpr std::string_view kNeedPellox = "Requires: Equipped Horn of Pellox";
constexpr std::string_view kNeedDiruVodev = "Requires: Equipped Diru Vodev";
constexpr std::string_view kNeedScepter = "Requires: Equipped Scepter";
constexpr std::string_view kNeedClaws = "Requires: Equipped Combat Claws";
constexpr std::string_view kNeedRediro = "Requires: Equipped Horn of Rediro";
constexpr std::string_view kNeedMount = "Requires: Riding Mount (Brannoch / Pellox / Rediro)";
constexpr std::string_view kNeedSpear = "Requires: Equipped Spear / Polearm";
constexpr std::string_view kNeedMountAndSpear = "Requires: Riding Mount (Brannoch / Pellox / Rediro) + Spear";
constexpr std::string_view kNeedParty = "Requires: Active Party";
constexpr std::string_view kNeedStaff = "Requires: Equipped Staff";
constexpr std::string_view kNeedOrrindelBook = "Requires: Equipped Book of Orrindel";
constexpr std::string_view kNeedTarrowBook = "Requires: Equipped Book of Tarrow";
constexpr std::string_view kNeedVeskBook = "Requires: Equipped Book of Vesk";

constexpr uint32_t kBookOfOrrindel = 2601;

struct Hands {
    int32_t main = kHandEmpty;
    int32_t off = kHandEmpty;
    bool server = false;  // the classes are the server's item kinds
};

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The hand class of a catalog weapon, first match wins; the text tests are case-sensitive.
int32_t weapon_class(const OxWeaponDef& w) {
    const std::string_view c = w.category;
    if (has(c, "Spear") || has(c, "Polearm") || w.stance == 5) return kHandSpear;
    if (w.stance == 7 || (has(c, "Bow") && !has(c, "Crossbow"))) return kHandBow;
    if (w.stance == 8 || has(c, "Crossbow")) return kHandCrossbow;
    if (w.stance == 10 || has(c, "Scepter")) return kHandScepter;
    if (w.stance == 11 || has(c, "Claw")) return kHandClaw;
    if (has(c, "Staff") || has(c, "Stick")) return kHandStaff;
    return kHandSword;
}

Hands hand_classes(const HeroState& hero) {
    if (hero.skills.server_book && hero.synced) return {hero.weapon_kind, hero.offhand_kind, true};
    Hands h;
    if (hero.ranged_kind > 0) {
        h.main = hero.ranged_kind;
    } else if (const OxWeaponDef* w = ws_hero_weapon_def(hero)) {
        h.main = weapon_class(*w);
    }
    if (const OxOffhandDef* o = ws_hero_offhand_def(hero)) {
        h.off = has(o->category, "Shield") ? kHandShield : has(o->category, "Book") ? kHandBook : kHandEmpty;
    }
    return h;
}

bool either(const Hands& h, std::initializer_list<int32_t> classes) {
    return std::find(classes.begin(), classes.end(), h.main) != classes.end() ||
           std::find(classes.begin(), classes.end(), h.off) != classes.end();
}

bool in(uint16_t id, std::initializer_list<uint16_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::optional<std::string_view> book_rule(const HeroState& hero, const Hands& h, uint16_t skill_id) {
    const OxOffhandDef* book = ws_hero_offhand_def(hero);
    const bool book_grants = book && book->skill_id == skill_id;
    const bool pass = h.server ? (hero.offhand_item == kBookOfOrrindel + (skill_id - 709u) ||
                                  (hero.offhand_kind == kHandBook && book_grants))
                               : book_grants;
    if (pass) return std::nullopt;
    return skill_id == 709 ? kNeedOrrindelBook : skill_id == 710 ? kNeedTarrowBook : kNeedVeskBook;
}

}  // namespace

std::optional<std::string_view> ws_skill_requirement_error(const HeroState& hero, uint16_t skill_id) {
    if (skill_id == 0 || hero.skills.loadout_active) return std::nullopt;
    // The Diru Vodev counts as a mount for the mount rules but never as riding.
    uint32_t mount = 0;
    bool riding = false;
    if (hero.pet_item_2 == kItemDiruVodev || hero.pet_item_1 == kItemDiruVodev) {
        mount = kItemDiruVodev;
    } else if (hero.pet_item_1 == kItemBrannoch || hero.pet_item_1 == kItemPellox || hero.pet_item_1 == kItemRediro) {
        mount = hero.pet_item_1;
        riding = true;
    }
    const Hands h = hand_classes(hero);
    const auto need = [](bool pass, std::string_view text) {
        return pass ? std::nullopt : std::optional<std::string_view>(text);
    };

    if (skill_id == 101) {
        if (riding) return kRiding;
        return need(h.off == kHandShield, kNeedShield);
    }
    if (in(skill_id, {102, 103, 104, 105, 106, 109})) {
        if (riding) return kRiding;
        return need(either(h, {1, 2, 3, 4, 5}), kNeedMelee);
    }
    if (in(skill_id, {107, 402, 403, 404, 405, 406, 1003})) return need(either(h, {kHandBow, kHandCrossbow}), kNeedBow);
    if (skill_id == 108) return need(mount == kItemPellox, kNeedPellox);
    if (skill_id == 110) return need(mount == kItemDiruVodev, kNeedDiruVodev);
    if (skill_id == 111) return need(either(h, {kHandScepter}), kNeedScepter);
    if (in(skill_id, {112, 113, 114, 801, 802, 804, 805})) return need(either(h, {kHandClaw}), kNeedClaws);
    if (skill_id == 115) return need(mount == kItemRediro, kNeedRediro);
    if (in(skill_id, {201, 202, 203, 205, 206, 207, 501, 502, 504}))
        return need(either(h, {1, 2, 3, 4, 5, kHandClaw}), kNeedMelee);
    if (skill_id == 204) {
        const bool spear = either(h, {kHandSpear});
        const bool mounted = mount != 0;
        if (spear && mounted) return std::nullopt;
        if (spear) return kNeedMount;
        if (mounted) return kNeedSpear;
        return kNeedMountAndSpear;
    }
    if (skill_id == 316 || skill_id == 908) {
        const bool party_near = std::any_of(hero.hostile_targets.begin(), hero.hostile_targets.end(),
                                            [](const HostileTarget& t) { return t.alive && t.protected_member; });
        return need(!hero.party_ids.empty() || party_near, kNeedParty);
    }
    if (skill_id == 321) return need(either(h, {kHandStaff}), kNeedStaff);
    if (skill_id >= 709 && skill_id <= 711) return book_rule(hero, h, skill_id);
    return std::nullopt;
}

std::optional<std::string> ws_skill_requirement_error(const WorldState& world, uint16_t skill_id) {
    const auto error = ws_skill_requirement_error(world.hero, skill_id);
    if (!error) return std::nullopt;
    return std::string(*error);
}

}  // namespace zo
