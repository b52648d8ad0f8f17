// Season state: construction with the titles catalog, season payloads, toasts, the per-frame tick,
// the offline season actions and the offline quest and season pass defaults.
#include "world_sim/s6_sim.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/utf8.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

constexpr uint16_t kTripleShotNode = 418;
constexpr uint8_t kTripleShotRank = 10;
constexpr uint8_t kMaxNodeRank = 20;
constexpr float kMaxSecondStep = 0.5f;
constexpr uint16_t kPityMaximum = 25;
constexpr size_t kReelCells = 48;
constexpr size_t kReelWinningCell = 38;
constexpr float kUnboxRevealSeconds = 0.12f;
constexpr size_t kBattlePassTiers = 30;

// The titles catalog: title, category, requirement, tier. Only the first is unlocked.
struct CatalogTitle {
    std::string_view title;
    std::string_view category;
    std::string_view requirement;
    uint8_t tier;
};
constexpr CatalogTitle kTitles[kS6TitleCount] = {
    {"Wanderer of ZO", "Origin", "Available to all heroes of ZO", 5},
    {"Awakened Champion", "Progression", "Complete 3rd Class Evolution", 2},
    {"Dodiduzer of ZO", "Hall of Fame", "Rank #1 Dodiduzer, Lv. 400 or Reset 1+", 0},
    {"Veteran Reborn", "Progression", "", 0},
    {"Immortal Ascendant", "Progression", "", 0},
    {"Eternal Demigod", "Progression", "", 0},
    {"Grand Dodiduzer", "Progression", "", 0},
    {"Master Arcanist", "Master Tree", "Reach Master Level 50+", 3},
    {"Grandmaster Paragon", "Master Tree", "", 0},
    {"Caldera Survivor", "Vodirov Izevud", "", 0},
    {"Sylvan Predator", "Vodirov Izevud", "", 0},
    {"Eclipse Monarch", "Vodirov Izevud", "Earn 10+ Royale Crowns or 25+ Kills", 4},
    {"Blood Gladiator", "Ranked Arena", "", 0},
    {"Colosseum Warlord", "Ranked Arena", "", 0},
    {"Apex Duelist", "Ranked Arena", "Reach 1,500+ Arena MMR or 25 Wins", 0},
    {"Silver Inquisitor", "Shadow & Vigil", "Swear oath to Raveru Dirar (Hunters)", 2},
    {"High Inquisitor", "Shadow & Vigil", "", 0},
    {"Phantom Executioner", "Shadow & Vigil", "Swear oath to Crimson Syndicate", 1},
    {"Shadow Archon", "Shadow & Vigil", "", 0},
    {"Hero of Light", "Outlaws & Heroes", "", 0},
    {"Dread Outlaw", "Outlaws & Heroes", "Outlaw Stage, 10+ PvP Kills or 3+ Frenzy", 1},
    {"Trial Conqueror", "Trials", "", 0},
    {"Archangel's Chosen", "Trials", "", 0},
    {"Bane of Morghast", "Trials", "Clear Pethrine Boss Trial Tier 7+ or 30+ Stars", 4},
    {"Bastion Warden", "Vavevuz Irazeza", "", 0},
    {"Abyssal Delver", "Abyssal Survivor", "", 0},
    {"Riftwalker Supreme", "Abyssal Survivor", "", 0},
    {"Guild Dodiduzer", "Guilds", "", 0},
    {"Chaos Forgemaster", "Crafting", "", 0},
    {"Magnate of ZO", "Wealth", "Amass 100M+ Zen or 25,000+ Qesh", 0},
    {"Seasoned Adventurer", "Progression", "", 0},
    {"Hero of Varneth", "Progression", "", 0},
    {"Second Awakening", "Progression", "Complete 2nd Class Evolution (Orlaith)", 2},
    {"First Rebirth", "Progression", "", 0},
    {"Celestial Ascended", "Progression", "", 0},
    {"Vadir Erariv Butcher", "Trials", "", 0},
    {"Hellfire Harvester", "Trials", "", 0},
    {"Bridge Breaker", "Trials", "", 0},
    {"Pethrine Stalker", "Trials", "", 0},
    {"Starlight Tactician", "Trials", "", 0},
    {"Citadel Defender", "Vavevuz Irazeza", "", 0},
    {"Unbreakable Bulwark", "Vavevuz Irazeza", "", 0},
    {"Rift Initiate", "Abyssal Survivor", "", 0},
    {"Abyss Conqueror", "Abyssal Survivor", "", 0},
    {"Winged Seraph", "Crafting", "", 0},
    {"Radiant Armorer", "Crafting", "", 0},
    {"Mythic Blacksmith", "Crafting", "", 0},
    {"Golden Merchant", "Wealth", "", 0},
    {"Fresh Off the Boat", "Progression", "", 0},
    {"Potion Chugger", "Progression", "", 0},
    {"Lost in Varneth", "Progression", "", 0},
    {"Sleep Is For Weaklings", "Progression", "", 0},
    {"Just One More Level", "Progression", "", 0},
    {"Certified No-Lifer", "Progression", "", 0},
    {"Keyboard Smasher", "Progression", "", 0},
    {"Touch Grass? Never Heard Of It", "Progression", "Reach Level 400", 0},
    {"Reset Addict", "Progression", "", 0},
    {"Reincarnation Enthusiast", "Progression", "", 0},
    {"Spider Squisher", "PvE Grind", "", 0},
    {"Personal Space Invader", "PvE Grind", "", 0},
    {"Unpaid Exterminator", "PvE Grind", "", 0},
    {"Spot Taken!", "PvE Grind", "", 0},
    {"Walking Meat Grinder", "PvE Grind", "", 0},
    {"Sorry About Your Respawn", "PvE Grind", "", 0},
    {"One-Man Extinction Event", "PvE Grind", "", 0},
    {"I Press Right Click", "PvE Grind", "", 0},
    {"Local Ecosystem Ruiner", "PvE Grind", "", 0},
    {"Grindset Billionaire", "PvE Grind", "", 0},
    {"ZO Helper's Favorite Child", "PvE Grind", "Slay 100,000+ Monsters", 4},
    {"Genocide Enthusiast", "PvE Grind", "", 0},
    {"Boss Bully", "PvE Grind", "", 0},
    {"Professional Boss Stalker", "PvE Grind", "", 0},
    {"Varer Dragon Whisperer", "PvE Maps", "", 0},
    {"Goblin Tax Collector", "PvE Maps", "", 0},
    {"Frostbite Tourist", "PvE Maps", "", 0},
    {"Basement Dweller", "PvE Maps", "", 0},
    {"Sushi Chef of Quorral", "PvE Maps", "Slay 250+ Monsters in Quorral", 2},
    {"Stairway to Nowhere", "PvE Maps", "", 0},
    {"Sand in My Boots", "PvE Maps", "", 0},
    {"Afraid of Heights", "PvE Maps", "", 0},
    {"Relic Raider", "PvE Maps", "", 0},
    {"Cage Fighter", "PvE Maps", "", 0},
    {"Continental Menace", "PvE Maps", "", 0},
    {"World Tour Destroyer", "PvE Maps", "", 0},
    {"Errand Boy of Varneth", "PvE Content", "", 0},
    {"Checkmark Addict", "PvE Content", "", 0},
    {"Quest Log Annihilator", "PvE Content", "", 0},
    {"Ruvodu's Top Student", "PvE Content", "Complete Ruvodu's Ring or Combo Quest", 2},
    {"Party Crasher", "PvE Content", "", 0},
    {"Tower Defense Nerd", "PvE Content", "", 0},
    {"Bullet Hell Dodger", "PvE Content", "", 0},
    {"Overqualified Sweeper", "PvE Content", "", 0},
    {"Shiny Rock Collector", "Wealth", "", 0},
    {"Bless Hoarder", "Wealth", "", 0},
    {"Goblin Chaos Survivor", "Crafting", "", 0},
    {"Green Glow Enjoyer", "Crafting", "", 0},
    {"Full Disco Armor", "Crafting", "", 0},
    {"Zen Vacuum Cleaner", "Wealth", "Amass 500M+ Zen or 50,000+ Qesh", 0},
};

