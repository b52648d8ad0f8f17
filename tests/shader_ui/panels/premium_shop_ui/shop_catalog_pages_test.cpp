#include "shader_ui/panels/premium_shop_ui/shop_name_catalog_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/panels/premium_shop_ui/premium_shop_window.h"
#include "shader_ui/panels/premium_shop_ui/shop_catalog_lists.h"
#include "shader_ui/panels/premium_shop_ui/shop_gear_shader_page.h"
#include "shader_ui/panels/premium_shop_ui/shop_preview_panel.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// The catalog pages draw on an atlas of their own (as the shop window's tests do) that holds the
// art of frame 1 and the thumbnail of shader 12 only: the other frames and shaders are missing.
UiState& catalog_test_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        for (std::string_view key : {"ui:nameplate_frame_01", "ui:gear_shader_thumb_12"}) {
            RgbaImage img{200, 40, std::vector<uint8_t>(200u * 40u * 4u, 200)};
            if (!ui_atlas_insert_image(*atlas, key, img)) std::abort();
        }
        return new UiState(ui_state_create(std::move(*atlas)));
    }();
    return *ui;
}

constexpr float kW = 1920.0f;
constexpr float kH = 1080.0f;
constexpr uint32_t kAllFrames = (1u << 20) - 1u;
constexpr uint32_t kAllNicks = (1u << 30) - 1u;

