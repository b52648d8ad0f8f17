// The auto-play helper's actions: its settings edits, start and stop (in the client or on the
// server), skill slots, the wishlist and the session meter.
#include <algorithm>
#include <array>
#include <cmath>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/numeric.h"
#include "shader_ui/panels/action_dispatcher/action_helpers.h"
#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/helper_queries.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/helper_meter.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kHelperRoyale = "ZO Helper is disabled inside Vodirov Izevud.";
constexpr std::string_view kHelperStopped = "ZO Helper stopped.";
constexpr std::string_view kHelperSafeZone = "Move outside the town SafeZone to start ZO Helper.";
constexpr std::string_view kHelperStarted = "ZO Helper started!";
constexpr std::string_view kHelperDailyLimit = "Daily Offline Helper limit reached. Resets at 00:00 UTC!";
constexpr std::string_view kHelperNeedsServer = "Off-Helper requires an active connection to the Live VardoZo Server.";
constexpr std::string_view kHelperSaved = "ZO Helper settings saved.";
constexpr std::string_view kHelperOptimized = "ZO Helper optimized to highest-DPS rotation.";
constexpr std::string_view kHelperReset = "ZO Helper reset to class defaults.";
constexpr std::string_view kComboArena = "Combo Mode is disabled in instanced PvP Arenas for fair PvP balance.";
constexpr std::string_view kComboUnlock =
    "Combo Mode unlocks via Ruvodu's Dark Stone Quest (Lv. 220) \u2014 Opened Ruvodu Quest Guide.";
constexpr std::string_view kReturnNeedsVip = "Return to Spot on Death requires active VIP Status.";
constexpr std::string_view kRepairNeedsVip =
    "Remote Auto-Repair requires VIP Status \u2014 Visit Vesper in Town for Free Repair.";
// How long a save keeps the edited settings over the server's copy, which may predate the edit.
constexpr uint64_t kSaveHoldNs = 1'200'000'000;
constexpr uint64_t kOfflineStartGuardNs = 550'000'000;
constexpr size_t kWishlistMax = 24;

// The option flags by HelperOption number.
constexpr std::array<bool HelperConfig::*, 30> kOptionFlags = {
    &HelperConfig::auto_potion,        &HelperConfig::auto_heal_spell,     &HelperConfig::long_distance_counter,
    &HelperConfig::return_to_anchor,   &HelperConfig::return_on_death,     &HelperConfig::auto_fill_skills,
    &HelperConfig::combo_mode,         &HelperConfig::auto_buff,           &HelperConfig::party_support,
    &HelperConfig::auto_repair,        &HelperConfig::better_gear,         &HelperConfig::pick_all_near,
    &HelperConfig::flag_31,            &HelperConfig::pick_zen,            &HelperConfig::pick_jewels,
    &HelperConfig::pick_excellent,     &HelperConfig::pick_ancient,        &HelperConfig::pick_orbs_books,
    &HelperConfig::pick_event_boxes,   &HelperConfig::pick_quest_items,    &HelperConfig::pick_potions,
    &HelperConfig::pick_rings,         &HelperConfig::my_class_only,       &HelperConfig::require_luck,
    &HelperConfig::auto_accept_party,  &HelperConfig::guild_members_only,  &HelperConfig::auto_sd_potion,
    &HelperConfig::pause_when_bag_full, &HelperConfig::pvp_self_defense,   &HelperConfig::return_after_pvp,
};
constexpr uint8_t kOptionReturnOnDeath = 4;
constexpr uint8_t kOptionAutoFill = 5;
constexpr uint8_t kOptionCombo = 6;
constexpr uint8_t kOptionAutoRepair = 9;

uint64_t now_ns(const WorldState& world) { return world.clock.monotonic_ns(); }

bool royale(const WorldState& world) { return ws_current_map_id(world) == 95 || world.s6.royale_mode != 0; }

bool arena(const WorldState& world) { return helper_combo_blocked(world); }

bool any_vip(const WorldState& world) { return world.local_player.vip || world.local_player.vip_alt != 0; }

