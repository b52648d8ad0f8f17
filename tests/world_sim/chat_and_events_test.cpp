#include "world_sim/chat_and_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "world_sim/world_state.h"

namespace zo {
namespace {

void fill_log(WorldState& w, size_t count, ChatLineKind kind) {
    for (size_t i = 0; i < count; ++i) ws_log_line(w, kind, "line " + std::to_string(i), 0, {});
}

TEST(MessageLog, LogLineStoresATrimmedSystemLine) {
    WorldState w;
    ItemRecord jewel;
    jewel.uid = "jewel-1";
    ws_log_line(w, ChatLineKind::Loot, "\t [Jewel Drop] Jewel of Bless \n", 1, {jewel});
    ASSERT_EQ(w.message_log.size(), 1u);
    const ChatLine& l = w.message_log.back();
    EXPECT_EQ(l.text, "[Jewel Drop] Jewel of Bless");
    EXPECT_EQ(l.sender, "");
    EXPECT_EQ(l.peer, "");
    ASSERT_EQ(l.items.size(), 1u);
    EXPECT_EQ(l.items[0].uid, "jewel-1");
    EXPECT_EQ(l.seq, 1u) << "the first line of the run";
    EXPECT_EQ(l.message_flag, 0);
    EXPECT_EQ(l.quiet, 1);
    EXPECT_EQ(l.kind, ChatLineKind::Loot);
    EXPECT_EQ(w.next_chat_seq, 2u);

    ws_log_line(w, ChatLineKind::System, " \xE3\x80\x80 ", 0, {jewel});
    EXPECT_EQ(w.message_log.size(), 1u) << "a blank text adds nothing";
    EXPECT_EQ(w.next_chat_seq, 2u) << "and takes no sequence number";
}

TEST(MessageLog, BlankNoticeChangesNothing) {
    WorldState w;
    w.center_banner = CenterBanner{"held", 0, 2.0f};
    for (const char* blank : {"", "    ", "\n\t"}) {
        ws_notice_push(w, blank, ChatLineKind::Alert, true, false);
        ws_notice_push_str(w, blank, ChatLineKind::System, false);
    }
    EXPECT_TRUE(w.notices.empty());
    EXPECT_TRUE(w.message_log.empty());
    EXPECT_EQ(w.next_chat_seq, 1u);
    ASSERT_TRUE(w.center_banner);
    EXPECT_EQ(w.center_banner->text, "held");
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 2.0f);
}

TEST(MessageLog, FullLogOfChatLinesDropsItsOldest) {
    WorldState w;
    fill_log(w, 600, ChatLineKind::Party);
    ws_log_line(w, ChatLineKind::Chat, "newest", 0, {});
    ASSERT_EQ(w.message_log.size(), 600u);
    EXPECT_EQ(w.message_log.front().text, "line 1");
    EXPECT_EQ(w.message_log.back().text, "newest");
    EXPECT_EQ(w.message_log.back().seq, 601u);
}

TEST(MessageLog, FullLogGivesUpASystemLineFirstWhereverItStands) {
    for (size_t position : {size_t{0}, size_t{300}, size_t{599}}) {
        SCOPED_TRACE(position);
        WorldState w;
        for (size_t i = 0; i < 600; ++i) {
            ws_log_line(w, i == position ? ChatLineKind::System : ChatLineKind::Chat, "line " + std::to_string(i), 0,
                        {});
        }
        ws_log_line(w, ChatLineKind::Guild, "newest", 0, {});
        ASSERT_EQ(w.message_log.size(), 600u);
        for (const ChatLine& l : w.message_log) EXPECT_NE(l.kind, ChatLineKind::System);
        EXPECT_EQ(w.message_log.front().text, position == 0 ? "line 1" : "line 0") << "the oldest chat line stays";
        EXPECT_EQ(w.message_log.back().text, "newest");
    }
}

TEST(MessageLog, AppendShrinksAnOverfullLogBelowCapacityFirst) {
    WorldState w;
    w.message_log.resize(605);  // as if written around the rule
    w.message_log[2].kind = ChatLineKind::Alert;
    w.message_log[6].text = "kept";
    w.message_log_index.system_lines = 1;  // the oldest seq unknown: found by a scan
    ChatLine line;
    line.text = "new";
    ws_message_log_append(w, line);
    ASSERT_EQ(w.message_log.size(), 600u);
    for (const ChatLine& l : w.message_log) EXPECT_EQ(l.kind, ChatLineKind::Chat);
    EXPECT_EQ(w.message_log[0].text, "kept") << "the system line went first, then the oldest chat lines";
    EXPECT_EQ(w.message_log.back().text, "new");
}

TEST(MessageLog, SystemLinesGoOldestFirstAcrossManyEvictions) {
    // System lines scattered through a full log leave in their order, every chat line stays.
    WorldState w;
    for (int i = 0; i < 600; ++i) {
        ws_log_line(w, i % 7 == 3 ? ChatLineKind::System : ChatLineKind::Chat, std::to_string(i), 0, {});
    }
    const size_t system_before = static_cast<size_t>(std::count_if(
        w.message_log.begin(), w.message_log.end(), [](const ChatLine& l) { return l.kind == ChatLineKind::System; }));
    for (size_t i = 0; i < system_before; ++i) {
        ws_log_line(w, ChatLineKind::Exp, "exp " + std::to_string(i), 0, {});
        ASSERT_EQ(w.message_log.size(), 600u);
    }
    for (const ChatLine& l : w.message_log) EXPECT_NE(l.kind, ChatLineKind::System) << l.text;
    EXPECT_EQ(w.message_log.front().text, "0") << "no chat line went";
    EXPECT_EQ(w.message_log_index.system_lines, system_before);

    // Now the oldest system line is the first experience line; then chat lines go again.
    ws_log_line(w, ChatLineKind::Chat, "chat", 0, {});
    EXPECT_EQ(w.message_log[w.message_log.size() - system_before].text, "exp 1");
    for (size_t i = 0; i < system_before - 1; ++i) ws_log_line(w, ChatLineKind::Chat, "chat", 0, {});
    EXPECT_EQ(w.message_log_index.system_lines, 0u);
    ws_log_line(w, ChatLineKind::Chat, "one more", 0, {});
    EXPECT_EQ(w.message_log.front().text, "1") << "with no system line left, the oldest goes";
}

TEST(MessageLog, IndexRecoversFromLinesRemovedAroundIt) {
    WorldState w;
    fill_log(w, 598, ChatLineKind::Chat);
    ws_log_line(w, ChatLineKind::Exp, "first system", 0, {});
    ws_log_line(w, ChatLineKind::Upgrade, "second system", 0, {});

    // Another writer withdraws the first system line behind the index's back.
    w.message_log.erase(w.message_log.end() - 2);
    ws_log_line(w, ChatLineKind::Chat, "fills the log", 0, {});
    ws_log_line(w, ChatLineKind::Chat, "newest", 0, {});
    ASSERT_EQ(w.message_log.size(), 600u);
    for (const ChatLine& l : w.message_log) EXPECT_NE(l.text, "second system") << "found by the scan";
    EXPECT_EQ(w.message_log.front().text, "line 0");

    w.message_log_index = {5, 0};  // a count that ran ahead of the log
    ws_log_line(w, ChatLineKind::Chat, "a", 0, {});
    EXPECT_EQ(w.message_log_index.system_lines, 0u);
    EXPECT_EQ(w.message_log.front().text, "line 1");
}

TEST(Notices, SeventhNoticeLeavesSix) {
    WorldState w;
    for (int i = 0; i < 7; ++i) ws_notice_push(w, "notice " + std::to_string(i), ChatLineKind::System, false, true);
    ASSERT_EQ(w.notices.size(), 6u);
    EXPECT_EQ(w.notices.front().text, "notice 1");
    EXPECT_EQ(w.notices.back().text, "notice 6");
    EXPECT_EQ(w.message_log.size(), 7u) << "every notice is logged";
    EXPECT_EQ(w.message_log.back().quiet, 1);
}

TEST(Notices, ErrorBannerHoldsAgainstOrdinaryNoticesUntilItsLastSecond) {
    WorldState w;
    ws_notice_push(w, "Not enough zen.", ChatLineKind::Alert, true, false);
    ASSERT_TRUE(w.center_banner);
    EXPECT_EQ(w.center_banner->soft, 0);
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 5.2f);
    EXPECT_EQ(w.notices.back().is_error, 1);

