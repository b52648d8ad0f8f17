#include "shader_ui/panels/top_left_hud/pets_panel.h"

#include <gtest/gtest.h>

#include "shader_ui/panels/hud/hud_common.h"
#include "top_left_hud_support.h"

namespace zo {
namespace {

ItemRecord pet_item(int32_t type, int32_t kind, uint8_t location, uint16_t slot) {
    ItemRecord i;
    i.uid = "i" + std::to_string(type) + "_" + std::to_string(slot) + "_" + std::to_string(location);
    i.type_id = type;
    i.kind = kind;
    i.location = location;
    i.slot = slot;
    return i;
}

struct PetsPanel : test::TopLeftHudFixture {
    void SetUp() override {
        test::TopLeftHudFixture::SetUp();
        world->net.cached_online = 1;  // the item list is authoritative
    }
    std::vector<PetPanelCard> cards() { return hud_pet_cards(ui, *world); }
    void bow_with_arrows(uint16_t count) {
        world->inventory.push_back(pet_item(501, 6, kItemEquipped, 0));
        ItemRecord a = pet_item(2101, 21, kItemEquipped, 1);
        a.count = count;
        world->inventory.push_back(a);
    }
};

TEST(PetLevelProgress, NeedsPerLevelAndTheTop) {
    EXPECT_EQ(pet_level_progress(nullptr, 1).line, "XP: 0 / 545 (0%) • Req. 20 CMD");
    EXPECT_EQ(pet_level_progress(nullptr, 0).line, "XP: 0 / 545 (0%) • Req. 20 CMD");  // 0 counts as 1
    EXPECT_EQ(pet_level_progress(nullptr, 2).line, "XP: 0 / 1,115 (0%) • Req. 40 CMD");

    ItemRecord horse = pet_item(1805, 18, kItemEquipped, 12);
    horse.companion_exp = 400;
    const PetLevelProgress half = pet_level_progress(&horse, 1);
    EXPECT_EQ(half.short_text, "XP 73%");
    EXPECT_NEAR(half.ratio, 400.0f / 545.0f, 1e-6f);

    horse.companion_exp_next = 200;  // the server's own need wins, and EXP is capped by it
    const PetLevelProgress capped = pet_level_progress(&horse, 1);
    EXPECT_EQ(capped.line, "XP: 200 / 200 (100%) • Req. 20 CMD");
    EXPECT_EQ(capped.ratio, 1.0f);

    for (uint8_t level : {uint8_t{50}, uint8_t{60}, uint8_t{255}}) {
        const PetLevelProgress top = pet_level_progress(&horse, level);
        EXPECT_EQ(top.short_text, "MAX");
        EXPECT_EQ(top.line, "EXP: MAX LEVEL (Req. 1,000 CMD)");
        EXPECT_EQ(top.ratio, 1.0f);
    }
}

TEST_F(PetsPanel, QuiverUnderInfinityArrowAndBagReserve) {
    struct Case { uint16_t equipped; bool infinity; const char* value; };
    const Case cases[] = {{300, true, "INF  300/255"}, {200, true, "INF  255/255"}, {200, false, "200 / 255 (2)"},
                          {0, false, "0 / 255 (2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        world->inventory.clear();
        world->hero.skills.active_buffs.clear();
        bow_with_arrows(c.equipped);
        ItemRecord bag = pet_item(2101, 21, kItemBag, 5);
        bag.count = 100;
        world->inventory.push_back(bag);
        bag.slot = 6;
        bag.count = 0;
        bag.durability = 40;  // the larger of count and durability
        world->inventory.push_back(bag);
        ItemRecord vault = pet_item(2101, 21, 2, 7);
        vault.count = 255;
        world->inventory.push_back(vault);  // not in the bag: not counted
        if (c.infinity) world->hero.skills.active_buffs.push_back({10.0f, 10.0f, 6});

        const auto rows = cards();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].label, "Arrows");
        EXPECT_EQ(rows[0].value, c.value);
        EXPECT_EQ(rows[0].title, "ARROWS QUIVER STATUS");
        if (!c.infinity) {
            EXPECT_NE(rows[0].info.find("Bag Reserve: 2 packs (140 total)"), std::string::npos);
        }
    }
}

TEST_F(PetsPanel, AmmoKindFollowsTheWeapons) {
    struct Case { const char* name; std::vector<ItemRecord> items; const char* label; };
    const Case cases[] = {
        {"crossbow", {pet_item(601, 7, kItemEquipped, 0)}, "Bolts"},
        {"crossbow and bow", {pet_item(601, 7, kItemEquipped, 0), pet_item(501, 6, kItemEquipped, 1)}, "Arrows"},
        {"bolts alone", {pet_item(2102, 21, kItemEquipped, 1)}, "Bolts"},
        {"arrows alone", {pet_item(2101, 21, kItemEquipped, 1)}, "Arrows"},
        {"bow in the bag", {pet_item(501, 6, kItemBag, 3)}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world->inventory = c.items;
        bool quiver = false;
        const auto rows = hud_pet_cards(ui, *world, &quiver);
        EXPECT_EQ(quiver, c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(rows.at(0).label, c.label);
        }
    }
}

TEST_F(PetsPanel, DiruVodevLevelsAndEarthshake) {
    world->local_player.strength = 100;
    world->local_player.agility = 200;
    world->local_player.command = 400;
    world->local_player.attack_min = 30;
    world->local_player.attack_max = 50;
    world->local_player.skill_damage_percent = 50;  // read as 100
    ItemRecord horse = pet_item(1805, 18, kItemEquipped, 12);
    horse.durability = 40;
    struct Case { uint8_t level; const char* label; const char* info; bool max; };
    const Case cases[] = {
        {0, "Diru Vodev • Lv. 1", "Life: 40/255 • +17 DEF • 15% Absorb • Earthshake: 410~430 DMG", false},
        {60, "Diru Vodev • Lv. 50 MAX", "Life: 40/255 • +115 DEF • 40% Absorb • Earthshake: 410~430 DMG", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        horse.level = c.level;
        world->inventory = {horse};
        const auto rows = cards();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].label, c.label);
        EXPECT_EQ(rows[0].info, c.info);
        EXPECT_EQ(rows[0].value, "40 / 255");
        ASSERT_TRUE(rows[0].exp_label);
        EXPECT_EQ(rows[0].note.starts_with("EXP: MAX LEVEL (Req. 1,000 CMD)"), c.max);
    }
}

TEST_F(PetsPanel, VivoDozevSpeedScepterAndModes) {
    world->local_player.command = 3000;
    ItemRecord raven = pet_item(1806, 18, kItemEquipped, 13);
    raven.level = 50;
    raven.durability = 200;
    ItemRecord scepter = pet_item(401, 4, kItemEquipped, 0);
    scepter.wizardry_damage = 30;
    scepter.durability = 0;  // halved
    scepter.option_level = 2;
    world->inventory = {raven, scepter};
    const auto rows = cards();
    ASSERT_EQ(rows.size(), 1u);
    // base 750 + 500 + 180 = 1430 and 750 + 1000 + 200 = 1950, with 15 + 8 = +23%.
    EXPECT_EQ(rows[0].info, "ATK: 1758~2398 (+23% Scepter) • SPD 120 (480ms) • 30% AoE Splash");
    EXPECT_EQ(rows[0].title, "VIVO DOZEV (LV. 50 MAX) [MODE: IDLE]");
    EXPECT_EQ(rows[0].pill_word, "IDLE");

    struct Mode { uint8_t mode; const char* pill; const char* description; };
    const Mode modes[] = {{1, "AUTO", "Auto (Hunts nearby foes — click pill)"},
                          {2, "ASSIST", "Assist (Strikes your target — click pill)"}};
    for (const auto& m : modes) {
        ui.actions.raven_mode = m.mode;
        const auto r = cards();
        EXPECT_EQ(r[0].pill_word, m.pill);
        EXPECT_TRUE(r[0].note.starts_with(m.description));
    }
}

TEST_F(PetsPanel, PetSlotTableAndOwnNames) {
    struct Case { int32_t type; uint8_t excellent; std::string own; const char* label; const char* note; };
    const Case cases[] = {
        {1802, 0, "", "Imp", "Increases Physical, Wizardry & Curse Damage by +30%."},
        {1807, 0b101, "", "Horn of Rediro (Gold)", "Mythic Astral Guardian Beast unleashing Plasma Storm."},
        {1807, 0b010, "", "Horn of Rediro (Blue)", nullptr},
        {1807, 0, "", "Horn of Rediro (Red)", nullptr},
        {1999, 0, "", "Companion", "Equipped VardoZo Guardian / Mount."},
        {1801, 0, "Sir Wings", "Sir Wings", nullptr},
        {1806, 0, "", "Vivo Dozev Lv.1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ItemRecord pet = pet_item(c.type, 18, kItemEquipped, 8);
        pet.excellent_flags = c.excellent;
        pet.display_name = c.own;
        pet.durability = 255;
        world->inventory = {pet};
        const auto rows = cards();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].label, c.label);
        if (c.note) {
            EXPECT_EQ(rows[0].note, c.note);
        }
        EXPECT_EQ(rows[0].title, hud_ascii_upper(c.label) + " [PET SLOT]");
    }
}

