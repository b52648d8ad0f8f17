// The skill book: the known-skill rebuild in class mode and server mode with its memo, the quickbar
// rules, the server's skill lists and the match loadout, and learning a skill from a message.
#include "world_sim/hero/skill_book.h"

#include <algorithm>
#include <cctype>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kSupportKinds[] = {"BuffAura",    "PartyHeal",      "PartyPortal",   "WeaponGuard",
                                              "PartyUtility", "SummonMonster", "MobilityBlink", "SummonCompanion"};
constexpr std::string_view kTravelKinds[] = {"PartyPortal", "PartyUtility", "MobilityBlink"};

// Code names a class's empty quickbar is seeded with, in order.
struct ClassSeeds {
    std::string_view class_code;
    std::span<const std::string_view> code_names;
};
constexpr std::string_view kKnightSeeds[] = {"TwistingSlash",      "DeathStab",         "GreaterFortitude",
                                             "RagefulBlow",        "StrikeOfDestruction", "CrescentMoonSlash",
                                             "Impale",             "Cyclone",           "Slash",
                                             "Defense"};
constexpr std::string_view kWizardSeeds[] = {"EvilSpirit", "Inferno", "SoulBarrier", "ExpansionOfWizardry", "IceStorm",
                                             "Nova",       "Cometfall", "Meteorite", "Teleport",            "Decay"};
constexpr std::string_view kElfSeeds[] = {"TripleShot",     "MultiShot",     "Penetration",   "IceArrow",
                                          "PoisonArrow",    "Starfall",      "GreaterDefense", "GreaterDamage",
                                          "InfinityArrow",  "ShieldRecovery", "Heal",          "SummonVoduriz",
                                          "SummonVoro"};
constexpr std::string_view kGladiatorSeeds[] = {"PowerSlash",  "FlameStrike", "FireSlash",    "GiganticStorm",
                                                "SpiralSlash", "ManaRays",    "TwistingSlash", "EvilSpirit",
                                                "Inferno",     "Cometfall"};
constexpr std::string_view kLordSeeds[] = {"FireBurst",     "FireScream", "CriticalDamage", "ChaoticVornel",
                                           "Earthshake",    "ElectricSpark", "FireBlast",   "ForceWave",
                                           "Force",         "SummonParty"};
constexpr std::string_view kSummonerSeeds[] = {"ChainLightning", "LightningShock", "Berserker", "DamageReflection",
                                               "Orrindel",       "Tarrow",         "GhostPhantom", "DrainLife",
                                               "Weakness",       "Innovation"};
constexpr std::string_view kFighterSeeds[] = {"ChainDrive",     "DarkSide",       "DragonRoar",  "DragonSlasher",
                                              "IgnoreDefense",  "IncreaseHealth", "IncreaseBlock", "PhoenixShot",
                                              "Charge",         "KillingBlow"};
constexpr ClassSeeds kClassSeeds[] = {
    {"DarkKnight", kKnightSeeds},         {"DarkWizard", kWizardSeeds}, {"FairyElf", kElfSeeds},
    {"MagicGladiator", kGladiatorSeeds}, {"DarkLord", kLordSeeds},     {"Summoner", kSummonerSeeds},
    {"RageFighter", kFighterSeeds},
};

// The summoner books' skills; a class-mode quickbar puts the held book's skill first.
constexpr uint16_t kBookSkills[] = {709, 710, 711};

constexpr uint16_t kMountSkillPellox = 108;
constexpr uint16_t kMountSkillDiruVodev = 110;
constexpr uint16_t kMountSkillRediro = 115;

