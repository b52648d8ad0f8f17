#include "net_protocol/wire/server_record.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_bytes;
using test::hex_text;

std::vector<uint8_t> party_sync_body() {
    auto body = hex_bytes("0A 50 41 52 54 59 5F 53 59 4E 43");
    body.resize(body.size() + 28, 0);
    return body;
}

TEST(ServerPacket, SmallestBody) {
    EXPECT_EQ(wire_field_count<ServerPacket>(), 29u);
    EXPECT_EQ(wire_field_count<EntitySpawn>(), 44u);
    EXPECT_EQ(wire_field_count<EntityMove>(), 8u);
    EXPECT_EQ(wire_field_count<EntityAction>(), 16u);

    const auto body = party_sync_body();
    auto p = wire_decode_server_packet(body);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->packet_type, "PARTY_SYNC");
    EXPECT_FALSE(p->party.has_value());
    ServerPacket want;
    want.packet_type = "PARTY_SYNC";
    EXPECT_EQ(*p, want);
    EXPECT_EQ(wire_encode(want), body);

    auto trailing = body;
    trailing.push_back(0xFF);
    EXPECT_TRUE(wire_decode_server_packet(trailing).has_value());
}

TEST(ServerPacket, MalformedBodies) {
    const auto body = party_sync_body();
    const ServerPacket empty = wire_decode_server_packet(body).value();
    auto at = [&](size_t pos) { return test::wire_offset_of(empty, pos); };

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        WireError error;
    };
    auto with = [&](size_t pos, uint8_t value) {
        auto b = body;
        b[at(pos)] = value;
        return b;
    };
    const Case cases[] = {
        {"ends inside position 5", std::vector<uint8_t>(body.begin(), body.begin() + at(5)), WireError::InputEnded},
        {"bool 02 at position 20", with(20, 2), WireError::BadBool},
        {"tag 03 at position 6", with(6, 3), WireError::BadOptionTag},
        {"tag 02 at position 28", with(28, 2), WireError::BadOptionTag},
        {"type not UTF-8", test::concat(hex_bytes("02 C3 28"), std::vector<uint8_t>(28, 0)), WireError::BadUtf8},
        {"last byte missing", std::vector<uint8_t>(body.begin(), body.end() - 1), WireError::InputEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = wire_decode_server_packet(c.bytes);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(ServerPacket, MapFieldsAreNotInterchangeable) {
    ServerPacket p;
    p.map_id = -1;
    p.map_instance = 1;
    const auto bytes = wire_encode(p);
    EXPECT_EQ(bytes[test::wire_offset_of(p, 1)], 0x01);
    EXPECT_EQ(bytes[test::wire_offset_of(p, 2)], 0x01);
    auto swapped = bytes;
    swapped[test::wire_offset_of(p, 1)] = 0x02;  // zigzag 1
    const auto q = wire_decode_server_packet(swapped).value();
    EXPECT_EQ(q.map_id, 1);
    EXPECT_EQ(q.map_instance, 1u);
}

TEST(ServerPacket, EntitySpawnKindAndScale) {
    struct Case {
        const char* kind;
        bool monster;
    };
    for (const Case& c : {Case{"Monster", true}, Case{"monster", true}, Case{"MONSTER", true}, Case{"NPC", false},
                          Case{"npc", false}, Case{"monsters", false}, Case{"", false}}) {
        EntitySpawn s;
        s.kind = c.kind;
        EXPECT_EQ(entity_spawn_is_monster(s), c.monster) << c.kind;
    }
    EntitySpawn s;
    auto bytes = wire_encode(s);
    const size_t at = test::wire_offset_of(s, 35);
    const auto one = hex_bytes("00 00 80 3F");
    std::copy(one.begin(), one.end(), bytes.begin() + at);
    EXPECT_EQ(wire_decode<EntitySpawn>(bytes).value().scale, 1.0f);
}

// A combat record the test realm and the client both code with these functions, checked against
// bytes worked out by hand from the encoding's rules: texts as a length and their bytes, signed
// numbers as zigzag varints (5001 -> 10002 = 92 4E, 35 -> 46, 5 -> 0A, 40 -> 50), every empty
// field one zero byte.
TEST(ServerPacket, AHitRecordHasItsKnownBytes) {
    const auto body = hex_bytes(
        "0E 45 4E 54 49 54 59 5F 41 43 54 49 4F 4E 53"  // "ENTITY_ACTIONS"
        "00 00 00 00"                                    // map, instance, spawns, moves
        "01 92 4E 03 48 49 54 00"                        // one action: subject 5001, "HIT", no label
        "00 00 00 00 00 00 46 0A 50"                     // cells, target, count, direction; damage, value, value2
        "00 00 00 00"                                    // effect, skill, hit kind, buffs
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");  // positions 6 to 28
    ServerPacket p;
    p.packet_type = "ENTITY_ACTIONS";
    EntityAction hit;
    hit.subject = 5001;
    hit.kind = "HIT";
    hit.damage = 35;
    hit.value = 5;
    hit.value2 = 40;
    p.entity_actions = {hit};
    EXPECT_EQ(hex_text(wire_encode(p)), hex_text(body));
    auto decoded = wire_decode_server_packet(body);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, p);
}

TEST(ServerPacket, FullRecordRoundTripAndTruncation) {
    const auto sample = test::sample_server_packet();
    const auto bytes = wire_encode(sample);
    auto decoded = wire_decode_server_packet(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, sample);
    test::expect_every_truncation_fails<ServerPacket>(bytes);
}

TEST(ServerPacket, HugeCountsReserveAtMostOneMebibyte) {
    // Every list position announcing a vast count with a little input behind it.
    const auto body = party_sync_body();
    const ServerPacket empty = wire_decode_server_packet(body).value();
    for (size_t pos : {3u, 4u, 5u, 8u, 10u, 11u, 13u, 19u, 22u}) {
        SCOPED_TRACE(pos);
        std::vector<uint8_t> bytes(body.begin(), body.begin() + test::wire_offset_of(empty, pos));
        WireWriter w;
        wire_write_varint(w, 1ull << 40);
        bytes.insert(bytes.end(), w.bytes.begin(), w.bytes.end());
        bytes.resize(bytes.size() + 64, 0);
        test::AllocProbe probe;
        EXPECT_EQ(wire_decode_server_packet(bytes).error(), WireError::InputEnded);
        EXPECT_LE(probe.largest(), size_t{1} << 20);
    }
}

// 18 bytes on the wire become over 500 in memory per ground-loot entry; a frame may hold at most
// 64 MiB allocated at once while it decodes.
TEST(ServerPacket, DecodeAllocationIsCappedPerFrame) {
    struct Case { const char* name; uint32_t count; bool decodes; };
    const Case cases[] = {
        {"20,000 entries", 20'000, true},
        {"a whole 8 MiB frame of entries", 8'388'608 / 18 - 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto body = test::ground_loot_flood_body(c.count);
        ASSERT_LE(body.size(), 8'388'608u);
        test::AllocProbe probe;
        auto p = wire_decode_server_packet(body);
        EXPECT_LE(probe.largest(), kWireDecodeAllocationCap);
        if (c.decodes) {
            ASSERT_TRUE(p.has_value()) << wire_error_name(p.error());
            EXPECT_EQ(p->ground_loot.size(), c.count);
        } else {
            ASSERT_FALSE(p.has_value());
            EXPECT_EQ(p.error(), WireError::AllocationLimit);
        }
    }
}

}  // namespace
}  // namespace zo