struct CaseRow {
    uint8_t id;
    std::string_view key;
    std::string_view name;
    int64_t price;
    uint8_t currency;  // 0 Qesh, 1 VCoin
};
constexpr CaseRow kCases[] = {
    {0, "QESH_JEWEL", "Tavern Jewel Case", 350, 0},       {1, "QESH_WARLORD", "Warlord's 380 Case", 950, 0},
    {2, "QESH_DODIDUZER", "Dodiduzer Socket Case", 2400, 0}, {3, "VC_TRAVELER", "Traveler's Supply Case", 75, 1},
    {4, "VC_ALCHEMIST", "Alchemist's Forge Case", 190, 1}, {5, "VC_EMPEROR", "Emperor's Reliquary", 450, 1},
};
constexpr std::string_view kCaseOdds = "80% Common  •  16% Rare  •  3.2% Mythic  •  0.8% ★";
constexpr int32_t kCaseValue = 2011;

struct RewardRow {
    std::string_view name;
    std::string_view subtitle;
    uint16_t weight;  // hundredths of a percent; shown, not drawn
    uint8_t rarity;
};
constexpr RewardRow kRewards[] = {
    {"Tavern Ale x3", "Consolation brew", 8000, 0},
    {"Jewel of Bless", "Upgrade gem", 1600, 1},
    {"Bundle of Bless (x10)", "Mythic stack", 320, 2},
    {"★ Golden Illusion Rediro", "Immortal Jackpot!", 80, 3},
};
constexpr int32_t kRewardItemType = 2209;

