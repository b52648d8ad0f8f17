#include "shader_ui/world_overlay_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "net_protocol/wire/market_records.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/text_drawing.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::same_quads;

GroundLoot loot_of(const ItemRecord& item) {
    GroundLoot l;
    l.item = item;
    return l;
}

struct OverlayTexts : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    OverlayServices services;
    glm::vec2 screen_point{400, 300};
    void SetUp() override {
        test::UiFixture::SetUp();
        world->hero.position = {100, 0, 100};
        services = default_overlay_services();
        services.project = [this](const CameraState&, glm::vec3, glm::vec2) { return ScreenProjection{true, screen_point}; };
        services.height_at = [](const OxMap&, float, float) { return 0.0f; };
    }
    void add_speaker(int32_t id, const char* name) {
        WorldEntity e;
        e.id = id;
        e.display_name = name;
        e.position = {101, 0, 100};
        world->entities.entities.push_back(e);
    }
    std::vector<UiQuad> bubbles() const {
        std::vector<UiQuad> out;
        std::copy_if(quads.begin(), quads.end(), std::back_inserter(out), [](const UiQuad& q) { return q.shader_params.y == 22.0f; });
        return out;
    }
};

TEST_F(OverlayTexts, BubbleTextWrapsOnceAtMost) {
    const auto width = [&](const std::string& s) { return ui_measure_text(ui.text_atlas, 0, kBubbleTextSize, s); };
    EXPECT_EQ(ui_wrap_bubble_text(ui, "short", 200).size(), 1u);
    // A word wider than the bubble is broken by characters; what the second line cannot hold
    // gives way to an ellipsis.
    const std::string word(60, 'W');
    const auto one = ui_wrap_bubble_text(ui, word, 200);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_LE(width(one[0]), 200.0f);
    EXPECT_LE(width(one[1]), 200.0f);
    EXPECT_GT(width(one[0] + "W"), 200.0f) << "the first line is filled";
    EXPECT_EQ(one[0].find_first_not_of('W'), std::string::npos);
    EXPECT_TRUE(one[1].ends_with("...")) << one[1];
    const auto two = ui_wrap_bubble_text(ui, "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi", 120);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_LE(width(two[0]), 120.0f);
    EXPECT_LE(width(two[1]), 120.0f);
    EXPECT_TRUE(two[0].ends_with("gamma") || two[0].ends_with("delta") || two[0].ends_with("beta")) << two[0];
    EXPECT_TRUE(two[1].ends_with("...")) << two[1];
    const auto fits = ui_wrap_bubble_text(ui, "alpha beta gamma delta epsilon", 120);
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_FALSE(fits[1].ends_with("...")) << "a second line that holds the rest shows it whole: " << fits[1];
    EXPECT_EQ(fits[0] + " " + fits[1], "alpha beta gamma delta epsilon");
    EXPECT_EQ(ui_wrap_bubble_text(ui, "  spaced\t\tout  ", 200)[0], "spaced out");
    // Chat of any length is cut before wrapping.
    const auto huge = ui_wrap_bubble_text(ui, std::string(100000, 'a') + " b", 200);
    EXPECT_LE(huge[0].size(), kBubbleTextCap);
}

// A long line's bubble, wherever its speaker stands, keeps its box on the screen and its text
// inside its box: a line without spaces, and one of words whose rest outruns the second line.
TEST_F(OverlayTexts, ALongLinesBubbleStaysOnTheScreen) {
    std::string words;
    while (words.size() < 277) words += "Spiders by the east road, careful! ";
    words.resize(277);
    const std::string lines[] = {std::string(300, 'w'), words, std::string(220, 'M')};
    const glm::vec2 screen{1280, 720};
    for (const std::string& line : lines) {
        for (const glm::vec2 at : {glm::vec2(640, 300), glm::vec2(4, 300), glm::vec2(1276, 300), glm::vec2(1100, 20)}) {
            SCOPED_TRACE(fmt::format("{} characters at ({}, {})", line.size(), at.x, at.y));
            screen_point = at;
            quads.clear();
            world->chat_bubbles.clear();
            ChatBubble own{"", line, 0, 3.0f};
            own.hero = 1;
            world->chat_bubbles.push_back(own);
            ui_draw_chat_bubbles(ui, quads, *world, screen, services);
            ASSERT_GT(quads.size(), 1u);
            const glm::vec4 box = quads[0].rect;
            ASSERT_EQ(quads[0].shader_params.y, 22.0f);
            EXPECT_GE(box.x, 0.0f);
            EXPECT_LE(box.x + box.z, screen.x);
            EXPECT_GE(box.y, 0.0f);
            for (size_t i = 1; i < quads.size(); ++i) {
                const glm::vec4 g = quads[i].rect;
                EXPECT_GE(g.x, box.x) << "glyph " << i;
                EXPECT_LE(g.x + g.z, box.x + box.z) << "glyph " << i;
                EXPECT_GE(g.y, box.y) << "glyph " << i;
                EXPECT_LE(g.y + g.w, box.y + box.w) << "glyph " << i;
            }
        }
    }
}