bool contains(std::span<const uint16_t> list, uint16_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

void push_unique(std::vector<uint16_t>& list, uint16_t id) {
    if (!contains(list, id)) list.push_back(id);
}

bool in_quickbar(const HeroSkillState& s, uint16_t id) { return contains(s.quickbar, id); }

bool is_known(const HeroSkillState& s, uint16_t id) { return contains(s.known_skills, id); }

bool allowed(const OxSkillDef& skill, std::string_view class_code, uint8_t tier) {
    const auto it = skill.allowedClasses.find(class_code);
    return it != skill.allowedClasses.end() && it->second <= std::max<uint8_t>(tier, 1);
}

// The first empty slot, or the quickbar's size when every slot holds a skill.
size_t first_empty_slot(const HeroSkillState& s) {
    return static_cast<size_t>(std::find(s.quickbar.begin(), s.quickbar.end(), uint16_t{0}) - s.quickbar.begin());
}

uint16_t first_filled_slot(const HeroSkillState& s) {
    for (uint16_t id : s.quickbar)
        if (id != 0) return id;
    return 0;
}

void fill_slots(std::array<uint16_t, kQuickbarSlots>& slots, std::span<const uint16_t> ids) {
    slots = {};
    std::copy_n(ids.begin(), std::min(ids.size(), slots.size()), slots.begin());
}

void clear_unknown_slots(HeroSkillState& s) {
    for (uint16_t& id : s.quickbar)
        if (id != 0 && !is_known(s, id)) id = 0;
}

void rebuild_server_mode(HeroSkillState& s, std::string_view c, uint8_t t, uint16_t w, uint16_t o, uint16_t m,
                         bool same_class) {
    s.known_skills.clear();
    for (uint16_t id : {w, o, m}) {
        if (id == 0 || is_known(s, id)) continue;
        const OxSkillDef* def = ws_skill_def(s, id);
        if (def && (s.all_skills || allowed(*def, c, t))) s.known_skills.push_back(id);
    }
    for (uint16_t id : s.learned_skills)
        if (ws_skill_def(s, id) && !is_known(s, id)) s.known_skills.push_back(id);
    if (s.all_skills)
        for (const OxSkillDef& def : s.catalog.skills) push_unique(s.known_skills, def.skillId);

    if (same_class || s.all_skills) {
        clear_unknown_slots(s);
        if (!s.quickbar_set) {
            std::array<uint16_t, kQuickbarSlots> packed{};
            size_t n = 0;
            for (uint16_t id : s.quickbar)
                if (id != 0) packed[n++] = id;
            s.quickbar = packed;
        }
    } else {
        s.quickbar = {};
        s.active_buffs.clear();
        s.hidden_skills.clear();
        s.quickbar_set = false;
    }

    std::vector<uint16_t> candidates;
    for (uint16_t id : {w, o, m})
        if (id != 0 && is_known(s, id)) push_unique(candidates, id);
    for (uint16_t id : s.learned_skills)
        if (is_known(s, id)) push_unique(candidates, id);
    for (uint16_t id : candidates) {
        if (in_quickbar(s, id) || contains(s.hidden_skills, id)) continue;
        const size_t slot = first_empty_slot(s);
        if (slot < kQuickbarSlots) s.quickbar[slot] = id;
    }

    if (s.active_skill != 0 && is_known(s, s.active_skill)) return;
    if (w != 0 && is_known(s, w)) {
        s.active_skill = w;
    } else {
        s.active_skill = first_filled_slot(s);
    }
}

void rebuild_class_mode(HeroSkillState& s, std::string_view c, uint8_t t, uint16_t w, uint16_t o, bool same_class) {
    s.known_skills = skills_catalog_class_skills(s.catalog, c, t, w, o);
    if (s.all_skills)
        for (const OxSkillDef& def : s.catalog.skills) push_unique(s.known_skills, def.skillId);

    if (same_class) {
        for (uint16_t id : s.learned_skills) push_unique(s.known_skills, id);
        clear_unknown_slots(s);
    } else {
        s.quickbar = {};
        s.active_buffs.clear();
        s.learned_skills.clear();
    }

    std::vector<uint16_t> candidates;
    if (contains(kBookSkills, o) && is_known(s, o)) candidates.push_back(o);
    for (const ClassSeeds& seeds : kClassSeeds) {
        if (seeds.class_code != c) continue;
        for (std::string_view code : seeds.code_names) {
            const auto id = ws_skill_id_of(s, code);
            if (id && is_known(s, *id)) push_unique(candidates, *id);
        }
    }
    for (uint16_t id : s.known_skills) push_unique(candidates, id);
    auto next = candidates.begin();
    for (uint16_t& slot : s.quickbar) {
        if (slot != 0) continue;
        while (next != candidates.end() && in_quickbar(s, *next)) ++next;
        if (next == candidates.end()) break;
        slot = *next++;
    }

    if (s.active_skill != 0 && is_known(s, s.active_skill)) return;
    s.active_skill = first_filled_slot(s);
    if (s.active_skill == 0 && !s.known_skills.empty()) s.active_skill = s.known_skills.front();
}

// What a skill message names: the text before any remark in parentheses, without trailing
// punctuation.
std::string_view message_skill_name(std::string_view text) {
    text = text.substr(0, text.find('('));
    text = trim_unicode_white_space(text);
    while (!text.empty() && (text.back() == '.' || text.back() == '!')) text.remove_suffix(1);
    return trim_unicode_white_space(text);
}

// ASCII letters and digits only, lower-cased.
std::string reduced_key(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (char ch : text) {
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (letter || (ch >= '0' && ch <= '9')) key.push_back(ascii_lower(ch));
    }
    return key;
}

}  // namespace