struct CatalogPageTest : ::testing::Test {
    UiState& ui = catalog_test_ui();
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void SetUp() override {
        ui = ui_state_create(std::move(ui.text_atlas));
        ui.auth.on_account_screens = false;
        ui.premium_shop_open = true;
        world->net = test::make_offline_client();
    }
    void draw(uint8_t tab, glm::vec2 cursor = {-1.0f, -1.0f}) {
        ui.premium_shop_tab = tab;
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_premium_shop_window(ui, quads, regions, blockers, kW, kH, *world, cursor);
    }
    void act(UiActionKind kind, UiActionArgs args = {}) {
        dispatch_ui_action(ui, make_ui_action(kind, std::move(args)), 0.0f, 0.0f, *world);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    std::vector<uint8_t> ids(UiActionKind kind) const {
        std::vector<uint8_t> out;
        for (const ClickRegion* r : of(kind)) out.push_back(std::get<UiArgU8>(r->action.args).value);
        return out;
    }
    UiRect page() const { return shop_layout(kW, kH).page; }
    static glm::vec2 centre(const ClickRegion& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
};

TEST(ShopCatalogLists, CollectionsKeepTheUnownedMembersInRowsOfTheirWidth) {
    // Frames: 3 collections of 6, 7 and 7 members in rows of two.
    ShopCatalogRows rows = shop_catalog_rows(nameplate_frame_collections(), 0, kNameplateFrameCount, 2, nullptr);
    EXPECT_EQ(rows.available, 20);
    EXPECT_EQ(rows.count, 3 + 3 + 4 + 4);
    EXPECT_TRUE(rows.rows[0].header);
    EXPECT_EQ(rows.rows[0].count, 6);
    EXPECT_EQ(rows.rows[1].ids[0], 1);
    EXPECT_EQ(rows.rows[2].ids[1], 4);
    EXPECT_EQ(rows.rows[3].ids[0], 13) << "display order, not id order";

    // A collection whose members are all owned leaves with its header; owning some shortens rows.
    const uint32_t forged = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 12) | (1u << 13);
    rows = shop_catalog_rows(nameplate_frame_collections(), forged | (1u << 4), kNameplateFrameCount, 2, nullptr);
    EXPECT_EQ(rows.available, 13);
    EXPECT_EQ(rows.rows[0].collection, 1);
    EXPECT_EQ(rows.rows[0].count, 6);
    EXPECT_EQ(rows.rows[1].ids[0], 6);
    rows = shop_catalog_rows(nameplate_frame_collections(), kAllFrames, kNameplateFrameCount, 2, nullptr);
    EXPECT_EQ(rows.count, 0);
    EXPECT_EQ(rows.available, 0);

    // Effects in rows of three: 8 classic gradients make rows of 3, 3 and 2.
    rows = shop_catalog_rows(nick_style_collections(), 0, kNickStyleCount, 3, nullptr);
    EXPECT_EQ(rows.available, 30);
    EXPECT_EQ(rows.rows[3].id_count, 2);
    EXPECT_EQ(rows.rows[3].ids[1], 19);

    // Shaders by price, highest first, equal prices lower id first.
    rows = shop_catalog_rows(gear_shader_collections(), 0, kGearShaderCount, 2,
                             [](uint8_t id) { return premium_gear_shader(id)->price; });
    EXPECT_EQ(rows.rows[3].header, true);
    EXPECT_EQ(rows.rows[4].ids[0], 2) << "9,500: 2 before 11";
    EXPECT_EQ(rows.rows[4].ids[1], 11);
}

TEST(ShopCatalogLists, OwnedListMaxOffsetPreviewAndHeroName) {
    const auto frame_price = [](uint8_t id) { return premium_nameplate_frame(id)->price; };
    const ShopOwnedList all = shop_owned_list(kAllFrames | 0xFFF00000u, kNameplateFrameCount, frame_price, false);
    ASSERT_EQ(all.count, 20) << "bits past the catalog are not items";
    EXPECT_EQ(all.ids[0], 12) << "Princess Crystal Tiara, 1,400 VC, first";
    const auto at = [&](uint8_t id) { return std::find(all.ids.begin(), all.ids.begin() + all.count, id) - all.ids.begin(); };
    EXPECT_LT(at(19), at(17)) << "equal prices: the higher id first";
    const auto shader_price = [](uint8_t id) { return premium_gear_shader(id)->price; };
    const ShopOwnedList shaders = shop_owned_list(0xFFFF, kGearShaderCount, shader_price, true);
    EXPECT_EQ(shaders.ids[0], 2) << "the vault puts the lower id first";

    // The walk from the last row back: a header (24) and two card rows (100) with their gaps.
    ShopCatalogRows rows;
    rows.count = 6;
    rows.rows[0].header = rows.rows[3].header = true;
    const ShopListMetrics m{24.0f, 100.0f, 8.0f, 14.0f};
    EXPECT_EQ(shop_list_max_offset(rows, m, 1000.0f), 0u) << "everything fits";
    EXPECT_EQ(shop_list_max_offset(rows, m, 24.0f + 100.0f + 100.0f + 16.0f), 3u);
    EXPECT_EQ(shop_list_max_offset(rows, m, 24.0f + 100.0f + 100.0f + 15.0f), 4u) << "0.5 px of slack, no more";
    EXPECT_EQ(shop_list_max_offset(rows, m, 50.0f), 5u) << "not even the last row fits";
    EXPECT_EQ(shop_list_max_offset(ShopCatalogRows{}, m, 10.0f), 0u);

    struct Case {
        uint8_t hover, selection, equipped, want;
    };
    for (const Case& c : {Case{0, 0, 0, 12}, Case{5, 7, 9, 5}, Case{21, 7, 9, 7}, Case{255, 0, 9, 9},
                          Case{0, 0, 250, 12}, Case{0, 20, 0, 20}}) {
        EXPECT_EQ(shop_cosmetic_preview(c.hover, c.selection, c.equipped, 20, 12), c.want)
            << int(c.hover) << " " << int(c.selection) << " " << int(c.equipped);
    }
    EXPECT_EQ(shop_cosmetic_preview(0, 0, 0, 30, 21), 21);

    WorldState w;
    EXPECT_EQ(shop_hero_display_name(w), "DodiduzerHero");
    w.local_player.name = " \t Ranger ";
    EXPECT_EQ(shop_hero_display_name(w), "Ranger");
    w.hero.name = "  ";
    EXPECT_EQ(shop_hero_display_name(w), "Ranger") << "a blank hero name falls through";
    w.hero.name = " Hero ";
    EXPECT_EQ(shop_hero_display_name(w), "Hero");
}

TEST(ShopCatalogLists, FrameArtPlacement) {
    const NameplateFrameArt& art = *premium_nameplate_frame_art(1);
    // t = round(26 x 0.88) = 23; top = round(34 - 0.5009 x 23); width = 50 + 2 x 0.88 x 5 + 2 x 200 x 0.226 x 23 / 40.
    const UiRect r = shop_frame_art_rect(art, {0.0f, 0.0f, 300.0f, 52.0f}, 34.0f, 50.0f, 0.88f, 200.0f, 40.0f);
    EXPECT_EQ(r.h, 23.0f);
    EXPECT_EQ(r.y, 22.0f);
    EXPECT_NEAR(r.w, 50.0f + 8.8f + 51.98f, 1e-3f);
    EXPECT_NEAR(r.x + r.w * 0.5f, 150.0f, 1e-4f) << "centred on the plate";
    // Narrow names keep the 92 px minimum; wide ones stop 12 px short of the plate; a short plate
    // caps the height and keeps the top inside.
    EXPECT_EQ(shop_frame_art_rect(art, {0.0f, 0.0f, 300.0f, 52.0f}, 34.0f, 0.0f, 0.1f, 200.0f, 40.0f).w, 92.0f);
    EXPECT_EQ(shop_frame_art_rect(art, {0.0f, 0.0f, 300.0f, 52.0f}, 34.0f, 900.0f, 1.0f, 200.0f, 40.0f).w, 288.0f);
    const UiRect flat = shop_frame_art_rect(art, {0.0f, 100.0f, 300.0f, 20.0f}, 0.0f, 50.0f, 1.0f, 200.0f, 40.0f);
    EXPECT_EQ(flat.h, 16.0f);
    EXPECT_EQ(flat.y, 102.0f);
}

TEST_F(CatalogPageTest, FrameArtDrawsOnlyForAFrameTheAtlasHolds) {
    const UiRect plate{0.0f, 0.0f, 300.0f, 52.0f};
    for (uint8_t id : {0, 2, 20, 21, 255}) {
        ui_draw_nameplate_frame_art(ui, quads, id, plate, 34.0f, 50.0f, 0.88f);
        EXPECT_TRUE(quads.empty()) << int(id);
    }
    ui_draw_nameplate_frame_art(ui, quads, 1, plate, 34.0f, 50.0f, 0.88f);
    EXPECT_FALSE(quads.empty());
}

TEST_F(CatalogPageTest, NothingOwnedPreviewsTheDefaultsAndListsEveryCard) {
    ui.shop_nameplate_frame = 0;  // nothing selected, nothing equipped
    ui.shop_nick_style = 0;
    draw(3);
    EXPECT_EQ(ids(UiActionKind::NameplateBuyOrEquip), (std::vector<uint8_t>{12})) << "Princess Crystal Tiara";
    EXPECT_TRUE(of(UiActionKind::NameplateEquip).empty()) << "no rows, no remove button";
    const std::vector<uint8_t> cards = ids(UiActionKind::NameplateSelect);
    ASSERT_FALSE(cards.empty());
    EXPECT_EQ(cards.front(), 1);
    EXPECT_EQ(ui.scroll.maximum[static_cast<size_t>(ScrollRegion::PremiumShopColumnC)] > 0,
              cards.size() < 20) << "cards out of view are reached by scrolling";
    draw(2);
    EXPECT_EQ(ids(UiActionKind::NickFxBuyOrEquip), (std::vector<uint8_t>{21})) << "Cyber Glitch";
    EXPECT_EQ(ids(UiActionKind::NickFxSelect).front(), 1);
}

TEST_F(CatalogPageTest, EverythingOwnedEmptiesTheCatalogAndSortsTheCollection) {
    world->owned_nameplate_frames = kAllFrames;
    world->hero_frame_style = 12;
    draw(3);
    EXPECT_TRUE(of(UiActionKind::NameplateSelect).empty());
    EXPECT_EQ(ui.scroll.maximum[static_cast<size_t>(ScrollRegion::PremiumShopColumnC)], 0u);
    const std::vector<uint8_t> rows = ids(UiActionKind::NameplateEquip);
    // The header's REMOVE NAMEPLATE (0), the bottom bar's remove (0), then the rows in view from 12 down.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 0);
    EXPECT_EQ(rows[2], 12);
    const size_t in_view = rows.size() - 2;
    EXPECT_LT(in_view, 20u);
    EXPECT_EQ(ui.scroll.maximum[static_cast<size_t>(ScrollRegion::PremiumShopColumnD)], 20u - in_view);

    ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopColumnD)] = 99;
    draw(3);
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopColumnD)], 20u - in_view)
        << "an offset past the end is clamped";
    // Scrolled past 12, 20, 8 and 11: 19 comes before 17 (both 1,150 VC).
    ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopColumnD)] = 4;
    draw(3);
    const std::vector<uint8_t> tail = ids(UiActionKind::NameplateEquip);
    EXPECT_EQ(tail[2], 19);
    const auto p19 = std::find(tail.begin(), tail.end(), 19), p17 = std::find(tail.begin(), tail.end(), 17);
    ASSERT_NE(p19, tail.end());
    ASSERT_NE(p17, tail.end());
    EXPECT_LT(p19, p17);

    world->owned_nick_styles = kAllNicks;
    draw(2);
    EXPECT_TRUE(of(UiActionKind::NickFxSelect).empty());
}