TEST_F(OverlayTexts, BubblesFadeOutAndStackUpwards) {
    add_speaker(5, "Merchant");
    world->chat_bubbles.push_back(ChatBubble{"Merchant", "Hello there", 5, 0.65f});
    world->chat_bubbles.push_back(ChatBubble{"merchant", "Second line", 0, 3.0f});  // matched by name
    world->chat_bubbles.push_back(ChatBubble{"Nobody", "Unmatched", 99, 3.0f});
    world->chat_bubbles.push_back(ChatBubble{"Merchant", "Faded", 5, 0.013f});
    ui_draw_chat_bubbles(ui, quads, *world, {800, 600}, services);
    const auto b = bubbles();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].color.a, 1.0f);
    const float H = b[0].rect.w - 9;
    EXPECT_EQ(b[1].rect.y, b[0].rect.y - H - 12);

    // Near the top the stack stops at y = 8.
    quads.clear();
    screen_point = {400, 60};
    ui_draw_chat_bubbles(ui, quads, *world, {800, 600}, services);
    for (const UiQuad& q : bubbles()) EXPECT_EQ(q.rect.y, 8.0f);
}

TEST_F(OverlayTexts, LootLabelTexts) {
    struct Case {
        const char* name;
        GroundLoot loot;
        const char* text;
    };
    ItemRecord excellent;
    excellent.display_name = "Sword";
    excellent.level = 9;
    excellent.excellent_flags = 1;
    excellent.has_luck = true;
    excellent.has_skill = true;
    ItemRecord stack;
    stack.display_name = "Apple";
    stack.count = 5;
    stack.excellent_flags = 1;
    ItemRecord orb;
    orb.type_id = 2409;
    orb.level = 9;
    GroundLoot zen;
    zen.zen_amount = 3'000'000'000;
    const Case cases[] = {
        {"excellent", loot_of(excellent), "Excellent Sword +9 +Luck +Skill"},
        {"stack", loot_of(stack), "Apple (x5)"},
        {"orb", loot_of(orb), "Orb of Summoning (Voduriz)"},
        {"no item", GroundLoot{}, "Item"},
        {"zen", zen, "3,000,000,000 Zen"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_loot_label_look(c.loot).text, c.text) << c.name;
    EXPECT_EQ(ui_loot_label_look(loot_of(excellent)).accent, glm::vec4(0.2f, 0.84f, 0.44f, 1));
}

TEST_F(OverlayTexts, PendingPickupIsLabelledWithNamesOffAndClickable) {
    ItemRecord item;
    item.display_name = "Boots";
    for (const uint64_t id : {11u, 12u}) {
        GroundLoot l = loot_of(item);
        l.loot_id = id;
        l.tile_x = 101;
        l.tile_y = 100;
        world->ground_loot.push_back(l);
    }
    world->pending_loot_pickup = 12;
    ui_draw_loot_labels(ui, quads, *world, {800, 600}, services);
    ASSERT_EQ(ui.nameplate_targets.size(), 1u);
    EXPECT_EQ(ui.nameplate_targets[0].loot_id, 12u);
    EXPECT_EQ(ui.nameplate_targets[0].rect.h, 25.0f);
    EXPECT_EQ(quads[0].color, glm::vec4(0.072f, 0.058f, 0.044f, 0.95f));  // highlighted

    ui.nameplate_targets.clear();
    ui.loot_label_mode = true;
    ui_draw_loot_labels(ui, quads, *world, {800, 600}, services);
    EXPECT_EQ(ui.nameplate_targets.size(), 2u);
}

// The label's ground point keeps off blocked neighbour cells (attribute & 0x0C, or off the map),
// and zen piles stand lower than items.
TEST_F(OverlayTexts, LootLabelsStandOffBlockedCellsAndZenSitsLower) {
    std::vector<glm::vec3> points;
    services.project = [&](const CameraState&, glm::vec3 p, glm::vec2) {
        points.push_back(p);
        return ScreenProjection{true, screen_point};
    };
    services.height_at = [](const OxMap&, float, float) { return 2.0f; };
    ui.loot_label_mode = true;
    world->map.attributes.assign(256 * 256, 0);
    const auto block = [&](int x, int y, uint8_t attr) { world->map.attributes[size_t(y) * 256 + size_t(x)] = attr; };
    struct Case {
        const char* name;
        float ox, oy;
        std::vector<std::array<int, 2>> blocked;  // around cell (100, 100)
        glm::vec2 expect;                         // offset from the cell centre
    };
    const Case cases[] = {
        {"free", -0.3f, 0.5f, {}, {-0.3f, 0.38f}},
        {"left blocked", -0.3f, 0.0f, {{99, 100}}, {0.08f, 0.0f}},
        {"right blocked", 0.3f, 0.0f, {{101, 100}}, {-0.08f, 0.0f}},
        {"both blocked", 0.3f, 0.0f, {{99, 100}, {101, 100}}, {0.08f, 0.0f}},
        {"above blocked", 0.0f, -0.2f, {{100, 99}}, {0.0f, 0.08f}},
        {"below blocked", 0.0f, 0.2f, {{100, 101}}, {0.0f, -0.08f}},
    };
    for (const Case& c : cases) {
        std::fill(world->map.attributes.begin(), world->map.attributes.end(), uint8_t{0});
        for (const auto& b : c.blocked) block(b[0], b[1], 0x04);
        GroundLoot l;
        l.tile_x = 100;
        l.tile_y = 100;
        l.offset_x = c.ox;
        l.offset_y = c.oy;
        world->ground_loot = {l};
        points.clear();
        ui_draw_loot_labels(ui, quads, *world, {800, 600}, services);
        ASSERT_EQ(points.size(), 1u) << c.name;
        EXPECT_NEAR(points[0].x, 100.5f + c.expect.x, 1e-5f) << c.name;
        EXPECT_NEAR(points[0].z, 100.5f + c.expect.y, 1e-5f) << c.name;
        EXPECT_NEAR(points[0].y, 2.22f, 1e-5f) << c.name;
    }
    // A cell at the map's edge has its outer neighbour blocked; an attribute without bits 2 and 3
    // blocks nothing.
    std::fill(world->map.attributes.begin(), world->map.attributes.end(), uint8_t{0x03});
    GroundLoot edge;
    edge.tile_x = 0;
    edge.tile_y = 100;
    edge.offset_x = -0.3f;
    edge.is_zen = true;
    world->hero.position = {0, 0, 100};
    world->ground_loot = {edge};
    points.clear();
    ui_draw_loot_labels(ui, quads, *world, {800, 600}, services);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 0.58f, 1e-5f);
    EXPECT_NEAR(points[0].y, 2.14f, 1e-5f);  // a zen pile by its flag
}

