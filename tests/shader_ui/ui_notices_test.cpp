#include "shader_ui/ui_notices.h"

#include <gtest/gtest.h>

#include <memory>

namespace zo {
namespace {

TEST(UiNotices, FullHistoryEvictsTheOldestReportLineFirst) {
    struct Case {
        const char* name;
        size_t report_at;  // index of the one kind-9 line; npos: none
        uint64_t first_seq_left;
        bool report_survives;
    };
    const Case cases[] = {
        {"only chat lines: the oldest goes", std::string::npos, 2, false},
        {"the 300th is a report line: it goes, the oldest stays", 299, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<WorldState>();
        for (size_t i = 0; i < 600; ++i) ui_log_line(*w, i == c.report_at ? 9 : 0, "line " + std::to_string(i), {});
        ui_log_line(*w, 0, "newest", {});
        ASSERT_EQ(w->message_log.size(), 600u);
        EXPECT_EQ(w->message_log.front().seq, c.first_seq_left);
        EXPECT_EQ(w->message_log.back().text, "newest");
        bool any_report = false;
        for (const auto& l : w->message_log) any_report |= l.kind == ChatLineKind::Exp;
        EXPECT_EQ(any_report, c.report_survives);
    }
}

TEST(UiNotices, ReportOnlyHistoryLosesItsOldestLineOnEachAppend) {
    auto w = std::make_unique<WorldState>();
    for (size_t i = 0; i < 600; ++i) ui_log_line(*w, static_cast<uint8_t>(8 + i % 6), "r" + std::to_string(i), {});
    ui_notice_push_info(*w, "one more");
    ui_log_system_line(*w, "and another", {});
    EXPECT_EQ(w->message_log.size(), 600u);
    EXPECT_EQ(w->message_log.front().text, "r2");
    EXPECT_EQ(w->message_log.back().sender, "System");
    EXPECT_EQ(w->message_log.back().kind, ChatLineKind::System);
}

TEST(UiNotices, BlankTextsChangeNothing) {
    auto w = std::make_unique<WorldState>();
    ui_log_line(*w, 0, "   ", {});
    ui_log_system_line(*w, "\t\n", {});
    ui_notice_push_copy(*w, "  ", kNoticeKindError, true);
    EXPECT_TRUE(w->message_log.empty());
    EXPECT_TRUE(w->notices.empty());
    EXPECT_FALSE(w->center_banner);
    EXPECT_EQ(w->next_chat_seq, 1u);
}

TEST(UiNotices, SeventhNoticePushesOutTheFirstAndEachAddsItsLine) {
    auto w = std::make_unique<WorldState>();
    for (int i = 1; i <= 7; ++i) ui_notice_push(*w, " n" + std::to_string(i) + " ", kNoticeKindInfo, false);
    ASSERT_EQ(w->notices.size(), 6u);
    EXPECT_EQ(w->notices.front().text, "n2");
    EXPECT_EQ(w->notices.back().text, "n7");
    ASSERT_EQ(w->message_log.size(), 7u);
    EXPECT_EQ(w->message_log.back().text, "n7");
    EXPECT_EQ(w->message_log.back().kind, ChatLineKind::System);
    EXPECT_TRUE(w->message_log.back().sender.empty());
}

TEST(UiNotices, ErrorBannerHoldsAgainstInfoUntilOneSecondIsLeft) {
    struct Case {
        const char* name;
        float error_left;  // seconds the error banner has left when the info notice comes
        const char* banner;
        float seconds;
    };
    const Case cases[] = {
        {"fresh error stays", 5.2f, "bad", 5.2f},
        {"1.5 s left stays", 1.5f, "bad", 1.5f},
        {"1.0 s left is replaced", 1.0f, "fine", 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<WorldState>();
        ui_notice_push_error(*w, "bad");
        ASSERT_TRUE(w->center_banner);
        EXPECT_FLOAT_EQ(w->center_banner->seconds_left, 5.2f);
        EXPECT_EQ(w->center_banner->soft, 0);
        w->center_banner->seconds_left = c.error_left;
        ui_notice_push_info(*w, "fine");
        EXPECT_EQ(w->center_banner->text, c.banner);
        EXPECT_FLOAT_EQ(w->center_banner->seconds_left, c.seconds);
        EXPECT_EQ(w->notices.back().text, "fine") << "the notice is queued either way";
    }
}

TEST(UiNotices, SecondInfoReplacesTheFirstAndRestarts) {
    auto w = std::make_unique<WorldState>();
    ui_notice_push_info(*w, "one");
    w->center_banner->seconds_left = 3.0f;
    ui_notice_push_info(*w, "two");
    EXPECT_EQ(w->center_banner->text, "two");
    EXPECT_FLOAT_EQ(w->center_banner->seconds_left, 4.0f);
    EXPECT_EQ(w->center_banner->soft, 1);
}

}  // namespace
}  // namespace zo
