// The S6 state sync: twelve optional sections that each replace one part of the world's S6 block
// (hall of fame and titles, friends and mail, notices, factions, guild war, arenas, match prompts,
// royale, instanced matches, the master tree, the refinery and the reliquary).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/content_records.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

// One title of the titles catalog. `unlocked` is a byte in memory (the titles tab adds them up)
// that travels as a boolean.
struct TitleDef {
    std::string name;
    std::string label;  // the text that is equipped
    std::string category;
    std::string requirement;
    uint8_t unlocked = 0;
    uint8_t tier = 0;

    bool operator==(const TitleDef&) const = default;
};
template <typename V>
void visit_fields(TitleDef& r, V& v) {
    v(r.name);
    v(r.label);
    v(r.category);
    v(r.requirement);
    v(WireBoolByte{r.unlocked});
    v(r.tier);
}

// A title whose name and label are separate copies of `title`; nothing is validated.
TitleDef ws_s6_title_def_new(std::string_view title, std::string_view category, std::string_view requirement,
                             uint8_t unlocked, uint8_t tier);

struct S6Notice {
    uint64_t notice_id = 0;
    std::string key;
    std::string title;
    std::string body;
    uint8_t kind = 0;

    bool operator==(const S6Notice&) const = default;
};
template <typename V>
void visit_fields(S6Notice& r, V& v) {
    v(r.notice_id);
    v(r.key);
    v(r.title);
    v(r.body);
    v(r.kind);
}

struct S6GuildWarScore {
    bool active = false;
    std::string guild_a_name;
    std::string guild_b_name;
    uint16_t guild_a_score = 0;
    uint16_t guild_b_score = 0;
    uint16_t war_value = 0;
    uint16_t seconds_left = 0;

    bool operator==(const S6GuildWarScore&) const = default;
};
template <typename V>
void visit_fields(S6GuildWarScore& r, V& v) {
    v(r.active);
    v(r.guild_a_name);
    v(r.guild_b_name);
    v(r.guild_a_score);
    v(r.guild_b_score);
    v(r.war_value);
    v(r.seconds_left);
}

struct S6MatchPrompt {
    uint64_t match_id = 0;
    std::string mode_title;
    std::string detail;
    uint8_t ready_count = 0;
    uint8_t needed_count = 0;
    bool accepted = false;
    uint8_t accept_seconds = 0;

    bool operator==(const S6MatchPrompt&) const = default;
};
template <typename V>
void visit_fields(S6MatchPrompt& r, V& v) {
    v(r.match_id);
    v(r.mode_title);
    v(r.detail);
    v(r.ready_count);
    v(r.needed_count);
    v(r.accepted);
    v(r.accept_seconds);
}

struct S6MasterTreeSync {
    bool awakened = false;
    int16_t master_level = 0;
    int64_t master_exp = 0;
    int64_t master_exp_next = 0;
    int32_t tree_value_a = 0;
    int32_t tree_value_b = 0;
    int64_t tree_value_c = 0;
    std::vector<RiftPair> learned_nodes;

    bool operator==(const S6MasterTreeSync&) const = default;
};
template <typename V>
void visit_fields(S6MasterTreeSync& r, V& v) {
    v(r.awakened);
    v(r.master_level);
    v(r.master_exp);
    v(r.master_exp_next);
    v(r.tree_value_a);
    v(r.tree_value_b);
    v(r.tree_value_c);
    v(r.learned_nodes);
}

struct S6LegendRow {
    uint16_t rank = 0;
    uint64_t board_value = 0;
    std::string name;
    std::string bracket_text;
    uint8_t class_id = 0;
    int32_t level = 0;
    int16_t master_level = 0;
    int32_t resets = 0;
    int32_t stat_a = 0;
    int64_t stat_b = 0;
    int64_t stat_c = 0;
    std::string subtitle;
    uint8_t crest = 0;
    uint8_t row_byte = 0;
    std::string extra_text;
    bool highlight = false;

    bool operator==(const S6LegendRow&) const = default;
};
template <typename V>
void visit_fields(S6LegendRow& r, V& v) {
    v(r.rank);
    v(r.board_value);
    v(r.name);
    v(r.bracket_text);
    v(r.class_id);
    v(r.level);
    v(r.master_level);
    v(r.resets);
    v(r.stat_a);
    v(r.stat_b);
    v(r.stat_c);
    v(r.subtitle);
    v(r.crest);
    v(r.row_byte);
    v(r.extra_text);
    v(r.highlight);
}

