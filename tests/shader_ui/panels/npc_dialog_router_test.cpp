#include "shader_ui/panels/npc_dialog_router.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/reliquary_ui.h"
#include "shader_ui/support/ui_world_fixture.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// Every row by a name of its own, plus the names whose order decides the row (1-based, 0: none).
TEST(NpcDialogRouter, TheFirstMatchingRowWins) {
    struct Case {
        const char* name;
        size_t row;
    };
    const Case cases[] = {
        {"Vault Keeper", 9}, {"Safety Guardian", 9}, {"Old Warehouse", 9}, {"Vault Blacksmith", 9},
        {"Chaos Goblin", 10}, {"Chaos Machine", 10}, {"Meskel", 11}, {"The Blacksmith", 11},
        {"Quillon", 12}, {"Archmage Ylva", 12}, {"Bettra", 13}, {"Sarnie the Barmaid", 14},
        {"Dashel", 15}, {"Fennick", 16}, {"Gambler", 16}, {"Zovivu Tobiah", 17}, {"TOBIAH", 17},
        {"Gallard", 18}, {"Nessa", 19}, {"Fairy Elf", 19}, {"Yorin", 20}, {"Yorin the Craftsman", 20},
        {"yorin ", 20}, {"Master Craftsman", 20}, {"Minna", 21}, {"A Barmaid", 21}, {"Odelle", 22},
        {"Wizard Bram", 22}, {"Kestra", 23}, {"Weaponsmith", 23}, {"Stadium Guard", 24}, {"Brisa", 25},
        {"Tamsin", 26}, {"Dolan", 27}, {"Shadow Phantom", 28}, {"Guild Master", 29}, {"Aldric", 29},
        {"Tobrec", 30}, {"Orlaith", 31}, {"Ysolde", 31}, {"Vestrel", 32}, {"Pallic", 33},
        {"Awakening Priest", 33}, {"Brask", 34}, {"Archangel", 35}, {"Idris", 36}, {"Soren", 36},
        {"Inquisitor", 36}, {"Shadow Master", 36}, {"Kinrel", 36}, {"Nissadel", 37}, {"Kettrin", 37},
        {"Pemberly", 37}, {"Seed Master", 38}, {"Seed Researcher", 38}, {"Gateway Machine", 39},
        {"Quenby the Assistant", 39}, {"Potion Girl Vov", 4}, {"Zovivu David", 5}, {"Viza", 6},
        {"Wandering Merchant Veda", 7}, {"Wandering Merchant Vevuru", 8}, {"Torbik the Blacksmith", 1},
        {"Rizoz the Barmaid", 2}, {"Quenn the Mage", 3}, {"Vov", 0}, {"David", 0},
        {"Yorinx", 0}, {"Yorin-Smith", 0}, {"Bob", 0}, {"", 0}, {"VAULT\xff\x00x", 9},
    };
    ASSERT_EQ(npc_route_rows().size(), 39u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = npc_route_match(c.name);
        EXPECT_EQ(row ? *row + 1 : 0, c.row);
    }
    // Bytes past ASCII and a long name are matched, not misread.
    EXPECT_EQ(npc_route_match(std::string(100'000, '\xc3') + "warehouse"), std::optional<size_t>{8});
    EXPECT_FALSE(npc_route_match(std::string("vau\0lt", 6)));
}

struct RouterFixture : test::UiWorldFixture {
    explicit RouterFixture(bool online) : UiWorldFixture(online) { world->hero.position = {120.5f, 3.0f, 64.25f}; }
};

TEST(NpcDialogRouter, ShopRowsOpenTheShopBesideTheInventoryFromTheFirstTab) {
    RouterFixture f(false);
    f.ui->shop_npc_key = "YorinTheCraftsman";
    f.ui->actions.shop_tab = 3;
    f.ui->actions.shop_scrolls = {7, 9};
    f.ui->repair_mode = true;
    f.ui->market_open = true;
    f.ui->held_item = HeldItem{};
    route_npc_dialog(*f.ui, "Yorin the Craftsman", *f.world);
    EXPECT_EQ(f.ui->shop_npc_key, "YorinTheCraftsman");
    EXPECT_EQ(f.ui->shop_npc_title, "YORIN THE CRAFTSMAN");
    EXPECT_EQ(f.ui->actions.shop_tab, 0u);
    EXPECT_EQ(f.ui->actions.shop_scrolls, (std::array<uint64_t, 2>{0, 0}));
    EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
    EXPECT_EQ(f.ui->left_window, WindowKind::NpcShop);
    EXPECT_FALSE(f.ui->repair_mode);
    EXPECT_FALSE(f.ui->market_open);
    EXPECT_FALSE(f.ui->held_item);
    EXPECT_EQ(f.ui->npc_anchor.flags & 1u, 1u);
    EXPECT_EQ(f.ui->npc_anchor.position, f.world->hero.position);

    route_npc_dialog(*f.ui, "Priest Tobiah", *f.world);
    EXPECT_EQ(f.ui->shop_npc_key, "ZovivuTobiah");
    EXPECT_EQ(f.ui->shop_npc_title, "ZOVIVU TOBIAH (QESH)");
}

TEST(NpcDialogRouter, TheVaultRowOpensAnNpcVaultSession) {
    RouterFixture f(false);
    route_npc_dialog(*f.ui, "Blacksmith of the Vault", *f.world);
    EXPECT_TRUE(f.ui->npc_vault_session);
    EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
    EXPECT_EQ(f.ui->left_window, WindowKind::AccountVault);
    EXPECT_EQ(f.ui->npc_anchor.flags & 1u, 1u);
}

TEST(NpcDialogRouter, AnUnknownNameIsGreetedWithTheNameAsItWasPassed) {
    struct Case {
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {"Bob", "Bob: Stand vigilant, warrior of ZO."},
        {"", ": Stand vigilant, warrior of ZO."},
        // A name that looks like a format is shown as written, never read as one.
        {"{} {0} {:>99999}%s%n", "{} {0} {:>99999}%s%n: Stand vigilant, warrior of ZO."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterFixture f(false);
        f.ui->npc_anchor.flags = 1;
        route_npc_dialog(*f.ui, c.name, *f.world);
        ASSERT_FALSE(f.world->notices.empty());
        EXPECT_EQ(f.world->notices.back().text, c.text);
        EXPECT_EQ(f.world->notices.back().is_error, 0);
        EXPECT_EQ(f.ui->npc_anchor.flags & 1u, 0u);
        EXPECT_EQ(f.ui->right_window, WindowKind::Empty);
    }
}

// Online, a running helper is told to stop before anything the row sends.
TEST(NpcDialogRouter, TheHelperStopsFirst) {
    for (const char* name : {"Brask", "Bob"}) {
        SCOPED_TRACE(name);
        RouterFixture f(true);
        f.world->local_player.helper_running = true;
        f.ui->helper_running = true;
        route_npc_dialog(*f.ui, name, *f.world);
        EXPECT_FALSE(f.world->local_player.helper_running);
        EXPECT_FALSE(f.ui->helper_running);
        const auto sent = test::drain(f.sent);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].action, kActionHelperControl);
        EXPECT_EQ(sent[0].helper_command, "STOP");
        if (std::string_view(name) == "Brask") {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1].action, kActionContentAction);
            ASSERT_TRUE(sent[1].content_args);
            EXPECT_EQ(sent[1].content_args->kind, "TRIALS");
            EXPECT_EQ(sent[1].content_args->sub, "SYNC");
            EXPECT_EQ(sent[1].content_args->byte_a, 0);
        }
    }
}

