#include "shader_ui/panels/inventory/item_tooltip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"
#include "tests/shader_ui/support/ui_fixture.h"
#include "tests/support/allocation_counter.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

ItemRecord tip_sword() {
    ItemRecord it;
    it.type_id = 1;
    it.kind = 1;
    it.display_name = "Kris";
    it.equip_slot_name = "RightHand";
    it.width = 1;
    it.equip_slot = 0;
    it.damage_min = 10;
    it.damage_max = 20;
    return it;
}

ItemRecord tip_armour(int32_t kind, int32_t defense, uint8_t option) {
    ItemRecord it;
    it.type_id = 1301;
    it.kind = kind;
    it.display_name = "Leather Armor";
    it.equip_slot = 3;
    it.defense = defense;
    it.option_level = option;
    return it;
}

std::vector<std::string> texts_of(const std::vector<TooltipLine>& lines) {
    std::vector<std::string> out;
    for (const TooltipLine& l : lines) out.push_back(l.text);
    return out;
}

const TooltipLine* find_line(const std::vector<TooltipLine>& lines, std::string_view prefix) {
    for (const TooltipLine& l : lines)
        if (l.text.starts_with(prefix)) return &l;
    return nullptr;
}

ptrdiff_t index_of(const std::vector<TooltipLine>& lines, std::string_view prefix) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const TooltipLine& l) { return l.text.starts_with(prefix); });
    return it == lines.end() ? -1 : it - lines.begin();
}

struct ItemTooltipTest : ::testing::Test {
    WorldState world;
    void SetUp() override {
        world.local_player.class_name = "Dark Knight";
        world.local_player.evolution_stage = 0;
        world.local_player.gm = false;
        world.local_player.level = 100;
        world.local_player.command = 0;
    }
    std::vector<TooltipLine> bag(const ItemRecord& item, const ItemRecord* compare = nullptr) {
        return item_tooltip_lines(item, kTooltipBag, compare, world, false);
    }
};

TEST_F(ItemTooltipTest, PlainSwordInTheBag) {
    const ItemRecord sword = tip_sword();
    const auto lines = bag(sword);
    EXPECT_THAT(texts_of(lines),
                ElementsAre("[ INVENTORY BAG ITEM ]", item_tooltip_title(sword), "Standard Equipment",
                            "Weapon Class: One-Handed Sword", "One-Handed Attack Power: 10 ~ 20",
                            "LMB: Pick Up / Move  |  RMB: Equip/Use", "Alt + Left-Click: Link Item in Chat"));
    EXPECT_EQ(lines[1].color, kTipWhite);
    EXPECT_EQ(lines[4].color, kTipWhite);
    EXPECT_EQ(lines[0].color, kTipPale);
    EXPECT_EQ(lines[5].color, kTipGrey);
    EXPECT_EQ(lines[6].color, kTipSky);

    ItemRecord priced = sword;
    priced.sell_value = 1234567;
    EXPECT_EQ(bag(priced)[5].text, "Sell Value: 1,234,567 Zen  |  LMB: Move  |  RMB: Equip/Use");
}

TEST_F(ItemTooltipTest, ComparisonSuffix) {
    ItemRecord worn = tip_sword();
    worn.damage_min = 12;
    worn.damage_max = 18;
    worn.option_level = 1;
    const ItemRecord sword = tip_sword();
    const auto worse = bag(sword, &worn);
    const TooltipLine& damage = *find_line(worse, "One-Handed Attack Power");
    EXPECT_EQ(damage.text, "One-Handed Attack Power: 10 ~ 20 (-4)");
    EXPECT_EQ(damage.color, kTipRed);

    ItemRecord same = tip_sword();
    const auto equal = bag(sword, &same);
    EXPECT_EQ(find_line(equal, "One-Handed")->text, "One-Handed Attack Power: 10 ~ 20");
    EXPECT_EQ(find_line(equal, "One-Handed")->color, kTipWhite);

    const ItemRecord armour = tip_armour(13, 30, 2);
    const ItemRecord worn_armour = tip_armour(13, 30, 0);
    const auto better = bag(armour, &worn_armour);
    const TooltipLine& defense = *find_line(better, "Defense:");
    EXPECT_EQ(defense.text, "Defense: +30 (+8)");
    EXPECT_EQ(defense.color, kTipGreen);

    const ItemRecord shield = tip_armour(11, 30, 2);
    const ItemRecord worn_shield = tip_armour(11, 30, 0);
    EXPECT_EQ(find_line(bag(shield, &worn_shield), "Defense:")->text, "Defense: +30");

    // Damage at the 32-bit limits wraps on purpose: (2^31 - 1) x 2 is -2 in 32 bits, halved -1.
    ItemRecord huge = tip_sword();
    huge.damage_min = std::numeric_limits<int32_t>::max();
    huge.damage_max = std::numeric_limits<int32_t>::max();
    ItemRecord zero = tip_sword();
    zero.damage_min = 0;
    zero.damage_max = 0;
    EXPECT_EQ(find_line(bag(huge, &zero), "One-Handed")->text,
              "One-Handed Attack Power: 2147483647 ~ 2147483647 (-1)");
    ItemRecord low = tip_sword();
    low.damage_min = std::numeric_limits<int32_t>::min();
    low.damage_max = 1;
    low.option_level = 255;
    EXPECT_NE(find_line(bag(huge, &low), "One-Handed"), nullptr);
}