TEST_F(CatalogPageTest, HoveringACardPreviewsItNextFrameAndClicksSelectThenEquip) {
    ui.shop_nameplate_frame = 0;
    draw(3);
    const ClickRegion first = *of(UiActionKind::NameplateSelect).front();
    const uint8_t id = std::get<UiArgU8>(first.action.args).value;
    draw(3, centre(first));
    EXPECT_EQ(ui.shop_hover_frame, id);
    ShopPreviewPick pick = shop_preview_pick(ui, *world);
    EXPECT_EQ(pick.frame, id) << "the hero preview shows the hovered frame";
    draw(3, centre(first));
    EXPECT_EQ(ids(UiActionKind::NameplateBuyOrEquip), (std::vector<uint8_t>{id})) << "the header follows the hover";
    draw(3);
    EXPECT_EQ(ui.shop_hover_frame, 0) << "the cursor left: the hover clears";

    // A card click selects; the second click on an owned card equips it without a notice.
    act(UiActionKind::NameplateSelect, UiArgU8{0});
    EXPECT_EQ(ui.shop_nameplate_frame, 1) << "0 becomes 1";
    act(UiActionKind::NameplateSelect, UiArgU8{200});
    EXPECT_EQ(ui.shop_nameplate_frame, 20) << "past the end becomes 20";
    act(UiActionKind::NameplateSelect, UiArgU8{20});
    EXPECT_EQ(world->hero_frame_style, 0) << "not owned: selecting again equips nothing";
    world->owned_nameplate_frames = 1u << 19;
    const size_t notices = world->notices.size();
    act(UiActionKind::NameplateSelect, UiArgU8{20});
    EXPECT_EQ(world->hero_frame_style, 20);
    EXPECT_EQ(world->notices.size(), notices);

    world->owned_nick_styles = 1u << 4;
    ui.shop_preview_equipped = true;
    act(UiActionKind::NickFxSelect, UiArgU8{5});
    EXPECT_EQ(ui.shop_nick_style, 5);
    EXPECT_FALSE(ui.shop_preview_equipped);
    EXPECT_EQ(world->local_player.name_style, 0) << "a first click only selects";
    act(UiActionKind::NickFxSelect, UiArgU8{5});
    EXPECT_EQ(world->local_player.name_style, 5);
}