template <typename T>
void bound(std::vector<T>& list) {
    if (list.size() > kS6ListLimit) list.resize(kS6ListLimit);
}

// ---- Defaults ----

void faction_defaults(S6FactionSync& f) {
    f.rank_title = "Unaligned Wanderer";
    f.rotation_map_id = -1;
    f.rotation_map_name.clear();
    f.rotation_seconds_left = 0;
    f.garb_bonus_percent = 50;
    f.rank_points_next = 500;
}

void world_status_defaults(S6ArenaSync& s) {
    s.tier_name = "Bronze";
    s.sanctuary_status = "Zize Sanctuary Ready";
    s.hatchery_status = "Hatchery Active";
    s.fortress_status = "Fortress Secured";
    s.rating_a = s.duel_rating = s.trio_rating = s.warband_rating = 1000;
    s.arena_flag_a = true;
}

void take_rotation_from_clock(S6FactionSync& f, int64_t unix_seconds) {
    const RotatingEvent now = ws_rotating_event_at(unix_seconds);
    f.rotation_map_name = std::string(now.name);
    f.rotation_map_id = now.map_id;
    f.rotation_seconds_left = now.seconds_left;
}

int64_t unix_seconds_of(const Clock& clock) {
    const int64_t ms = clock.unix_ms();
    return ms < 0 ? 0 : ms / 1000;
}

// ---- Offline actions ----

S6LegendRow default_ranking_row(const S6State& state, std::string_view name, uint8_t character_byte, int32_t level) {
    S6LegendRow row;
    row.rank = 1;
    row.board_value = 2450;
    row.name = name.empty() ? "Dodiduzer" : std::string(name);
    row.bracket_text = "Vanguard";
    row.class_id = character_byte;
    row.level = std::max(level, 400);
    row.master_level = static_cast<int16_t>(state.master_value);
    row.resets = 5;
    row.stat_a = 1;
    row.stat_b = 1;
    row.stat_c = 18;
    row.subtitle = "Champion";
    row.crest = 1;
    row.row_byte = 1;
    row.extra_text = state.equipped_title;
    row.highlight = true;
    return row;
}

std::vector<TitleDef> two_title_fallback() {
    return {TitleDef{"GRAND_DODIDUZER", "Grand Dodiduzer", "Dodiduzers", "Rank #1 Overall Dodiduzer", 1, 0},
            TitleDef{"ECLIPSE_MONARCH", "Eclipse Monarch", "Vodirov Izevud", "Win 1 Vodirov Izevud Match", 1, 3}};
}

std::optional<S6ActionResult> title_action(S6State& state, const S6TitleBadge& group, std::string_view name,
                                           uint8_t character_byte, int32_t level) {
    state.title_display_flags = {group.byte_a, group.byte_b};
    if (group.command == "EQUIP_TITLE") {
        state.equipped_title = group.title;
        return S6ActionResult{fmt::format("Equipped Prestige Title: {}", group.title), true};
    }
    if (group.command == "PIN_BADGE") {
        state.pinned_badge = group.badge;
        return S6ActionResult{"Updated overhead Rank Crest preference.", true};
    }
    if (state.rankings.empty()) state.rankings.push_back(default_ranking_row(state, name, character_byte, level));
    if (state.titles.empty()) state.titles = two_title_fallback();
    return std::nullopt;
}