TEST_F(ItemTooltipTest, LineRules) {
    const struct {
        uint8_t durability;
        glm::vec4 colour;
        uint8_t bold;
    } durabilities[] = {{3, kTipGold, 0}, {4, kTipPale, 0}, {0, kTipRed, 1}, {200, kTipPale, 0}};
    for (const auto& d : durabilities) {
        SCOPED_TRACE(int(d.durability));
        ItemRecord it = tip_sword();
        it.durability = d.durability;
        it.max_durability = 12;
        const auto lines = bag(it);
        const TooltipLine& line = *find_line(lines, "Durability:");
        EXPECT_EQ(line.color, d.colour);
        EXPECT_EQ(line.semibold, d.bold);
    }

    ItemRecord horse;
    horse.type_id = 1805;
    horse.kind = 18;
    horse.equip_slot = 8;
    EXPECT_EQ(find_line(bag(horse), "Required Command")->text, "Required Command: 20");
    horse.level = 60;
    EXPECT_EQ(find_line(bag(horse), "Required Command")->text, "Required Command: 1,000");
    const auto horse_lines = bag(horse);
    EXPECT_EQ(find_line(horse_lines, "Required Command")->color, kTipRed);

    ItemRecord ex = tip_sword();
    ex.excellent_flags = 0x24;
    const auto ex_lines = bag(ex);
    const ptrdiff_t speed = index_of(ex_lines, "Increase Attacking Speed +7");
    ASSERT_GE(speed, 0);
    EXPECT_EQ(ex_lines[speed + 1].text, "Excellent Damage Rate +10%");
    EXPECT_EQ(ex_lines[speed].color, kTipGreen);

    ItemRecord classed = tip_sword();
    classed.classes = {"Dark Wizard", "Dark Knight", "Fairy Elf", "Magic Gladiator", "Dark Lord", "Summoner",
                       "Rage Fighter"};
    EXPECT_EQ(find_line(bag(classed), "Classes:"), nullptr);
    classed.classes[1] = "Blade Knight";  // a second-class name the hero has not reached
    const auto refused_lines = bag(classed);
    const TooltipLine* refused = find_line(refused_lines, "Classes:");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->color, kTipRed);
    EXPECT_EQ(refused->text,
              "Classes: Dark Wizard, Blade Knight, Fairy Elf, Magic Gladiator, Dark Lord, Summoner, Rage Fighter");
    world.local_player.gm = true;
    EXPECT_EQ(find_line(bag(classed), "Classes:"), nullptr);

    const auto equipped = item_tooltip_lines(tip_sword(), 9, nullptr, world, false);
    EXPECT_EQ(equipped.front().text, "[ CURRENTLY EQUIPPED ]");
    EXPECT_EQ(equipped[equipped.size() - 2].text, "LMB: Pick Up  |  RMB: Unequip to Inventory");
}

