#include "shader_ui/panels/inventory/item_slots.h"

#include <gtest/gtest.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "tests/shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

ItemRecord slot_jewel(int32_t type, uint16_t count, uint8_t level = 0) {
    ItemRecord it;
    it.type_id = type;
    it.kind = 20;
    it.equip_slot = -1;
    it.count = count;
    it.level = level;
    it.model_path = "items/jewels/Bless/bless.oxmesh";
    return it;
}

ItemRecord slot_sword(uint8_t level, uint16_t count = 1) {
    ItemRecord it;
    it.type_id = 1;
    it.kind = 1;
    it.level = level;
    it.count = count;
    it.model_path = "items/weapons/sword/sword.oxmesh";
    return it;
}

struct ItemSlotTest : test::UiFixture {
    const UiRect rect{100.0f, 200.0f, 66.0f, 66.0f};
    void SetUp() override {
        UiFixture::SetUp();
        ui.top_layer_quads.clear();
    }
    // A slot text as the slot rules place it: the top line starts at x + 3 on y + 8, the bottom line
    // ends at x + w - 3 on y + h - 7, SemiBold with the standard shadow.
    void expect_text(std::vector<UiQuad>& want, std::string_view text, bool top, float size, glm::vec4 colour) {
        const float centre = top ? rect.y + 8.0f : rect.y + rect.h - 7.0f;
        const float w = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, text);
        const float x = top ? rect.x + 3.0f : rect.x + rect.w - 3.0f - w;
        ui_draw_text(ui, want, text, x, ui_text_baseline_for_centre(ui, kTextStyleSemiBold, size, centre),
                     kTextStyleSemiBold, size, colour, kHaloStandard);
    }
};