struct S6GuildLegendRow {
    uint16_t rank = 0;
    std::string guild_name;
    std::string guild_text;
    uint16_t members = 0;
    uint32_t wins = 0;
    int32_t guild_stat = 0;
    int64_t power = 0;
    std::vector<uint8_t> row_bytes;

    bool operator==(const S6GuildLegendRow&) const = default;
};
template <typename V>
void visit_fields(S6GuildLegendRow& r, V& v) {
    v(r.rank);
    v(r.guild_name);
    v(r.guild_text);
    v(r.members);
    v(r.wins);
    v(r.guild_stat);
    v(r.power);
    v(r.row_bytes);
}

struct S6Friend {
    uint64_t friend_id = 0;
    std::string name;
    uint8_t friend_byte = 0;
    int32_t level = 0;
    int16_t master_level = 0;
    int32_t friend_stat = 0;
    bool online = false;
    std::string friend_text_a;
    std::string friend_text_b;
    uint8_t friend_flag = 0;

    bool operator==(const S6Friend&) const = default;
};
template <typename V>
void visit_fields(S6Friend& r, V& v) {
    v(r.friend_id);
    v(r.name);
    v(r.friend_byte);
    v(r.level);
    v(r.master_level);
    v(r.friend_stat);
    v(r.online);
    v(r.friend_text_a);
    v(r.friend_text_b);
    v(r.friend_flag);
}

struct S6FriendRequest {
    uint64_t request_id = 0;
    std::string name;
    uint8_t request_byte = 0;
    int32_t level = 0;
    std::string request_text;

    bool operator==(const S6FriendRequest&) const = default;
};
template <typename V>
void visit_fields(S6FriendRequest& r, V& v) {
    v(r.request_id);
    v(r.name);
    v(r.request_byte);
    v(r.level);
    v(r.request_text);
}

struct S6MailMessage {
    uint64_t mail_id = 0;
    std::string sender;
    std::string recipient;
    std::string subject;
    std::string body;
    std::string sent_text;
    bool mail_flag_a = false;
    bool mail_flag_b = false;
    int64_t zen = 0;
    int64_t qesh = 0;
    int32_t item_attached = 0;
    std::string item_name;
    uint16_t item_count = 0;
    bool claimed = false;

    bool operator==(const S6MailMessage&) const = default;
};
template <typename V>
void visit_fields(S6MailMessage& r, V& v) {
    v(r.mail_id);
    v(r.sender);
    v(r.recipient);
    v(r.subject);
    v(r.body);
    v(r.sent_text);
    v(r.mail_flag_a);
    v(r.mail_flag_b);
    v(r.zen);
    v(r.qesh);
    v(r.item_attached);
    v(r.item_name);
    v(r.item_count);
    v(r.claimed);
}

struct S6SocialSync {
    std::vector<S6Friend> friends;
    std::vector<S6FriendRequest> friend_requests;
    std::vector<std::string> social_texts;
    std::vector<S6MailMessage> inbox;
    std::vector<S6MailMessage> sent_mail;
    uint16_t mail_count = 0;

    bool operator==(const S6SocialSync&) const = default;
};
template <typename V>
void visit_fields(S6SocialSync& r, V& v) {
    v(r.friends);
    v(r.friend_requests);
    v(r.social_texts);
    v(r.inbox);
    v(r.sent_mail);
    v(r.mail_count);
}

struct S6WantedRow {
    uint64_t character_id = 0;
    std::string name;
    uint8_t allegiance = 0;
    uint8_t wanted_byte_a = 0;
    uint8_t frenzy = 0;
    uint8_t wanted_byte_b = 0;
    int64_t head_bounty = 0;
    int64_t wanted_stat = 0;
    uint32_t shards = 0;
    std::string last_seen;
    uint32_t wanted_u32 = 0;

    bool operator==(const S6WantedRow&) const = default;
};
template <typename V>
void visit_fields(S6WantedRow& r, V& v) {
    v(r.character_id);
    v(r.name);
    v(r.allegiance);
    v(r.wanted_byte_a);
    v(r.frenzy);
    v(r.wanted_byte_b);
    v(r.head_bounty);
    v(r.wanted_stat);
    v(r.shards);
    v(r.last_seen);
    v(r.wanted_u32);
}

struct S6HitContract {
    uint64_t contract_id = 0;
    std::string target_name;
    std::string issuer_name;
    int64_t contract_value_a = 0;
    int64_t contract_value_b = 0;
    std::string contract_text;
    uint16_t minutes_left = 0;

