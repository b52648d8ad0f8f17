#include "net_protocol/wire/party_records.h"

#include <gtest/gtest.h>

#include <limits>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

PartyMember member(const char* name, int32_t map_id, const char* map_name, int32_t hp, int32_t x, int32_t y) {
    PartyMember m;
    m.name = name;
    m.map_id = map_id;
    m.map_name = map_name;
    m.hp = hp;
    m.pos_x = x;
    m.pos_y = y;
    return m;
}

TEST(PartyRecords, StateIsReadWhole) {
    EXPECT_EQ(wire_field_count<PartyState>(), 9u);
    EXPECT_EQ(wire_field_count<PartyMember>(), 21u);
    EXPECT_EQ(wire_field_count<PartySettings>(), 16u);
    EXPECT_EQ(wire_field_count<PartyListing>(), 21u);

    PartyState off;  // not in a party, yet every field travels
    off.size_bonus = {1, 2, 3, 4, 5, 6, 7};
    off.set_bonus = 8;
    off.members = {member("a", 1, "Lorencia", 10, 1, 1)};
    off.settings.party_name = "x";
    off.settings.class_flags = {true, false, true, false, false, false, true};
    auto bytes = wire_encode(std::optional(off));
    bytes.push_back(0x55);
    WireReader in = wire_reader(bytes);
    auto got = wire_read_party_state(in);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(**got, off);
    EXPECT_EQ(in.remaining(), 1u);
    // size_bonus is exactly seven values: the eighth varint is set_bonus.
    const size_t sb = 1 + test::wire_offset_of(off, 4);
    EXPECT_EQ(test::hex_text({bytes.begin() + sb, bytes.begin() + sb + 8}), "02 04 06 08 0A 0C 0E 10");
    bytes.pop_back();
    test::expect_every_truncation_fails<std::optional<PartyState>>(bytes);
}

TEST(PartyRecords, ClassFlagsAreBooleans) {
    PartyListing listing;
    auto bytes = wire_encode(listing);
    bytes[test::wire_offset_of(listing, 13) + 2] = 2;  // third class flag
    EXPECT_EQ(wire_decode<PartyListing>(bytes).error(), WireError::BadBool);

    PartySettings settings;
    auto sbytes = wire_encode(settings);
    sbytes[test::wire_offset_of(settings, 9) + 2] = 2;
    EXPECT_EQ(wire_decode<PartySettings>(sbytes).error(), WireError::BadBool);

    const auto flags = test::hex_bytes("01 00 01 00 00 00 01");
    WireReader in = wire_reader(flags);
    EXPECT_EQ(wire_read_class_flags(in).value(), (ClassFlags{true, false, true, false, false, false, true}));
}

TEST(PartyRecords, ShareRangeAndSharedExperience) {
    PartyState party;
    for (int32_t r : {0, -5}) {
        party.share_range = r;
        EXPECT_EQ(party_share_range(party), 10);
    }
    party.share_range = 4;
    EXPECT_EQ(party_share_range(party), 4);

    party.share_range = 0;  // 10 tiles
    party.members = {member("Me", 1, "Lorencia", 100, 50, 50), member("Near", 1, "", 10, 56, 58),
                     member("Named", 9, "lorencia", 10, 50, 50), member("Far", 1, "", 10, 57, 58),
                     member("Dead", 1, "", 0, 50, 50), member("Away", 2, "Devias", 10, 50, 50),
                     member("Nameless", 3, "", 10, 50, 50)};
    struct Case {
        size_t index;
        bool shares;
    };
    // Near: distance 10.0 -> not below 10; Far: 10.6 -> 10, not below either.
    party.members[1].pos_y = 57;  // distance 9.2 -> 9
    // Named shares by its map name; Nameless, on another map, does not share just because no
    // name is given.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(party_member_shares_exp(party, party.members[c.index], "me", 1, 50, 50), c.shares)
            << party.members[c.index].name;
    // The own row always counts, even when dead or away.
    party.members[0].hp = 0;
    EXPECT_TRUE(party_member_shares_exp(party, party.members[0], "ME", 7, 0, 0));

    // The map is the hero's, not the own row's: without an own row, the hero's map id still decides.
    party.members.erase(party.members.begin());
    EXPECT_TRUE(party_member_shares_exp(party, party.members[0], "me", 1, 50, 50));
    EXPECT_FALSE(party_member_shares_exp(party, party.members[0], "me", 5, 50, 50));
    // Tiles at the ends of the 32-bit range are far apart, not wrapped close together.
    party.members[0].pos_x = std::numeric_limits<int32_t>::min();
    EXPECT_FALSE(party_member_shares_exp(party, party.members[0], "me", 1, std::numeric_limits<int32_t>::max(), 57));
}