std::array<uint16_t*, 5> attack_slots(HelperConfig& c) { return {&c.skill_1, &c.skill_2, &c.skill_3, &c.skill_4, &c.skill_5}; }

void send_control(WorldState& world, std::string_view sub, const HelperConfig* config) {
    const auto [x, z] = helper_hero_tile(world);
    net_send_helper_control(world.net, sub, config, x, z);
}

void store_clamped(UiState& ui, WorldState& world) {
    ui.helper_config = helper_config_clamp(ui.helper_config);
    world.local_player.helper_config = ui.helper_config;
}

void reset_action_state(WorldState& world) {
    auto& hero = world.hero;
    if (hero.action_state == kHeroActionSit || hero.action_state == kHeroActionPose || hero.action_state == kHeroActionHeal) {
        hero.action_state = kHeroActionIdle;
        ws_hero_reset_actions(world);
    }
}

void prepare(UiState& ui, WorldState& world, bool reset_state) {
    if (reset_state) reset_action_state(world);
    store_clamped(ui, world);
}

uint64_t class_buff_slots(const WorldState& world) { return helper_class_buff_slots(helper_hero_class_text(world)); }

void start_stop(UiState& ui, WorldState& world) {
    ui.helper_picker_open = false;
    if (royale(world)) {
        world.local_player.helper_running = false;
        world.offline_helper_active = 0;
        return error(world, kHelperRoyale);
    }
    prepare(ui, world, true);
    if (world.local_player.helper_running) {
        if (online(world)) return send_control(world, "STOP", &ui.helper_config);
        world.local_player.helper_running = false;
        return info(world, kHelperStopped);
    }
    if (online(world)) return send_control(world, "START", &ui.helper_config);
    const auto [x, z] = helper_hero_tile(world);
    if (map_cell_is_safe(world.map, x, z)) return error(world, kHelperSafeZone);
    world.local_player.helper_running = true;
    world.local_player.helper_anchor_x = x;
    world.local_player.helper_anchor_y = z;
    info(world, kHelperStarted);
}

void start_offline(UiState& ui, WorldState& world) {
    ui.game_menu_open = false;
    ui.helper_picker_open = false;
    if (royale(world)) return error(world, kHelperRoyale);
    reset_action_state(world);
    if (world.offline_helper_active != 0) {
        // A stop guard would keep the next sync from seeing the server's helper and closing the game.
        ui.helper_restart_guard.reset();
        ui.offline_helper_prompt_open = false;
        ui.game_menu_open = false;
        ui.settings_block.quit_requested = true;
        ui.auth.exit_requested = true;
        return;
    }
    if (online(world) && !any_vip(world) && world.offline_helper_minutes_left == 0) {
        return error(world, kHelperDailyLimit);
    }
    const uint64_t now = now_ns(world);
    if (ui.offline_start_guard && now < *ui.offline_start_guard) return;
    prepare(ui, world, false);
    if (!online(world)) return error(world, kHelperNeedsServer);
    ui.helper_restart_guard.reset();
    ui.offline_start_guard = now + kOfflineStartGuardNs;
    send_control(world, "START_OFFLINE", &ui.helper_config);
}

void optimize_offline(UiState& ui, WorldState& world) {
    ws_hero_refresh_skills(world);
    const std::vector<uint16_t> ids = world.hero.skills.known_skills;
    const auto rating = [&](uint16_t s) {
        const OxSkillDef* d = ws_skill_def(world.hero.skills, s);
        return d ? d->baseDamage : 0u;
    };
    std::vector<uint16_t> attacks;
    size_t cursor = 0;
    while (auto s = helper_next_attack_skill(ids, cursor, world)) attacks.push_back(*s);
    // Highest rating first; ties keep the list order.
    std::stable_sort(attacks.begin(), attacks.end(), [&](uint16_t a, uint16_t b) { return rating(a) > rating(b); });
    std::vector<BuffCandidate> buffs;
    cursor = 0;
    while (auto b = helper_next_buff_candidate(ids, cursor, world)) buffs.push_back(*b);
    std::stable_sort(buffs.begin(), buffs.end(), [](const BuffCandidate& a, const BuffCandidate& b) { return a.score > b.score; });

    HelperConfig& c = ui.helper_config;
    for (uint16_t* slot : attack_slots(c)) *slot = 0;
    c.skill_1 = attacks.empty() ? 0 : attacks.front();
    c.skill_group = {};
    const size_t count = class_buff_slots(world);
    size_t filled = 0;
    bool summon_taken = false;
    for (const BuffCandidate& b : buffs) {
        if (filled >= count) break;
        if (b.summon) {
            if (summon_taken) continue;
            summon_taken = true;
        }
        c.skill_group[filled++] = b.skill_id;
    }
    helper_settings_save(ui, world, false);
    info(world, kHelperOptimized);
}

