#include "shader_ui/panels/chat/chat_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/panels/chat/chat_test_support.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

using test::chat_line;

struct ChatPanel : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    glm::vec2 cursor{1500.0f, 200.0f};
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.chat_view.lines.clear();
    }
    void draw(float w = 1920.0f, float h = 1080.0f) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_chat(ui, quads, regions, blockers, w, h, *world, cursor);
    }
    size_t regions_of(ChatEventKind kind) const {
        return static_cast<size_t>(std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) {
            const auto* e = std::get_if<ChatEvent>(&r.action.args);
            return r.action.kind == UiActionKind::ChatEvent && e && e->kind == kind;
        }));
    }
    // Tops of the colour strips of kind-0 rows.
    std::vector<float> chat_strip_tops() const {
        std::vector<float> ys;
        for (const UiQuad& q : quads) {
            if (q.color == glm::vec4(0.173f, 0.165f, 0.157f, 0.22f) && q.rect.z > 100.0f) ys.push_back(q.rect.y);
        }
        return ys;
    }
};

TEST_F(ChatPanel, GeometryOfTheScreenSizes) {
    struct Case {
        float w, h;
        bool pinned;
        uint64_t wanted;
        float panel_w, width;
        uint64_t fit, shown;
    };
    const Case cases[] = {
        {1920, 1080, true, 60, 382, 352, 51, 51},
        {1920, 1080, false, 5, 382, 352, 54, 13},
        // On 1280 the chat stands above the action bar's console (from y 620): 31 rows fit.
        {1280, 720, false, 13, 340, 310, 31, 13},
        {1000, 100, false, 200, 340, 310, 140, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        ui.chat_view.frame_pinned = c.pinned;
        ui.chat_view.visible_lines = c.wanted;
        const ChatGeometry g = chat_geometry(ui, c.w, c.h, false);
        EXPECT_EQ(g.panel_w, c.panel_w);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.lines_fit, c.fit);
        EXPECT_EQ(g.shown_lines, c.shown);
    }
}

TEST_F(ChatPanel, FewRowsSitAtTheBottomOfTheBox) {
    for (uint64_t i = 1; i <= 3; ++i) ui.chat_view.lines.push_back(chat_line(0, "hello", i, "Ann"));
    draw();
    const ChatGeometry g = chat_geometry(ui, 1920, 1080, false);
    ASSERT_EQ(g.shown_lines, 13u);
    const std::vector<float> tops = chat_strip_tops();
    ASSERT_EQ(tops.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(tops[k], std::round((10 + k) * 19.0f + g.top + 4.0f)) << k;
    EXPECT_EQ(ui.chat_view.log_rect, (std::array<float, 4>{16.0f, g.top, 352.0f, g.height}));
    EXPECT_EQ(ui.chat_view.max_scroll, 0u);
}

TEST_F(ChatPanel, WrappedLineCarriesTagAndSenderOnItsFirstRowOnly) {
    ui.chat_view.frame_pinned = true;
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word ";
    ui.chat_view.lines.push_back(chat_line(0, text, 1, "Ann"));
    draw();
    ASSERT_GE(ui.chat_view.rows.size(), 3u) << "30 words at 288 px";
    EXPECT_EQ(regions_of(ChatEventKind::WhisperTo), 1u);
    const size_t tags = static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.color == glm::vec4(0.212f, 0.2f, 0.188f, 0.66f) && q.rect.z == 38.0f;
    }));
    EXPECT_EQ(tags, 1u);
    EXPECT_EQ(chat_strip_tops().size(), ui.chat_view.rows.size());
}

