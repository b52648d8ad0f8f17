#include "render_engine/app/client_app/message_log.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

ItemRecord item_with_uid(std::string uid) {
    ItemRecord item;
    item.uid = std::move(uid);
    return item;
}

void push(WorldState& w, uint8_t kind, std::string text) { app_push_chat_line(w, kind, "s", "p", std::move(text), 0, {}); }

TEST(MessageLog, BlankTextAddsNothingAndUsesNoSequenceNumber) {
    WorldState w;
    for (const char* blank : {"", "   ", "\t\n", "\xE3\x80\x80\xC2\xA0"}) {
        app_push_chat_line(w, 0, "s", "p", blank, 0, {item_with_uid("uid")});
    }
    EXPECT_TRUE(w.message_log.empty());
    EXPECT_EQ(w.next_chat_seq, 1u);
}

TEST(MessageLog, StoresTheWholeLineTrimmed) {
    WorldState w;
    w.next_chat_seq = 41;
    app_push_chat_line(w, 3, "Ann", "Bob", " \xE2\x80\x83hello there\n", 7, {item_with_uid("u1"), item_with_uid("u2")});
    ASSERT_EQ(w.message_log.size(), 1u);
    const ChatLine& l = w.message_log.back();
    EXPECT_EQ(l.sender, "Ann");
    EXPECT_EQ(l.peer, "Bob");
    EXPECT_EQ(l.text, "hello there");
    ASSERT_EQ(l.items.size(), 2u);
    EXPECT_EQ(l.items[1].uid, "u2");
    EXPECT_EQ(l.seq, 41u);
    EXPECT_EQ(l.message_flag, 0) << "the zero byte";
    EXPECT_EQ(l.quiet, 7) << "the flag byte";
    EXPECT_EQ(l.kind, ChatLineKind::Alliance);
    EXPECT_EQ(w.next_chat_seq, 42u);
}

TEST(MessageLog, BrokenUtf8IsKeptNotCut) {
    WorldState w;
    push(w, 0, " \xC2 ");  // a lead byte without its continuation
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().text, "\xC2");
}

TEST(MessageLog, FullLogDropsOldestLowPriorityLineFirst) {
    WorldState all_high;
    for (int i = 0; i < 600; ++i) push(all_high, static_cast<uint8_t>(i % 8), "line " + std::to_string(i));
    push(all_high, 0, "new");
    ASSERT_EQ(all_high.message_log.size(), 600u);
    EXPECT_EQ(all_high.message_log.front().text, "line 1") << "the oldest went";
    EXPECT_EQ(all_high.message_log.back().text, "new");

    WorldState one_low;
    for (int i = 0; i < 600; ++i) push(one_low, i == 300 ? 12 : 0, "line " + std::to_string(i));
    push(one_low, 0, "new");
    ASSERT_EQ(one_low.message_log.size(), 600u);
    EXPECT_EQ(one_low.message_log.front().text, "line 0") << "the oldest stays";
    for (const auto& l : one_low.message_log) EXPECT_NE(l.kind, ChatLineKind::System);

    // Sequence numbers stay consecutive across evictions.
    for (size_t i = 1; i < one_low.message_log.size(); ++i) {
        if (i == 300) continue;  // where the evicted line stood
        EXPECT_EQ(one_low.message_log[i].seq, one_low.message_log[i - 1].seq + 1);
    }
    EXPECT_EQ(one_low.message_log.back().seq, 601u);
    EXPECT_EQ(one_low.next_chat_seq, 602u);
}

TEST(MessageLog, OldestOfSeveralLowPriorityLinesGoesFirst) {
    WorldState w;
    for (int i = 0; i < 600; ++i) push(w, (i == 100 || i == 200) ? 9 : 1, "line " + std::to_string(i));
    push(w, 13, "a");
    push(w, 13, "b");
    ASSERT_EQ(w.message_log.size(), 600u);
    EXPECT_EQ(w.message_log[99].text, "line 99");
    EXPECT_EQ(w.message_log[100].text, "line 101");
    EXPECT_EQ(w.message_log[198].text, "line 199");
    EXPECT_EQ(w.message_log[199].text, "line 201");
    // Now "a" (kind 13) is the oldest low-priority line.
    push(w, 1, "c");
    EXPECT_EQ(w.message_log[598].text, "b");
    EXPECT_EQ(w.message_log[599].text, "c");
}

TEST(HelperNotice, QueuesNoticeLogsAlertAndShowsBanner) {
    WorldState w;
    for (int i = 0; i < 6; ++i) w.notices.push_back(Notice{"n" + std::to_string(i), 0.5f, 0});
    w.center_banner = CenterBanner{"old", 1, 1.0f};
    notice_helper_disabled_in_event(w);
    ASSERT_EQ(w.notices.size(), 6u);
    EXPECT_EQ(w.notices.front().text, "n1");
    EXPECT_EQ(w.notices.back().text, "ZO Helper is disabled inside Vodirov Izevud.");
    EXPECT_EQ(w.notices.back().age, 0.0f);
    EXPECT_EQ(w.notices.back().is_error, 1);
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().kind, ChatLineKind::Alert);
    EXPECT_EQ(w.message_log.back().sender, "");
    EXPECT_EQ(w.message_log.back().text, "ZO Helper is disabled inside Vodirov Izevud.");
    ASSERT_TRUE(w.center_banner);
    EXPECT_EQ(w.center_banner->text, "ZO Helper is disabled inside Vodirov Izevud.");
    EXPECT_EQ(w.center_banner->soft, 0) << "an error banner";
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 5.2f);

    w.center_banner->seconds_left = 0.5f;
    notice_helper_disabled_in_event(w);
    EXPECT_EQ(w.notices.size(), 6u);
    EXPECT_EQ(w.notices[4].text, w.notices[5].text);
    EXPECT_EQ(w.message_log.size(), 2u);
    EXPECT_EQ(w.message_log[1].seq, w.message_log[0].seq + 1);
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 5.2f) << "the one banner restarts";
}

}  // namespace
}  // namespace zo