    ws_age_banner_and_notices(w, 2.0f);
    ws_notice_push_str(w, "Inventory sorted.", ChatLineKind::System, false);
    EXPECT_EQ(w.center_banner->text, "Not enough zen.");
    EXPECT_NEAR(w.center_banner->seconds_left, 3.2f, 1e-5f);
    EXPECT_EQ(w.notices.back().text, "Inventory sorted.") << "shown and logged all the same";

    ws_age_banner_and_notices(w, 2.5f);  // 4.5 s after the error: 0.7 s left
    ws_notice_push_str(w, "Vault items sorted.", ChatLineKind::System, false);
    EXPECT_EQ(w.center_banner->text, "Vault items sorted.");
    EXPECT_EQ(w.center_banner->soft, 1);
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 4.0f);

    // A soft banner gives way whatever its time left; an error always takes over.
    ws_notice_push_str(w, "Next.", ChatLineKind::Upgrade, false);
    EXPECT_EQ(w.center_banner->text, "Next.");
    ws_notice_push(w, "Upgrade failed.", ChatLineKind::Failure, true, false);
    EXPECT_EQ(w.center_banner->text, "Upgrade failed.");
    EXPECT_EQ(w.center_banner->soft, 0);
}

TEST(Notices, QuietNoticeNeverTouchesTheBanner) {
    WorldState w;
    ws_notice_push(w, "[Jewel Drop] Jewel of Soul", ChatLineKind::Loot, false, true);
    EXPECT_FALSE(w.center_banner) << "not even an empty one";
    ASSERT_EQ(w.notices.size(), 1u);
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().quiet, 1);

    w.center_banner = CenterBanner{"soft", 1, 0.2f};
    ws_notice_push(w, "quiet again", ChatLineKind::Loot, false, true);
    EXPECT_EQ(w.center_banner->text, "soft");
}