void open_quest_guide(UiState& ui, bool move_always) {
    ui.quest_page = 2;
    ui.focused_index = 1;
    ui.npc_anchor.flags = 0;
    if (ui.left_window == WindowKind::Helper) {
        ui.right_window = WindowKind::Quests;
    } else if (move_always) {
        ui.left_window = WindowKind::Quests;
    }
}

void toggle_option(UiState& ui, uint8_t option, WorldState& world) {
    if (option >= kOptionFlags.size()) return;
    HelperConfig& c = ui.helper_config;
    bool& flag = c.*kOptionFlags[option];
    switch (option) {
    case kOptionReturnOnDeath:
        if (online(world) && !any_vip(world)) {
            ws_push_ui_event(world, ui_sound_event(1));
            return error(world, kReturnNeedsVip);
        }
        break;
    case kOptionAutoRepair:
        if (!any_vip(world) && !world.local_player.remote_repair) return error(world, kRepairNeedsVip);
        break;
    case kOptionAutoFill: {
        const bool was_off = !flag;
        flag = !flag;
        if (was_off && online(world)) {
            ui.helper_edit_deadline.reset();
            send_control(world, "OPTIMIZE_SKILLS", &c);
            return;
        }
        return helper_settings_save(ui, world, false);
    }
    case kOptionCombo:
        if (arena(world)) {
            flag = false;
            return info(world, kComboArena);
        }
        if (helper_combo_available(world)) {
            flag = !flag;
            c.auto_fill_skills = false;
            return helper_settings_save(ui, world, false);
        }
        open_quest_guide(ui, false);
        return info(world, kComboUnlock);
    default: break;
    }
    flag = !flag;
    helper_settings_save(ui, world, false);
}

void adjust_number(UiState& ui, const UiAction& action, WorldState& world) {
    const auto* d = std::get_if<UiArgDeltaIndex>(&action.args);
    if (!d) return;
    HelperConfig& c = ui.helper_config;
    const auto step = [&](auto value, int64_t mul, int64_t lo, int64_t hi) {
        return std::clamp<int64_t>(int64_t{value} + mul * int64_t{d->delta}, lo, hi);
    };
    switch (d->index) {
    case 0: c.hunting_range = static_cast<uint8_t>(step(c.hunting_range, 1, 1, 8)); break;
    case 1: c.pickup_range = static_cast<uint8_t>(step(c.pickup_range, 1, 1, 8)); break;
    case 2: c.potion_hp_percent = static_cast<uint8_t>(step(c.potion_hp_percent, 5, 10, 90)); break;
    case 3:
        // The heal and the drain-life thresholds are one setting in the window.
        c.heal_hp_percent = static_cast<uint8_t>(step(c.heal_hp_percent, 5, 10, 90));
        c.drain_life_hp_percent = c.heal_hp_percent;
        break;
    case 4: c.return_delay = static_cast<uint16_t>(step(c.return_delay, 2, 4, 120)); break;
    case 5: c.min_upgrade_level = static_cast<uint8_t>(step(c.min_upgrade_level, 1, 0, 15)); break;
    case 6: c.pvp_counter_range = static_cast<uint8_t>(step(c.pvp_counter_range, 1, 1, 8)); break;
    default: return;
    }
    helper_settings_save(ui, world, false);
}