std::optional<S6ActionResult> social_action(S6State& state, const S6FriendMail& group, std::string_view name) {
    const std::string_view target = trim_unicode_white_space(group.target);
    if (group.command == "ADD_FRIEND" && !target.empty() && state.social.friends.size() < kS6ListLimit) {
        S6Friend f;
        f.friend_id = ++state.sequence_counter;
        f.name = std::string(target);
        f.friend_byte = 12;
        f.level = 320;
        f.friend_stat = 2;
        f.online = true;
        f.friend_text_a = "Varneth";
        f.friend_flag = 1;
        state.social.friends.push_back(std::move(f));
        return S6ActionResult{fmt::format("Added {} to Friends roster.", target), true};
    }
    if (group.command == "SEND_MAIL" && !target.empty()) {
        S6MailMessage mail;
        mail.mail_id = ++state.sequence_counter;
        mail.sender = std::string(name);
        mail.recipient = std::string(target);
        const std::string_view subject = trim_unicode_white_space(group.text_a);
        mail.subject = subject.empty() ? "ZO Dispatch" : std::string(subject);
        mail.body = std::string(trim_unicode_white_space(group.text_b));
        mail.sent_text = "Just now";
        mail.zen = std::max<int64_t>(group.amount, 0);
        s6_mail_insert_front(state, std::move(mail));
        return S6ActionResult{"ZO Mail dispatched.", true};
    }
    return std::nullopt;
}

std::optional<S6ActionResult> faction_action(S6State& state, const S6Faction& group) {
    S6FactionSync& f = state.faction;
    if (group.command == "TOGGLE_SUIT") {
        if (f.faction == 0) return S6ActionResult{"Join Raveru Dirar or Crimson Syndicate first!", false};
        f.garb_on = !f.garb_on;
        return S6ActionResult{f.garb_on ? "Faction Garb equipped — Covenant Warfare & Blood Satchel active!"
                                        : "Faction Garb removed — peaceful OFF-DUTY mode restored.",
                              true};
    }
    if (group.command == "JOIN_HUNTERS" || group.command == "JOIN_ASSASSINS") {
        const bool hunters = group.command == "JOIN_HUNTERS";
        f.faction = hunters ? 1 : 2;
        f.faction_byte_b = 1;  // the oath is sworn
        f.rank_title = hunters ? "Vigil Initiate" : "Crimson Initiate";
        return S6ActionResult{hunters ? "Sworn into the Raveru Dirar (Hunters)!"
                                      : "Initiated into the Crimson Syndicate (Assassins)!",
                              true};
    }
    return std::nullopt;
}

std::optional<S6ActionResult> master_tree_action(S6State& state, const S6MasterTree& tree) {
    if (tree.command == "RESET") {
        state.available_points += state.spent_points;
        state.spent_points = 0;
        state.invested_nodes.clear();
        return S6ActionResult{"Master Skill Tree reset.", true};
    }
    if (tree.command == "INVEST") {
        auto node = std::find_if(state.invested_nodes.begin(), state.invested_nodes.end(),
                                 [&](const S6MasterNode& n) { return n.node_id == tree.skill_id; });
        if (state.available_points <= 0 || (node != state.invested_nodes.end() && node->rank >= kMaxNodeRank)) {
            return std::nullopt;
        }
        --state.available_points;
        ++state.spent_points;
        if (node == state.invested_nodes.end()) {
            state.invested_nodes.push_back(S6MasterNode{tree.skill_id, 1});
        } else {
            ++node->rank;
        }
        return S6ActionResult{"Invested +1 Master Point.", true};
    }
    return std::nullopt;
}