    bool operator==(const S6HitContract&) const = default;
};
template <typename V>
void visit_fields(S6HitContract& r, V& v) {
    v(r.contract_id);
    v(r.target_name);
    v(r.issuer_name);
    v(r.contract_value_a);
    v(r.contract_value_b);
    v(r.contract_text);
    v(r.minutes_left);
}

struct S6FactionSync {
    uint8_t faction = 0;
    bool garb_on = false;
    uint8_t garb_ritual_seconds = 0;
    uint16_t combat_lock_seconds = 0;
    uint8_t faction_rank = 0;
    std::string rank_title;
    int64_t rank_points = 0;
    int64_t rank_points_next = 0;
    uint32_t faction_u32_a = 0;
    uint32_t faction_u32_b = 0;
    uint8_t garb_bonus_percent = 0;
    uint8_t faction_byte_b = 0;
    int64_t head_bounty = 0;
    uint8_t short_timer = 0;
    uint16_t faction_u16 = 0;
    uint8_t faction_byte_c = 0;
    uint8_t payout_mode = 0;
    int32_t rotation_map_id = 0;
    std::string rotation_map_name;
    uint16_t rotation_seconds_left = 0;
    std::vector<S6WantedRow> wanted;
    std::vector<S6HitContract> hit_contracts;
    std::vector<RewardCard> reward_cards;

    bool operator==(const S6FactionSync&) const = default;
};
template <typename V>
void visit_fields(S6FactionSync& r, V& v) {
    v(r.faction);
    v(r.garb_on);
    v(r.garb_ritual_seconds);
    v(r.combat_lock_seconds);
    v(r.faction_rank);
    v(r.rank_title);
    v(r.rank_points);
    v(r.rank_points_next);
    v(r.faction_u32_a);
    v(r.faction_u32_b);
    v(r.garb_bonus_percent);
    v(r.faction_byte_b);
    v(r.head_bounty);
    v(r.short_timer);
    v(r.faction_u16);
    v(r.faction_byte_c);
    v(r.payout_mode);
    v(r.rotation_map_id);
    v(r.rotation_map_name);
    v(r.rotation_seconds_left);
    v(r.wanted);
    v(r.hit_contracts);
    v(r.reward_cards);
}

struct S6ArenaSync {
    std::string queued_mode;
    uint16_t queue_seconds = 0;
    bool arena_flag_a = false;
    uint8_t queued_players = 0;
    uint8_t queue_size = 0;
    uint16_t deploy_seconds = 0;
    int32_t rating_a = 0;
    uint32_t record_a1 = 0;
    uint32_t record_a2 = 0;
    uint32_t record_a3 = 0;
    int32_t duel_rating = 0;
    uint32_t duel_record_a = 0;
    uint32_t duel_record_b = 0;
    int32_t trio_rating = 0;
    uint32_t trio_record_a = 0;
    uint32_t trio_record_b = 0;
    int32_t warband_rating = 0;
    uint32_t warband_record_a = 0;
    uint32_t warband_record_b = 0;
    std::string tier_name;
    uint32_t arena_u32_1 = 0;
    uint32_t arena_u32_2 = 0;
    uint32_t arena_u32_3 = 0;
    uint32_t arena_u32_4 = 0;
    uint32_t arena_u32_5 = 0;
    uint32_t arena_u32_6 = 0;
    uint8_t free_daily_used = 0;
    uint8_t arena_byte_b = 0;
    uint32_t arena_u32_7 = 0;
    uint32_t arena_u32_8 = 0;
    uint32_t arena_u32_9 = 0;
    uint32_t arena_u32_10 = 0;
    uint8_t arena_byte_c = 0;
    bool arena_flag_b = false;
    std::string sanctuary_status;
    std::string hatchery_status;
    bool expedition_flag_a = false;
    std::string fortress_status;
    bool expedition_flag_b = false;
    std::vector<RewardCard> reward_cards;