void reset_scroll(UiState& ui, ScrollRegion region) { ui_set_scroll_offset(ui, static_cast<uint8_t>(region), 0); }

void cycle_buff_slot(UiState& ui, uint64_t slot, WorldState& world) {
    if (slot >= class_buff_slots(world)) return;
    ws_hero_refresh_skills(world);
    HelperConfig& c = ui.helper_config;
    std::vector<uint16_t> candidates{0};
    for (const uint16_t s : world.hero.skills.known_skills) {
        if (s == 0 || std::find(candidates.begin(), candidates.end(), s) != candidates.end()) continue;
        if (s == 401 || s == 407 || s == 408 || s == 908) continue;
        const OxSkillDef* d = ws_skill_def(world.hero.skills, s);
        if (!d || ws_skill_is_offensive(d->skillKind)) continue;
        if (d->buffEffectId == 0 && !((s >= 901 && s <= 907) || s == 909)) continue;
        bool held_elsewhere = false;
        for (size_t i = 0; i < c.skill_group.size(); ++i) held_elsewhere = held_elsewhere || (i != slot && c.skill_group[i] == s);
        if (!held_elsewhere) candidates.push_back(s);
    }
    const auto it = std::find(candidates.begin(), candidates.end(), c.skill_group[slot]);
    const size_t at = it == candidates.end() ? 0 : static_cast<size_t>(it - candidates.begin());
    c.skill_group[slot] = candidates[(at + 1) % candidates.size()];
    c.auto_fill_skills = false;
    helper_settings_save(ui, world, false);
}

}  // namespace

std::pair<int32_t, int32_t> helper_hero_tile(const WorldState& world) {
    const auto tile = [](float v) { return std::clamp(saturating_cast<int32_t>(std::floor(v)), 0, 255); };
    return {tile(world.hero.position.x), tile(world.hero.position.z)};
}

void helper_settings_save(UiState& ui, WorldState& world, bool explicit_save) {
    store_clamped(ui, world);
    ui.helper_edit_deadline = now_ns(world) + kSaveHoldNs;
    if (online(world)) {
        const auto [x, z] = helper_hero_tile(world);
        if (explicit_save) {
            net_send_helper_control(world.net, "SAVE", &ui.helper_config, x, z);
        } else {
            net_send_helper_save_quiet(world.net, &ui.helper_config, x, z);
        }
    } else if (explicit_save) {
        info(world, kHelperSaved);
    }
}

bool handles_helper_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return (n >= 150 && n <= 168) || n == 321;
}

