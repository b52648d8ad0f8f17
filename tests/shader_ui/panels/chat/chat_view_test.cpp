#include "shader_ui/panels/chat/chat_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shader_ui/panels/chat/chat_links.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/panels/chat/chat_test_support.h"
#include "world_sim/chat_and_events.h"

namespace zo {
namespace {

using test::chat_line;

TEST(ChatFilter, TabsThenGmThenSwitches) {
    struct Case {
        const char* name;
        uint8_t tab;
        uint8_t kind;
        const char* text;
        uint8_t gm;
        void (*set)(ChatView&);
        bool visible;
    };
    const auto none = [](ChatView&) {};
    const Case cases[] = {
        {"alert under ALL", 0, 13, "x", 0, none, true},
        {"alert under CHAT", 1, 13, "x", 0, none, true},
        {"alert under PARTY", 2, 13, "x", 0, none, true},
        {"alert under GUILD", 3, 13, "x", 0, none, true},
        {"alert under WHISP", 4, 13, "x", 0, none, true},
        {"alert under SYS with system off", 5, 13, "x", 0, [](ChatView& c) { c.show_system = false; }, true},
        {"system line under CHAT", 1, 12, "x", 0, none, false},
        {"party under PARTY", 2, 1, "x", 0, none, true},
        {"chat under PARTY", 2, 0, "x", 0, none, false},
        {"alliance under GUILD", 3, 3, "x", 0, none, true},
        {"sent whisper under WHISP", 4, 5, "x", 0, none, true},
        {"gm kind under SYS", 5, 7, "x", 0, none, true},
        {"post under SYS", 5, 6, "x", 0, none, false},
        {"loot 'zen' needs show_zen", 0, 8, "Picked up 500 zen", 0, [](ChatView& c) { c.show_zen = false; }, false},
        {"loot 'zen' ignores show_items", 0, 8, "Picked up 500 zen", 0, [](ChatView& c) { c.show_items = false; }, true},
        {"loot 'ZEN' needs show_items", 0, 8, "500 ZEN", 0, [](ChatView& c) { c.show_items = false; }, false},
        {"loot 'ZEN' ignores show_zen", 0, 8, "500 ZEN", 0, [](ChatView& c) { c.show_zen = false; }, true},
        {"gm post with post off", 0, 6, "x", 1, [](ChatView& c) { c.show_post = false; }, true},
        {"gm post under PARTY", 2, 6, "x", 1, none, false},
        {"post with post off", 0, 6, "x", 0, [](ChatView& c) { c.show_post = false; }, false},
        {"exp off", 0, 9, "x", 0, [](ChatView& c) { c.show_exp = false; }, false},
        {"error with system off", 0, 11, "x", 0, [](ChatView& c) { c.show_system = false; }, false},
        {"unknown tab acts as CHAT", 9, 12, "x", 0, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatView chat;
        chat.tab = c.tab;
        c.set(chat);
        ChatLine line = chat_line(c.kind, c.text);
        line.message_flag = c.gm;
        EXPECT_EQ(chat_line_visible(chat, line), c.visible);
    }
}

TEST(ChatFilter, DisplayTextByKind) {
    struct Case {
        uint8_t kind;
        const char* sender;
        const char* peer;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {5, "Me", "", "hi", "To ?: hi"},
        {5, "Me", "Bob", "hi", "To Bob: hi"},
        {0, "Ann", "", "hello", "Ann: hello"},
        {0, "", "", "hello", "hello"},
        {12, "System", "", "Saved.", "Saved."},
        {4, "Bob", "", "psst", "Bob: psst"},
    };
    for (const Case& c : cases) {
        ChatLine l = chat_line(c.kind, c.text, 1, c.sender);
        l.peer = c.peer;
        EXPECT_EQ(chat_line_display_text(l), c.shown) << c.shown;
    }
}

struct ChatSync : ::testing::Test {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ChatView chat = chat_welcome_line();
    void log(uint8_t kind, std::string text, uint8_t quiet = 0, std::string sender = {}) {
        ChatLine l = chat_line(kind, std::move(text), world->next_chat_seq++, std::move(sender));
        l.quiet = quiet;
        ws_message_log_append(*world, std::move(l));
    }
};

TEST_F(ChatSync, FullViewDropsItsOneSystemLineWhereverItStands) {
    for (const size_t at : {size_t{0}, size_t{300}, size_t{599}}) {
        SCOPED_TRACE(at);
        ChatView full;
        for (size_t i = 0; i < 600; ++i) full.lines.push_back(chat_line(i == at ? 9 : 0, "x", 1000 + i));
        full.last_seq = 0;
        world = std::make_unique<WorldState>();
        log(0, "new");
        chat_sync_frame(full, *world, 0.016f);
        ASSERT_EQ(full.lines.size(), 600u);
        EXPECT_EQ(full.lines.back().text, "new");
        for (const ChatLine& l : full.lines) EXPECT_NE(static_cast<int>(l.kind), 9);
        EXPECT_EQ(full.lines.front().seq, at == 0 ? 1001u : 1000u) << "player chat stays";
    }
    ChatView only_chat;
    for (size_t i = 0; i < 600; ++i) only_chat.lines.push_back(chat_line(0, "x", 1000 + i));
    chat_sync_frame(only_chat, *world, 0.016f);
    EXPECT_EQ(only_chat.lines.front().seq, 1001u) << "no system line: the oldest goes";
}

TEST_F(ChatSync, ScrolledViewKeepsItsRowsForVisibleLinesOnly) {
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t quiet;
        uint64_t scroll_before, scroll_after;
    };
    const Case cases[] = {
        {"visible line", 0, 0, 5, 6},
        {"quiet line", 8, 1, 5, 5},
        {"filtered line", 9, 0, 5, 5},  // show_exp is off below
        {"at the bottom", 0, 0, 0, 0},
        {"at the limit", 0, 0, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat.show_exp = false;
        chat.scroll = c.scroll_before;
        log(c.kind, "line", c.quiet);
        chat_sync_frame(chat, *world, 0.016f);
        EXPECT_EQ(chat.scroll, c.scroll_after);
    }
}

TEST_F(ChatSync, RestartedLogWithdrawnLinesLateItemsAndWhisperers) {
    log(0, "one");
    log(4, "psst", 0, "  Bob ");
    chat_sync_frame(chat, *world, 0.016f);
    ASSERT_EQ(chat.lines.size(), 3u);
    EXPECT_EQ(chat.last_whisperer, "Bob");
    EXPECT_EQ(chat.last_seq, 2u);

    // Items reach the world after their line.
    world->message_log.front().items.push_back(ItemRecord{});
    world->message_log.front().items.back().display_name = "Sword";
    chat_sync_frame(chat, *world, 0.016f);
    ASSERT_EQ(chat.lines[1].items.size(), 1u);
    EXPECT_EQ(chat.lines[1].items[0].display_name, "Sword");

    // The world withdraws a line.
    world->retracted_chat_seqs.push_back(1);
    chat_sync_frame(chat, *world, 0.016f);
    ASSERT_EQ(chat.lines.size(), 2u);
    EXPECT_EQ(chat.lines[1].text, "psst");

    // A new login: the log is cleared and its counter restarts at 1.
    world->message_log.clear();
    world->retracted_chat_seqs.clear();
    world->next_chat_seq = 1;
    chat_sync_frame(chat, *world, 0.016f);
    EXPECT_EQ(chat.last_seq, 0u);
    log(0, "after login");
    chat_sync_frame(chat, *world, 0.016f);
    EXPECT_EQ(chat.lines.back().text, "after login");

    // Seq going backwards with lines still in the log also counts as a restart.
    chat.last_seq = 99;
    chat_sync_frame(chat, *world, 0.016f);
    EXPECT_EQ(chat.last_seq, 1u);
}

TEST_F(ChatSync, CopiesLoseControlAndBidiCharacters) {
    log(0, "a\x07" "b\xC2\x85" "c\xE2\x80\xAE" "d\xE2\x81\xA6" "e \xFF" "f");
    chat_sync_frame(chat, *world, 0.016f);
    EXPECT_EQ(chat.lines.back().text, "abcde \xFF" "f") << "invalid bytes stay (drawn as U+FFFD)";
}

TEST_F(ChatSync, FadeFollowsTheFrame) {
    chat.input_open = true;
    chat_sync_frame(chat, *world, 0.05f);
    EXPECT_FLOAT_EQ(chat.fade, 0.55f);
    chat_sync_frame(chat, *world, 0.05f);
    EXPECT_FLOAT_EQ(chat.fade, 1.0f);
    chat.input_open = false;
    chat_sync_frame(chat, *world, 0.0f);
    EXPECT_FLOAT_EQ(chat.fade, 0.0f) << "no frame time: jumps";
}

ItemRecord link_item(std::string name, std::string uid, uint8_t level, uint16_t count, uint8_t exc, uint8_t anc) {
    ItemRecord it;
    it.display_name = std::move(name);
    it.uid = std::move(uid);
    it.level = level;
    it.count = count;
    it.excellent_flags = exc;
    it.ancient_set = anc;
    it.type_id = 1203;
    it.has_skill = true;
    it.option_level = 2;
    return it;
}

TEST(ChatLinks, LabelsAndKeys) {
    struct Case {
        ItemRecord item;
        const char* label;
        const char* key;
    };
    const Case cases[] = {
        {link_item("Anc Sword", "u-77", 9, 1, 5, 2), "[Exc Anc Anc Sword +9]", "u-77"},
        {link_item("Sword", "u-1", 9, 1, 5, 2), "[Exc Anc Sword +9]", "u-1"},
        {link_item("Jewel", "", 0, 3, 0, 0), "[Jewel x3]", "PROTO:1203:0:1:0:2:0:0"},
        {link_item("Shield", "offline_7", 0, 1, 0, 4), "[Ancient Shield]", "PROTO:1203:0:1:0:2:0:4"},
        {link_item("Helm", "proto_x", 2, 0, 1, 0), "[Exc Helm +2]", "PROTO:1203:2:1:0:2:1:0"},
        {link_item("Boots", "offline", 0, 0, 0, 0), "[Boots]", "offline"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item_chat_label(c.item), c.label);
        EXPECT_EQ(chat_link_key(c.item), c.key) << c.label;
    }
}

TEST(ChatLinks, FifthLinkDropsTheFirstAndFullMessagesKeepTheirText) {
    UiState ui = ui_state_new();
    ChatView& chat = ui.chat_view;
    chat.log_visible = false;
    chat.whisper_focus = true;
    for (int i = 1; i <= 5; ++i) chat_link_item(ui, link_item("Item" + std::to_string(i), "k" + std::to_string(i), 0, 1, 0, 0));
    EXPECT_EQ(chat.message, "[Item1] [Item2] [Item3] [Item4] [Item5] ");
    ASSERT_EQ(chat.links.size(), 4u);
    EXPECT_EQ(chat.links.front().key, "k2");
    EXPECT_TRUE(chat.input_open);
    EXPECT_FALSE(chat.whisper_focus);
    EXPECT_TRUE(chat.log_visible) << "linking opens the input and shows the log";

    // A 215-character message (one character of two bytes) and a 10-character label: the space is
    // added (216 characters) but not the label; the link entry is.
    chat.links.clear();
    const std::string full = std::string(214, 'a') + "\xC3\xA9";
    chat.message = full;
    chat_link_item(ui, link_item("Abcdefgh", "k", 0, 1, 0, 0));
    EXPECT_EQ(chat.message, full + " ");
    EXPECT_EQ(chat.links.size(), 1u);
    // 200 characters leave room: label and a space follow.
    chat.message = std::string(200, 'a');
    chat_link_item(ui, link_item("Abcdefgh", "k", 0, 1, 0, 0));
    EXPECT_EQ(chat.message, std::string(200, 'a') + " [Abcdefgh] ");
}

}  // namespace
}  // namespace zo