void create_cases(S6ReliquarySync& reliquary) {
    reliquary.pity_b = kPityMaximum;
    for (const CaseRow& row : kCases) {
        S6ReliquaryCase c;
        c.case_index = row.id;
        c.case_key = std::string(row.key);
        c.case_name = std::string(row.name);
        c.odds_text = std::string(kCaseOdds);
        c.currency = row.currency;
        c.price = row.price;
        c.case_value = kCaseValue;
        for (const RewardRow& r : kRewards) {
            S6CaseReward reward;
            reward.reward_byte_a = r.rarity;
            reward.rarity = r.rarity;
            reward.reward_u16_a = r.weight;
            reward.reward_i32_a = kRewardItemType;
            reward.reward_u16_b = 1;
            reward.reward_name = std::string(r.name);
            reward.reward_text_b = std::string(r.subtitle);
            c.rewards.push_back(std::move(reward));
        }
        reliquary.cases.push_back(std::move(c));
    }
}

std::optional<S6ActionResult> case_action(S6State& state, const S6CaseOpen& group) {
    S6ReliquarySync& reliquary = state.reliquary;
    if (reliquary.cases.empty()) create_cases(reliquary);
    const auto found = std::find_if(reliquary.cases.begin(), reliquary.cases.end(),
                                    [&](const S6ReliquaryCase& c) { return c.case_key == group.case_id; });
    if (found == reliquary.cases.end() || found->rewards.empty()) return std::nullopt;
    const uint64_t c = ++state.sequence_counter;
    const size_t n = found->rewards.size();
    // The weights are only shown: the result follows the shared counter.
    const size_t win = c % 100 < 4 ? n - 1 : 0;
    std::vector<uint8_t> reel(kReelCells);
    const size_t spread = std::min<size_t>(n, 3);
    for (size_t i = 0; i < kReelCells; ++i) reel[i] = static_cast<uint8_t>((c + i) % spread);
    reel[kReelWinningCell] = static_cast<uint8_t>(win);
    const S6CaseReward& reward = found->rewards[win];
    ++reliquary.reliquary_u32;
    reliquary.pity_a = reward.rarity <= 1 ? std::min<uint16_t>(reliquary.pity_a + 1, kPityMaximum) : 0;
    S6UnboxResult result;
    result.unbox_id = c;
    result.unbox_byte_a = found->case_index;
    result.unbox_byte_b = static_cast<uint8_t>(win);
    result.unbox_byte_c = reward.rarity;
    result.unbox_text_a = reward.reward_name;
    result.unbox_text_b = reward.reward_text_b;
    result.unbox_bytes = std::move(reel);
    result.reveal_seconds = kUnboxRevealSeconds;
    reliquary.last_unbox = std::move(result);
    return S6ActionResult{fmt::format("Unboxed: {}!", reward.reward_name), true};
}

// ---- Offline defaults ----

QuestRecord bounty(uint32_t id, std::string_view category, std::string_view title, std::string_view objective,
                   std::string_view description, int64_t zen, uint32_t target, int32_t number_a, uint32_t pass_xp,
                   int16_t number_b, bool flag, uint8_t tile_x, uint8_t tile_y) {
    QuestRecord q;
    q.quest_id = id;
    q.category = std::string(category);
    q.title = std::string(title);
    q.objective = std::string(objective);
    q.description = std::string(description);
    q.map_name = "Varneth";
    q.quest_number_a = number_a;
    q.target_x = tile_x;
    q.target_y = tile_y;
    q.quest_number_b = number_b;
    q.quest_flag = flag;
    q.target_count = target;
    q.pass_xp_reward = pass_xp;
    q.zen_reward = zen;
    return q;
}

BattlePassReward reward(std::string_view kind, std::string text, int32_t type, int64_t amount, std::string_view model) {
    BattlePassReward r;
    r.kind = std::string(kind);
    r.item_code = type;
    r.mesh_path = std::string(model);
    r.display_text = std::move(text);
    r.amount = amount;
    return r;
}

}  // namespace

S6State s6_state_new() {
    S6State state;
    s6_titles_catalog(state);
    return state;
}

void s6_titles_catalog(S6State& state) {
    faction_defaults(state.faction);
    world_status_defaults(state.world_status);
    state.master_value_a = 35'507'050;
    state.master_value_b = 25'000'000;
    state.title_value = 50;
    if (!state.titles.empty()) return;
    state.titles.reserve(kS6TitleCount);
    for (size_t i = 0; i < kS6TitleCount; ++i) {
        const CatalogTitle& t = kTitles[i];
        state.titles.push_back(ws_s6_title_def_new(t.title, t.category, t.requirement, i == 0 ? 1 : 0, t.tier));
    }
}

void s6_state_reset(S6State& state) { state = s6_state_new(); }