TEST_F(PetsPanel, NoRowsDrawNothingAndKeepTheColumnY) {
    float y = 58.0f;
    hud_pets_panel(ui, quads, regions, blockers, y, *world, {20.0f, 60.0f}, tooltip, {});
    EXPECT_EQ(y, 58.0f);
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

TEST_F(PetsPanel, LayoutHeightsPillAndTooltip) {
    bow_with_arrows(100);  // 34 px
    ItemRecord raven = pet_item(1806, 18, kItemEquipped, 13);
    raven.level = 10;
    world->inventory.push_back(raven);  // 44 px with the pill
    float y = 100.0f;
    hud_pets_panel(ui, quads, regions, blockers, y, *world, {100.0f, 100.0f + 38.0f + 34.0f + 6.0f + 5.0f}, tooltip, {});
    const float h = 28.0f + 10.0f + 34.0f + 44.0f + 6.0f + 10.0f;
    EXPECT_EQ(y, 100.0f + h + 14.0f);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].h, h);
    ASSERT_EQ(count_regions(UiActionKind::HudCycleRavenMode), 1u);
    const ClickRegion* pill = hit({150.0f, 100.0f + 38.0f + 40.0f + 30.0f});
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->action.kind, UiActionKind::HudCycleRavenMode);
    EXPECT_EQ(hit({100.0f, 110.0f})->action.kind, UiActionKind::HudTogglePetsPanel);
    ASSERT_TRUE(tooltip.filled);
    EXPECT_TRUE(tooltip.header.starts_with("VIVO DOZEV"));
    EXPECT_EQ(tooltip.anchor_y, 100.0f + 38.0f + 40.0f + 44.0f + 6.0f);
    EXPECT_EQ(ui.item_preview_requests.size(), 2u);

    clear_frame();
    y = 100.0f;
    hud_pets_panel(ui, quads, regions, blockers, y, *world, {}, tooltip, {.folded = true});
    EXPECT_EQ(y, 100.0f + 28.0f + 14.0f);
    EXPECT_EQ(count_regions(UiActionKind::HudCycleRavenMode), 0u);
}