TEST_F(ItemTooltipTest, SpecialItems) {
    ItemRecord orb;
    orb.type_id = 2409;
    orb.kind = 23;
    orb.level = 9;
    const auto orb_lines = bag(orb);
    EXPECT_NE(find_line(orb_lines, "Summons Companion: Voduriz (Tier VIII)"), nullptr);
    EXPECT_EQ(find_line(orb_lines, "Required Energy:")->text, "Required Energy: 400");

    ItemRecord boots = tip_armour(16, 5, 0);
    boots.level = 4;
    boots.req_level = 10;
    const auto boot_lines = bag(boots);
    const ptrdiff_t speed = index_of(boot_lines, "Movement Speed: +0% (Req. +5)");
    const ptrdiff_t req = index_of(boot_lines, "Required Level: 10");
    const ptrdiff_t hint = index_of(boot_lines, "Upgrade to +5 for +25% Running Speed");
    EXPECT_TRUE(speed >= 0 && speed < req && req < hint) << speed << " " << req << " " << hint;

    const struct {
        int32_t type;
        const char* increase;
        const char* absorption;
    } wings[] = {{1701, "Damage Increase: +42%", "Damage Absorption: 42%"},
                 {1710, "Damage Increase: +47%", "Damage Absorption: 55%"},
                 {1712, "Damage Increase: +69%", "Damage Absorption: 99%"}};
    for (const auto& w : wings) {
        ItemRecord it;
        it.type_id = w.type;
        it.kind = 17;
        it.level = 15;
        const auto lines = bag(it);
        EXPECT_NE(find_line(lines, w.increase), nullptr) << w.type;
        EXPECT_NE(find_line(lines, w.absorption), nullptr) << w.type;
    }

    ItemRecord ring;
    ring.type_id = 1912;
    ring.kind = 19;
    ring.level = 7;
    const auto ring_lines = bag(ring);
    EXPECT_NE(find_line(ring_lines, "Max AG Bonus: +17%"), nullptr);
    EXPECT_NE(find_line(ring_lines, "AG Recovery Bonus: +3%"), nullptr);
    EXPECT_NE(find_line(ring_lines, "Defense Rate Bonus: +18"), nullptr);

    // Socket code 30 + 20 + 3 = 53: water (52 / 30 = 1), option 4, level 3: reflections 3 + 4.
    ItemRecord sphere;
    sphere.type_id = 2029;
    sphere.kind = 20;
    sphere.level = 3;
    sphere.option_level = 6;
    EXPECT_NE(find_line(bag(sphere), "Water Lv.3: Damage Reflections +7%"), nullptr);

    ItemRecord bundle;
    bundle.type_id = 2012;
    bundle.kind = 20;
    bundle.level = 5;
    EXPECT_NE(find_line(bag(bundle), "Compressed Bundle: 30x Jewel of Soul"), nullptr);

    // A warhorse with 545 experience (95 + 450 for level 1) and 39 command of the 40 it needs.
    ItemRecord horse;
    horse.type_id = 1805;
    horse.kind = 18;
    horse.companion_exp = 545;
    world.local_player.command = 39;
    const auto full_lines = bag(horse);
    const TooltipLine& full = *find_line(full_lines, "Experience:");
    EXPECT_EQ(full.text, "Experience: 100% (Need 40 CMD)");
    EXPECT_EQ(full.color, kTipRed);
    // Near the u64 limit the percentage is still exact: (2^64 - 3) x 100 / (2^64 - 2) floors to 99.
    horse.companion_exp = std::numeric_limits<uint64_t>::max() - 2;
    horse.companion_exp_next = std::numeric_limits<uint64_t>::max() - 1;
    EXPECT_EQ(find_line(bag(horse), "Experience:")->text,
              "Experience: 18,446,744,073,709,551,613 / 18,446,744,073,709,551,614 (99%)");
    horse.level = 80;
    EXPECT_NE(find_line(bag(horse), "Companion Level: 50 / 50 (MAX)"), nullptr);
}

TEST_F(ItemTooltipTest, ServerTextsAreNeverFormatStrings) {
    ItemRecord it = tip_sword();
    it.display_name = "Blade {} of {0} 100% %s %n";
    it.skill_name = "{:>99999}";
    it.has_skill = true;
    it.prestige_key = "ABYSS_DEPTH";
    it.prestige_text = "Depth {} %d";
    it.prestige_min = 3;
    it.classes = {"{}", "%x"};
    const auto lines = item_tooltip_lines(it, kTooltipShop, nullptr, world, false);
    EXPECT_NE(lines[1].text.find("Blade {} of {0} 100% %s %n"), std::string::npos);
    EXPECT_NE(find_line(lines, "{:>99999} Skill"), nullptr);
    EXPECT_NE(find_line(lines, "Prestige Locked \xE2\x80\x94 Requires: Depth {} %d"), nullptr);
    EXPECT_NE(find_line(lines, "Classes: {}, %x"), nullptr);

    // Every excellent bit, impossible sockets and a full stack still give sane lines.
    it.excellent_flags = 0xFF;
    it.sockets = {181, 200, 255, 254, 0};
    it.count = 65535;
    const auto bag_lines = item_tooltip_lines(it, kTooltipBag, nullptr, world, false);
    EXPECT_EQ(std::count_if(bag_lines.begin(), bag_lines.end(),
                            [](const TooltipLine& l) { return l.text.starts_with("Socket "); }),
              1);
    EXPECT_NE(find_line(bag_lines, "Socket 4: Empty Socket (Mount Seed Sphere)"), nullptr);
    EXPECT_NE(find_line(bag_lines, "Stack Quantity: x65535 / 255"), nullptr);
}

