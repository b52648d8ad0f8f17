// Ground loot: placement away from blocked cells, coin piles, the lying pose and hop of items,
// their glow, keys and lights.
#include "render_engine/engine/scene/world/ground_loot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "tests/render_engine/engine/scene/actors/scene_harness.h"

namespace zo {
namespace {

constexpr float kLootNaN = std::numeric_limits<float>::quiet_NaN();

struct GroundLootTest : ::testing::Test {
    test::SceneHarness h;
    void SetUp() override {
        h.e->world.map.attributes.assign(256 * 256, 0);
        h.e->world.map.heights.assign(256 * 256, 0.0f);
        h.e->world.hero.position = {100.5f, 0.0f, 100.5f};
    }
    void block(int x, int z, uint8_t bits = 0x4) { h.e->world.map.attributes[static_cast<size_t>(z) * 256 + x] |= bits; }
    GroundLoot& add_loot(uint64_t id, int32_t x = 100, int32_t z = 101) {
        GroundLoot l;
        l.loot_id = id;
        l.tile_x = x;
        l.tile_y = z;
        l.age_ms = 5000;
        h.e->world.ground_loot.push_back(l);
        return h.e->world.ground_loot.back();
    }
    ItemRecord& give_item(GroundLoot& l, std::string path) {
        l.item = ItemRecord{};
        l.item->model_path = std::move(path);
        return *l.item;
    }
    void draw() {
        h.begin_frame();
        scene_draw_ground_loot(*h.e, h.e->world.hero.position, h.e->world.world_clock);
    }
    const ModelDrawSlot* slot_of_key(uint64_t key, std::string_view mesh) const {
        const uint32_t id = h.mesh_id(mesh);
        for (const MeshDrawRecord& r : h.e->frame_setup.scene.records)
            if (r.mesh_index == id && h.e->transforms_cur.find(mesh_instance_key(key, 0, id)))
                return &h.e->frame_lists.model_draw_slots.at(r.draw_slot);
        return nullptr;
    }
};

TEST_F(GroundLootTest, OffsetsMoveAwayFromBlockedNeighbours) {
    const OxMap& map = h.e->world.map;
    block(49, 50);                 // west of (50, 50)
    block(61, 50, 0x8);            // east of (60, 50)
    block(69, 70), block(71, 70);  // both x sides of (70, 70)
    struct Case {
        int32_t x, z;
        glm::vec2 in;
        float want_x;
    } cases[] = {
        {50, 50, {-0.3f, 0.0f}, 0.08f},  // west blocked: pushed east, at least 0.08
        {50, 50, {0.2f, 0.0f}, 0.2f},    // already further east
        {60, 50, {0.3f, 0.0f}, -0.08f},  // east blocked (bit 3)
        {70, 70, {-0.3f, 0.0f}, -0.08f},  // both blocked: within ±0.08
        {70, 70, {0.05f, 0.0f}, 0.05f},
        {80, 80, {0.9f, 0.0f}, 0.38f},   // free both sides: only the ±0.38 clamp
        {80, 80, {kLootNaN, kLootNaN}, 0.0f},
        {0, 80, {-0.2f, 0.0f}, 0.08f},   // outside the grid counts as blocked
        {255, 80, {0.2f, 0.0f}, -0.08f},
    };
    for (const Case& c : cases) {
        const glm::vec2 o = ground_loot_offset(map, c.x, c.z, c.in);
        EXPECT_NEAR(o.x, c.want_x, 1e-6f) << c.x << "," << c.z << " in " << c.in.x;
        EXPECT_TRUE(std::isfinite(o.y));
    }
    // Hostile cells: every neighbour is outside the grid, so both axes close in to ±0.08.
    for (const int32_t cell : {std::numeric_limits<int32_t>::min(), -1, 256, std::numeric_limits<int32_t>::max()}) {
        const glm::vec2 o = ground_loot_offset(map, cell, cell, {0.3f, -0.3f});
        EXPECT_NEAR(o.x, 0.08f, 1e-6f);
        EXPECT_NEAR(o.y, -0.08f, 1e-6f);
    }
}

TEST_F(GroundLootTest, CoinPilesCountScatterAndRepeat) {
    struct Case {
        int64_t amount;
        uint32_t coins;
    } cases[] = {{std::numeric_limits<int64_t>::min(), 4}, {-5, 4}, {1, 4}, {400, 6}, {2500, 14},
                 {std::numeric_limits<int64_t>::max(), 14}};
    for (const Case& c : cases) EXPECT_EQ(ground_coin_count(c.amount), c.coins) << c.amount;

    // Coin offsets for loot 7 in a 14-coin pile, from python.
    const float spread = 14 * 0.0085f + 0.065f;
    EXPECT_EQ(ground_coin(7, 0, spread, 9.0f).offset, glm::vec3(0.0f));
    EXPECT_NEAR(ground_coin(7, 1, spread, 9.0f).offset.x, -0.1318704f, 1e-5f);
    EXPECT_NEAR(ground_coin(7, 1, spread, 9.0f).offset.z, -0.0037750f, 1e-5f);
    EXPECT_NEAR(ground_coin(7, 2, spread, 9.0f).offset.z, -0.1049792f, 1e-5f);

    // Drawn: a pile of 2,500 is 14 coins under their own keys, the first at the pile centre,
    // and the same again a frame later at the same age.
    h.add_mesh(kCoinMeshPath, false, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f});
    GroundLoot& l = add_loot(7, 110, 100);
    l.is_zen = true;
    l.zen_amount = 2500;
    l.offset_x = 0.1f;
    draw();
    ASSERT_EQ(h.e->frame_setup.scene.records.size(), 14u);
    const ModelDrawSlot* first = slot_of_key(0u ^ (7ull << 5) ^ kGroundCoinKeyBits, kCoinMeshPath);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->model_mat[3].x, 110.6f, 1e-4f);
    EXPECT_NEAR(first->model_mat[3].z, 100.5f, 1e-4f);
    EXPECT_NE(slot_of_key(13u ^ (7ull << 5) ^ kGroundCoinKeyBits, kCoinMeshPath), nullptr);
    std::vector<glm::mat4> before;
    for (const ModelDrawSlot* s : h.plain()) before.push_back(s->model_mat);
    draw();
    std::vector<glm::mat4> after;
    for (const ModelDrawSlot* s : h.plain()) after.push_back(s->model_mat);
    EXPECT_EQ(before, after);

