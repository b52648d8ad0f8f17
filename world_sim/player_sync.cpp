#include "world_sim/player_sync.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/numeric.h"
#include "platform/utf8.h"
#include "world_sim/content_actions.h"
#include "world_sim/entities/combat.h"
#include "world_sim/hero/hero_sync.h"
#include "world_sim/hero/skill_requirements.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

constexpr std::string_view kEnterGame = "ENTER_GAME";
constexpr std::string_view kMonsterKill = "MONSTER_KILL";
constexpr std::string_view kPartyExp = "PARTY_EXP";
constexpr std::string_view kPartyZen = "PARTY_ZEN";
constexpr std::string_view kLootPickup = "LOOT_PICKUP";
constexpr std::string_view kJewelBankStored = "JEWEL_BANK_AUTO_STORED";
constexpr std::string_view kChaosMix = "CHAOS_MIX";
constexpr std::string_view kUpgradeSuccess = "ITEM_UPGRADE_SUCCESS";
constexpr std::string_view kUpgradeFail = "ITEM_UPGRADE_FAIL";
constexpr std::string_view kUseConsumable = "ITEM_USE_CONSUMABLE";
constexpr std::string_view kPlayerWarp = "PLAYER_WARP";
constexpr std::string_view kHelperReturnWarp = "HELPER_RETURN_WARP";
constexpr std::string_view kEventBoxOpen = "EVENT_BOX_OPEN";
constexpr std::string_view kPvpDie = "PVP_DIE";
constexpr std::string_view kPlayerDied = "PLAYER_DIED";
constexpr std::string_view kDeathRespawn = "PLAYER_DEATH_RESPAWN";
constexpr std::string_view kLearnedSkill = "Learned skill:";
constexpr std::string_view kWarpedPrefix = "Warped";
constexpr std::string_view kHelperPrefix = "[Helper]";

constexpr uint8_t kUiEventFailure = 12;
constexpr uint8_t kUiEventLevelUp = 13;

constexpr float kUpgradeFlashSuccess = 1.48f;
constexpr float kUpgradeFlashFailure = 1.4f;
constexpr float kMixSuccessSeconds = 1.75f;
constexpr float kMixFailureSeconds = 1.55f;
constexpr float kGlowSeconds = 3.6f;
constexpr float kFlashSeconds = 0.95f;
constexpr uint64_t kTitleHoldSeconds = 18;
constexpr int32_t kEstateMap = 90;
constexpr float kWideDistance = 39.5f;
constexpr float kNormalDistance = 15.8f;