    bool operator==(const S6ArenaSync&) const = default;
};
template <typename V>
void visit_fields(S6ArenaSync& r, V& v) {
    v(r.queued_mode);
    v(r.queue_seconds);
    v(r.arena_flag_a);
    v(r.queued_players);
    v(r.queue_size);
    v(r.deploy_seconds);
    v(r.rating_a);
    v(r.record_a1);
    v(r.record_a2);
    v(r.record_a3);
    v(r.duel_rating);
    v(r.duel_record_a);
    v(r.duel_record_b);
    v(r.trio_rating);
    v(r.trio_record_a);
    v(r.trio_record_b);
    v(r.warband_rating);
    v(r.warband_record_a);
    v(r.warband_record_b);
    v(r.tier_name);
    v(r.arena_u32_1);
    v(r.arena_u32_2);
    v(r.arena_u32_3);
    v(r.arena_u32_4);
    v(r.arena_u32_5);
    v(r.arena_u32_6);
    v(r.free_daily_used);
    v(r.arena_byte_b);
    v(r.arena_u32_7);
    v(r.arena_u32_8);
    v(r.arena_u32_9);
    v(r.arena_u32_10);
    v(r.arena_byte_c);
    v(r.arena_flag_b);
    v(r.sanctuary_status);
    v(r.hatchery_status);
    v(r.expedition_flag_a);
    v(r.fortress_status);
    v(r.expedition_flag_b);
    v(r.reward_cards);
}

struct S6RoyaleSync {
    bool active = false;
    uint8_t alive = 0;
    uint8_t entrants = 0;
    uint8_t kills = 0;
    uint8_t souls = 0;
    uint8_t royale_level = 0;
    uint8_t royale_byte_a = 0;
    uint8_t royale_byte_b = 0;
    uint8_t royale_byte_c = 0;
    uint8_t flask_q = 0;
    uint8_t flask_w = 0;
    uint8_t flask_e = 0;
    uint8_t prep_seconds = 0;
    uint8_t royale_byte_d = 0;
    std::string royale_text_a;
    uint16_t collapse_seconds = 0;
    float zone_x = 0.0f;
    float zone_y = 0.0f;
    float zone_radius = 0.0f;
    float zone_value = 0.0f;
    bool airdrop_active = false;
    float royale_float_a = 0.0f;
    float royale_float_b = 0.0f;
    std::string royale_text_b;
    int32_t attack_min = 0;
    int32_t attack_max = 0;
    int32_t defense = 0;
    uint8_t crit_percent = 0;
    int32_t max_hp = 0;
    int32_t max_sd = 0;
    std::vector<ItemRecord> loot;

    bool operator==(const S6RoyaleSync&) const = default;
};
template <typename V>
void visit_fields(S6RoyaleSync& r, V& v) {
    v(r.active);
    v(r.alive);
    v(r.entrants);
    v(r.kills);
    v(r.souls);
    v(r.royale_level);
    v(r.royale_byte_a);
    v(r.royale_byte_b);
    v(r.royale_byte_c);
    v(r.flask_q);
    v(r.flask_w);
    v(r.flask_e);
    v(r.prep_seconds);
    v(r.royale_byte_d);
    v(r.royale_text_a);
    v(r.collapse_seconds);
    v(r.zone_x);
    v(r.zone_y);
    v(r.zone_radius);
    v(r.zone_value);
    v(r.airdrop_active);
    v(r.royale_float_a);
    v(r.royale_float_b);
    v(r.royale_text_b);
    v(r.attack_min);
    v(r.attack_max);
    v(r.defense);
    v(r.crit_percent);
    v(r.max_hp);
    v(r.max_sd);
    v(r.loot);
}

struct S6InstanceMatch {
    bool active = false;
    uint8_t instance_kind = 0;
    std::string mode_name;
    std::string instance_text_a;
    uint8_t instance_byte_a = 0;
    uint8_t instance_byte_b = 0;
    uint8_t instance_byte_c = 0;
    uint16_t instance_u16 = 0;
    uint16_t score_a = 0;
    uint16_t score_b = 0;
    uint16_t target_score = 0;
    uint8_t team_byte = 0;
    std::string instance_text_b;
    float circle_x = 0.0f;
    float circle_y = 0.0f;
    float circle_radius = 0.0f;
    std::string team_a_name;
    std::string team_b_name;
    std::string instance_text_c;
    uint8_t instance_byte_d = 0;
    uint8_t guardsmen_alive = 0;
    uint8_t citadel_mobs = 0;

    bool operator==(const S6InstanceMatch&) const = default;
};
template <typename V>
void visit_fields(S6InstanceMatch& r, V& v) {
    v(r.active);
    v(r.instance_kind);
    v(r.mode_name);
    v(r.instance_text_a);
    v(r.instance_byte_a);
    v(r.instance_byte_b);
    v(r.instance_byte_c);
    v(r.instance_u16);
    v(r.score_a);
    v(r.score_b);
    v(r.target_score);
    v(r.team_byte);
    v(r.instance_text_b);
    v(r.circle_x);
    v(r.circle_y);
    v(r.circle_radius);
    v(r.team_a_name);
    v(r.team_b_name);
    v(r.instance_text_c);
    v(r.instance_byte_d);
    v(r.guardsmen_alive);
    v(r.citadel_mobs);
}