    // Beyond 15.5 tiles nothing is drawn.
    l.tile_x = 120;
    draw();
    EXPECT_TRUE(h.e->frame_setup.scene.records.empty());
}

TEST_F(GroundLootTest, ItemsLieFlatOnTheirThinnestSide) {
    const float quarter = 0.5f * std::numbers::pi_v<float>;
    const glm::quat about_z = glm::angleAxis(quarter, glm::vec3(0, 0, 1));
    const glm::quat about_x = glm::angleAxis(quarter, glm::vec3(1, 0, 0));
    const glm::quat none(1, 0, 0, 0);
    struct Case {
        glm::vec3 extents;
        bool upright;
        glm::quat want;
    } cases[] = {
        {{0.05f, 1.0f, 0.2f}, false, about_z},  // a thin sword
        {{1.0f, 0.05f, 0.5f}, false, none},     // thinnest in height already
        {{0.5f, 1.0f, 0.1f}, false, about_x},
        {{0.05f, 1.0f, 0.2f}, true, none},      // spinning or consumable
    };
    for (const Case& c : cases) {
        const glm::quat q = ground_item_base_rotation(c.extents, c.upright);
        EXPECT_NEAR(std::abs(glm::dot(q, c.want)), 1.0f, 1e-6f) << c.extents.x << " " << c.extents.y;
    }

    // Drawn: the sword lies on the ground with its lowest corner 0.018 above it.
    const char* sword = "items/swords/thin_sword.oxmesh";
    h.add_mesh(sword, false, {-0.025f, 0.0f, -0.1f}, {0.025f, 1.0f, 0.1f});
    GroundLoot& l = add_loot(3);
    give_item(l, std::string("  ") + sword + " ");
    draw();
    ASSERT_EQ(h.e->frame_setup.scene.records.size(), 1u);
    EXPECT_EQ(h.e->frame_setup.scene.records[0].submesh_filter_a, 1);
    const ModelDrawSlot* s = slot_of_key(3 ^ kGroundItemKeyBits, sword);
    ASSERT_NE(s, nullptr);
    // The blade's long axis now lies flat: the model's y column has no vertical part.
    EXPECT_NEAR(s->model_mat[1].y, 0.0f, 1e-5f);
    float lowest = INFINITY;
    for (int k = 0; k < 8; ++k) {
        const glm::vec4 c{(k & 1) ? 0.025f : -0.025f, (k & 2) ? 1.0f : 0.0f, (k & 4) ? 0.1f : -0.1f, 1.0f};
        lowest = std::min(lowest, (s->model_mat * c).y);
    }
    EXPECT_NEAR(lowest, 0.018f, 1e-5f);
}