UiEvent event_of(uint8_t kind) {
    UiEvent e;
    e.kind = kind;
    return e;
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

int64_t saturating_sub(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
uint32_t saturating_inc(uint32_t v) { return v == std::numeric_limits<uint32_t>::max() ? v : v + 1; }

// What a result code's notice looks like on success.
struct ResultLook {
    bool quiet = false;
    int event = -1;  // none below 0
    ChatLineKind kind = ChatLineKind::System;
};

ResultLook result_look(std::string_view code, std::string_view message) {
    const int gained = contains(message, "Zen") ? 6 : 5;
    if (code == kPartyZen || code == kLootPickup || code == "HELPER_AUTO_EQUIP" || code == "HELPER_SKILL_STORED" ||
        code == kJewelBankStored || code == "HELPER_VIP_VAULT_OVERFLOW") {
        return {true, gained, ChatLineKind::Loot};
    }
    if (code == "ITEM_DROP_GROUND") return {true, 7, ChatLineKind::Loot};
    if (code == kEventBoxOpen) return {true, 21, ChatLineKind::Upgrade};
    if (code == "CRAFT_ELIXIR") return {false, 5, ChatLineKind::Loot};
    if (code == kChaosMix || code == kUpgradeSuccess) return {false, 11, ChatLineKind::Upgrade};
    if (code == "ITEM_REPAIR" || code == "ITEM_REPAIR_ALL" || code == "ITEM_REPAIR_SINGLE") {
        return {false, 10, ChatLineKind::System};
    }
    if (code == kPlayerWarp || code == kHelperReturnWarp) return {false, 14, ChatLineKind::System};
    if (code == kUseConsumable) return {false, contains(message, "Apple") ? 9 : 8, ChatLineKind::System};
    return {};
}

void event_box_firework(WorldState& world) {
    HeroState& hero = world.hero;
    const glm::vec3 at = world.event_box_spot.value_or(hero.position);
    world.event_box_spot.reset();
    ActiveSkillFx fx;
    fx.code_name = "EventBoxFirework";
    fx.delivery_kind = "AoENova";
    fx.element = "Fire";
    fx.origin = at;
    fx.target = at;
    fx.yaw = hero.yaw;
    fx.tint = {1.0f, 0.78f, 0.24f};
    fx.radius = 3.4f;
    fx.duration = 2.65f;
    fx.skill_id = 9998;
    fx.count = 1;
    hero.skill_fx.push_back(std::move(fx));
}

bool mix_failure_message(std::string_view message) { return contains(message, "destroyed") || contains(message, "failed"); }

void result_notice(WorldState& world, const PlayerSyncPayload& p) {
    const ResultLook look = result_look(p.result_code, p.message);
    ChatLineKind kind = look.kind;
    if (p.success) {
        if (look.event >= 0) ws_push_ui_event(world, event_of(static_cast<uint8_t>(look.event)));
        if (p.result_code == kEventBoxOpen) event_box_firework(world);
    } else if (p.result_code == kUpgradeFail || (p.result_code == kChaosMix && mix_failure_message(p.message))) {
        ws_push_ui_event(world, event_of(kUiEventFailure));
        kind = ChatLineKind::Failure;
    } else {
        ws_push_ui_event(world, event_of(kUiEventError));
        kind = ChatLineKind::Alert;
    }
    // Every failure takes the centre banner; quiet codes only spare ordinary ones.
    ws_notice_push(world, p.message, kind, !p.success, look.quiet);
}

// The own character as it was before this record.
struct Before {
    int32_t level = 0;
    int32_t map_id = 0;
    uint32_t map_instance = 0;
    int16_t master_level = 0;
    int64_t master_exp = 0;
    int64_t master_exp_next = 1;
    bool helper_running = false;
    std::vector<ItemRecord> inventory;  // only for the upgrade and mix results
    std::unordered_map<std::string_view, size_t> by_uid;
};

const ItemRecord* find_uid(const std::vector<ItemRecord>& items, const std::unordered_map<std::string_view, size_t>& index,
                           std::string_view uid) {
    auto found = index.find(uid);
    return found == index.end() ? nullptr : &items[found->second];
}

std::unordered_map<std::string_view, size_t> uid_index(const std::vector<ItemRecord>& items) {
    std::unordered_map<std::string_view, size_t> index;
    index.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) index.emplace(items[i].uid, i);  // the first of a uid
    return index;
}

bool item_changed(const ItemRecord& now, const ItemRecord& was) {
    return now.level != was.level || now.option_level != was.option_level || now.has_luck != was.has_luck ||
           now.harmony != was.harmony || now.durability != was.durability;
}

std::string upgrade_success_text(const ItemRecord& now, const ItemRecord& was) {
    if (now.level > was.level) return fmt::format("+{}!", now.level);
    if (now.option_level > was.option_level) {
        if (now.kind == 11) return fmt::format("DEF +{}!", 5 * now.option_level);
        if (now.kind == 19) return fmt::format("REC +{}%!", now.option_level);
        return fmt::format("OPT +{}!", 4 * now.option_level);
    }
    if (now.has_luck && !was.has_luck) return "LUCK!";
    if (now.harmony != was.harmony) {
        return was.harmony == 0 ? std::string("HARMONY!") : fmt::format("HARM +{}!", now.harmony & 0x0F);
    }
    if (now.durability > was.durability) return fmt::format("LIFE {}/{}!", now.durability, now.max_durability);
    return "SUCCESS!";
}

std::string upgrade_failure_text(const ItemRecord& now, const ItemRecord& was) {
    if (now.level < was.level) return fmt::format("FAILED -> +{}", now.level);
    if (now.option_level < was.option_level) return fmt::format("OPT -> +{}", 4 * now.option_level);
    return "FAILED!";
}

void upgrade_flash(WorldState& world, const PlayerSyncPayload& p, const Before& before) {
    const bool success = p.result_code == kUpgradeSuccess;
    const std::vector<ItemRecord>& items = world.inventory;
    std::string key;
    if (world.pending_upgrade_key) {
        key = *world.pending_upgrade_key;
    } else {
        for (const ItemRecord& item : items) {
            const ItemRecord* was = find_uid(before.inventory, before.by_uid, item.uid);
            if (was && item_changed(item, *was)) {
                key = item.uid;
                break;
            }
        }
        if (key.empty()) return;
    }
    const ItemRecord* was = find_uid(before.inventory, before.by_uid, key);
    auto now = std::find_if(items.begin(), items.end(), [&](const ItemRecord& i) { return i.uid == key; });
    std::string text;
    if (now == items.end() || !was) {
        text = success ? "SUCCESS!" : "FAILED!";
    } else {
        text = success ? upgrade_success_text(*now, *was) : upgrade_failure_text(*now, *was);
    }
    ws_push_item_float_text(world, std::move(key), success, std::move(text),
                            success ? kUpgradeFlashSuccess : kUpgradeFlashFailure);
}

const ItemRecord* mixed_item(const std::vector<ItemRecord>& items, const Before& before) {
    auto bag = [](const ItemRecord& i) { return i.location == kItemBag; };
    if (before.inventory.empty()) {
        auto first = std::find_if(items.begin(), items.end(), bag);
        return first == items.end() ? nullptr : &*first;
    }
    for (const ItemRecord& item : items) {
        if (bag(item) && !find_uid(before.inventory, before.by_uid, item.uid)) return &item;
    }
    for (const ItemRecord& item : items) {
        const ItemRecord* was = find_uid(before.inventory, before.by_uid, item.uid);
        if (was && (item.level > was->level || (item.has_pvp_option && !was->has_pvp_option))) return &item;
    }
    return nullptr;
}

void chaos_mix_result(WorldState& world, const PlayerSyncPayload& p, const Before& before) {
    world.chaos_mix_count = saturating_inc(world.chaos_mix_count);
    world.chaos_preview.reset();
    if (p.success) {
        const ItemRecord* item = mixed_item(world.inventory, before);
        std::string text = "MIX SUCCESS!";
        if (item && item->level > 9) {
            text = fmt::format("+{} SUCCESS!", item->level);
        } else if (item && item->has_pvp_option && contains(p.message, "380")) {
            text = "380 OPTION!";
        }
        std::optional<std::string> key;
        if (item) {
            key = item->uid;
            ws_push_item_float_text(world, item->uid, true, text, kMixSuccessSeconds);
        }
        world.chaos_mix_result = ChaosMixResult{std::move(text), std::move(key), world.world_clock, kMixSuccessSeconds, 1};
        return;
    }
    const std::string lowered = to_ascii_lower(p.message);
    std::string text = contains(lowered, "destroyed") || contains(lowered, "burned") ? "DESTROYED!" : "MIX FAILED!";
    world.chaos_mix_result = ChaosMixResult{std::move(text), std::nullopt, world.world_clock, kMixFailureSeconds, 0};
}

// R1 to R9: the own record and the items are replaced by the server's.
void apply_record(WorldState& world, PlayerSyncPayload& p) {
    PlayerRecord record = p.player;
    if (world.local_player.player_id != 0 && record.player_id == 0) record.player_id = world.local_player.player_id;
    ws_guild_emblem_cache_apply(world, record);
    if (world.pending_title) {
        const uint64_t now = world.clock.monotonic_ns();
        const uint64_t chosen = world.pending_title->chosen_ns;
        const uint64_t whole_seconds = now > chosen ? (now - chosen) / 1'000'000'000ull : 0;
        if (whole_seconds >= kTitleHoldSeconds || ascii_iequals(world.pending_title->title, record.title)) {
            world.pending_title.reset();
        } else {
            record.title = world.pending_title->title;  // the server has not confirmed it yet
        }
    }
    world.bonus_timer = static_cast<double>(record.vip_time_left);
    world.local_player = std::move(record);

    const PlayerRecord& me = world.local_player;
    S6State& s6 = world.s6;
    s6.master_cache.master_exp = me.master_exp;
    if (me.master_exp_next > 0) s6.master_cache.master_exp_next = me.master_exp_next;
    s6.master_cache.master_points = me.master_points;
    s6.master_cache.master_level = me.master_level;
    s6.master_cache.awakened = me.class_tier >= 2 ? 1 : 0;
    s6.equipped_title = me.title;

    if (!p.items_omitted) {
        world.inventory.clear();
        world.buyback_items.clear();
        for (ItemRecord& item : p.items) {
            (item.location == kItemBuyback ? world.buyback_items : world.inventory).push_back(std::move(item));
        }
        world.vault_items = std::move(p.vault_items);
    }
    if (!p.npc_shops.empty()) world.npc_shop_stocks = std::move(p.npc_shops);
    if (!p.item_defs.empty()) world.item_defs = std::move(p.item_defs);

    ++world.inventory_version;
    ws_hero_apply_sync(world.hero, p, world.inventory, world.map);
    const auto& flags = world.local_player.state_flags;
    world.hero.pk_mode = std::find(flags.begin(), flags.end(), uint8_t{11}) != flags.end() ? 1 : 0;
}

void helper_meter(WorldState& world, const PlayerSyncPayload& p) {
    HelperSessionStats& m = world.helper_stats;
    const std::string_view code = p.result_code;
    if (p.zen_gained > 0 && (code == kPartyZen || code == kLootPickup || code == kMonsterKill)) {
        m.zen_gained = saturating_add(m.zen_gained, p.zen_gained);
        m.last_zen_gain = p.zen_gained;
    }
    if (code == kMonsterKill) m.kills = saturating_inc(m.kills);
    if ((code == kPartyExp || code == kMonsterKill) && p.exp_gained > 0) m.exp_gained = saturating_add(m.exp_gained, p.exp_gained);
    if (code == kJewelBankStored) {
        m.jewels_looted = saturating_inc(m.jewels_looted);
    } else if (code == kLootPickup || code == "HELPER_AUTO_EQUIP" || code == "HELPER_SKILL_STORED" ||
               code == "HELPER_VIP_VAULT_OVERFLOW") {
        if (contains(p.message, "Jewel of ")) {
            m.jewels_looted = saturating_inc(m.jewels_looted);
        } else if (!contains(p.message, "Zen")) {
            m.items_looted = saturating_inc(m.items_looted);
        }
    }
}

bool master_label(const PlayerRecord& me, const PlayerSyncPayload& p) {
    return me.level > 399 && me.class_tier >= 2 && !p.no_master_exp_a && !p.no_master_exp_b;
}

void experience_lines(WorldState& world, const PlayerSyncPayload& p, const Before& before) {
    const PlayerRecord& me = world.local_player;
    HeroState& hero = world.hero;
    const bool enter = p.result_code == kEnterGame;
    const bool master_rose = me.master_level > before.master_level && before.level > 0 && !enter;
    int64_t gained_master = 0;
    if (before.level > 0 && !enter && me.class_tier >= 2) {
        if (master_rose) {
            gained_master = saturating_add(std::max<int64_t>(0, saturating_sub(before.master_exp_next, before.master_exp)),
                                           std::max<int64_t>(0, me.master_exp));
        } else {
            gained_master = std::max<int64_t>(0, saturating_sub(me.master_exp, before.master_exp));
        }
    }
    const bool label = master_label(me, p);
    if (p.levels_gained > 0) {
        ws_push_ui_event(world, event_of(kUiEventLevelUp));
        hero.level_glow = kGlowSeconds;
        hero.level_up_time = kFlashSeconds;
        hero.level_up_timer = kLevelUpColumnSeconds;
        ws_log_line(world, ChatLineKind::Upgrade, fmt::format("Congratulations! You have reached Level {}!", me.level), 0, {});
    }
    if (master_rose) {
        ws_push_ui_event(world, event_of(kUiEventLevelUp));
        hero.master_glow = kGlowSeconds;
        hero.master_level_up_time = kFlashSeconds;
        hero.level_glow = kGlowSeconds;
    }
    const int64_t gained = p.exp_gained;
    std::string line;
    if (gained_master > 0) {
        hero.master_level_up_time = kFlashSeconds;
        if (gained > 0 && !label) {
            hero.level_up_time = kFlashSeconds;
            line = fmt::format("Obtained +{} Experience  (+{} Master EXP)", gained, gained_master);
        } else if (gained > 0) {
            line = fmt::format("Obtained +{} Master Experience", gained);
        } else {
            line = fmt::format("Obtained +{} Master Experience", gained_master);
        }
    } else if (gained > 0) {
        if (label) {
            hero.master_level_up_time = kFlashSeconds;
            line = fmt::format("Obtained +{} Master Experience", gained);
        } else {
            hero.level_up_time = kFlashSeconds;
            line = fmt::format("Obtained +{} Experience", gained);
        }
    }
    if (!line.empty()) ws_log_line(world, ChatLineKind::Exp, std::move(line), 0, {});
}

void learnt_skill(WorldState& world, const PlayerSyncPayload& p) {
    if (p.result_code != kUseConsumable || !p.message.starts_with(kLearnedSkill)) return;
    const std::string_view rest = std::string_view(p.message).substr(kLearnedSkill.size());
    HeroState& hero = world.hero;
    const std::optional<uint16_t> skill = ws_parse_skill_from_message(hero.skills, rest);
    const bool on_bar = skill && !ws_skill_requirement_error(hero, *skill) &&
                        (hero.skills.active_skill == 0 || hero.helper_warp == 0);
    ws_learn_skill_from_message(hero.skills, rest, on_bar);
}

bool untitled_map(int32_t map_id) {
    switch (map_id) {
        case 9: case 11: case 18: case 24: case 45: case 46: case 65: case 69: case 90: case 91: case 95:
            return true;
        default:
            return map_id >= 192 && map_id <= 200;
    }
}

MapTitle map_title_of(int32_t map_id) {
    switch (map_id) {
        case 1: return {"DUNGEON", "Catacombs of Gorgon"};
        case 2: return {"ITHMAR", "Land of Glacial Ice"};
        case 3: return {"SELVAK", "Sacred Fairy Forest"};
        case 4: return {"LOST TOWER", "Cursed Spire of Drovask"};
        case 6: return {"ARENA", "Colosseum of Champions"};
        case 7: return {"QUORRAL", "Submerged Kingdom of Hydra"};
        case 8: return {"SABRUN", "Desert of Bloody Mutants"};
        case 10: return {"AURVEK", "Sky Citadel of Phoenix"};
        case 30: return {"VALLEY OF WENDAL", "Siege Plains of Wendal"};
        case 31: return {"LAND OF TRIALS", "Sanctum of Zarnak"};
        case 33: return {"OKHAR", "Verdant Ruins of Witch Queen"};
        case 34: return {"HOLLIN", "Fortress of the Threx Siege"};
        case 37: return {"BRESMOR", "Ruins of Ancient Machina"};
        case 38: return {"BRESMOR RELICS", "Underground Relic Core"};
        case 39: return {"BRESMOR BOSS", "Refinery Tower of Ilvenne"};
        case 41: return {"BARRACKS", "Stronghold of Threx Legion"};
        case 42: return {"REFUGE", "Sanctum of Dark Elf"};
        case 51: return {"TIRAVAL", "Homeland of Summoners"};
        case 56: return {"SWAMP OF CALMNESS", "Misty Fen of Medusa"};
        case 57: return {"YSSFAL", "Glacial Gorge of Ivoril"};
        case 58: return {"YSSFAL HATCHERY", "Lair of Frost Spider"};
        case 63: return {"GORVATH", "Molten Caldera of Skarnoth"};
        case 80: return {"DUNMERE 1", "Scorched Canyon Outpost"};
        case 81: return {"DUNMERE 2", "Ashen Badlands of Thessik"};
        default: return {"VARNETH", "Continent of ZO"};
    }
}

bool keeps_instance_match(int32_t map_id) {
    switch (map_id) {
        case 6: case 18: case 24: case 41: case 42: case 58: case 63: return true;
        default: return false;
    }
}

bool death_or_entry(std::string_view code) {
    return code == kPvpDie || code == kEnterGame || code == kPlayerDied || code == kDeathRespawn;
}

struct Placement {
    bool map_changed = false;
    bool instance_changed = false;
    bool warped = false;
    bool player_warp = false;
    bool helper_warp = false;
};

void content_on_map(WorldState& world, const PlayerSyncPayload& p, const Before& before, const Placement& m) {
    ContentState& content = world.content;
    const int32_t map = p.player.map_id;
    if (!m.map_changed && map == kEstateMap) {
        content.on_estate_map = 1;
        content.rift_run.card_draft.reset();
        content.rift_run.active = false;
        return;
    }
    if (m.map_changed) {
        ws_content_clear_on_map_change(content, before.map_id, map);
        if (map == kRoyaleMap) {
            world.s6.instance_match.active = false;
        } else {
            world.s6.royale_mode = 0;
            if (!keeps_instance_match(map)) world.s6.instance_match.active = false;
        }
    }
    // The rift run of map 18 survives only while the character stays on it, alive.
    const bool staying = map == kRiftMapId && p.player.hp > 0 && !m.map_changed && !m.instance_changed;
    if (staying && !death_or_entry(p.result_code)) return;
    content.rift_run.card_draft.reset();
    if (!staying && map != kRiftMapId) content.rift_run.active = false;
}

void stop_for_placement(HeroState& hero) {
    hero.velocity = {};
    hero.move_target = {};
    hero.pending_attack = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    hero.pending_cast = {};
    hero.action_state = kHeroActionIdle;
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.action_time = 0.0f;
    hero.helper_step_time = 0.0f;
}

void snap_camera_across_maps(WorldState& world, int32_t old_map, int32_t new_map) {
    CameraState& camera = world.camera;
    if (new_map == kEstateMap && old_map != kEstateMap) {
        camera.mode = kCameraModeWide;
        camera.focus = {126.5f, ox_map_height_at(world.map, 126.5f, 127.0f), 127.0f};
        camera.distance = kWideDistance;
    } else if (old_map == kEstateMap && new_map != kEstateMap) {
        camera.mode = kCameraModeNormal;
        camera.distance = kNormalDistance;
    }
    const bool wide = camera.mode == kCameraModeWide;
    const float s = std::clamp((kNormalDistance - camera.distance) / 9.0f, 0.0f, 1.0f);
    const float k = s * s * (3.0f - 2.0f * s);
    const float pitch = wide ? 56.0f : 46.5f - 19.0f * k;
    const glm::vec3 hero = world.hero.position;
    const glm::vec3 focus = wide ? camera.focus + glm::vec3{0.0f, 0.9f, 0.0f}
                                 : glm::vec3{hero.x, hero.y + kCameraFocusLift + 0.33f * k, hero.z};
    camera.desired_target = focus;
    camera.target = focus;
    camera.target_distance = camera.distance;
    camera.pitch = pitch;
    camera.target_pitch = pitch;
    camera.target_yaw = camera.yaw;
    camera.zoom_velocity = 0.0f;
    camera.shake_amplitude = 0.0f;
    camera.wide_blend = wide ? 1.0f : 0.0f;
}

// M1 to M6: warps, map and instance changes, deaths and entry place the hero anew.
void map_change_and_placement(WorldState& world, const PlayerSyncPayload& p, const Before& before) {
    const std::string_view code = p.result_code;
    const PlayerRecord& rec = p.player;
    Placement m;
    m.warped = code == kUseConsumable && p.message.starts_with(kWarpedPrefix);
    m.player_warp = code == kPlayerWarp || code == kHelperReturnWarp;
    m.helper_warp = code == kHelperReturnWarp || (code == kPlayerWarp && rec.helper_running && p.message.starts_with(kHelperPrefix));
    m.map_changed = before.level > 0 && rec.map_id != before.map_id;
    m.instance_changed = before.level > 0 && rec.map_instance != before.map_instance;

    content_on_map(world, p, before, m);

    if (m.map_changed)
        world.map_departure = MapDeparture{before.map_id, before.map_instance, world.hero.position, world.map_title};
    if (m.map_changed || m.instance_changed) {
        world.entities.entities.clear();
        world.ground_loot.clear();
        world.loot_index.clear();
        world.hover_target.reset();
        world.remote_players.clear();
        world.hero.skill_fx.clear();
    }

    const bool moved = m.map_changed || m.instance_changed || m.warped || m.player_warp;
    if (!moved && code != kPvpDie && code != kDeathRespawn && code != kEnterGame) return;

    HeroState& hero = world.hero;
    const float x = static_cast<float>(std::clamp(rec.cell_x, 1, 254)) + 0.5f;
    const float y = static_cast<float>(std::clamp(rec.cell_y, 1, 254)) + 0.5f;
    hero.position = {x, ox_map_height_at(world.map, x, y), y};
    stop_for_placement(hero);
    world.pending_loot_pickup.reset();
    hero.helper_warp = m.helper_warp ? 1 : 0;
    hero.cast_lock_time = 0.0f;
    hero.swing_phase = 0.0f;

    if (!m.helper_warp && moved) {
        world.local_player.helper_running = false;
        world.local_player.helper_paused = false;
        if (before.helper_running && world.net.cached_online != 0) {
            const int32_t cell_x = std::clamp(saturating_cast<int32_t>(std::floor(x)), 0, 255);
            const int32_t cell_y = std::clamp(saturating_cast<int32_t>(std::floor(y)), 0, 255);
            net_send_helper_control(world.net, "STOP", nullptr, cell_x, cell_y);
        }
    }

    snap_camera_across_maps(world, before.map_id, rec.map_id);

    if (m.map_changed || m.warped || m.player_warp) {
        world.map_title = untitled_map(rec.map_id) || rec.map_instance != 0 ? MapTitle{} : map_title_of(rec.map_id);
        ++world.map_title_version;
    }
}

void floating_experience(WorldState& world, const PlayerSyncPayload& p) {
    if (p.exp_gained <= 0) return;
    const int64_t e = p.exp_gained;
    const int32_t value = static_cast<int32_t>(std::min<int64_t>(e, std::numeric_limits<int32_t>::max()));
    std::string text = master_label(world.local_player, p) ? fmt::format("+{} M.EXP", e) : fmt::format("+{} EXP", e);
    ws_push_combat_text(world.entities, world.hero.position + glm::vec3{0.0f, 2.18f, 0.0f}, value, 0, false, true,
                        std::move(text));
}

}  // namespace