struct S6RefinerySync {
    uint32_t refinery_u32 = 0;
    uint8_t refinery_byte = 0;
    uint32_t gemstones = 0;
    uint32_t harmony = 0;
    uint32_t lower_stones = 0;
    uint32_t higher_stones = 0;
    uint32_t guardians = 0;
    bool refinery_flag_a = false;
    bool refinery_flag_b = false;
    std::string refinery_text;
    std::vector<RewardCard> reward_cards;

    bool operator==(const S6RefinerySync&) const = default;
};
template <typename V>
void visit_fields(S6RefinerySync& r, V& v) {
    v(r.refinery_u32);
    v(r.refinery_byte);
    v(r.gemstones);
    v(r.harmony);
    v(r.lower_stones);
    v(r.higher_stones);
    v(r.guardians);
    v(r.refinery_flag_a);
    v(r.refinery_flag_b);
    v(r.refinery_text);
    v(r.reward_cards);
}

struct S6CaseReward {
    uint8_t reward_byte_a = 0;
    uint8_t rarity = 0;
    uint16_t reward_u16_a = 0;
    int32_t reward_i32_a = 0;
    uint8_t reward_byte_b = 0;
    uint16_t reward_u16_b = 0;
    bool reward_flag_a = false;
    bool reward_flag_b = false;
    uint8_t reward_byte_c = 0;
    uint8_t reward_byte_d = 0;
    uint8_t reward_byte_e = 0;
    uint8_t reward_byte_f = 0;
    std::string reward_name;
    std::string reward_text_b;
    std::string reward_text_c;
    int32_t reward_i32_b = 0;

    bool operator==(const S6CaseReward&) const = default;
};
template <typename V>
void visit_fields(S6CaseReward& r, V& v) {
    v(r.reward_byte_a);
    v(r.rarity);
    v(r.reward_u16_a);
    v(r.reward_i32_a);
    v(r.reward_byte_b);
    v(r.reward_u16_b);
    v(r.reward_flag_a);
    v(r.reward_flag_b);
    v(r.reward_byte_c);
    v(r.reward_byte_d);
    v(r.reward_byte_e);
    v(r.reward_byte_f);
    v(r.reward_name);
    v(r.reward_text_b);
    v(r.reward_text_c);
    v(r.reward_i32_b);
}

struct S6ReliquaryCase {
    uint8_t case_index = 0;
    std::string case_key;
    std::string case_name;
    std::string odds_text;
    uint8_t currency = 0;
    int64_t price = 0;
    int32_t case_value = 0;
    uint8_t case_byte_a = 0;
    uint8_t case_byte_b = 0;
    std::vector<S6CaseReward> rewards;
    std::string case_text;
    int32_t case_value_b = 0;

    bool operator==(const S6ReliquaryCase&) const = default;
};
template <typename V>
void visit_fields(S6ReliquaryCase& r, V& v) {
    v(r.case_index);
    v(r.case_key);
    v(r.case_name);
    v(r.odds_text);
    v(r.currency);
    v(r.price);
    v(r.case_value);
    v(r.case_byte_a);
    v(r.case_byte_b);
    v(r.rewards);
    v(r.case_text);
    v(r.case_value_b);
}

struct S6UnboxResult {
    uint64_t unbox_id = 0;
    uint8_t unbox_byte_a = 0;
    uint8_t unbox_byte_b = 0;
    uint8_t unbox_byte_c = 0;
    std::string unbox_text_a;
    std::string unbox_text_b;
    std::vector<uint8_t> unbox_bytes;
    float reveal_seconds = 0.0f;

    bool operator==(const S6UnboxResult&) const = default;
};
template <typename V>
void visit_fields(S6UnboxResult& r, V& v) {
    v(r.unbox_id);
    v(r.unbox_byte_a);
    v(r.unbox_byte_b);
    v(r.unbox_byte_c);
    v(r.unbox_text_a);
    v(r.unbox_text_b);
    v(r.unbox_bytes);
    v(r.reveal_seconds);
}

struct S6ReliquarySync {
    std::vector<S6ReliquaryCase> cases;
    uint16_t pity_a = 0;
    uint16_t pity_b = 0;
    uint32_t reliquary_u32 = 0;
    std::optional<S6UnboxResult> last_unbox;
    std::vector<std::string> recent_jackpots;
    std::array<uint16_t, 6> reliquary_u16s{};