TEST(NpcDialogRouter, ContentRowsOpenTheirOverlaysUnanchored) {
    struct Case {
        const char* name;
        bool world_content;
        uint8_t page, sub_page;
        bool refinery;
        uint8_t refinery_tab;
        bool s6_query;
        bool trials_sync;
    };
    const Case cases[] = {
        {"Archangel Messenger", true, 0, 2, false, 0, false, true},
        {"Inquisitor Vey", true, 3, 0, false, 0, true, false},
        {"Kettrin", false, 0, 0, true, 0, true, false},
        {"Seed Researcher", false, 0, 0, true, 2, true, false},
        {"Gateway Machine", true, 0, 5, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterFixture f(true);
        f.ui->settings_open = true;
        f.ui->world_content_open = c.refinery;  // the refinery closes the world content window
        f.ui->focused_field = 17;
        route_npc_dialog(*f.ui, c.name, *f.world);
        EXPECT_EQ(f.ui->npc_anchor.flags & 1u, 0u);
        EXPECT_FALSE(f.ui->settings_open);
        EXPECT_EQ(f.ui->focused_field, -1);
        EXPECT_EQ(f.ui->world_content_open, c.world_content);
        EXPECT_EQ(f.ui->refinery_open, c.refinery);
        if (c.world_content) {
            EXPECT_EQ(f.ui->actions.content_page, c.page);
            EXPECT_FALSE(f.ui->actions.content_overview);
            if (c.page == 0) {
                EXPECT_EQ(f.ui->actions.content_tab, c.sub_page);
            }
        }
        if (c.refinery) {
            EXPECT_EQ(f.ui->actions.refinery_tab, c.refinery_tab);
        }
        const auto sent = test::drain(f.sent);
        ASSERT_EQ(sent.size(), 1u);
        if (c.trials_sync) {
            ASSERT_TRUE(sent[0].content_args);
            EXPECT_EQ(sent[0].content_args->byte_a, 1);
            EXPECT_EQ(f.ui->actions.trials_selection, 1);
        }
        if (c.s6_query) {
            EXPECT_EQ(sent[0].action, kActionS6Action);
            ASSERT_TRUE(sent[0].s6_payload);
        }
    }
}

TEST(NpcDialogRouter, WindowRowsOpenQuestsGuildChaosAndReliquary) {
    RouterFixture f(false);
    route_npc_dialog(*f.ui, "Vestrel", *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Quests);
    EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->quest_page, 3u);

    f.world->guild.has_guild = false;
    route_npc_dialog(*f.ui, "Guild Master", *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Guild);
    EXPECT_EQ(f.ui->actions.guild_tab, 1u);
    f.world->guild.has_guild = true;
    route_npc_dialog(*f.ui, "Guild Master", *f.world);
    EXPECT_EQ(f.ui->actions.guild_tab, 0u);

    f.ui->chaos_grid_entries.push_back({"a", 0, 0});
    f.ui->actions.chaos_recipe = 4;
    route_npc_dialog(*f.ui, "Chaos Goblin", *f.world);
    EXPECT_TRUE(f.ui->chaos_grid_entries.empty());
    EXPECT_EQ(f.ui->actions.chaos_recipe, 0);
    EXPECT_EQ(f.ui->left_window, WindowKind::ChaosMachine);

    f.world->ui_events.clear();
    route_npc_dialog(*f.ui, "Fennick", *f.world);
    EXPECT_TRUE(f.ui->reliquary_open);
    EXPECT_EQ(f.ui->right_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->npc_anchor.flags & 1u, 1u);
    ASSERT_FALSE(f.world->ui_events.empty());
    EXPECT_EQ(f.world->ui_events.front().kind, 2);
}

