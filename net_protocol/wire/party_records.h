// The own party, its members and matching settings, and the parties advertised for members, with
// the listing filter and the shared-experience rule.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

// One flag per class index (0 Zozi Rozuzo .. 6 Rage Fighter), seven booleans with no count.
using ClassFlags = std::array<bool, 7>;

struct PartyMember {
    int32_t member_id = 0;
    uint64_t character_key = 0;
    std::string name;
    uint8_t class_id = 0;
    std::string member_text;
    uint8_t evolution_stage = 0;
    std::string class_title;
    int32_t level = 0;
    int32_t stat_8 = 0;
    int32_t stat_9 = 0;
    int32_t hp = 0;
    int32_t max_hp = 0;
    int32_t stat_12 = 0;
    int32_t stat_13 = 0;
    int32_t map_id = 0;
    std::string map_name;
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    bool highlight_flag = false;
    bool flag_19 = false;
    std::vector<uint16_t> effects;

    bool operator==(const PartyMember&) const = default;
};
template <typename V>
void visit_fields(PartyMember& r, V& v) {
    v(r.member_id);
    v(r.character_key);
    v(r.name);
    v(r.class_id);
    v(r.member_text);
    v(r.evolution_stage);
    v(r.class_title);
    v(r.level);
    v(r.stat_8);
    v(r.stat_9);
    v(r.hp);
    v(r.max_hp);
    v(r.stat_12);
    v(r.stat_13);
    v(r.map_id);
    v(r.map_name);
    v(r.pos_x);
    v(r.pos_y);
    v(r.highlight_flag);
    v(r.flag_19);
    v(r.effects);
}

struct PartySettings {
    std::string party_name;
    std::string password;  // a party lock password: never logged, shown masked
    bool advertise_publicly = false;
    bool hidden = false;
    bool guild_only = false;
    bool alliance_only = false;
    bool gold_party = false;
    bool auto_approve = false;
    bool settings_flag = false;
    ClassFlags class_flags{};
    int32_t level_min = 0;
    int32_t level_max = 0;
    int32_t reset_min = 0;
    int32_t reset_max = 0;
    int32_t grand_reset_min = 0;
    int32_t grand_reset_max = 0;

    bool operator==(const PartySettings&) const = default;
};
template <typename V>
void visit_fields(PartySettings& r, V& v) {
    v(r.party_name);
    v(r.password);
    v(r.advertise_publicly);
    v(r.hidden);
    v(r.guild_only);
    v(r.alliance_only);
    v(r.gold_party);
    v(r.auto_approve);
    v(r.settings_flag);
    v(r.class_flags);
    v(r.level_min);
    v(r.level_max);
    v(r.reset_min);
    v(r.reset_max);
    v(r.grand_reset_min);
    v(r.grand_reset_max);
}

struct PartyState {
    bool in_party = false;
    uint32_t party_id = 0;
    bool distinct_override = false;
    int32_t aux_bonus = 0;
    std::array<int32_t, 7> size_bonus{};
    int32_t set_bonus = 0;
    int32_t share_range = 0;
    std::vector<PartyMember> members;
    PartySettings settings;

    bool operator==(const PartyState&) const = default;
};
template <typename V>
void visit_fields(PartyState& r, V& v) {
    v(r.in_party);
    v(r.party_id);
    v(r.distinct_override);
    v(r.aux_bonus);
    v(r.size_bonus);
    v(r.set_bonus);
    v(r.share_range);
    v(r.members);
    v(r.settings);
}

struct PartyListing {
    uint32_t party_id = 0;
    std::string party_name;
    std::string leader_name;
    uint8_t listing_byte = 0;
    std::string listing_text;
    uint8_t member_count = 0;
    uint8_t member_limit = 0;
    bool has_password = false;
    bool listing_flag_a = false;
    bool listing_flag_b = false;
    bool listing_flag_c = false;
    bool gold_party = false;
    bool auto_approve = false;
    ClassFlags class_flags{};
    int32_t level_min = 0;
    int32_t level_max = 0;
    int32_t reset_min = 0;
    int32_t reset_max = 0;
    int32_t grand_reset_min = 0;
    int32_t grand_reset_max = 0;
    std::vector<uint8_t> member_classes;

    bool operator==(const PartyListing&) const = default;
};
template <typename V>
void visit_fields(PartyListing& r, V& v) {
    v(r.party_id);
    v(r.party_name);
    v(r.leader_name);
    v(r.listing_byte);
    v(r.listing_text);
    v(r.member_count);
    v(r.member_limit);
    v(r.has_password);
    v(r.listing_flag_a);
    v(r.listing_flag_b);
    v(r.listing_flag_c);
    v(r.gold_party);
    v(r.auto_approve);
    v(r.class_flags);
    v(r.level_min);
    v(r.level_max);
    v(r.reset_min);
    v(r.reset_max);
    v(r.grand_reset_min);
    v(r.grand_reset_max);
    v(r.member_classes);
}

WireResult<std::optional<PartyState>> wire_read_party_state(WireReader& in);
WireResult<std::vector<PartyMember>> wire_read_party_member_list(WireReader& in);
WireResult<PartySettings> wire_read_party_settings(WireReader& in);
WireResult<ClassFlags> wire_read_class_flags(WireReader& in);
WireResult<std::vector<PartyListing>> wire_read_party_listing_list(WireReader& in);

inline constexpr int32_t kPartyDefaultShareRange = 10;
inline constexpr uint8_t kPartyListingMinMemberLimit = 7;

// Tiles within which members share experience: 0 or less means 10.
int32_t party_share_range(const PartyState& party);

// A member shares experience with the local player when on the hero's map (the hero's map id, or
// the map name of the player's own row when that row names one), alive, and less than the share
// range from the hero's tile (the distance taken in single precision and truncated). The own row
// (found by name) always counts.
bool party_member_shares_exp(const PartyState& party, const PartyMember& member, std::string_view own_name,
                             int32_t hero_map_id, int32_t hero_tile_x, int32_t hero_tile_y);

// The member limit the listing and its filter use (at least 7), and whether the party is full.
uint8_t party_listing_member_limit(const PartyListing& listing);
bool party_listing_full(const PartyListing& listing);

struct PartyViewer {
    int32_t level = 0;
    int32_t resets = 0;
    int32_t grand_resets = 0;
    uint8_t class_index = 0;
};
// Whether the listing shows for this player: not full, within every bound, class allowed, and for
// a gold party the class not yet in it. `show_all` shows full and ineligible parties too.
bool party_listing_visible(const PartyListing& listing, const PartyViewer& viewer, bool show_all);

// One step over the party window's listings: the next listing the hero could join (every listing
// with `show_all`), copied, or none at the end. The cursor moves past every listing it tests.
struct PartyFilter {
    std::vector<PartyListing>::const_iterator position;
    std::vector<PartyListing>::const_iterator end;
    bool show_all = false;
    uint64_t class_index = 0;  // its low byte is the class the gold rule looks for
    int32_t level = 0;
    int32_t resets = 0;
    int32_t grand_resets = 0;
};
std::optional<PartyListing> party_list_next_filtered(PartyFilter& filter);

// The listing's name, "{leader}'s Party" when it has none.
std::string party_listing_name(const PartyListing& listing);

// The lock password as a panel shows it: one '*' per character.
std::string party_password_masked(const PartySettings& settings);

}  // namespace zo