HeroSkillState ws_skill_state_new(OxSkillsCatalog catalog) {
    HeroSkillState s;
    s.catalog = std::move(catalog);
    // A catalog built in code may come without its lookup maps.
    skills_catalog_build_indexes(s.catalog);
    s.known_skills.reserve(kKnownSkillRoom);
    s.active_buffs.reserve(kActiveBuffRoom);
    s.cooldowns.reserve(kCooldownRoom);
    return s;
}

void ws_skill_state_reset(HeroSkillState& s) {
    s.known_skills.clear();
    s.active_buffs.clear();
    s.learned_skills.clear();
    s.hidden_skills.clear();
    s.cooldowns.clear();
    s.quickbar = {};
    s.active_skill = 0;
    s.server_book = s.all_skills = s.quickbar_set = s.loadout_active = s.server_quickbar_applied = false;
    s.saved_book.reset();
    s.memo_class.clear();
    s.memo_weapon_skill = s.memo_offhand_skill = s.memo_mount_skill = kNoSkillMemo;
    s.memo_tier = 0;
    s.memo_all_skills = false;
}

void ws_hero_refresh_skills(HeroState& hero) {
    const std::string_view class_code = ws_hero_class_code(hero);
    const uint8_t tier = std::max<uint8_t>(hero.evolution_tier, 1);
    uint16_t weapon_skill = 0;
    uint16_t offhand_skill = 0;
    const OxWeaponDef* weapon = ws_hero_weapon_def(hero);
    const OxOffhandDef* offhand = ws_hero_offhand_def(hero);
    if (hero.skills.server_book && hero.synced) {
        // The server's own equipment decides: a catalog item grants its skill only while it glows.
        const bool ranged_offhand = hero.offhand_kind == kRangedArrows || hero.offhand_kind == kRangedBolts;
        if (weapon && (hero.weapon_glow || (hero.offhand_glow && ranged_offhand))) weapon_skill = weapon->skill_id;
        if (offhand && hero.offhand_glow) offhand_skill = offhand->skill_id;
    } else {
        if (weapon) weapon_skill = weapon->skill_id;
        if (offhand) offhand_skill = offhand->skill_id;
    }
    uint16_t mount_skill = 0;
    if (hero.pet_item_2 == kItemDiruVodev || hero.pet_item_1 == kItemDiruVodev) {
        mount_skill = kMountSkillDiruVodev;
    } else if (hero.pet_item_1 == kItemPellox) {
        mount_skill = kMountSkillPellox;
    } else if (hero.pet_item_1 == kItemRediro) {
        mount_skill = kMountSkillRediro;
    }
    ws_skill_book_rebuild(hero.skills, class_code, tier, weapon_skill, offhand_skill, mount_skill);
}

void ws_hero_refresh_skills(WorldState& world) { ws_hero_refresh_skills(world.hero); }