TEST_F(CatalogPageTest, UnlockRaisesThePurchaseOrEquipsWhatBecameOwned) {
    struct Case {
        UiActionKind action;
        uint8_t id;
        const char* title;
        int64_t price;
        uint8_t kind;
    };
    const Case cases[] = {
        {UiActionKind::NameplateBuyOrEquip, 12, "Nameplate Frame: Princess Crystal Tiara (MYTHIC KAWAII)", 1400,
         kPurchaseKindNameplateFrame},
        {UiActionKind::NickFxBuyOrEquip, 21, "Nickname FX: Cyber Glitch (GLITCH FX)", 800, kPurchaseKindNickStyle},
        {UiActionKind::GearShaderBuyOrEquip, 12, "Mythic Gear Shader: Starlight Dreamwings (SUPREME KAWAII)", 9500,
         kPurchaseKindGearShader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        ui.shop_gear_mask = 0x60;
        act(c.action, UiArgU8{c.id});
        ASSERT_TRUE(ui.purchase_confirm_modal);
        EXPECT_EQ(ui.purchase_confirm_modal->title, c.title);
        EXPECT_EQ(ui.purchase_confirm_modal->price, c.price);
        EXPECT_EQ(ui.purchase_confirm_modal->kind.kind, c.kind);
        EXPECT_EQ(ui.purchase_confirm_modal->kind.id, c.id);
        if (c.kind == kPurchaseKindGearShader) {
            EXPECT_EQ(static_cast<uint8_t>(ui.purchase_confirm_modal->kind.part_mask), 0x60);
            EXPECT_EQ(ui.purchase_confirm_modal->description,
                      "Permanent account-wide unlock! Infuse ALL gear or choose individual slots (Armor, Weapons, "
                      "Wings).");
        } else {
            EXPECT_EQ(ui.purchase_confirm_modal->description,
                      "Permanent account-wide unlock. Equip anytime on any character on your account.");
        }
        // Out-of-range ids raise nothing and change nothing.
        ui.purchase_confirm_modal.reset();
        for (uint8_t bad : {0, 31, 255}) act(c.action, UiArgU8{bad});
        EXPECT_FALSE(ui.purchase_confirm_modal);
    }

    // Owned meanwhile: UNLOCK equips (applies) at once, without the purchase and without a notice.
    SetUp();
    world->owned_nameplate_frames = 1u << 11;
    world->owned_nick_styles = 1u << 20;
    world->owned_gear_shaders = 1u << 11;
    ui.shop_gear_mask = 0;  // every slot
    const size_t notices = world->notices.size();
    act(UiActionKind::NameplateBuyOrEquip, UiArgU8{12});
    act(UiActionKind::NickFxBuyOrEquip, UiArgU8{21});
    act(UiActionKind::GearShaderBuyOrEquip, UiArgU8{12});
    EXPECT_FALSE(ui.purchase_confirm_modal);
    EXPECT_EQ(world->hero_frame_style, 12);
    EXPECT_EQ(world->local_player.name_style, 21);
    EXPECT_EQ(world->hero.gear_shaders, (std::array<uint8_t, 8>{12, 12, 12, 12, 12, 12, 12, 12}));
    EXPECT_EQ(world->notices.size(), notices);
}

TEST_F(CatalogPageTest, UnlockOfAnOwnedItemOnlineSendsTheEquipRequest) {
    auto c = test::make_online_client();
    world->net = std::move(c.net);
    world->net.cached_online = 1;
    world->owned_nameplate_frames = 1u << 11;
    world->owned_gear_shaders = 1u << 11;
    ui.shop_gear_mask = 0x81;
    act(UiActionKind::NameplateBuyOrEquip, UiArgU8{12});
    act(UiActionKind::GearShaderBuyOrEquip, UiArgU8{12});
    EXPECT_FALSE(ui.purchase_confirm_modal);
    EXPECT_EQ(world->hero_frame_style, 0) << "the server's answer equips";
    EXPECT_EQ(world->hero.gear_shaders[0], 0);
    const auto sent = test::drain(c.sent);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].action, "CHAR_EQUIP_NAMEPLATE_FRAME");
    EXPECT_EQ(sent[1].action, "CHAR_EQUIP_GEAR_SHADER");
}