// Other players speak from their heads, or from the mount seat while they ride; the own bubble
// skips the distance test.
TEST_F(OverlayTexts, BubbleAnchorsFollowTheSpeaker) {
    std::vector<glm::vec3> points;
    services.project = [&](const CameraState&, glm::vec3 p, glm::vec2) {
        points.push_back(p);
        return ScreenProjection{true, screen_point};
    };
    RemotePlayer walker;
    walker.record.player_id = 7;
    walker.record.name = "Walker";
    walker.position = {101, 0, 100};
    walker.companion_anchor = glm::vec3(50, 50, 50);  // a pet's gathering point, not ridden
    RemotePlayer rider = walker;
    rider.record.player_id = 8;
    rider.record.name = "Rider";
    rider.record.companion_item_1 = 1804;
    rider.companion_anchor = glm::vec3(101, 3, 100);
    world->remote_players = {walker, rider};
    world->hero.position = {300, 0, 300};  // far from everyone
    world->chat_bubbles.push_back(ChatBubble{"", "hi", -7, 3.0f});
    world->chat_bubbles.push_back(ChatBubble{"RIDER", "hi", 0, 3.0f});
    ChatBubble own{"", "me", 0, 3.0f};
    own.hero = 1;
    world->chat_bubbles.push_back(own);
    ui_draw_chat_bubbles(ui, quads, *world, {800, 600}, services);
    ASSERT_EQ(points.size(), 1u);  // the players are too far; the hero's own bubble is not tested
    EXPECT_EQ(points[0], glm::vec3(300, 1.6f, 300));

    world->hero.position = {100, 0, 100};
    points.clear();
    ui_draw_chat_bubbles(ui, quads, *world, {800, 600}, services);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], glm::vec3(101, 1.98f, 100));  // matched by the negated id
    EXPECT_EQ(points[1], glm::vec3(101, 3, 100));      // matched by name, riding
}