// Beside the top-left column the closed chat keeps only the rows that fit above the console: it
// shows whole messages there, or the first rows of the newest one, never its wrapped tail alone.
TEST_F(ChatPanel, TheClosedChatBesideTheColumnShowsMessagesFromTheirFirstRow) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "Invasion starts ";
    ui.chat_view.lines.push_back(chat_line(0, "Earlier line", 1));
    ui.chat_view.lines.push_back(chat_line(0, text, 2));
    const auto tags = [&] {
        return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.color == glm::vec4(0.212f, 0.2f, 0.188f, 0.66f) && q.rect.z == 38.0f;
        }));
    };
    draw(1280, 720);
    const size_t long_rows = ui.chat_view.rows.size() - 1;
    ASSERT_GE(long_rows, 3u) << "the long line wraps";
    const ChatGeometry free = chat_geometry(ui, 1280, 720, false);
    ASSERT_FALSE(free.gives_way);
    struct Case {
        uint64_t room;  // rows the column leaves
        size_t rows, tags;
    };
    const Case cases[] = {
        {1, 1, 1},                           // the newest line's first row
        {2, 2, 1},                           // its first two rows
        {long_rows, long_rows, 1},           // the newest line whole
        {long_rows + 1, long_rows + 1, 2},   // and the one before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        ui.hud_column_bottom = free.bottom - 9.0f - static_cast<float>(c.room) * kChatRowHeight - 1.0f;
        ASSERT_EQ(chat_geometry(ui, 1280, 720, false).shown_lines, c.room);
        draw(1280, 720);
        EXPECT_EQ(chat_strip_tops().size(), c.rows);
        EXPECT_EQ(tags(), c.tags) << "rows drawn from a line's first, which carries its tag";
    }
    ui.hud_column_bottom = 0.0f;
}

TEST_F(ChatPanel, HiddenLogWithoutFrameDrawsNothing) {
    ui.chat_view.lines.push_back(chat_line(0, "hello", 1));
    ui.chat_view.log_visible = false;
    ui.chat_view.log_rect = {1, 2, 3, 4};
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    EXPECT_EQ(ui.chat_view.log_rect, (std::array<float, 4>{}));
    EXPECT_EQ(ui.chat_view.resize_rect, (std::array<float, 4>{}));

    ui.chat_view.frame_pinned = true;
    draw();
    EXPECT_EQ(regions_of(ChatEventKind::ToggleLog), 1u) << "with the frame: the restore box";
}

TEST_F(ChatPanel, PinnedFrameHasTabsFooterRailAndScrollbar) {
    EXPECT_EQ(kChatFooterOn, "Press [Enter] to chat  \xE2\x80\xA2  [F5] Channel Tints: ON");
    EXPECT_EQ(kChatFooterOff, "Press [Enter] to chat  \xE2\x80\xA2  [F5] Channel Tints: OFF");
    ui.chat_view.frame_pinned = true;
    for (uint64_t i = 1; i <= 80; ++i) ui.chat_view.lines.push_back(chat_line(0, "line", i));
    draw();
    EXPECT_EQ(regions_of(ChatEventKind::SelectTab), 6u);
    EXPECT_EQ(regions_of(ChatEventKind::OpenAndShowLog), 1u) << "footer while the input is closed";
    EXPECT_EQ(regions_of(ChatEventKind::OpenInput), 0u);
    for (ChatEventKind k : {ChatEventKind::ToggleColorStrips, ChatEventKind::TogglePinned, ChatEventKind::TogglePost,
                            ChatEventKind::ToggleItems, ChatEventKind::ToggleZen, ChatEventKind::ToggleExp,
                            ChatEventKind::ToggleSystem})
        EXPECT_EQ(regions_of(k), 1u) << static_cast<int>(k);
    const bool scrollbar = std::any_of(regions.begin(), regions.end(), [](const ClickRegion& r) {
        const auto* a = std::get_if<UiArgScrollbarV>(&r.action.args);
        return r.action.kind == UiActionKind::DragScrollbarV && a && a->region == 35;
    });
    EXPECT_TRUE(scrollbar);
    EXPECT_EQ(ui.chat_view.max_scroll, 80u - 13u);
    // Every clickable chat area, the scrollbar's grab strip past the box's edge included, keeps the
    // click from the world under it.
    for (const ClickRegion& r : regions) {
        const bool covered = std::any_of(blockers.begin(), blockers.end(), [&](const UiRect& b) {
            return b.x <= r.x && b.y <= r.y && b.x + b.w >= r.x + r.w && b.y + b.h >= r.y + r.h;
        });
        EXPECT_TRUE(covered) << "region of action " << static_cast<int>(r.action.kind) << " at " << r.x << "," << r.y
                             << " " << r.w << "x" << r.h;
    }

    ui.chat_view.input_open = true;
    ui.chat_view.channel = kChatChannelWhisper;
    draw();
    EXPECT_EQ(regions_of(ChatEventKind::OpenInput), 1u);
    EXPECT_EQ(regions_of(ChatEventKind::OpenWhisperId), 1u);
    EXPECT_EQ(regions_of(ChatEventKind::Submit), 1u);
    EXPECT_EQ(regions_of(ChatEventKind::CycleChannel), 1u);
}