TEST_F(CatalogPageTest, GearPageDefaultsMaskAndSlots) {
    ui.shop_gear_shader = 0;  // nothing selected
    ui.shop_gear_mask = 0;    // read as every slot
    draw(4);
    EXPECT_EQ(ids(UiActionKind::GearShaderBuyOrEquip), (std::vector<uint8_t>{12})) << "Starlight Dreamwings";
    EXPECT_EQ(of(UiActionKind::GearSlotToggle).size(), 8u);
    EXPECT_EQ(of(UiActionKind::GearSlotMaskSet).size(), 4u);
    EXPECT_TRUE(of(UiActionKind::GearShaderEquip).empty()) << "nothing owned, nothing worn: no apply, clear or vault";

    // Owned and worn: the apply and clear buttons act on the effective mask 255.
    world->owned_gear_shaders = 1u << 11;
    world->hero.gear_shaders = {0, 0, 99, 0, 0, 0, 0, 12};  // 99: hostile, counts as none
    draw(4);
    std::vector<std::pair<int, int>> equips;
    for (const ClickRegion* r : of(UiActionKind::GearShaderEquip)) {
        const auto& p = std::get<UiArgBytePair>(r->action.args);
        equips.emplace_back(p.a, p.b);
    }
    // APPLY TO ALL 8 SLOTS, CLEAR ALL SHADERS, the vault card.
    EXPECT_EQ(equips, (std::vector<std::pair<int, int>>{{12, 255}, {0, 255}, {12, 255}}));
    world->hero.gear_shaders = {0, 0, 99, 0, 0, 0, 0, 0};
    draw(4);
    EXPECT_EQ(of(UiActionKind::GearShaderEquip).size(), 2u) << "no shader worn: no CLEAR button";

    // The tiles toggle the effective mask; the only selected tile stays.
    const auto tile = [&](uint8_t i) { return *of(UiActionKind::GearSlotToggle)[i]; };
    act(UiActionKind::GearSlotToggle, tile(3).action.args);
    EXPECT_EQ(ui.shop_gear_mask, 0xF7) << "clicking a tile of all eight leaves the other seven";
    act(UiActionKind::GearSlotMaskSet, UiArgU8{128});
    act(UiActionKind::GearSlotToggle, UiArgU8{7});
    EXPECT_EQ(ui.shop_gear_mask, 128) << "the only selected tile stays";
    act(UiActionKind::GearSlotToggle, UiArgU8{8});
    EXPECT_EQ(ui.shop_gear_mask, 128) << "tile indexes above 7 are ignored";
    draw(4);
    EXPECT_EQ(std::get<UiArgBytePair>(of(UiActionKind::GearShaderEquip)[0]->action.args).b, 128);
    act(UiActionKind::GearShaderSelect, UiArgU8{0});
    EXPECT_EQ(ui.shop_gear_shader, 1);
    act(UiActionKind::GearShaderSelect, UiArgU8{99});
    EXPECT_EQ(ui.shop_gear_shader, 16);
}