TEST_F(OverlayTexts, StackedLabelsRiseAtMost168Pixels) {
    std::vector<LootLabelBox> boxes;
    for (uint64_t id = 20; id > 0; --id) boxes.push_back({id, 300, 400, 100, 25});
    ui_stack_loot_labels(boxes);
    EXPECT_EQ(boxes[0].loot_id, 1u);  // ties go by loot id
    for (const LootLabelBox& b : boxes) {
        EXPECT_GE(b.top, 400 - 168.0f);
        EXPECT_GE(b.top, 8.0f);
    }
    EXPECT_EQ(boxes[1].top, 372.0f);
    // Close to the top of the screen the floor is y = 8.
    std::vector<LootLabelBox> high = {{1, 0, 30, 100, 25}, {2, 0, 30, 100, 25}};
    ui_stack_loot_labels(high);
    EXPECT_EQ(high[1].top, 8.0f);
}

TEST_F(OverlayTexts, CombatTextKindsAndAudiences) {
    const auto draw_one = [&](CombatText c) {
        world->entities.combat_texts = {c};
        quads.clear();
        ui_draw_combat_texts(ui, quads, *world, {800, 600}, services);
    };
    CombatText hit;
    hit.position = {101, 0, 100};
    hit.amount = 1234;
    hit.kind = 7;
    hit.age = 0.2f;
    hit.lifetime = 1.0f;
    draw_one(hit);
    std::vector<UiQuad> expected;
    ui_draw_combat_text(ui, expected, "-1,234", 400, 300, 19.5f, 1.0f, {1.0f, 0.6f, 0.62f}, {0.82f, 0.12f, 0.16f}, 1.0f,
                        0.28f, 0.0f);
    EXPECT_TRUE(same_quads(quads, expected));

    hit.kind = 6;
    hit.amount = -99;
    draw_one(hit);
    expected.clear();
    ui_draw_combat_text(ui, expected, "MISS", 400, 300, 20.5f, 1.0f, {0.94f, 0.97f, 1.0f}, {0.6f, 0.68f, 0.8f}, 1.0f,
                        0.28f, 0.0f);
    EXPECT_TRUE(same_quads(quads, expected));

    CombatText far = hit;
    far.position = {200, 0, 200};
    draw_one(far);
    EXPECT_TRUE(quads.empty());
    far.channel = 1;
    far.amount = 5000;
    draw_one(far);
    expected.clear();
    ui_draw_combat_text(ui, expected, "+5,000 EXP", 400, 300, 15.5f, 1.0f, {0.99f, 0.92f, 0.66f}, {0.84f, 0.66f, 0.28f},
                        0.95f, 0.22f, 0.0f);
    EXPECT_TRUE(same_quads(quads, expected));
    hit.channel = 2;
    draw_one(hit);
    EXPECT_TRUE(quads.empty());
    // Fully faded at the end of its life.
    hit.channel = 0;
    hit.age = 1.0f;
    draw_one(hit);
    EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace zo