TEST_F(PetsPanel, OfflineStandInsWithAnEmptyItemList) {
    world->net.cached_online = 0;
    world->hero.weapon_kind = 7;
    world->hero.has_ammo = 1;
    world->hero.pet_item_2 = 1805;
    world->hero.pet_item_1 = 1806;
    const auto rows = cards();
    ASSERT_EQ(rows.size(), 4u);  // bolts, horse, raven, and the raven again in the pet slot
    EXPECT_EQ(rows[0].value, "255 / 255 (2)");
    EXPECT_NE(rows[0].info.find("(510 total)"), std::string::npos);
    EXPECT_EQ(rows[1].value, "255 / 255");
    EXPECT_EQ(rows[3].label, "Vivo Dozev Lv.1");
}

TEST_F(PetsPanel, TitleByClass) {
    world->local_player.class_name = "FairyElf";
    EXPECT_EQ(hud_pets_title(*world, true), "PETS • SUMMON • AMMO");
    world->local_player.class_name = " DARKLORD ";
    EXPECT_EQ(hud_pets_title(*world, false), "PETS • HORSE • RAVEN");
    world->local_player.class_name = "DarkKnight";
    EXPECT_EQ(hud_pets_title(*world, true), "PETS & AMMUNITION");
    EXPECT_EQ(hud_pets_title(*world, false), "PETS & GUARDIANS");
}

}  // namespace
}  // namespace zo