TEST_F(CatalogPageTest, AllShadersOwnedGiveATwoColumnVault) {
    world->owned_gear_shaders = 0xFFFF;
    const GearShaderLayout l = shop_gear_shader_layout(page(), world->owned_gear_shaders);
    EXPECT_FALSE(l.catalog);
    EXPECT_EQ(l.vault_columns, 2);
    EXPECT_EQ(l.vault_column.w, page().w);
    ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopList)] = 4;
    draw(4);
    EXPECT_TRUE(of(UiActionKind::GearShaderSelect).empty()) << "no catalog";
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopList)], 0u);
    EXPECT_EQ(ui.scroll.maximum[static_cast<size_t>(ScrollRegion::PremiumShopListHeld)], 8u - 3u);
    // Three rows of two cards, the most expensive first (2, 11 and 12 at 9,500 VC).
    std::vector<int> cards;
    for (const ClickRegion* r : of(UiActionKind::GearShaderEquip)) cards.push_back(std::get<UiArgBytePair>(r->action.args).a);
    ASSERT_GE(cards.size(), 7u);
    EXPECT_EQ(std::vector<int>(cards.begin() + 1, cards.begin() + 7), (std::vector<int>{2, 11, 12, 13, 14, 15}));

    const GearShaderLayout one = shop_gear_shader_layout(page(), 0x7FFF);
    EXPECT_TRUE(one.catalog);
    EXPECT_EQ(one.vault_columns, 1);
    EXPECT_EQ(one.catalog_column.w, std::floor((page().w - 12.0f) * 0.63f));
}