struct ItemTooltipFrameTest : test::UiFixture {
    WorldState world;
    TooltipLine line(std::string text, float size = 8.4f) { return TooltipLine{std::move(text), kTipPale, 0, size}; }
};

TEST_F(ItemTooltipFrameTest, MeasuresEmptyOneAndSectionedLists) {
    const TooltipSize empty = item_tooltip_size(ui.text_atlas, {});
    EXPECT_EQ(empty.w, 196.0f);
    EXPECT_EQ(empty.h, 56.0f);
    EXPECT_EQ(empty.top, 26.0f);

    const std::vector<TooltipLine> one{line("[ TAG ]")};
    const TooltipSize s1 = item_tooltip_size(ui.text_atlas, one);
    EXPECT_EQ(s1.h, 44.0f);
    EXPECT_EQ(s1.w, 280.0f);  // the 244 px minimum + 36
    EXPECT_EQ(s1.top, 22.0f);
    ui_draw_item_tooltip_body(ui, quads, {10, 10, s1.w, s1.h}, s1.top, kTipGold, one);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].shader_params, glm::vec4(44.0f, 23.0f, 0.0f, 24.0f));
    EXPECT_EQ(quads[0].rect, glm::vec4(-14.0f, 10.0f, 328.0f, 44.0f));

    // Header of 3, two stats, one option, a footer: three separators.
    const std::vector<TooltipLine> lines{line("[ TAG ]"), line("Title"), line("Excellent Grade Equipment"),
                                         line("Defense: +30"), line("Attack Speed: 5"), line("Luck (Soul & Chaos +25% / Crit +5%)"),
                                         line("LMB: Pick Up  |  RMB: Unequip to Inventory")};
    const TooltipSize s = item_tooltip_size(ui.text_atlas, lines);
    EXPECT_EQ(s.h, std::round(6 * 20.5f + 44.0f + 5.0f + 3 * 23.5f));
    quads.clear();
    ui_draw_item_tooltip_body(ui, quads, {0, 0, s.w, s.h}, s.top, kTipGold, lines);
    size_t separators = 0;
    for (const UiQuad& q : quads)
        if (q.geom_params.w == 18.0f && q.shader_params.y == 26.0f) ++separators;
    EXPECT_EQ(separators, 3u);
    // The body separator stands where line 3 would have: 22 + 23.5 + 22.5 + 20.5, and bands the panel.
    EXPECT_EQ(quads[0].shader_params.x, std::round(22.0f + 23.5f + 22.5f + 20.5f + 2.0f));
}

TEST_F(ItemTooltipFrameTest, GeneralTooltipHeaderDropAndWrap) {
    ItemRecord sword = tip_sword();
    sword.display_name = "Wide Wonderful Whispering Wandering Waltzing Windswept Warlike Wailing Wyvern Wing Wand";
    ItemRecord plain = tip_sword();
    const UiRect short_rect =
        ui_draw_item_tooltip(ui, quads, plain, "GLOBAL ITEM MARKET", std::nullopt, 800.0f, 1080.0f, world, 100, 100);
    // The title is measured at its own size and cut at 380 px for every screen the callers pass.
    const size_t pieces =
        ui_wrap_lines(ui.text_atlas, kTextStyleSemiBold, 10.2f, item_tooltip_title(sword), 380.0f).size();
    ASSERT_GE(pieces, 2u);
    for (const float screen_w : {800.0f, 1920.0f}) {
        const UiRect r = ui_draw_item_tooltip(ui, quads, sword, "GLOBAL ITEM MARKET", std::nullopt, screen_w, 1080.0f,
                                              world, 100.0f, 100.0f);
        EXPECT_NEAR(r.h, short_rect.h + 20.5f * static_cast<float>(pieces - 1), 0.5f) << screen_w;  // both rounded
    }
    // The last line goes when more than 3 remain, never at 3 (header and title and category).
    std::vector<TooltipLine> three{line("a"), line("b"), line("c")};
    std::vector<TooltipLine> four{line("a"), line("b"), line("c"), line("d")};
    tooltip_apply_general_header(three, "[ HEAD ]");
    tooltip_apply_general_header(four, "[ HEAD ]");
    EXPECT_THAT(texts_of(three), ElementsAre("[ HEAD ]", "b", "c"));
    EXPECT_THAT(texts_of(four), ElementsAre("[ HEAD ]", "b", "c"));
    EXPECT_EQ(three[0].color, kTipGold);
    EXPECT_EQ(three[0].size, 8.0f);
}