bool s6_triple_shot_bonus(const S6State& state) {
    for (const S6MasterNode& node : state.invested_nodes) {
        if (node.node_id == kTripleShotNode) return node.rank >= kTripleShotRank;
    }
    return false;
}

void s6_push_toast(S6State& state, S6Notice notice) {
    while (state.toasts.size() > kS6ToastLimit - 1) state.toasts.pop_front();
    state.toasts.push_back(S6Toast{std::move(notice), kS6ToastSeconds});
}

void s6_mail_insert_front(S6State& state, S6MailMessage mail) {
    state.social.inbox.insert(state.social.inbox.begin(), std::move(mail));
    bound(state.social.inbox);  // the oldest mail goes
}

S6SyncFlags s6_apply_sync(S6State& state, S6StateSync sync, const Clock& clock) {
    S6SyncFlags flags;
    if (sync.hall_of_fame) {
        S6HallOfFameSync& h = *sync.hall_of_fame;
        state.ranking_board = h.board;
        state.ranking_class_filter = h.class_filter;
        state.rankings = std::move(h.legends);
        state.guild_rankings = std::move(h.guild_legends);
        bound(state.rankings);
        bound(state.guild_rankings);
        state.vigil_points = h.vigil_points;
        state.syndicate_points = h.syndicate_points;
        state.dominance_percent = h.dominance_percent;
        state.equipped_title = std::move(h.equipped_title);
        state.pinned_badge = h.pinned_badge;
        state.titles = std::move(h.titles);
    }
    if (sync.social) {
        ws_cap_social_texts(*sync.social);
        state.social = std::move(*sync.social);
        bound(state.social.friends);
        bound(state.social.friend_requests);
        bound(state.social.inbox);
        bound(state.social.sent_mail);
    }
    if (sync.notice) {
        s6_push_toast(state, std::move(*sync.notice));
        flags.notice = true;
    }
    if (sync.faction) {
        state.faction = std::move(*sync.faction);
        // A rotation the server did not fill in is the local one.
        if (s6_faction_rotation_from_clock(state.faction)) take_rotation_from_clock(state.faction, unix_seconds_of(clock));
        state.second_accumulator = 0.0f;
    }
    if (sync.guild_war) state.guild_war = std::move(*sync.guild_war);
    if (sync.arena) state.world_status = std::move(*sync.arena);
    if (sync.match_prompt) {
        S6MatchPrompt& offer = *sync.match_prompt;
        if (offer.match_id != 0 && offer.accept_seconds != 0) {
            flags.new_match_prompt = !state.match_prompt || state.match_prompt->match_id != offer.match_id;
            state.match_prompt = std::move(offer);
        } else {
            state.match_prompt.reset();
        }
    }
    if (sync.royale) {
        state.royale_mode = sync.royale->active ? 1 : 0;
        state.royale = std::move(*sync.royale);
    }
    if (sync.instance_match) state.instance_match = std::move(*sync.instance_match);
    if (sync.master_tree) {
        S6MasterTreeSync& m = *sync.master_tree;
        state.master_awakened = m.awakened;
        state.master_value = static_cast<uint16_t>(m.master_level);
        state.master_value_a = static_cast<uint64_t>(m.master_exp);
        state.master_value_b = static_cast<uint64_t>(m.master_exp_next);
        state.available_points = m.tree_value_a;
        state.spent_points = m.tree_value_b;
        state.master_value_c = m.tree_value_c;
        state.invested_nodes.clear();
        for (const RiftPair& node : m.learned_nodes) state.invested_nodes.push_back({node.pair_u16, node.pair_byte});
    }
    if (sync.refinery) state.refinery = std::move(*sync.refinery);
    if (sync.reliquary) {
        for (S6ReliquaryCase& c : sync.reliquary->cases) {
            for (std::string* name : {&c.case_key, &c.case_name, &c.odds_text}) ws_cap_wire_text(*name, kWireNameCap);
            ws_cap_wire_text(c.case_text, kWireTextCap);
            for (S6CaseReward& r : c.rewards) {
                ws_cap_wire_text(r.reward_name, kWireNameCap);
                ws_cap_wire_text(r.reward_text_b, kWireTextCap);
                ws_cap_wire_text(r.reward_text_c, kWireTextCap);
            }
        }
        state.reliquary = std::move(*sync.reliquary);
    }
    return flags;
}