TEST_F(CatalogPageTest, WheelScrollsTheOpenPagesListsAndTabChangesReset) {
    // Nothing owned: the NAMEPLATES catalog scrolls; the wheel right of the split reaches the
    // collection, which has nothing to scroll.
    draw(3);
    const size_t catalog = static_cast<size_t>(ScrollRegion::PremiumShopColumnC);
    ASSERT_GT(ui.scroll.maximum[catalog], 0u);
    const UiRect p = page();
    ui_on_mouse_wheel(ui, p.x + 20.0f, p.y + 200.0f, kW, -1.0f);
    EXPECT_EQ(ui.scroll.offset[catalog], 1u);
    ui_on_mouse_wheel(ui, ui.shop_collection_x + 20.0f, p.y + 200.0f, kW, -1.0f);
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopColumnD)], 0u);
    EXPECT_EQ(ui.scroll.offset[catalog], 1u);
    act(UiActionKind::PremiumShopSelectTab, UiArgU32{2});
    EXPECT_EQ(ui.scroll.offset[catalog], 0u) << "a tab change zeroes the shop's list offsets";
    draw(2);
    ui_on_mouse_wheel(ui, p.x + 20.0f, p.y + 200.0f, kW, -1.0f);
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopColumnA)], 1u);
    ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopList)] = 3;
    act(UiActionKind::PremiumShopOpenTab, UiArgU32{4});
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopList)], 0u);
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::PremiumShopColumnA)], 0u);
}

TEST_F(CatalogPageTest, HostileValuesDrawInRangeAndSteadyFramesRepeat) {
    world->owned_nameplate_frames = 0xFFFFFFFFu;
    world->owned_nick_styles = 0xFFFFFFFFu;
    world->hero_frame_style = 250;
    world->local_player.name_style = 31;
    world->hero.gear_shaders = {17, 255, 16, 0, 1, 200, 0, 99};
    ui.shop_nameplate_frame = 21;
    ui.shop_nick_style = 255;
    ui.shop_gear_shader = 17;
    ui.shop_hover_frame = 99;
    ui.shop_hover_nick = 31;
    ui.shop_hover_gear_shader = 250;
    ui.shop_gear_mask = 0;
    for (uint32_t i = 36; i <= 44; ++i) ui.scroll.offset[i] = UINT64_MAX;
    for (uint8_t tab : {2, 3, 4, 255}) {
        SCOPED_TRACE(int(tab));
        draw(tab);
        const auto first = quads;
        draw(tab);
        EXPECT_TRUE(test::same_quads(first, quads));
        for (const UiQuad& q : quads) ASSERT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.z));
        for (const ClickRegion& r : regions) {
            if (r.action.kind == UiActionKind::NameplateEquip || r.action.kind == UiActionKind::NickFxEquip) {
                EXPECT_LE(std::get<UiArgU8>(r.action.args).value, tab == 3 ? 20 : 30);
            }
        }
    }
    // The headers fall back to the defaults past the out-of-range hover, selection and equipped values.
    draw(3);
    EXPECT_EQ(ids(UiActionKind::NameplateEquip).front(), 12) << "owned: EQUIP ON THIS HERO for the fallback 12";
    draw(4);
    EXPECT_EQ(ids(UiActionKind::GearShaderBuyOrEquip), (std::vector<uint8_t>{12}));
}

}  // namespace
}  // namespace zo
