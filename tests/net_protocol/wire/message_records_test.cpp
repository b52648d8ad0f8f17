#include "net_protocol/wire/message_records.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

ServerAnnouncement announcement(const char* kind, const char* title, uint64_t shutdown, uint16_t seconds) {
    ServerAnnouncement a;
    a.kind = kind;
    a.title = title;
    a.shutdown_at_ms = shutdown;
    a.display_seconds = seconds;
    return a;
}

TEST(MessageRecords, RoundTrip) {
    EXPECT_EQ(wire_field_count<ChatMessageRecord>(), 7u);
    EXPECT_EQ(wire_field_count<ServerAnnouncement>(), 5u);
    EXPECT_EQ(wire_field_count<ChaosPreview>(), 8u);

    ChatMessageRecord chat{"WHISPER", "Kael", -3, "Mira", "   ", true, {test::sample_item(2)}};
    const auto cbytes = wire_encode(std::optional(chat));
    WireReader cin = wire_reader(cbytes);
    EXPECT_EQ(wire_read_chat_message(cin).value(), chat);
    test::expect_every_truncation_fails<std::optional<ChatMessageRecord>>(cbytes);

    const auto a = announcement("MAINTENANCE", "Patch", 1'700'000'000'000ull, 0);
    const auto abytes = wire_encode(std::optional(a));
    WireReader ain = wire_reader(abytes);
    EXPECT_EQ(wire_read_server_announcement(ain).value(), a);

    ChaosPreview p{9, true, "", "Wings", 150, 5, -10, ""};
    const auto pbytes = wire_encode(std::optional(p));
    WireReader pin = wire_reader(pbytes);
    EXPECT_EQ(wire_read_chaos_preview(pin).value(), p);
    auto bad = pbytes;
    bad[2] = 2;  // `ok`
    EXPECT_EQ(wire_decode<std::optional<ChaosPreview>>(bad).error(), WireError::BadBool);
}

TEST(MessageRecords, AnnouncementBanner) {
    const uint64_t now = 1'800'000'000'000ull;
    struct Case {
        const char* name;
        ServerAnnouncement a;
        bool countdown;
        const char* headline;
    };
    const Case cases[] = {
        {"1.5 s ahead", announcement("MAINTENANCE", "", now + 1500, 0), true, "SERVER UPDATE & MAINTENANCE IN 2s"},
        {"exactly 2 s ahead", announcement("MAINTENANCE", " Patch 5 ", now + 2000, 0), true, "Patch 5 IN 2s"},
        {"passed", announcement("MAINTENANCE", "Patch", now - 1, 0), true, "SERVER UPDATE \u2014 CLOSING CONNECTION..."},
        {"at the moment", announcement("maintenance", "Patch", now, 0), true, "SERVER UPDATE \u2014 CLOSING CONNECTION..."},
        {"no shutdown moment", announcement("Maintenance", "  ", 0, 0), false, "SERVER UPDATE & MAINTENANCE"},
        {"ordinary", announcement("EVENT", "", now + 5000, 0), false, "ANNOUNCEMENT"},
        {"ordinary titled", announcement("EVENT", "Double EXP", 0, 0), false, "Double EXP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(announcement_has_countdown(c.a), c.countdown);
        EXPECT_EQ(announcement_headline(c.a, now), c.headline);
    }
    EXPECT_EQ(announcement_display_seconds(announcement("", "", 0, 0)), 4);
    EXPECT_EQ(announcement_display_seconds(announcement("", "", 0, 30)), 30);
    EXPECT_EQ(announcement_display_seconds(announcement("", "", 0, 900)), 90);
}

TEST(MessageRecords, ChaosPreviewLabels) {
    ChaosPreview p;
    EXPECT_EQ(chaos_preview_chance_label(p), "SUCCESS CHANCE");
    p.vip_bonus = 5;
    EXPECT_EQ(chaos_preview_chance_label(p), "SUCCESS CHANCE (+5% VIP)");
    p.success_chance = 150;
    EXPECT_EQ(chaos_preview_chance_fill(p), 1.0f);
    p.success_chance = 45;
    EXPECT_FLOAT_EQ(chaos_preview_chance_fill(p), 0.45f);
    p.mix_fee = -10;
    EXPECT_EQ(chaos_preview_fee_shown(p), 0);
}

}  // namespace
}  // namespace zo
