// The chat review series without a GPU: what each shot leaves in the world's log, the chat view and
// the bubbles, that nothing is ticked between the shots, and the monsters, loot and items staged.
#include <gtest/gtest.h>

#include <memory>

#include "render_engine/app/client_app/message_log.h"
#include "render_engine/capture/showcase/chat_qa.h"
#include "world_sim/chat_and_events.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kChatQaGrid = 256 * 256;

struct ChatQaStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;

    void SetUp() override {
        e.world.map.attributes.assign(kChatQaGrid, 0);
        e.world.map.heights.assign(kChatQaGrid, 2.0f);
    }
};

TEST_F(ChatQaStaging, LogIsRefilledWithContinuingSequenceAndTheViewCopiesIt) {
    // A log and view left over from an earlier run: both are emptied first.
    app_push_chat_line(e.world, 0, "Old", {}, "stale line", 0, {});
    e.ui.chat_view.last_seq = 500;

    stage_chat_qa_shot(e, 1);
    const auto& log = e.world.message_log;
    ASSERT_EQ(log.size(), 3u);
    const uint64_t first = log.front().seq;
    EXPECT_EQ(first, 2u) << "the counter is not reset";
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].seq, first + i);
    EXPECT_EQ(log[2].sender, kChatQaElfName);
    ASSERT_EQ(e.ui.chat_view.lines.size(), 3u);
    EXPECT_EQ(e.ui.chat_view.last_seq, first + 2);
    EXPECT_EQ(e.ui.chat_view.lines[1].text, "Obtained Heart of Love & Gold Medal in Varneth!");

    stage_chat_qa_shot(e, 2);
    ASSERT_EQ(log.size(), 6u);
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].seq, first + 3 + i) << i;
    struct Expected {
        ChatLineKind kind;
        std::string_view sender;
        uint8_t highlight;
    };
    const Expected expected[6] = {{ChatLineKind(7), "", 0}, {ChatLineKind(7), "", 0}, {ChatLineKind(10), "", 0},
                                  {ChatLineKind(8), "", 1}, {ChatLineKind(1), kChatQaElfName, 0},
                                  {ChatLineKind(0), "Emperor", 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(log[i].kind, expected[i].kind) << i;
        EXPECT_EQ(log[i].sender, expected[i].sender) << i;
        EXPECT_EQ(log[i].quiet, expected[i].highlight) << i;  // the writer keeps the highlight byte there
    }
    ASSERT_EQ(e.ui.chat_view.lines.size(), 6u) << "the view holds exactly this shot's lines";
    EXPECT_EQ(e.ui.chat_view.lines.front().seq, first + 3);
}

TEST_F(ChatQaStaging, EachShotShowsOneOwnBubbleAndTheChatPanelOfTheTable) {
    ws_show_chat_bubble_plain(e.world, 77, false, "Stranger", "still here");
    struct Panel {
        std::string_view speaker;
        bool strips, pinned, input;
        float fade;
        uint64_t lines;
        glm::vec2 cursor;
    };
    const Panel panels[2] = {{kChatQaElfName, false, false, false, 0.0f, 7, {960, 540}},
                             {"Emperor", true, true, true, 1.0f, 10, {244, 787}}};
    e.ui.chat_view.message = "typed before";
    for (uint32_t shot = 1; shot <= 2; ++shot) {
        stage_chat_qa_shot(e, shot);
        const Panel& p = panels[shot - 1];
        ASSERT_EQ(e.world.chat_bubbles.size(), 1u) << shot;
        EXPECT_EQ(e.world.chat_bubbles[0].speaker_name, p.speaker);
        EXPECT_EQ(e.world.chat_bubbles[0].hero, 1);
        const ChatView& chat = e.ui.chat_view;
        EXPECT_EQ(chat.color_strips, p.strips) << shot;
        EXPECT_EQ(chat.frame_pinned, p.pinned) << shot;
        EXPECT_EQ(chat.input_open, p.input) << shot;
        EXPECT_EQ(chat.fade, p.fade) << shot;
        EXPECT_EQ(chat.visible_lines, p.lines) << shot;
        EXPECT_EQ(e.ui.cursor_pos, p.cursor) << shot;
        EXPECT_EQ(e.world.hero.name, p.speaker);
        EXPECT_EQ(e.world.local_player.name, p.speaker);
        EXPECT_FALSE(e.ui.auth.on_account_screens);
        EXPECT_EQ(e.ui.right_window, WindowKind::Empty);
        EXPECT_EQ(e.ui.left_window, WindowKind::Empty);
        if (shot == 1) {
            EXPECT_EQ(chat.message, "typed before") << "shot 1 leaves the input text alone";
        }
    }
    EXPECT_EQ(e.ui.chat_view.message, "/events");
    EXPECT_EQ(e.world.chat_bubbles[0].text, "Diru Vodev & Raven ready \u2014 engaging Golden Dragon!");
}