TEST_F(GroundLootTest, JewelsHopThenHover) {
    for (const float clock : {0.0f, 1.3f, 7.7f, 40.0f})
        for (const float phase : {0.0f, 2.0f}) {
            const float hop = ground_item_hop(0.4f, true, clock, phase);
            EXPECT_NEAR(hop, 0.025f + 0.018f * std::sin(2.8f * clock + phase), 1e-6f);
            EXPECT_GE(hop, 0.007f - 1e-6f);
            EXPECT_LE(hop, 0.043f + 1e-6f);
            EXPECT_EQ(ground_item_hop(3.0f, false, clock, phase), 0.0f);
        }
    // The drop hop: 0.42 (1 - age/0.4)^2 |sin(18 age)|, from python at age 0.1.
    EXPECT_NEAR(ground_item_hop(0.1f, false, 0.0f, 0.0f), 0.2300715f, 1e-5f);
}

TEST_F(GroundLootTest, GlowByRarityHighlightAndKind) {
    ItemRecord ancient;
    ancient.ancient_set = 3;
    ItemRecord excellent;
    excellent.excellent_flags = 1;
    excellent.level = 9;
    ItemRecord plain;
    struct Case {
        const ItemRecord* item;
        bool highlighted, spinning;
        glm::vec3 tint;
        float rim, rarity;
    } cases[] = {
        {&ancient, true, false, {0.42f, 0.38f, 0.24f}, 0.6f, 2.0f},
        {&ancient, false, false, {0.12f, 0.32f, 0.55f}, 0.26f, 2.0f},
        {&excellent, false, false, {0.1f, 0.42f, 0.22f}, 0.26f, 1.0f},
        {&plain, true, false, {0.42f, 0.38f, 0.24f}, 0.6f, 0.0f},
        {&plain, false, true, {0.32f, 0.24f, 0.12f}, 0.26f, 0.0f},
        {&plain, false, false, {0.06f, 0.05f, 0.04f}, 0.26f, 0.0f},
        {nullptr, true, false, {0.06f, 0.06f, 0.06f}, 0.24f, 0.0f},
    };
    for (const Case& c : cases) {
        const GroundItemGlow g = ground_item_glow(c.item, c.highlighted, c.spinning);
        EXPECT_EQ(g.tint, c.tint);
        EXPECT_EQ(g.rim, c.rim);
        EXPECT_EQ(g.rarity, c.rarity);
    }
    EXPECT_EQ(ground_item_glow(&excellent, false, false).level, 9.0f);

    // A loot without an item is one coin with the plain glow, under the item's key.
    h.add_mesh(kCoinMeshPath, false);
    add_loot(21);
    draw();
    const ModelDrawSlot* coin = slot_of_key(21 ^ kGroundItemKeyBits, kCoinMeshPath);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(h.e->frame_setup.scene.records.size(), 1u);
    EXPECT_TRUE(h.e->frame_lists.extra_lights.empty());
}

TEST_F(GroundLootTest, NotableItemsLightWhileFewerThan54) {
    const char* jewel = "items/jewels/jewel_of_soul.oxmesh";
    h.add_mesh(jewel, false);
    give_item(add_loot(5), jewel);
    for (const auto& [already, added] : std::initializer_list<std::pair<size_t, size_t>>{{0, 1}, {53, 1}, {54, 0}}) {
        h.begin_frame();
        h.e->frame_lists.extra_lights.assign(already, PointLightGpu{});
        scene_draw_ground_loot(*h.e, h.e->world.hero.position, h.e->world.world_clock);
        ASSERT_EQ(h.e->frame_lists.extra_lights.size(), already + added) << already;
        if (added) {
            const PointLightGpu& l = h.e->frame_lists.extra_lights.back();
            EXPECT_EQ(l.pos_range.w, -3.8f);
            EXPECT_NEAR(l.pos_range.y, 0.34f, 1e-6f);
            EXPECT_EQ(glm::vec4(0.98f, 0.36f, 0.88f, 1.35f), l.color_intensity);  // a soul jewel
        }
    }
}

}  // namespace
}  // namespace zo
