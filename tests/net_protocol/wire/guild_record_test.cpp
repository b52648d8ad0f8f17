#include "net_protocol/wire/guild_record.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

TEST(GuildRecord, RoundTrip) {
    EXPECT_EQ(wire_field_count<GuildState>(), 12u);
    EXPECT_EQ(wire_field_count<GuildMember>(), 17u);
    GuildState g;
    g.has_guild = true;
    g.guild_name = "Crimson";
    g.emblem = std::vector<uint8_t>(64, 0x3A);
    g.crest_text = "=SAME=";
    g.member_limit = 120;
    GuildMember m;
    m.member_key = ~0ull;
    m.name = "Kael";
    m.online = true;
    m.offline_seconds = 3600;
    m.location = "Devias";
    g.members = {m, GuildMember{}};
    const auto bytes = wire_encode(std::optional(g));
    WireReader in = wire_reader(bytes);
    EXPECT_EQ(wire_read_guild_state(in).value(), g);
    test::expect_every_truncation_fails<std::optional<GuildState>>(bytes);

    auto bad = bytes;
    bad[1 + test::wire_offset_of(g, 11) + 1 + test::wire_offset_of(m, 10)] = 2;  // `online` of the first row
    EXPECT_EQ(wire_decode<std::optional<GuildState>>(bad).error(), WireError::BadBool);
}

TEST(GuildRecord, EmblemCells) {
    GuildState g;
    g.emblem = std::vector<uint8_t>(63, 1);
    EXPECT_FALSE(guild_emblem_cells(g).has_value());
    g.emblem = std::vector<uint8_t>(65, 0x3A);
    g.emblem[64] = 0x0F;
    auto cells = guild_emblem_cells(g);
    ASSERT_TRUE(cells.has_value());
    EXPECT_EQ((*cells)[0], 10);
    EXPECT_EQ((*cells)[63], 10);
}

TEST(GuildRecord, WindowRules) {
    GuildState g;
    EXPECT_EQ(guild_member_limit_shown(g), 80);
    g.member_limit = 120;
    EXPECT_EQ(guild_member_limit_shown(g), 120);

    g.master_name = "Kael";
    EXPECT_TRUE(guild_is_master(g, "KAEL"));
    EXPECT_FALSE(guild_is_master(g, "Mira"));
    g.own_role = "guild master";
    EXPECT_TRUE(guild_is_master(g, "Mira"));

    struct Role {
        const char* role;
        const char* label;
    };
    const Role roles[] = {{"Guild Master", "Master"}, {"guild master", "Member"}, {"Battle Master", "B.Master"},
                          {"Assistant", "Assist"},    {"Assistant GM", "Assist"}, {"", "Member"}};
    for (const auto& r : roles) EXPECT_EQ(guild_role_label(r.role), r.label) << r.role;

    struct Line {
        int32_t level, master, resets, grand;
        const char* text;
    };
    const Line lines[] = {{10, 0, 2, 0, "Lv.10 (2R)"},
                          {400, 35, 12, 0, "Lv.400+35M (12R)"},
                          {400, 35, 12, 3, "Lv.400 (12R\u00B73GR)"},
                          {0, -1, -4, 0, "Lv.1 (0R)"}};
    for (const auto& l : lines) {
        GuildMember m;
        m.level = l.level;
        m.master_level = l.master;
        m.resets = l.resets;
        m.grand_resets = l.grand;
        EXPECT_EQ(guild_level_line(m), l.text);
    }
}

}  // namespace
}  // namespace zo