    bool operator==(const S6ReliquarySync&) const = default;
};
template <typename V>
void visit_fields(S6ReliquarySync& r, V& v) {
    v(r.cases);
    v(r.pity_a);
    v(r.pity_b);
    v(r.reliquary_u32);
    v(r.last_unbox);
    v(r.recent_jackpots);
    v(r.reliquary_u16s);
}

struct S6HallOfFameSync {
    uint8_t board = 0;
    uint8_t class_filter = 0;
    std::vector<S6LegendRow> legends;
    std::vector<S6GuildLegendRow> guild_legends;
    int64_t vigil_points = 0;
    int64_t syndicate_points = 0;
    uint8_t dominance_percent = 0;
    std::string equipped_title;
    uint8_t pinned_badge = 0;
    std::vector<TitleDef> titles;

    bool operator==(const S6HallOfFameSync&) const = default;
};
template <typename V>
void visit_fields(S6HallOfFameSync& r, V& v) {
    v(r.board);
    v(r.class_filter);
    v(r.legends);
    v(r.guild_legends);
    v(r.vigil_points);
    v(r.syndicate_points);
    v(r.dominance_percent);
    v(r.equipped_title);
    v(r.pinned_badge);
    v(r.titles);
}

struct S6StateSync {
    std::optional<S6HallOfFameSync> hall_of_fame;
    std::optional<S6SocialSync> social;
    std::optional<S6Notice> notice;
    std::optional<S6FactionSync> faction;
    std::optional<S6GuildWarScore> guild_war;
    std::optional<S6ArenaSync> arena;
    std::optional<S6MatchPrompt> match_prompt;
    std::optional<S6RoyaleSync> royale;
    std::optional<S6InstanceMatch> instance_match;
    std::optional<S6MasterTreeSync> master_tree;
    std::optional<S6RefinerySync> refinery;
    std::optional<S6ReliquarySync> reliquary;

    bool operator==(const S6StateSync&) const = default;
};
template <typename V>
void visit_fields(S6StateSync& r, V& v) {
    v(r.hall_of_fame);
    v(r.social);
    v(r.notice);
    v(r.faction);
    v(r.guild_war);
    v(r.arena);
    v(r.match_prompt);
    v(r.royale);
    v(r.instance_match);
    v(r.master_tree);
    v(r.refinery);
    v(r.reliquary);
}

WireResult<std::optional<S6StateSync>> wire_read_optional_s6_state_sync(WireReader& in);
WireResult<S6StateSync> wire_read_s6_state_sync(WireReader& in);
WireResult<std::optional<S6MatchPrompt>> wire_read_match_prompt(WireReader& in);
WireResult<std::optional<S6RoyaleSync>> wire_read_royale_sync(WireReader& in);
WireResult<std::optional<S6InstanceMatch>> wire_read_instance_match(WireReader& in);
WireResult<std::optional<S6MasterTreeSync>> wire_read_master_tree_sync(WireReader& in);
WireResult<std::optional<S6RefinerySync>> wire_read_refinery_sync(WireReader& in);
WireResult<std::optional<S6ReliquarySync>> wire_read_reliquary_sync(WireReader& in);
WireResult<std::vector<TitleDef>> wire_read_title_def_list(WireReader& in);
WireResult<std::vector<S6MailMessage>> wire_read_mail_message_list(WireReader& in);
WireResult<std::vector<S6WantedRow>> wire_read_wanted_row_list(WireReader& in);
WireResult<std::vector<S6HitContract>> wire_read_hit_contract_list(WireReader& in);

// The rotating event map moves every 1200 s through six slots.
inline constexpr int64_t kS6RotationSlotSeconds = 1200;
inline constexpr uint32_t kS6RotationSlots = 6;

struct S6RotationSlot {
    uint32_t slot = 0;          // index into the six-entry rotating event table
    uint32_t seconds_left = 0;  // 1..1200
    bool operator==(const S6RotationSlot&) const = default;
};
// The rotation at Unix time `unix_seconds` (a time before 1970 counts as 0).
S6RotationSlot s6_rotation_at(int64_t unix_seconds);
// The section's rotation fields are replaced by the clock-derived ones when its seconds are 0 or
// its map id is negative.
bool s6_faction_rotation_from_clock(const S6FactionSync& faction);

}  // namespace zo
