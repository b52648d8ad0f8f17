// Party records: readers, the listing filter and the shared-experience rule.
#include "net_protocol/wire/party_records.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/wire/wire_text.h"

namespace zo {

namespace {
constexpr std::string_view kUnnamedPartyName = "{}'s Party";
}  // namespace

WireResult<std::optional<PartyState>> wire_read_party_state(WireReader& in) {
    return wire_read<std::optional<PartyState>>(in);
}
WireResult<std::vector<PartyMember>> wire_read_party_member_list(WireReader& in) {
    return wire_read<std::vector<PartyMember>>(in);
}
WireResult<PartySettings> wire_read_party_settings(WireReader& in) { return wire_read<PartySettings>(in); }
WireResult<ClassFlags> wire_read_class_flags(WireReader& in) { return wire_read<ClassFlags>(in); }
WireResult<std::vector<PartyListing>> wire_read_party_listing_list(WireReader& in) {
    return wire_read<std::vector<PartyListing>>(in);
}

int32_t party_share_range(const PartyState& party) {
    return party.share_range <= 0 ? kPartyDefaultShareRange : party.share_range;
}

bool party_member_shares_exp(const PartyState& party, const PartyMember& member, std::string_view own_name,
                             int32_t hero_map_id, int32_t hero_tile_x, int32_t hero_tile_y) {
    if (ascii_iequals(member.name, own_name)) return true;
    const auto own = std::find_if(party.members.begin(), party.members.end(),
                                  [&](const PartyMember& m) { return ascii_iequals(m.name, own_name); });
    const std::string_view own_map = own == party.members.end() ? std::string_view{} : own->map_name;
    // Two rows without a map name are not thereby on the same map.
    const bool same_map = member.map_id == hero_map_id || (!own_map.empty() && ascii_iequals(member.map_name, own_map));
    if (!same_map || member.hp <= 0) return false;
    // Differences in 64 bits so that far-apart tiles cannot overflow.
    const float dx = static_cast<float>(int64_t{member.pos_x} - hero_tile_x);
    const float dy = static_cast<float>(int64_t{member.pos_y} - hero_tile_y);
    const float distance = std::trunc(std::sqrt(dx * dx + dy * dy));
    return static_cast<double>(distance) < static_cast<double>(party_share_range(party));
}

uint8_t party_listing_member_limit(const PartyListing& listing) {
    return std::max(listing.member_limit, kPartyListingMinMemberLimit);
}

bool party_listing_full(const PartyListing& listing) {
    return listing.member_count >= party_listing_member_limit(listing);
}

bool party_listing_visible(const PartyListing& listing, const PartyViewer& viewer, bool show_all) {
    if (show_all) return true;
    if (party_listing_full(listing)) return false;
    auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    if (!within(viewer.level, listing.level_min, listing.level_max)) return false;
    if (!within(viewer.resets, listing.reset_min, listing.reset_max)) return false;
    if (!within(viewer.grand_resets, listing.grand_reset_min, listing.grand_reset_max)) return false;
    // A class index past the table has no allowed byte to test: only the gold rule applies to it.
    if (viewer.class_index < listing.class_flags.size() && !listing.class_flags[viewer.class_index]) return false;
    if (listing.gold_party &&
        std::find(listing.member_classes.begin(), listing.member_classes.end(), viewer.class_index) !=
            listing.member_classes.end())
        return false;
    return true;
}

std::string party_listing_name(const PartyListing& listing) {
    if (!listing.party_name.empty()) return listing.party_name;
    return fmt::format(kUnnamedPartyName, listing.leader_name);
}

std::string party_password_masked(const PartySettings& settings) {
    size_t chars = 0;
    for (unsigned char c : settings.password)
        if ((c & 0xC0) != 0x80) ++chars;  // count code points, not bytes
    return std::string(chars, '*');
}

std::optional<PartyListing> party_list_next_filtered(PartyFilter& filter) {
    const PartyViewer viewer{filter.level, filter.resets, filter.grand_resets,
                             static_cast<uint8_t>(filter.class_index & 0xFF)};
    while (filter.position != filter.end) {
        const PartyListing& listing = *filter.position++;
        if (party_listing_visible(listing, viewer, filter.show_all)) return listing;
    }
    return std::nullopt;
}

}  // namespace zo