TEST_F(ItemTooltipFrameTest, RarityColours) {
    ItemRecord mount;
    mount.kind = 18;
    mount.type_id = 1804;
    mount.excellent_flags = 7;
    mount.ancient_set = 1;
    EXPECT_EQ(item_tooltip_rarity_colour(mount, false), glm::vec4(0.46f, 0.50f, 0.58f, 0.94f));
    EXPECT_EQ(item_tooltip_rarity_colour(mount, true), glm::vec4(0.863f, 0.694f, 0.361f, 1.0f));
    mount.type_id = 1807;
    mount.excellent_flags = 2;
    EXPECT_EQ(item_tooltip_rarity_colour(mount, false), glm::vec4(0.24f, 0.64f, 1.0f, 0.98f));
    ItemRecord both = tip_sword();
    both.excellent_flags = 1;
    both.ancient_set = 1;
    EXPECT_EQ(item_tooltip_rarity_colour(both, true), glm::vec4(0.95f, 0.76f, 0.34f, 1.0f));

    // The deferred painter lands in the top layer, framed in the deferred palette.
    ui.top_layer_quads.clear();
    const auto lines = item_tooltip_lines(both, kTooltipBag, nullptr, world, false);
    const TooltipSize s = item_tooltip_size(ui.text_atlas, lines);
    ui_draw_item_tooltip_deferred(ui, {50, 50, s.w, s.h}, s.top, both, lines);
    ASSERT_FALSE(ui.top_layer_quads.empty());
    EXPECT_EQ(ui.top_layer_quads[0].border_color, glm::vec4(0.95f, 0.76f, 0.34f, 1.0f));
}


bool same_lines(const std::vector<TooltipLine>& a, const std::vector<TooltipLine>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const TooltipLine& x, const TooltipLine& y) {
               return x.text == y.text && x.color == y.color && x.semibold == y.semibold && x.size == y.size;
           });
}

// A weapon with many lines: excellent options, sockets, harmony and a class list.
ItemRecord tip_rich_weapon() {
    ItemRecord it = tip_sword();
    it.display_name = "Sword of the Long Evening";
    it.level = 11;
    it.option_level = 3;
    it.excellent_flags = 0x3F;
    it.harmony = 0x35;
    it.sockets = {1, 35, 62, 254};
    it.has_skill = true;
    it.has_luck = true;
    it.skill_name = "Twisting Slash";
    it.durability = 40;
    it.max_durability = 60;
    it.req_level = 180;
    it.req_strength = 350;
    it.classes = {"Dark Knight", "Blade Knight", "Magic Gladiator"};
    it.sell_value = 1'250'000;
    return it;
}

uint64_t allocations_of(const std::function<void()>& f) {
    test::g_allocations = 0;
    test::g_count_allocations = true;
    f();
    test::g_count_allocations = false;
    return test::g_allocations.load();
}