TEST_F(ItemSlotTest, JewelStacksAndBundlesQueuePilesBackToFront) {
    const struct {
        const char* name;
        ItemRecord item;
        size_t icons;
    } cases[] = {
        {"stack of 5", slot_jewel(2001, 5), 2},   {"stack of 12", slot_jewel(2001, 12), 3},
        {"stack of 20", slot_jewel(2001, 20), 4}, {"single jewel", slot_jewel(2001, 1), 1},
        {"bundle of 10", slot_jewel(2012, 0, 0), 3}, {"bundle of 30", slot_jewel(2012, 1, 2), 4},
        {"bundle of 20", slot_jewel(2040, 1, 1), 4}, {"sword", slot_sword(0, 30), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ItemIcon3d> queue;
        ui_queue_item_icon_3d(queue, rect, c.item, false, false);
        ASSERT_EQ(queue.size(), c.icons);
        EXPECT_EQ(queue.back().pile_index, c.icons == 1 ? 0 : 4);  // the front icon comes last
    }
    // A pile of two in a 66 px slot: inner area (101, 201, 64, 64); phases on slot x 0.07 + (2001 mod 97) x 0.13.
    ItemRecord five = slot_jewel(2001, 5);
    five.slot = 10;
    std::vector<ItemIcon3d> queue;
    ui_queue_item_icon_3d(queue, rect, five, true, false);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_FLOAT_EQ(queue[0].x, 101.0f);
    EXPECT_FLOAT_EQ(queue[0].w, 47.36f);
    EXPECT_FLOAT_EQ(queue[1].x, 101.0f + 16.64f);
    EXPECT_FLOAT_EQ(queue[1].y, 201.0f + 12.8f);
    EXPECT_NEAR(queue[0].spin_phase, 0.7f + 7.93f + 1.85f, 1e-4f);
    EXPECT_NEAR(queue[1].spin_phase, 0.7f + 7.93f, 1e-4f);
    EXPECT_EQ(queue[0].pile_index, 1);
    EXPECT_EQ(queue[1].pile_index, 4);
    EXPECT_EQ(queue[1].spin, 1);
    EXPECT_EQ(queue[1].cursor, 0);
}

TEST_F(ItemSlotTest, BundleQuantityShowsInGoldOverItsPile) {
    const struct {
        ItemRecord item;
        const char* text;
        size_t icons;
    } cases[] = {{slot_jewel(2012, 0, 0), "x10", 3}, {slot_jewel(2012, 1, 2), "x30", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui.item_icon_queue.clear();
        ui.top_layer_quads.clear();
        ui_draw_item_slot(ui, quads, rect, c.item, false);
        EXPECT_EQ(ui.item_icon_queue.size(), c.icons);
        std::vector<UiQuad> want;
        expect_text(want, c.text, false, 7.8f, kSlotTextGold);
        EXPECT_TRUE(test::same_quads(ui.top_layer_quads, want));
    }
}

TEST_F(ItemSlotTest, LevelQuantityAndTagTexts) {
    ItemRecord horse = slot_jewel(2022, 1, 0);
    ItemRecord raven = slot_jewel(2022, 1, 1);
    ItemRecord warhorse;
    warhorse.type_id = 1805;
    warhorse.kind = 18;
    warhorse.level = 80;
    ItemRecord young = warhorse;
    young.level = 0;
    ItemRecord crest = slot_jewel(2019, 1, 0);
    struct Text {
        const char* text;
        bool top;
        float size;
        glm::vec4 colour;
    };
    const struct {
        const char* name;
        ItemRecord item;
        std::vector<Text> texts;
    } cases[] = {
        {"+7 sword", slot_sword(7), {{"+7", false, 7.8f, kSlotTextSilver}}},
        {"+9 sword", slot_sword(9), {{"+9", false, 7.8f, kSlotTextGold}}},
        {"+9 stack of two", slot_sword(9, 2), {{"+9", true, 7.4f, kSlotTextGold}, {"x2", false, 7.8f, kSlotTextWhite}}},
        {"horn at level 0", horse, {{"HORSE", true, 6.8f, kSlotTextSilver}}},
        {"horn at level 1", raven, {{"RAVEN", true, 6.8f, kSlotTextBlue}}},
        {"warhorse level 80", warhorse, {{"Lv.50", false, 7.8f, kSlotTextGold}}},
        {"warhorse level 0", young, {{"Lv.1", false, 7.8f, kSlotTextGold}}},
        {"crest at level 0, count 1", crest, {}},
        {"level 255", slot_sword(255), {{"+255", false, 7.8f, kSlotTextGold}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.top_layer_quads.clear();
        ui_draw_item_slot(ui, quads, rect, c.item, false);
        std::vector<UiQuad> want;
        for (const Text& t : c.texts) expect_text(want, t.text, t.top, t.size, t.colour);
        EXPECT_TRUE(test::same_quads(ui.top_layer_quads, want));
    }
}

TEST_F(ItemSlotTest, ModelPathsAndFlatFallbacks) {
    ItemRecord rediro;
    rediro.type_id = 1807;
    rediro.kind = 18;
    rediro.model_path = "items/pets/whatever.oxmesh";
    const std::pair<uint8_t, const char*> rediros[] = {
        {6, "items/pets/mounts/RediroGold/fenrirgold.oxmesh"}, {2, "items/pets/mounts/RediroBlue/fenrirblue.oxmesh"},
        {1, "items/pets/mounts/RediroBlack/fenrirblack.oxmesh"}, {0, "items/pets/mounts/RediroRed/fenrirred.oxmesh"}};
    for (const auto& [bits, path] : rediros) {
        rediro.excellent_flags = bits;
        EXPECT_EQ(item_icon_model_path(rediro), path) << int(bits);
    }
    ItemRecord crest = slot_jewel(2019, 1, 1);
    EXPECT_EQ(item_icon_model_path(crest), "items/crafting/CrestOfMonarch/crestofmonarch.oxmesh");

    // A path of spaces draws the flat picture and queues nothing.
    ItemRecord blank = slot_sword(0);
    blank.model_path = "   \t ";
    ui_draw_item_slot(ui, quads, rect, blank, false);
    EXPECT_TRUE(ui.item_icon_queue.empty());

    const auto key_of = [](int32_t type, int16_t slot, int32_t restore, const char* name) {
        ItemRecord it;
        it.type_id = type;
        it.equip_slot = slot;
        it.effect_value = restore;
        it.display_name = name;
        return std::string(item_fallback_icon_key(it));
    };
    EXPECT_EQ(key_of(3000, -1, 0, "Large Healing POTION"), "ui:marker_potion");
    EXPECT_EQ(key_of(3000, -1, 0, "Strange Pebble"), "ui:relic_dark_stone");
    EXPECT_EQ(key_of(3000, -1, 0, "Jewel Dust"), "ui:picon_jewel");
    EXPECT_EQ(key_of(3000, -1, 0, "Old scroll"), "ui:relic_scroll_emperor");
    EXPECT_EQ(key_of(3000, -1, 50, "Pebble"), "ui:marker_potion");
    EXPECT_EQ(key_of(3000, 11, 50, "Potion"), "ui:pdoll_ring");
    EXPECT_EQ(key_of(3000, 12, 0, ""), "ui:relic_dark_stone");
    EXPECT_EQ(key_of(2524, 0, 0, "Potion"), "ui:relic_ring_honor");
}

TEST_F(ItemSlotTest, HostileRecordsStayInRange) {
    // The bundle count wraps in 16 bits, as the stack field it shows in: 65,535 x 30 and 2,185 x 30
    // (computed outside: mod 65,536 gives 65,506 and 14).
    EXPECT_EQ(item_bundle_jewel_count(slot_jewel(2012, 65535, 2)), 65506);
    EXPECT_EQ(item_bundle_jewel_count(slot_jewel(2012, 2185, 255)), 14);
    EXPECT_EQ(item_bundle_jewel_count(slot_jewel(2012, 255, 2)), 7650);

    ItemRecord wide = slot_sword(255, 65535);
    wide.width = 255;
    wide.height = 0;
    wide.excellent_flags = 0xFF;
    wide.ancient_set = 255;
    std::vector<ItemIcon3d> queue;
    ui_queue_item_icon_3d(queue, {0, 0, 1.0f, 1.0f}, wide, false, false);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].glow_level, 15);
    EXPECT_EQ(queue[0].tier, 3);
    EXPECT_EQ(queue[0].w, 8.0f);  // the inner area never shrinks below 8 px
    ui_draw_item_slot(ui, quads, {0, 0, 1.0f, 1.0f}, wide, false);
    for (const UiQuad& q : ui.top_layer_quads) EXPECT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y));
}

