#include "shader_ui/ui_helpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "ox_formats/skills_catalog.h"

namespace zo {
namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(UiHelpers, Base64KnownAnswers) {
    // RFC 4648 section 10 test vectors.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64_encode(bytes(plain)), coded);
        if (*coded) {
            EXPECT_EQ(base64_decode(coded), bytes(plain));
        }
    }
    // Every byte value survives, with both padding lengths.
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    for (size_t n : {254u, 255u, 256u}) {
        const std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        EXPECT_EQ(base64_decode(base64_encode(part)), part);
    }
}

TEST(UiHelpers, Base64DecodeRefusesAndTolerates) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::vector<uint8_t>> want;
    };
    std::string wrapped = base64_encode(std::vector<uint8_t>(120, 0x5A));
    for (size_t at = 76; at < wrapped.size(); at += 77) wrapped.insert(at, "\n");
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"spaces only", "    ", std::nullopt},
        {"five characters", "Zm9vY", std::nullopt},
        {"character outside the alphabet", "Zm9*", std::nullopt},
        {"padding in the first two places", "Z===", std::nullopt},
        {"third '=' and fourth not: first and third byte", "QQ=Q", std::vector<uint8_t>{0x41, 0x10}},
        {"padding mid-text, decoding goes on", "Zg==Zm8=", bytes("ffo")},
        {"white space anywhere", " Zm\t9v\r\nYmFy\f", bytes("foobar")},
        {"line breaks every 76", wrapped, std::vector<uint8_t>(120, 0x5A)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base64_decode(c.text), c.want);
    }
}

TEST(UiHelpers, ValPlaceholder) {
    EXPECT_EQ(ui_fill_val_placeholder("+{val}% dmg, {val} max", "5"), "+5% dmg, 5 max");
    EXPECT_EQ(ui_fill_val_placeholder("{val}", "{val}x"), "{val}x") << "the value is not expanded again";
    EXPECT_EQ(ui_fill_val_placeholder("a{val}b", ""), "ab");
    EXPECT_EQ(ui_fill_val_placeholder("{va{val}l}", "1"), "{va1l}");
    EXPECT_EQ(ui_fill_val_placeholder("no placeholder", "1"), "no placeholder");
}

PremiumPurchaseKind purchase_kind(uint8_t k) {
    PremiumPurchaseKind p;
    p.kind = k;
    return p;
}

TEST(UiHelpers, PurchaseModalReplacesAndFloorsThePrice) {
    auto ui = std::make_unique<UiState>(ui_state_new());
    ui->focused_field = 4;
    ui->chat_view.input_open = true;
    ui_open_purchase_modal(*ui, "A", "first", 999, purchase_kind(9));
    ui_open_battle_pass_vip_modal(*ui, 0, purchase_kind(kPurchaseKindBattlePassVip));
    ASSERT_TRUE(ui->purchase_confirm_modal);
    EXPECT_EQ(ui->purchase_confirm_modal->title, kBattlePassVipTitle);
    EXPECT_EQ(ui->purchase_confirm_modal->description, kBattlePassVipBody);
    EXPECT_EQ(ui->purchase_confirm_modal->price, 1);
    EXPECT_EQ(ui->purchase_confirm_modal->kind.kind, kPurchaseKindBattlePassVip);
    EXPECT_EQ(ui->focused_field, -1);
    EXPECT_FALSE(ui->chat_view.input_open);
}

TEST(UiHelpers, RemovalsDropEveryMatchAndKeepOrder) {
    std::vector<uint32_t> tracked{5, 7, 5, 9};
    tracked_quests_remove_ids(tracked, {});
    EXPECT_EQ(tracked, (std::vector<uint32_t>{5, 7, 5, 9}));
    const uint32_t drop[] = {5, 42};
    tracked_quests_remove_ids(tracked, drop);
    EXPECT_EQ(tracked, (std::vector<uint32_t>{7, 9}));

    std::vector<ItemRecord> items(4);
    items[0].uid = "a";
    items[1].uid = "b";
    items[2].uid = "a";
    items[3].uid = "c";
    world_items_remove_key(items, "a");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].uid, "b");
    EXPECT_EQ(items[1].uid, "c");

    std::vector<PartyMember> members(3);
    members[0].member_id = 1;
    members[1].member_id = 2;
    members[2].member_id = 1;
    party_members_remove_id(members, 1);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].member_id, 2);

    std::vector<ChaosGridEntry> grid{{"x", 0, 0}, {"y", 1, 0}, {"x", 2, 0}};
    chaos_grid_remove_key(grid, "x");
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0].item_key, "y");
}