TEST(Notices, AgingRemovesOldNoticesFromTheFrontAndTheBannerAtZero) {
    WorldState w;
    w.notices = {Notice{"old", 5.0f, 0}, Notice{"young", 1.0f, 0}, Notice{"older but behind", 5.5f, 0}};
    w.center_banner = CenterBanner{"banner", 1, 0.75f};
    ws_age_banner_and_notices(w, 0.5f);
    ASSERT_EQ(w.notices.size(), 3u) << "5.5 s is not yet 6";
    ASSERT_TRUE(w.center_banner);
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 0.25f);

    ws_age_banner_and_notices(w, 0.5f);
    ASSERT_EQ(w.notices.size(), 2u) << "removal stops at the first younger notice";
    EXPECT_EQ(w.notices.front().text, "young");
    EXPECT_FLOAT_EQ(w.notices.back().age, 6.5f);
    EXPECT_FALSE(w.center_banner);
}

TEST(ChatInput, StripPmPrefix) {
    struct Case {
        std::optional<std::string> found;
        const char* line;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, "/pm Bob hi", "Bob hi"},
        {std::nullopt, "/pm", std::nullopt},
        {std::nullopt, "/PM Bob x", std::nullopt},
        {std::nullopt, "/pm ", ""},
        {std::nullopt, "/pmBob hi", std::nullopt},
        {std::nullopt, " /pm Bob hi", std::nullopt},
        {std::string("Ann hello"), "/pm Bob hi", "Ann hello"},
        {std::string("Ann hello"), "plain", "Ann hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ws_strip_pm_prefix(c.found, c.line), c.expected);
    }
}

TEST(ChatLineKinds, Tags) {
    struct Case {
        ChatLineKind kind;
        const char* text;
        std::string_view tag;
    };
    const Case cases[] = {
        {ChatLineKind::Chat, "", "CHAT"},        {ChatLineKind::Party, "", "PARTY"},
        {ChatLineKind::Guild, "", "GUILD"},      {ChatLineKind::Alliance, "", "ALLY"},
        {ChatLineKind::WhisperIn, "", "WHISP"},  {ChatLineKind::WhisperOut, "", "WHISP"},
        {ChatLineKind::Post, "", "POST"},        {ChatLineKind::Gm, "", "GM"},
        {ChatLineKind::Loot, "+1,000 Zen", "ZEN"}, {ChatLineKind::Loot, "picked up zen", "ZEN"},
        {ChatLineKind::Loot, "ZEN bag", "LOOT"}, {ChatLineKind::Loot, "Jewel of Bless", "LOOT"},
        {ChatLineKind::Exp, "", "EXP"},          {ChatLineKind::Upgrade, "", "UPG"},
        {ChatLineKind::Failure, "", "ERR"},      {ChatLineKind::System, "", "SYS"},
        {ChatLineKind::Alert, "", "ERR"},        {static_cast<ChatLineKind>(14), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(chat_line_kind_tag(c.kind, c.text), c.tag);
    }
    EXPECT_FALSE(chat_line_kind_is_system(ChatLineKind::Gm));
    EXPECT_TRUE(chat_line_kind_is_system(ChatLineKind::Loot));
}

TEST(UiEvents, TheFortyNinthEventDropsTheFirst) {
    WorldState w;
    for (int i = 0; i < 49; ++i) ws_push_ui_event(w, UiEvent{static_cast<uint8_t>(i), 0, 0, {}, std::nullopt});
    ASSERT_EQ(w.ui_events.size(), 48u);
    EXPECT_EQ(w.ui_events.front().kind, 1);
    EXPECT_EQ(w.ui_events.back().kind, 48);
}

}  // namespace
}  // namespace zo