TEST(PartyRecords, ListingFullAndVisible) {
    PartyListing l;
    l.member_limit = 5;
    l.member_count = 6;
    EXPECT_EQ(party_listing_member_limit(l), 7);
    EXPECT_FALSE(party_listing_full(l));
    l.member_limit = 10;
    l.member_count = 10;
    EXPECT_TRUE(party_listing_full(l));

    PartyListing open;
    open.member_limit = 7;
    open.member_count = 2;
    open.level_min = 100;
    open.level_max = 400;
    open.reset_max = 10;
    open.grand_reset_max = 1;
    open.class_flags = {true, true, true, true, true, true, false};
    const PartyViewer ok{200, 3, 0, 1};
    struct Case {
        const char* name;
        void (*change)(PartyListing&, PartyViewer&);
        bool visible;
    };
    const Case cases[] = {
        {"eligible", [](PartyListing&, PartyViewer&) {}, true},
        {"level at bounds", [](PartyListing&, PartyViewer& v) { v.level = 400; }, true},
        {"level too low", [](PartyListing&, PartyViewer& v) { v.level = 99; }, false},
        {"too many resets", [](PartyListing&, PartyViewer& v) { v.resets = 11; }, false},
        {"too many grand resets", [](PartyListing&, PartyViewer& v) { v.grand_resets = 2; }, false},
        {"class not allowed", [](PartyListing&, PartyViewer& v) { v.class_index = 6; }, false},
        {"class index past the table", [](PartyListing&, PartyViewer& v) { v.class_index = 200; }, true},
        {"past the table, gold party holding it", [](PartyListing& l, PartyViewer& v) { v.class_index = 200; l.gold_party = true; l.member_classes = {200}; }, false},
        {"full", [](PartyListing& l, PartyViewer&) { l.member_count = 7; }, false},
        {"gold party with the class", [](PartyListing& l, PartyViewer&) { l.gold_party = true; l.member_classes = {3, 1}; }, false},
        {"gold party without it", [](PartyListing& l, PartyViewer&) { l.gold_party = true; l.member_classes = {3}; }, true},
        {"class in a non-gold party", [](PartyListing& l, PartyViewer&) { l.member_classes = {1}; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyListing listing = open;
        PartyViewer viewer = ok;
        c.change(listing, viewer);
        EXPECT_EQ(party_listing_visible(listing, viewer, false), c.visible);
        EXPECT_TRUE(party_listing_visible(listing, viewer, true));
    }
}

TEST(PartyRecords, ListingNameAndMaskedPassword) {
    PartyListing l;
    l.leader_name = "Kael";
    EXPECT_EQ(party_listing_name(l), "Kael's Party");
    l.party_name = "Night Hunters";
    EXPECT_EQ(party_listing_name(l), "Night Hunters");

    PartySettings s;
    EXPECT_EQ(party_password_masked(s), "");
    s.password = "s3cr\xC3\xA9t";
    EXPECT_EQ(party_password_masked(s), "******");
}

TEST(PartyListings, NextFilteredWalksTheListOnce) {
    auto listing = [](uint32_t id, uint8_t members, uint8_t limit, int32_t level_max) {
        PartyListing l;
        l.party_id = id;
        l.member_count = members;
        l.member_limit = limit;
        l.level_min = 1;
        l.level_max = level_max;
        l.reset_max = 5;
        l.grand_reset_max = 5;
        l.class_flags = {true, true, true, true, true, true, true};
        return l;
    };
    std::vector<PartyListing> list{listing(1, 6, 5, 400), listing(2, 7, 5, 400), listing(3, 2, 7, 150),
                                   listing(4, 2, 7, 149), listing(5, 2, 8, 400)};
    list[4].gold_party = true;
    list[4].member_classes = {0, 2};
    auto ids = [&](bool show_all, uint64_t class_index) {
        PartyFilter f{list.cbegin(), list.cend(), show_all, class_index, 150, 0, 0};
        std::vector<uint32_t> out;
        while (auto l = party_list_next_filtered(f)) out.push_back(l->party_id);
        EXPECT_EQ(f.position, f.end);
        EXPECT_FALSE(party_list_next_filtered(f)) << "stays at the end";
        return out;
    };
    // 2 is full (capacity 7 for a limit of 5), 4 ends below the hero's level, 5 is a gold party holding class 2.
    EXPECT_EQ(ids(false, 2), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(ids(false, 1), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(ids(false, 9), (std::vector<uint32_t>{1, 3, 5})) << "a class past the table skips the allowed bytes";
    EXPECT_EQ(ids(true, 2), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    const std::vector<PartyListing> none;
    PartyFilter empty{none.cbegin(), none.cend(), false, 0, 1, 0, 0};
    EXPECT_FALSE(party_list_next_filtered(empty));
}

}  // namespace
}  // namespace zo