TEST_F(ItemTooltipTest, LinesBuiltIntoKeptStorageAreTheSameAndRebuildWithoutAllocating) {
    ItemRecord ancient = tip_rich_weapon();
    ancient.ancient_set = 1;
    ancient.harmony = 0;
    ItemRecord stack;
    stack.type_id = 2002;
    stack.kind = 20;
    stack.display_name = "Jewel of Bless";
    stack.count = 12;
    ItemRecord horse;
    horse.type_id = 1805;
    horse.kind = 18;
    horse.level = 20;
    horse.durability = 0;
    horse.max_durability = 255;
    const ItemRecord worn = tip_sword();
    struct Case {
        const char* name;
        ItemRecord item;
        uint8_t context;
        const ItemRecord* compare;
        bool repair;
    };
    // Long and short lists one after another into one storage: no line of a longer list survives
    // into a shorter one, and texts shrink as well as grow.
    const Case cases[] = {
        {"rich weapon against the worn one", tip_rich_weapon(), kTooltipBag, &worn, false},
        {"plain sword", tip_sword(), kTooltipBag, nullptr, false},
        {"ancient weapon, worn", ancient, kTooltipEquipped, nullptr, true},
        {"jewel stack in the vault", stack, kTooltipVault, nullptr, false},
        {"horse with a tail after the requirements", horse, kTooltipBag, nullptr, false},
        {"plain sword in the shop", tip_sword(), kTooltipShop, nullptr, false},
        {"rich weapon again", tip_rich_weapon(), kTooltipBag, &worn, false},
    };
    ItemTooltipStorage kept;
    for (const Case& c : cases) {
        item_tooltip_lines_into(kept, c.item, c.context, c.compare, world, c.repair);
        EXPECT_TRUE(same_lines(kept.lines, item_tooltip_lines(c.item, c.context, c.compare, world, c.repair))) << c.name;
    }
    // The same tooltip built again, as on every frame it stays hovered, allocates nothing. (The
    // socket and harmony texts come from lookups that return new strings; this weapon has none.)
    ItemRecord rich = tip_rich_weapon();
    rich.sockets = {};
    rich.harmony = 0;
    item_tooltip_lines_into(kept, rich, kTooltipBag, &worn, world, false);
    const uint64_t again = allocations_of([&] { item_tooltip_lines_into(kept, rich, kTooltipBag, &worn, world, false); });
    EXPECT_EQ(again, 0u);
    EXPECT_TRUE(same_lines(kept.lines, item_tooltip_lines(rich, kTooltipBag, &worn, world, false)));
}

TEST_F(ItemTooltipFrameTest, KeptWrapMatchesTheCopyingOneAndTheGeneralTooltipRepeatsWithoutAllocating) {
    ItemRecord wide = tip_sword();
    wide.display_name = "Wide Wonderful Whispering Wandering Waltzing Windswept Warlike Wailing Wyvern Wing Wand";
    for (const ItemRecord& item : {wide, tip_sword(), wide}) {
        ItemTooltipStorage s;
        item_tooltip_lines_into(s, item, kTooltipBag, nullptr, world, false);
        const std::vector<TooltipLine> expected = tooltip_wrap_lines(s.lines, ui.text_atlas, 300.0f);
        tooltip_wrap_lines_kept(s, ui.text_atlas, 300.0f);
        EXPECT_TRUE(same_lines(s.lines, expected)) << item.display_name;
    }

    // The general tooltip's lines are those of the bag with the caller's header and extra line,
    // and a second frame of the same tooltip allocates nothing. (A line too wide for the panel is
    // still cut into new strings: this weapon's fit.)
    ItemRecord rich = tip_rich_weapon();
    rich.sockets = {};
    rich.harmony = 0;
    rich.sell_value = 0;
    const TooltipExtraLine extra{"Click or Right-Click to Return to Bag", kTipGreen};
    for (const std::optional<TooltipExtraLine>& e : {std::optional<TooltipExtraLine>(), std::optional(extra)}) {
        std::vector<TooltipLine> expected = item_tooltip_lines(rich, kTooltipBag, nullptr, world, false);
        tooltip_apply_general_header(expected, "[ YOUR TRADE OFFER ]");
        if (e) expected.push_back(TooltipLine{std::string(e->text), e->color, 1, 8.2f});
        expected = tooltip_wrap_lines(std::move(expected), ui.text_atlas, 380.0f);
        quads.clear();
        const UiRect first = ui_draw_item_tooltip(ui, quads, rich, "[ YOUR TRADE OFFER ]", e, 1920.0f, 1080.0f, world,
                                                  300.0f, 300.0f);
        EXPECT_TRUE(same_lines(ui.item_tooltip_storage[kTooltipStorageGeneral].lines, expected));
        UiRect second;
        quads.clear();
        const uint64_t n = allocations_of([&] {
            second = ui_draw_item_tooltip(ui, quads, rich, "[ YOUR TRADE OFFER ]", e, 1920.0f, 1080.0f, world, 300.0f,
                                          300.0f);
        });
        EXPECT_EQ(n, 0u) << e.has_value();
        EXPECT_EQ(second.h, first.h);
    }
}

}  // namespace
}  // namespace zo
