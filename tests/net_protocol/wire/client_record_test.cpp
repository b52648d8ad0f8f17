#include "net_protocol/wire/client_record.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_bytes;
using test::hex_text;

std::vector<uint8_t> bytes_at(const ClientPacket& packet, size_t pos, size_t len) {
    const auto all = wire_encode_client_packet(packet);
    const size_t at = test::wire_offset_of(packet, pos);
    return std::vector<uint8_t>(all.begin() + at, all.begin() + at + len);
}

TEST(ClientPacket, DefaultRecordLayout) {
    EXPECT_EQ(wire_field_count<ClientPacket>(), 99u);
    ClientPacket p;
    EXPECT_EQ(p.constant_one, 1);
    EXPECT_EQ(p.target_id, -1);
    p.action = "CHAR_LEAVE_WORLD";
    const auto bytes = wire_encode_client_packet(p);
    ASSERT_EQ(bytes.size(), 132u);
    std::vector<uint8_t> want = hex_bytes("10 43 48 41 52 5F 4C 45 41 56 45 5F 57 4F 52 4C 44 02 00 00 00 01");
    want.resize(132, 0);
    EXPECT_EQ(hex_text(bytes), hex_text(want));
}

TEST(ClientPacket, ActionFieldsLandAtTheirPositions) {
    struct Case {
        const char* name;
        void (*fill)(ClientPacket&);
        size_t pos;
        const char* bytes;
    };
    const Case cases[] = {
        {"attack without target", [](ClientPacket& p) { p.action = "PLAYER_ATTACK"; }, 5, "01"},
        {"attack target 300", [](ClientPacket& p) { p.action = "PLAYER_ATTACK"; p.target_id = 300; }, 5, "D8 04"},
        {"gear shader (3, 7)",
         [](ClientPacket& p) {
             p.action = "ACC_BUY_GEAR_SHADER";
             p.cell_or_id = static_cast<uint16_t>(7 * 256 + 3);
         },
         34, "83 0E"},
        {"guild action without emblem", [](ClientPacket& p) { p.action = "GUILD_ACTION"; }, 73, "00"},
        {"guild emblem bytes", [](ClientPacket& p) { p.guild_emblem = {0x89, 0x50}; }, 73, "02 89 50"},
        {"stat points (0, 3, 0, 0, 0)", [](ClientPacket& p) { p.stat_points.agility = 3; }, 18, "00 06 00 00 00"},
        {"loot id", [](ClientPacket& p) { p.loot_id = 300; }, 39, "AC 02"},
        {"reserved record absent", [](ClientPacket&) {}, 92, "00"},
        {"pose id after floats", [](ClientPacket& p) { p.pos_x = 1.0f; p.pose_id = 128; }, 95, "00 00 80 3F"},
        {"pose id", [](ClientPacket& p) { p.pose_id = 128; }, 98, "80 01"},
        {"named values", [](ClientPacket& p) { p.spare_named_values = {{"a", 1}}; }, 77, "01 01 61 02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientPacket p;
        c.fill(p);
        const auto want = hex_bytes(c.bytes);
        EXPECT_EQ(hex_text(bytes_at(p, c.pos, want.size())), hex_text(want));
    }
}

TEST(ClientPacket, SubRecords) {
    WireWriter w;
    wire_write_stat_points(w, StatPoints{0, 3, 0, 0, 0});
    EXPECT_EQ(hex_text(w.bytes), "00 06 00 00 00");

    for (auto write : {+[](WireWriter& w) { wire_write_content_action_args(w, std::nullopt); },
                       +[](WireWriter& w) { wire_write_party_request_args(w, std::nullopt); },
                       +[](WireWriter& w) { wire_write_s6_action_payload(w, std::nullopt); },
                       +[](WireWriter& w) { wire_write_value(w, std::optional<HelperConfig>()); }}) {
        WireWriter one;
        write(one);
        EXPECT_EQ(hex_text(one.bytes), "00");
    }

    S6ActionPayload payload;
    payload.case_open = S6CaseOpen{"VC_TRAVELER", 1};
    WireWriter s6;
    wire_write_s6_action_payload(s6, payload);
    EXPECT_EQ(hex_text(s6.bytes), "01 00 00 00 00 00 00 01 0B 56 43 5F 54 52 41 56 45 4C 45 52 01");

    ContentActionArgs args{"ESTATE", "SYNC", 1, 2, 3, 300, 4};
    WireWriter content;
    wire_write_content_action_args(content, args);
    EXPECT_EQ(hex_text(content.bytes), "01 06 45 53 54 41 54 45 04 53 59 4E 43 01 02 03 AC 02 04");

    PartyRequestArgs party;
    party.class_filter_6 = 1;
    party.max_c = -1;
    WireWriter pw;
    wire_write_party_request_args(pw, party);
    EXPECT_EQ(pw.bytes.size(), 1u + 22u);
    EXPECT_EQ(pw.bytes[16], 1);
    EXPECT_EQ(pw.bytes[22], 1);
    EXPECT_EQ(wire_field_count<PartyRequestArgs>(), 22u);
}

TEST(ClientPacket, HelperSettingsTravelInline) {
    ClientPacket p;
    p.action = "HELPER_CONTROL";
    p.helper_command = "SAVE_QUIET";
    p.helper_config = HelperConfig{};
    const auto at = bytes_at(p, 42, 61);
    EXPECT_EQ(at[0], 1);
    EXPECT_EQ(std::vector<uint8_t>(at.begin() + 1, at.end()), wire_encode(HelperConfig{}));
}

}  // namespace
}  // namespace zo