TEST_F(ChatQaStaging, NothingTicksAndTheSecondShotReplacesItemsLootSummonAndMonsters) {
    e.world.world_clock = 3.5f;
    stage_chat_qa_shot(e, 1);
    const WorldState& w = e.world;
    EXPECT_EQ(w.world_clock, 3.5f);
    ASSERT_EQ(w.inventory.size(), 4u);
    EXPECT_EQ(w.inventory[0].uid, "qa-arrows-eq");
    EXPECT_EQ(w.inventory[0].count, 249);
    EXPECT_EQ(w.inventory[3].type_id, 1802);
    ASSERT_EQ(w.ground_loot.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w.ground_loot[i].loot_id, 9001 + i);
        EXPECT_EQ(w.loot_index.at(9001 + i), i) << "the loot index follows the list";
        ASSERT_TRUE(w.ground_loot[i].item);
        EXPECT_EQ(w.ground_loot[i].item->kind, 27);
        EXPECT_EQ(w.ground_loot[i].item->excellent_flags, i == 3 ? 3 : 0);
    }
    EXPECT_EQ(w.ground_loot[3].item->model_path, "items/event_boxes/BoxOfMorghast5/BoxOfMorghast5.oxmesh");
    ASSERT_TRUE(w.hero.summon);
    EXPECT_EQ(w.hero.summon->name, "Riri");
    EXPECT_EQ(w.hero.summon->position, glm::vec3(138.2f, 2.0f, 127.8f));
    EXPECT_EQ(w.hero.summon->hp, 4350u);
    EXPECT_TRUE(w.entities.entities.empty()) << "shot 1 leaves the entity list alone";
    EXPECT_EQ(w.camera.target, glm::vec3(136.5f, 3.05f, 128.5f));

    stage_chat_qa_shot(e, 2);
    EXPECT_EQ(w.world_clock, 3.5f);
    EXPECT_FALSE(w.hero.summon);
    EXPECT_TRUE(w.ground_loot.empty());
    EXPECT_TRUE(w.loot_index.empty());
    ASSERT_EQ(w.inventory.size(), 2u) << "replaced, not merged";
    EXPECT_EQ(w.inventory[0].display_name, "Vivo Dozev");
    EXPECT_EQ(w.inventory[1].display_name, "Diru Vodev");
    ASSERT_EQ(w.entities.entities.size(), 2u);
    const WorldEntity& dragon = w.entities.entities[0];
    const WorldEntity& wizard = w.entities.entities[1];
    EXPECT_EQ(dragon.id, 7701);
    EXPECT_EQ(dragon.type_id, 13);
    EXPECT_EQ(dragon.level, 78);
    EXPECT_EQ(dragon.max_hp, 21000);
    EXPECT_FLOAT_EQ(dragon.scale, 0.92f);
    EXPECT_EQ(wizard.id, 7702);
    EXPECT_EQ(wizard.level, 82);
    EXPECT_EQ(wizard.hp, 15000);
    EXPECT_FLOAT_EQ(wizard.scale, 1.65f);
    EXPECT_FLOAT_EQ(w.camera.target.x, 172.8f);
    EXPECT_FLOAT_EQ(w.camera.target.y, 3.15f);
    EXPECT_FLOAT_EQ(w.camera.target.z, 127.2f);
    EXPECT_EQ(w.day_phase, 2);
    EXPECT_EQ(w.day_phase_override, 2);
}

}  // namespace
}  // namespace zo