void ws_skill_book_rebuild(HeroSkillState& s, std::string_view class_code, uint8_t tier, uint16_t weapon_skill,
                           uint16_t offhand_skill, uint16_t mount_skill) {
    if (class_code == s.memo_class && tier == s.memo_tier && weapon_skill == s.memo_weapon_skill &&
        offhand_skill == s.memo_offhand_skill && mount_skill == s.memo_mount_skill &&
        s.all_skills == s.memo_all_skills)
        return;
    const bool same_class = class_code == s.memo_class;
    s.memo_class.assign(class_code);
    s.memo_tier = tier;
    s.memo_weapon_skill = weapon_skill;
    s.memo_offhand_skill = offhand_skill;
    s.memo_mount_skill = mount_skill;
    s.memo_all_skills = s.all_skills;
    if (s.server_book) {
        rebuild_server_mode(s, class_code, tier, weapon_skill, offhand_skill, mount_skill, same_class);
    } else {
        rebuild_class_mode(s, class_code, tier, weapon_skill, offhand_skill, same_class);
    }
}

void ws_hero_select_quickbar_slot(HeroState& hero, size_t slot) {
    ws_hero_refresh_skills(hero);
    HeroSkillState& s = hero.skills;
    if (slot >= kQuickbarSlots || s.quickbar[slot] == 0) return;
    s.active_skill = s.quickbar[slot];
    if (!hero.pending_cast.set) return;
    // A pending cast keeps going only with a skill of the same kind (offensive or support).
    const OxSkillDef* pending = ws_skill_def(s, hero.pending_cast.skill_id);
    const OxSkillDef* chosen = ws_skill_def(s, s.active_skill);
    const bool pending_offensive = !pending || ws_skill_is_offensive(pending->skillKind);
    const bool chosen_offensive = chosen && ws_skill_is_offensive(chosen->skillKind);
    if (pending_offensive == chosen_offensive) {
        hero.pending_cast.skill_id = s.active_skill;
    } else {
        hero.pending_cast = {};
        hero.cast_at_player = 0;
    }
}

float ws_on_quickbar_key(WorldState& world, size_t slot) {
    ws_hero_select_quickbar_slot(world.hero, slot);
    return 0.0f;
}

void ws_assign_quickbar_slot(HeroSkillState& s, size_t slot, uint16_t skill_id) {
    if (skill_id != 0 && !is_known(s, skill_id)) return;
    if (slot == kActiveSkillSlot) {
        s.active_skill = skill_id;
        return;
    }
    if (slot >= kQuickbarSlots) return;
    s.quickbar_set = true;
    if (skill_id != 0) {
        std::erase(s.hidden_skills, skill_id);
        for (uint16_t& id : s.quickbar)
            if (id == skill_id) id = 0;
        s.quickbar[slot] = skill_id;
        s.active_skill = skill_id;
        return;
    }
    const uint16_t old = s.quickbar[slot];
    if (old == 0) return;
    s.quickbar[slot] = 0;
    push_unique(s.hidden_skills, old);
    if (s.active_skill == old) s.active_skill = 0;
}

std::optional<uint16_t> ws_parse_skill_from_message(const HeroSkillState& s, std::string_view text) {
    const std::string_view rest = message_skill_name(text);
    if (rest.empty()) return std::nullopt;
    const std::string key = reduced_key(rest);
    for (const OxSkillDef& def : s.catalog.skills) {
        if (ascii_iequals(def.displayName, rest) || ascii_iequals(def.codeName, rest) ||
            reduced_key(def.displayName) == key)
            return def.skillId;
    }
    return std::nullopt;
}

std::optional<uint16_t> ws_learn_skill_from_message(HeroSkillState& s, std::string_view text, bool make_active) {
    const auto id = ws_parse_skill_from_message(s, text);
    if (!id) return std::nullopt;
    push_unique(s.learned_skills, *id);
    push_unique(s.known_skills, *id);
    if (!in_quickbar(s, *id)) {
        const size_t slot = first_empty_slot(s);
        if (slot < kQuickbarSlots) s.quickbar[slot] = *id;
    }
    if (make_active) s.active_skill = *id;
    return id;
}