void ws_apply_player_sync(WorldState& world, PlayerSyncPayload payload) {
    ws_cap_player_sync_texts(payload);
    const PlayerSyncPayload& p = payload;
    if (!trim_unicode_white_space(p.message).empty()) result_notice(world, p);

    const PlayerRecord& me = world.local_player;
    Before before;
    before.level = me.level;
    before.map_id = me.map_id;
    before.map_instance = me.map_instance;
    before.master_level = me.master_level;
    before.master_exp = me.master_exp;
    before.master_exp_next = std::max<int64_t>(me.master_exp_next, 1);
    before.helper_running = me.helper_running;
    const std::string_view code = p.result_code;
    const bool upgrade = code == kUpgradeSuccess || code == kUpgradeFail;
    if (upgrade || code == kChaosMix) {
        before.inventory = world.inventory;
        before.by_uid = uid_index(before.inventory);
    }

    if (p.player.level > 0 || !p.items.empty() || p.items_omitted) apply_record(world, payload);
    if (upgrade) upgrade_flash(world, p, before);
    if (code == kChaosMix && (p.success || mix_failure_message(p.message))) chaos_mix_result(world, p, before);
    if (!p.success) return;

    if (code == kEnterGame) world.local_player.helper_paused = false;
    if (before.helper_running || p.player.helper_running) helper_meter(world, p);
    experience_lines(world, p, before);
    learnt_skill(world, p);
    map_change_and_placement(world, p, before);
    floating_experience(world, p);
}

}  // namespace zo