TEST_F(ChatPanel, QueueBannersAndTheirTexts) {
    world->s6.world_status.queued_mode = "ARENA_1V1";
    world->s6.world_status.queue_seconds = 75;
    ChatQueueBuffers buf;
    ChatQueueText t = chat_queue_text(*world, buf);
    EXPECT_EQ(t.title, "RANKED ARENA  \xC2\xB7  SEARCHING");
    EXPECT_EQ(t.line1, "1v1 Blood Duel  \xC2\xB7  Players: 1 / 2");
    EXPECT_EQ(t.time, "01:15");
    EXPECT_FLOAT_EQ(t.fill, 0.5f);

    world->s6.world_status.queued_mode = "ECLIPSE_ROYALE";
    world->s6.world_status.queued_players = 12;
    world->s6.world_status.deploy_seconds = 6;
    t = chat_queue_text(*world, buf);
    EXPECT_EQ(t.title, "VODIROV IZEVUD  \xC2\xB7  LOBBY");
    EXPECT_EQ(t.line1, "Lobby: 12 / 40  \xC2\xB7  Drop in 6s");
    EXPECT_EQ(t.line2, "AI Challengers fill open slots up to 40");

    world->s6.world_status.queued_mode = "ARENA_1V1";
    ASSERT_TRUE(chat_queue_banner(ui, *world).match_queue);
    draw();
    const auto cancel = std::find_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
        return r.action.kind == UiActionKind::ArenaCommand;
    });
    ASSERT_NE(cancel, regions.end());
    const auto& arg = std::get<UiArgArenaCommand>(cancel->action.args);
    EXPECT_EQ(arg.sub_command, "QUEUE_LEAVE");
    EXPECT_EQ(arg.argument, "");
    EXPECT_EQ(arg.a, 0);
    EXPECT_EQ(arg.b, 0);
    EXPECT_EQ(static_cast<int>(cancel->action.kind), 283);
    EXPECT_EQ(ui.chat_view.log_rect[1] + ui.chat_view.log_rect[3], std::round(1080.0f - 28.0f) - 86.0f - 0.0f)
        << "the banner lifts the chat";

    ui.world_content_open = true;
    EXPECT_FALSE(chat_queue_banner(ui, *world).match_queue);
    ui.world_content_open = false;

    world->local_player.map_id = 95;
    world->royale_active = true;
    world->s6.royale.prep_seconds = 45;
    EXPECT_TRUE(chat_queue_banner(ui, *world).royale_prep);
    EXPECT_FALSE(chat_queue_banner(ui, *world).match_queue);
    EXPECT_FLOAT_EQ(chat_royale_prep_fill(45), 1.0f);
    EXPECT_FLOAT_EQ(chat_royale_prep_fill(0), 0.03f);
    world->s6.royale.prep_seconds = 0;
    EXPECT_FALSE(chat_queue_banner(ui, *world).royale_prep) << "0 s: no banner";
}

TEST_F(ChatPanel, WrapBreaksWordsAndKeepsWideCharactersAlone) {
    const float w_char = ui_measure_text(ui.text_atlas, 0, 12.0f, "W");
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits whole, spaces kept", "a  b", 200.0f, {"a  b"}},
        {"words joined by one space", "aaaa   bbbb\tcccc", ui_measure_text(ui.text_atlas, 0, 12.0f, "aaaa bbbb") + 0.5f,
         {"aaaa bbbb", "cccc"}},
        {"over-wide word broken by characters", "WWWWWW", w_char * 2.5f, {"WW", "WW", "WW"}},
        {"one over-wide character alone", "WW", w_char * 0.5f, {"W", "W"}},
        {"blank text", "   ", 1.0f, {"   "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chat_wrap_lines(ui, 0, 12.0f, c.text, c.width), c.lines);
    }
}

TEST_F(ChatPanel, WrapOfAGiantWordStaysLinear) {
    const std::string giant(20000, 'x');
    const auto lines = chat_wrap_lines(ui, 0, 12.0f, giant, 288.0f);
    ASSERT_GT(lines.size(), 100u);
    size_t total = 0;
    for (const auto& l : lines) {
        EXPECT_LE(ui_measure_text(ui.text_atlas, 0, 12.0f, l), 288.0f);
        total += l.size();
    }
    EXPECT_EQ(total, giant.size());
}

ItemRecord chip_item(std::string name, int32_t kind = 0, int32_t type = 0, uint8_t exc = 0, uint8_t anc = 0) {
    ItemRecord it;
    it.display_name = std::move(name);
    it.kind = kind;
    it.type_id = type;
    it.excellent_flags = exc;
    it.ancient_set = anc;
    return it;
}