void ws_skill_book_apply_server_list(HeroSkillState& s, bool server_mode, bool match,
                                     std::span<const uint16_t> skill_ids) {
    const bool was_server = s.server_book;
    if (server_mode && !was_server) {
        s.quickbar = {};
        s.active_skill = 0;
    }
    s.server_book = server_mode;

    if (match && !s.loadout_active) {
        s.saved_book = SavedSkillBook{std::move(s.learned_skills), s.quickbar, s.active_skill, s.quickbar_set,
                                      std::move(s.hidden_skills)};
        s.loadout_active = true;
        s.learned_skills.clear();
        for (uint16_t id : skill_ids)
            if (id != 0) s.learned_skills.push_back(id);
        fill_slots(s.quickbar, s.learned_skills);
        s.active_skill = s.learned_skills.empty() ? 0 : s.learned_skills.front();
        s.quickbar_set = false;
        s.hidden_skills.clear();
        s.memo_tier = kForceRebuildTier;
        return;
    }
    if (!match && s.loadout_active) {
        s.loadout_active = false;
        if (s.saved_book) {
            s.learned_skills = std::move(s.saved_book->learned_skills);
            s.quickbar = s.saved_book->quickbar;
            s.active_skill = s.saved_book->active_skill;
            s.quickbar_set = s.saved_book->quickbar_set;
            s.hidden_skills = std::move(s.saved_book->hidden_skills);
        } else {
            s.learned_skills.clear();
            s.quickbar = {};
            s.active_skill = 0;
        }
        s.saved_book.reset();
        for (uint16_t id : skill_ids)
            if (id != 0) push_unique(s.learned_skills, id);
        s.memo_tier = kForceRebuildTier;
        return;
    }
    bool appended = false;
    for (uint16_t id : skill_ids) {
        if (id == 0 || contains(s.learned_skills, id)) continue;
        s.learned_skills.push_back(id);
        appended = true;
    }
    if (appended || was_server != s.server_book) s.memo_tier = kForceRebuildTier;
}

void ws_skill_book_apply_server_quickbar(HeroSkillState& s, bool royale, const ServerQuickbar& stored,
                                         const ServerQuickbar& match) {
    if (royale) {
        if (!match.present || s.quickbar_set) return;
        fill_slots(s.quickbar, match.skills);
        s.active_skill = match.active_skill != 0 ? match.active_skill : first_filled_slot(s);
        s.quickbar_set = true;
        s.hidden_skills.clear();
        for (uint16_t id : s.learned_skills)
            if (!in_quickbar(s, id)) push_unique(s.hidden_skills, id);
        s.memo_tier = kForceRebuildTier;
        return;
    }
    if (!stored.present || s.server_quickbar_applied) return;
    s.server_quickbar_applied = true;
    if (s.quickbar_set) return;
    fill_slots(s.quickbar, stored.skills);
    if (stored.active_skill != 0) s.active_skill = stored.active_skill;
    s.quickbar_set = true;
    s.memo_tier = kForceRebuildTier;
}

const OxSkillDef* ws_skill_def(const HeroSkillState& s, uint16_t skill_id) {
    const auto it = s.catalog.skillIndexById.find(skill_id);
    if (it == s.catalog.skillIndexById.end() || it->second >= s.catalog.skills.size()) return nullptr;
    return &s.catalog.skills[it->second];
}

std::optional<uint16_t> ws_skill_id_of(const HeroSkillState& s, std::string_view code_name) {
    const auto it = s.catalog.skillIdByCode.find(std::string(code_name));
    if (it == s.catalog.skillIdByCode.end()) return std::nullopt;
    return it->second;
}

const OxBuffDef* ws_buff_def(const HeroSkillState& s, uint16_t buff_id) {
    const auto it = s.catalog.buffIndexById.find(buff_id);
    if (it == s.catalog.buffIndexById.end() || it->second >= s.catalog.buffs.size()) return nullptr;
    return &s.catalog.buffs[it->second];
}

bool ws_skill_is_offensive(std::string_view skill_kind) {
    return std::find(std::begin(kSupportKinds), std::end(kSupportKinds), skill_kind) == std::end(kSupportKinds);
}

bool ws_skill_is_travel(std::string_view skill_kind) {
    return std::find(std::begin(kTravelKinds), std::end(kTravelKinds), skill_kind) != std::end(kTravelKinds);
}

}  // namespace zo