TEST_F(ItemSlotTest, RarityGlowStyleIntensityAndTint) {
    ItemRecord wings;
    wings.kind = 17;
    wings.type_id = 1701;
    wings.level = 15;
    ItemRecord rediro;
    rediro.kind = 18;
    rediro.type_id = 1807;
    rediro.excellent_flags = 4;
    rediro.level = 15;
    ItemRecord ex_sword = slot_sword(6);
    ex_sword.excellent_flags = 1;
    ItemRecord scroll;
    scroll.kind = 22;
    scroll.type_id = 2209;
    const struct {
        const char* name;
        ItemRecord item;
        glm::vec4 params;  // hovered, widget, style, intensity
        glm::vec3 tint;
    } cases[] = {
        {"jewel tint", slot_jewel(2001, 3), {0, 24, 6, 0}, {0.96f, 0.72f, 0.18f}},
        {"box tint", slot_jewel(2708, 1), {0, 24, 6, 0}, {0.94f, 0.74f, 0.22f}},
        {"wings", wings, {0, 24, 3, 1}, {0, 0, 0}},
        {"rediro gold", rediro, {0, 24, 3, 0}, {0, 0, 0}},
        {"excellent +6 sword", ex_sword, {0, 24, 1, 0.4f}, {0, 0, 0}},
        {"plain +6 sword", slot_sword(6), {0, 24, 0, 0.4f}, {0, 0, 0}},
        {"scroll", scroll, {0, 24, 4, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quads.clear();
        ui_draw_item_rarity_glow(ui, quads, rect, c.item, false);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].geom_params.w, 18.0f);
        EXPECT_NEAR(quads[0].shader_params.z, c.params.z, 1e-6f);
        EXPECT_NEAR(quads[0].shader_params.w, c.params.w, 1e-6f);
        EXPECT_EQ(quads[0].shader_params.y, 24.0f);
        EXPECT_EQ(glm::vec3(quads[0].color), c.tint);
    }
}

}  // namespace
}  // namespace zo