void execute_helper_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_helper_action(action.kind)) ui_router_unreachable("execute_helper_action");
    (void)cursor_x;
    (void)cursor_y;
    HelperConfig& c = ui.helper_config;
    switch (action.kind) {
    case UiActionKind::HelperSelectTab:
        ui.helper_tab = static_cast<uint8_t>(std::min<uint64_t>(arg_or<UiArgU64>(action, 0), 2));
        ui.helper_picker_open = false;
        return;
    case UiActionKind::HelperStartStop: return start_stop(ui, world);
    case UiActionKind::HelperStartOffline: return start_offline(ui, world);
    case UiActionKind::OfflineHelperExitGame:
        ws_push_ui_event(world, ui_sound_event(0));
        ui.settings_block.quit_requested = true;
        return;
    case UiActionKind::OfflineHelperCancel: return ui_stop_helper(ui, world);
    case UiActionKind::HelperSave: return helper_settings_save(ui, world, true);
    case UiActionKind::HelperOptimizeSkills:
        ui.helper_picker_open = false;
        ui.helper_edit_deadline.reset();
        if (online(world)) return send_control(world, "OPTIMIZE_SKILLS", &c);
        return optimize_offline(ui, world);
    case UiActionKind::HelperReset:
        ui.helper_picker_open = false;
        ui.helper_edit_deadline.reset();
        if (online(world)) return send_control(world, "RESET", nullptr);
        c = HelperConfig{};
        helper_settings_save(ui, world, false);
        return info(world, kHelperReset);
    case UiActionKind::HelperComboLocked:
        ui.helper_picker_open = false;
        if (arena(world)) return info(world, kComboArena);
        open_quest_guide(ui, true);
        return info(world, kComboUnlock);
    case UiActionKind::HelperToggleOption: return toggle_option(ui, arg_or<UiArgU8>(action, 255), world);
    case UiActionKind::HelperAdjustNumber: return adjust_number(ui, action, world);
    case UiActionKind::HelperSelectBuffSlot: {
        const auto s = static_cast<uint8_t>(std::min<uint8_t>(arg_or<UiArgU8>(action, 0), 4));
        if (s != ui.helper_buff_slot) {
            ui.helper_buff_slot = s;
            ui.helper_picker_open = false;
            reset_scroll(ui, ScrollRegion::HelperSkillPicker);
        } else if (!ui.helper_picker_open || ui.helper_picker_slot != s) {
            ui.helper_picker_open = true;
            ui.helper_picker_slot = s;
            reset_scroll(ui, ScrollRegion::HelperSkillPicker);
        } else {
            ui.helper_picker_open = false;
        }
        return;
    }
    case UiActionKind::HelperToggleSkillPicker: {
        const auto s = static_cast<uint8_t>(std::min<uint8_t>(arg_or<UiArgU8>(action, 0), 4));
        ui.helper_buff_slot = s;
        if (ui.helper_picker_open && ui.helper_picker_slot == s) {
            ui.helper_picker_open = false;
        } else {
            ui.helper_picker_open = true;
            ui.helper_picker_slot = s;
            reset_scroll(ui, ScrollRegion::HelperSkillPicker);
        }
        return;
    }
    case UiActionKind::HelperCloseSkillPicker: ui.helper_picker_open = false; return;
    case UiActionKind::HelperAssignAttackSlot: {
        const auto* a = std::get_if<UiArgSkillSlot>(&action.args);
        if (!a) return;
        const size_t s = std::min<uint8_t>(a->slot, 4);
        auto slots = attack_slots(c);
        if (a->skill_id != 0) {
            for (uint16_t* other : slots)
                if (*other == a->skill_id) *other = 0;
        }
        *slots[s] = a->skill_id;
        c.auto_fill_skills = false;
        ui.helper_picker_open = false;
        return helper_settings_save(ui, world, false);
    }
    case UiActionKind::HelperCycleBuffSlot: return cycle_buff_slot(ui, arg_or<UiArgU64>(action, 0), world);
    case UiActionKind::HelperWishlistAdd: {
        const int32_t code = arg_or<UiArgI32>(action, 0);
        auto& list = c.wishlist;
        if (std::find(list.begin(), list.end(), code) == list.end() && list.size() < kWishlistMax) {
            list.push_back(code);
            c.flag_31 = true;  // the wishlist switch
            helper_settings_save(ui, world, false);
        }
        ui.text_inputs.helper_wishlist_search.clear();
        reset_scroll(ui, ScrollRegion::HelperWishlistSearch);
        ui.focused_field = -1;
        return;
    }
    case UiActionKind::HelperWishlistRemove: {
        const uint64_t i = arg_or<UiArgU64>(action, UINT64_MAX);
        if (i >= c.wishlist.size()) return;
        c.wishlist.erase(c.wishlist.begin() + static_cast<std::ptrdiff_t>(i));
        return helper_settings_save(ui, world, false);
    }
    case UiActionKind::HelperWishlistClear:
        if (!ui.text_inputs.helper_wishlist_search.empty()) {
            ui.text_inputs.helper_wishlist_search.clear();
            reset_scroll(ui, ScrollRegion::HelperWishlistSearch);
            return;
        }
        if (!c.wishlist.empty()) {
            c.wishlist.clear();
            reset_scroll(ui, ScrollRegion::HelperWishlist);
            helper_settings_save(ui, world, false);
        }
        return;
    case UiActionKind::HelperStatsReset:
        ws_helper_stats_reset(world.helper_stats);
        ws_push_ui_event(world, ui_sound_event(0));
        return;
    default: return;
    }
}

}  // namespace zo