// Viza's window asks for its cases in the case group. Offline that question sets the cases out,
// so the window shows them instead of waiting for a realm; online it goes to the realm as asked.
TEST(NpcDialogRouter, TheReliquaryAsksForItsCases) {
    {
        RouterFixture f(false);
        ASSERT_TRUE(f.world->s6.reliquary.cases.empty());
        route_npc_dialog(*f.ui, "Viza", *f.world);
        EXPECT_TRUE(f.ui->reliquary_open);
        EXPECT_EQ(f.world->s6.reliquary.cases.size(), 6u);
        EXPECT_TRUE(reliquary_selected_index(*f.ui, *f.world)) << "the window shows its cases";
        EXPECT_FALSE(f.world->s6.reliquary.last_unbox) << "asking opens nothing";
        EXPECT_FALSE(f.world->center_banner) << "and shows no result";
    }
    {
        RouterFixture f(true);
        f.ui->reliquary_selected_case = 4;
        route_npc_dialog(*f.ui, "Viza", *f.world);
        const auto sent = test::drain(f.sent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, kActionS6Action);
        ASSERT_TRUE(sent[0].s6_payload);
        ASSERT_TRUE(sent[0].s6_payload->case_open);
        EXPECT_EQ(sent[0].s6_payload->case_open->case_id, "QUERY");
        EXPECT_EQ(sent[0].s6_payload->case_open->count, 4);
        EXPECT_FALSE(sent[0].s6_payload->group_4);
        EXPECT_TRUE(f.world->s6.reliquary.cases.empty()) << "online the realm sends the cases";
    }
}

// The shipped town's merchants, as its NPC list names them: none is only greeted, and each opens
// the window its label names (a shop, the Qesh shop, the gamble).
TEST(NpcDialogRouter, TheSampleTownsMerchantsOpenTheirWindows) {
    struct Case {
        const char* name;
        WindowKind left;
        const char* shop_key;
        const char* title;
    };
    const Case cases[] = {
        {"Potion Girl Vov", WindowKind::NpcShop, "PotionGirlBettra", "POTION GIRL VOV"},
        {"Zovivu David", WindowKind::NpcShop, "ZovivuTobiah", "ZOVIVU DAVID (QESH)"},
        {"Wandering Merchant Veda", WindowKind::NpcShop, "WanderingMerchantDashel", "WANDERING MERCHANT VEDA"},
        {"Wandering Merchant Vevuru", WindowKind::NpcShop, "WanderingMerchantGallard", "WANDERING MERCHANT VEVURU"},
        {"Torbik the Blacksmith", WindowKind::NpcShop, "MeskelTheBlacksmith", "TORBIK THE BLACKSMITH"},
        {"Rizoz the Barmaid", WindowKind::NpcShop, "MinnaTheBarmaid", "RIZOZ THE BARMAID"},
        {"Quenn the Mage", WindowKind::NpcShop, "QuillonTheMage", "QUENN THE MAGE"},
        {"Vault Keeper", WindowKind::AccountVault, "", ""},
        {"Viza", WindowKind::Empty, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterFixture f(false);
        route_npc_dialog(*f.ui, c.name, *f.world);
        EXPECT_TRUE(f.world->notices.empty());
        EXPECT_EQ(f.ui->left_window, c.left);
        if (c.left == WindowKind::NpcShop) {
            EXPECT_EQ(f.ui->shop_npc_key, c.shop_key);
            EXPECT_EQ(f.ui->shop_npc_title, c.title);
        }
        if (c.left == WindowKind::Empty) EXPECT_TRUE(f.ui->reliquary_open);
        else EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
    }
}

}  // namespace
}  // namespace zo
