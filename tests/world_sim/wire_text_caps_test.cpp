#include "world_sim/wire_text_caps.h"

#include <gtest/gtest.h>

#include <string>

#include "net_protocol/wire/wire_samples.h"
#include "platform/clock.h"
#include "platform/utf8.h"
#include "world_sim/s6_sim.h"
#include "world_sim/support/packet_feed.h"

namespace zo {
namespace {

TEST(WireTextCaps, CutsOnACharacterBoundary) {
    struct Case {
        const char* name;
        std::string text;
        size_t cap;
        std::string want;
    };
    const Case cases[] = {
        {"short stays", "abc", 4, "abc"},
        {"exact stays", "abcd", 4, "abcd"},
        {"plain cut", "abcdef", 4, "abcd"},
        {"inside a two-byte letter", "ab\xc3\xa9z", 3, "ab"},
        {"inside a four-byte sign", "a\xf0\x9f\x98\x80", 3, "a"},
        {"after a whole letter", "ab\xc3\xa9z", 4, "ab\xc3\xa9"},
        {"zero", "abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = c.text;
        ws_cap_wire_text(t, c.cap);
        EXPECT_EQ(t, c.want);
    }
}

// A server may send names of any length; the world keeps what a line of the UI can show.
TEST(WireTextCaps, EventRowsAndReliquaryTextsEnterTheWorldCapped) {
    const std::string huge(100'000, 'N');
    test::FedWorld f;
    ServerPacket p = test::packet("EVENT_TRACKER_SYNC");
    EventTrackerEntry e;
    e.event_name = huge;
    e.map_name = std::string(kWireNameCap - 1, 'N') + "\xc3\xa9" + huge;  // a letter across the cap
    e.reward_text = huge;
    e.schedule_text = "Every hour";
    p.event_tracker = {e};
    f.receive(p);
    ASSERT_EQ(f.world.event_tracker.size(), 1u);
    const EventTrackerEntry& kept = f.world.event_tracker[0];
    EXPECT_EQ(kept.event_name.size(), kWireNameCap);
    EXPECT_EQ(kept.map_name.size(), kWireNameCap - 1) << "the cut never splits a letter";
    EXPECT_TRUE(is_valid_utf8(kept.map_name));
    EXPECT_EQ(kept.reward_text.size(), kWireTextCap);
    EXPECT_EQ(kept.schedule_text, "Every hour");

    S6State s = s6_state_new();
    ManualClock time;
    S6StateSync sync;
    sync.reliquary = S6ReliquarySync{};
    S6ReliquaryCase c;
    c.case_name = huge;
    c.case_text = huge;
    S6CaseReward r;
    r.reward_name = huge;
    r.reward_text_c = huge;
    c.rewards = {r};
    sync.reliquary->cases = {c};
    s6_apply_sync(s, sync, manual_clock(time));
    ASSERT_EQ(s.reliquary.cases.size(), 1u);
    EXPECT_EQ(s.reliquary.cases[0].case_name.size(), kWireNameCap);
    EXPECT_EQ(s.reliquary.cases[0].case_text.size(), kWireTextCap);
    ASSERT_EQ(s.reliquary.cases[0].rewards.size(), 1u);
    EXPECT_EQ(s.reliquary.cases[0].rewards[0].reward_name.size(), kWireNameCap);
    EXPECT_EQ(s.reliquary.cases[0].rewards[0].reward_text_c.size(), kWireTextCap);
}

}  // namespace
}  // namespace zo
