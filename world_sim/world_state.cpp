#include "world_sim/world_state.h"

#include <utility>

#include "world_sim/hero/skill_book.h"
#include "world_sim/map_change.h"

namespace zo {
namespace {

constexpr float kOfflineRespawnAfter = 0.35f;  // world clock seconds

}  // namespace

PlayerRecord ws_default_character() {
    PlayerRecord p;
    p.class_code = 1;
    p.class_name = "DarkKnight";
    p.level = 1;
    p.strength = 28;
    p.agility = 20;
    p.vitality = 25;
    p.energy = 10;
    p.hp = 110;
    p.max_hp = 110;
    p.mp = 20;
    p.max_mp = 20;
    p.exp_next_level = 1200;
    p.sd = 80;
    p.max_sd = 80;
    p.ag = 35;
    p.max_ag = 35;
    p.attack_min = 4;
    p.attack_max = 7;
    p.wizardry_min = 2;
    p.wizardry_max = 5;
    p.attack_rate = 37;
    p.defense = 6;
    p.defense_rate = 6;
    p.attack_speed = 21;
    p.skill_damage_percent = 201;
    p.auto_stat_split = {45, 30, 15, 10, 0};
    p.reset_required_level = 400;
    p.reset_cap = 100;
    p.reset_zen_cost = 10'000'000;
    p.reset_reward_points = 400;
    p.reset_reward_vcoin = 10;
    p.grand_reset_required_level = 400;
    p.grand_reset_required_resets = 100;
    p.grand_reset_cap = 10;
    p.grand_reset_zen_cost = 1'000'000'000;
    p.grand_reset_reward_points = 2500;
    p.grand_reset_reward_vcoin = 1000;
    p.grand_reset_reward_qesh = 500;
    p.value_86 = 250;
    p.value_87 = 350;
    p.aux_text_2 = "Standard";
    return p;
}

PartyState ws_default_party() {
    PartyState party;
    PartySettings& s = party.settings;
    s.level_min = 0;
    s.level_max = 400;
    s.reset_min = 0;
    s.reset_max = 999;
    s.grand_reset_min = 0;
    s.grand_reset_max = 999;
    s.advertise_publicly = true;
    s.gold_party = true;
    s.auto_approve = true;
    s.settings_flag = true;
    return party;
}

WorldState ws_world_state_new(const OxMap& boot_map, const OxCharacterCatalog& catalog,
                              const OxSkillsCatalog& skills, NetClient net, std::vector<EntitySpawn> offline_spawns) {
    WorldState world;
    world.map = boot_map;
    world.fauna = ws_fauna_spawn(world.map);
    world.props = ws_build_interactive_props(world.map);

    world.hero = ws_hero_new(catalog, skills);
    HeroState& hero = world.hero;
    hero.position.y = ox_map_height_at(world.map, hero.position.x, hero.position.z);

    world.entities = ws_entity_sim_new();
    world.net = std::move(net);
    world.offline_spawns = std::move(offline_spawns);
    if (world.net.online == 0) ws_entities_replace_all(world.entities, world.offline_spawns, world.map);

    // The rings are deques, which grow by blocks and have no room to reserve.
    world.local_player = ws_default_character();
    world.s6 = s6_state_new();
    world.battle_pass = ws_default_battle_pass();
    world.quests = ws_default_quests();
    world.party = ws_default_party();

    const glm::vec3 focus = hero.position + glm::vec3(0.0f, kCameraFocusLift, 0.0f);
    world.camera.desired_target = focus;
    world.camera.target = focus;
    return world;
}

void ws_offline_respawn(WorldState& world) {
    if (ws_current_map_id(world) != 0 || world.net.online != 0 || world.snapshot_seen != 0) return;
    if (!world.entities.entities.empty() || !(world.world_clock > kOfflineRespawnAfter)) return;
    ws_entities_replace_all(world.entities, world.offline_spawns, world.map);
}

void ws_world_reset_session(WorldState& world) {
    ws_hero_reset_actions(world);
    ws_hero_refresh_skills(world);

    EntitySim& sim = world.entities;
    sim.combat_texts.clear();
    sim.death_orbs.clear();
    sim.orb_requests.clear();

    world.ground_loot.clear();
    world.chat_bubbles.clear();
    world.progression_markers.clear();
    world.inventory.clear();
    world.vault_items.clear();
    world.remote_players.clear();
    world.pending_loot_pickup.reset();
    world.hover_target.reset();
    world.loot_index.clear();
    world.selected_player.reset();
    world.follow.reset();

    world.party = ws_default_party();
    world.party_listings.clear();
    ++world.party_listings_version;
    world.guild = GuildState{};
    world.trade = TradeState{};
    world.social_prompt.reset();
    world.duel = DuelState{};
    world.remote_store = RemoteStoreView{};
    world.market_demo_loan.reset();  // the next character's record brings its own balances
    // Offline the market is this session's demonstration: what it sold went into the bag emptied
    // above, so it takes its listings back and the next opening lays out all eight again.
    if (world.net.cached_online == 0 && !world.market_listings.empty()) {
        world.market_listings.clear();
        ++world.market_listings_version;
    }

    world.local_warp_request.reset();
    HelperSessionStats& meter = world.helper_stats;
    meter.damage_samples.clear();
    meter.dps = 0;
    meter.peak_dps = 0;

    ws_content_state_reset(world.content);
    s6_state_reset(world.s6);

    world.hero.triple_shot_bonus = 0;
    world.camera.mode = kCameraModeNormal;
    world.world_clock_copy = world.world_clock;

    // Nothing of one character may reach the next: a title chosen just before the switch would
    // otherwise be written into the new character's record.
    world.buyback_items.clear();
    world.pending_title.reset();
    world.pending_upgrade_key.reset();
    world.item_flashes.clear();
    world.chaos_mix_result.reset();
}

}  // namespace zo