TEST_F(ChatPanel, ChipsMatchSpansByNameElseInOrder) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<ItemRecord> items;
        size_t chips;
    };
    const Case cases[] = {
        {"two labels two items", "see [Sword +9] and [Shield]", {chip_item("Shield"), chip_item("Sword")}, 2},
        {"unmatched spans take items in order", "[Foo] [Bar]", {chip_item("Axe"), chip_item("Bow")}, 2},
        {"a span beyond the items gets none", "[Foo] [Bar] [Baz]", {chip_item("Axe")}, 1},
        {"an empty name matches nothing", "[Foo] [Bar]", {chip_item("")}, 1},
        {"no bracket no chip", "nothing here", {chip_item("Axe")}, 0},
        {"open bracket runs to the end", "look [Axe", {chip_item("Axe")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.chat_view.lines.clear();
        ChatLine l = chat_line(0, c.text, 1);
        l.items = c.items;
        ui.chat_view.lines.push_back(l);
        draw();
        // Chip underlines: 1 px high, tier 0 colour.
        const size_t chips = static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.rect.w > 0.0f && q.rect.w <= 400.0f && q.rect.z >= 24.0f && q.rect.w == 1.0f &&
                   q.color == glm::vec4(0.78f, 0.85f, 0.95f, 0.92f);
        }));
        EXPECT_EQ(chips, c.chips);
    }
}

TEST_F(ChatPanel, RarityTiers) {
    struct Case {
        ItemRecord item;
        uint8_t tier;
    };
    const Case cases[] = {
        {chip_item("m", 18, 1807, 4), 3}, {chip_item("m", 18, 1807, 2), 2}, {chip_item("m", 18, 1807, 1), 1},
        {chip_item("m", 18, 1807, 8), 0}, {chip_item("x", 0, 5, 1, 1), 3}, {chip_item("x", 0, 5, 0, 1), 2},
        {chip_item("x", 0, 5, 1, 0), 1},  {chip_item("x", 0, 5), 0},       {chip_item("x", 17, 1807, 4), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(chat_item_rarity_tier(c.item), c.tier);
}

TEST_F(ChatPanel, HoveredChipShowsTooltipAndPreview) {
    ChatLine l = chat_line(0, "[Sword]", 1);
    ItemRecord sword = chip_item("Sword", 0, 1203, 1, 0);
    sword.model_path = "items/sword/sword.oxmesh";
    l.items = {sword};
    ui.chat_view.lines.push_back(l);
    draw();
    const auto tops = chat_strip_tops();
    ASSERT_EQ(tops.size(), 1u);
    const float tx = std::round(std::round(6.0f + 16.0f) + 44.0f);
    cursor = {tx + 5.0f, tops[0] + 9.0f};
    ui.item_icon_queue.clear();
    draw();
    ASSERT_EQ(ui.item_icon_queue.size(), 1u);
    EXPECT_EQ(ui.item_icon_queue[0].mesh_path, "items/sword/sword.oxmesh");
    EXPECT_EQ(ui.item_icon_queue[0].w, 68.0f);
    EXPECT_EQ(ui.item_icon_queue[0].tier, 1);
    // A row without items under the pointer clears the hover.
    ui.chat_view.lines.push_back(chat_line(0, "plain", 2));
    ui.item_icon_queue.clear();
    draw();
    const auto tops2 = chat_strip_tops();
    cursor = {tx + 5.0f, tops2[1] + 9.0f};
    ui.item_icon_queue.clear();
    draw();
    EXPECT_TRUE(ui.item_icon_queue.empty());
}

TEST_F(ChatPanel, SteadyFramesReuseTheirWraps) {
    for (uint64_t i = 1; i <= 50; ++i) ui.chat_view.lines.push_back(chat_line(0, std::string(150, 'a' + i % 20), i));
    draw();
    const std::string* first = &ui.chat_view.wraps[0].display;
    const size_t rows = ui.chat_view.rows.size();
    draw();
    draw();
    EXPECT_EQ(ui.chat_view.rows.size(), rows);
    EXPECT_EQ(ui.chat_view.wrap_count, 50u);
    // A line leaving the front keeps the others' wraps.
    ui.chat_view.lines.pop_front();
    draw();
    EXPECT_EQ(ui.chat_view.wrap_count, 49u);
    (void)first;
}

}  // namespace
}  // namespace zo