TEST(UiHelpers, VaultLookupAndOpenQuests) {
    std::vector<ItemRecord> items(2);
    items[0].uid = "k";
    items[0].location = kItemBag;
    items[1].uid = "k";
    items[1].location = kItemVault;
    items[1].slot = 17;
    EXPECT_EQ(find_vault_item_by_key(std::nullopt, items, "k")->slot, 17);
    ItemRecord earlier;
    earlier.uid = "earlier";
    EXPECT_EQ(find_vault_item_by_key(earlier, items, "k")->uid, "earlier");
    EXPECT_FALSE(find_vault_item_by_key(std::nullopt, items, "none"));

    std::vector<QuestRecord> quests(5);
    const char* categories[] = {"Daily Hunt", "continental", "Main Story", "BOSS raid", "daily"};
    for (size_t i = 0; i < quests.size(); ++i) {
        quests[i].quest_id = static_cast<uint32_t>(i + 1);
        quests[i].category = categories[i];
    }
    quests[4].completed = true;
    EXPECT_EQ(quest_ids_open_in_tab(quests, 1), (std::vector<uint32_t>{1}));
    EXPECT_EQ(quest_ids_open_in_tab(quests, 2), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(quest_ids_open_in_tab(quests, 3), (std::vector<uint32_t>{3}));
    EXPECT_EQ(quest_ids_open_in_tab(quests, 0), (std::vector<uint32_t>{1, 2, 3, 4}));
}

OxSkillDef skill(uint16_t id, std::string kind, uint16_t buff) {
    OxSkillDef d;
    d.skillId = id;
    d.skillKind = std::move(kind);
    d.buffEffectId = buff;
    return d;
}

TEST(UiHelpers, HelperSkillSelections) {
    auto world = std::make_unique<WorldState>();
    auto& catalog = world->hero.skills.catalog;
    catalog.skills = {skill(401, "PartyHeal", 9),       skill(407, "BuffAura", 9),   skill(408, "PartyHeal", 9),
                      skill(908, "SummonMonster", 9),   skill(1003, "BuffAura", 3),  skill(120, "BuffAura", 0),
                      skill(130, "SummonCompanion", 0), skill(140, "WeaponGuard", 4), skill(200, "MeleeStrike", 0),
                      skill(905, "MeleeStrike", 0)};
    skills_catalog_build_indexes(catalog);
    world->hero.skills.loadout_active = true;  // waives the equipment requirements

    const uint16_t ids[] = {401, 407, 408, 908, 1003, 120, 130, 140, 200, 905, 777};
    std::vector<BuffCandidate> buffs;
    size_t cursor = 0;
    while (auto c = helper_next_buff_candidate(ids, cursor, *world)) buffs.push_back(*c);
    EXPECT_EQ(cursor, std::size(ids));
    ASSERT_EQ(buffs.size(), 3u);
    EXPECT_EQ(buffs[0].skill_id, 1003);
    EXPECT_EQ(buffs[0].score, 2000u);
    EXPECT_EQ(buffs[1].skill_id, 130);
    EXPECT_EQ(buffs[1].score, 330u);
    EXPECT_TRUE(buffs[1].summon);
    EXPECT_EQ(buffs[2].skill_id, 140);
    EXPECT_EQ(buffs[2].score, 1140u);

    std::vector<uint16_t> attacks;
    cursor = 0;
    while (auto s = helper_next_attack_skill(ids, cursor, *world)) attacks.push_back(*s);
    EXPECT_EQ(attacks, (std::vector<uint16_t>{200})) << "summon skills 901..909 never attack";
}

}  // namespace
}  // namespace zo