void s6_tick(S6State& state, float dt, const Clock& clock) {
    for (size_t i = 0; i < state.toasts.size(); ++i) {
        S6Toast& toast = state.toasts[i];
        toast.timer = std::max(toast.timer - dt, 0.0f);
    }
    while (!state.toasts.empty() && state.toasts.front().timer <= 0.0f) state.toasts.pop_front();

    // A long frame moves the countdowns by at most half a second.
    state.second_accumulator += std::min(std::max(dt, 0.0f), kMaxSecondStep);
    S6FactionSync& f = state.faction;
    while (state.second_accumulator >= 1.0f) {
        state.second_accumulator -= 1.0f;
        if (f.garb_ritual_seconds > 1) --f.garb_ritual_seconds;
        if (f.short_timer > 1) --f.short_timer;
        if (f.combat_lock_seconds > 0) --f.combat_lock_seconds;
        if (f.rotation_seconds_left > 0) --f.rotation_seconds_left;
        if (f.rotation_map_id >= 0 && f.rotation_seconds_left == 0) take_rotation_from_clock(f, unix_seconds_of(clock));
        if (state.match_prompt && state.match_prompt->accept_seconds > 1) --state.match_prompt->accept_seconds;
    }
}

std::optional<S6ActionResult> s6_local_action(S6State& state, const S6ActionPayload& payload,
                                              std::string_view character_name, uint8_t character_byte,
                                              int32_t level) {
    if (payload.title_badge) return title_action(state, *payload.title_badge, character_name, character_byte, level);
    if (payload.friend_mail) {
        if (auto result = social_action(state, *payload.friend_mail, character_name)) return result;
    }
    if (payload.faction) {
        if (auto result = faction_action(state, *payload.faction)) return result;
    }
    if (payload.master_tree) {
        if (auto result = master_tree_action(state, *payload.master_tree)) return result;
    }
    if (payload.case_open) return case_action(state, *payload.case_open);
    return std::nullopt;
}

std::vector<QuestRecord> offline_default_bounties() {
    return {bounty(101, "MAIN", "Purge the Bridge Spiders", "Slay 15 Varer Dragons or Spiders outside East Gate",
                   "Guard Captain's decree for outer Varneth roads.", 50'000, 15, 0, 140, 1, false, 181, 127),
            bounty(102, "DAILY", "Bull Fighter Cull", "Defeat 25 Bull Fighters in Northern Pastures",
                   "Daily bounty posted at Rizoz's Tavern.", 100'000, 25, 1, 180, 6, true, 136, 168)};
}

BattlePassState season_pass_default() {
    BattlePassState pass;
    pass.season_number = 1;
    pass.season_name = "SEASON I — CRIMSON DODIDUZER";
    pass.days_left = 30;
    pass.max_tier = 30;
    pass.tier_xp_needed = 280;
    pass.vip_price = 1500;
    pass.tier_price = 150;
    pass.pass_number_b = 10;
    pass.pass_number_c = 3;
    pass.daily_reset_seconds = 43'200;
    pass.tiers.reserve(kBattlePassTiers);
    for (uint16_t t = 1; t <= kBattlePassTiers; ++t) {
        BattlePassTier tier;
        tier.tier_number = t;
        tier.xp_required = 200u + 80u * t;
        tier.free_reward = t % 3 == 0 ? reward("ITEM", "Jewel of Bless", 2002, 1, "items/jewels/JewelOfBless.oxmesh")
                                      : reward("ZEN", fmt::format("{}k Zen", 50 * t), 0, 50'000 * int64_t{t}, "");
        if (t % 5 == 0) {
            tier.vip_reward = reward("VCOIN", fmt::format("{} VCoin", 10 * t), 0, 10 * int64_t{t}, "");
        } else if (t == 11 || t == 21) {
            tier.vip_reward = reward("ITEM", "Jewel of Luck", 2039, t == 11 ? 1 : 2,
                                     "items/jewels/JewelOfLuck/jewelofluck.oxmesh");
        } else {
            tier.vip_reward = reward("ITEM", "Jewel of Soul", 2003, 2, "items/jewels/JewelOfSoul.oxmesh");
        }
        pass.tiers.push_back(std::move(tier));
    }
    return pass;
}

}  // namespace zo
