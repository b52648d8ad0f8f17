#include "shader_ui/panels/inventory/item_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader_ui/support/ui_world_fixture.h"

namespace zo {
namespace {

ItemRecord grid_item(const char* uid, uint8_t location, uint16_t slot, uint8_t w, uint8_t h, uint32_t type = 100,
                     uint16_t count = 1) {
    ItemRecord r;
    r.uid = uid;
    r.display_name = uid;
    r.type_id = static_cast<int32_t>(type);
    r.kind = 1;
    r.location = location;
    r.slot = slot;
    r.width = w;
    r.height = h;
    r.count = count;
    return r;
}

HeldItem grid_hold(const ItemRecord& item) {
    const HeldItemSource source = item.location == kItemVault ? HeldItemSource::AccountVault : HeldItemSource::InventoryBag;
    return HeldItem{item, 0.0f, 0.0f, item.slot, source};
}

const ItemRecord* grid_find(const std::vector<ItemRecord>& items, const char* uid) {
    for (const ItemRecord& r : items)
        if (r.uid == uid) return &r;
    return nullptr;
}

// Bag cells are page * 64 + row * 8 + column. Each case lists the bag, drops the first item on a
// cell and expects the resulting cells (-1: refused, nothing changes).
TEST(LocalMove, SwapsOnlyWhenTheOccupantFits) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> bag;
        uint16_t cell;
        int held_cell;      // -1: refused
        int occupant_cell;  // of the second item
    };
    const Case cases[] = {
        {"free cells", {grid_item("a", 1, 0, 1, 1), grid_item("b", 1, 5, 1, 1)}, 3, 3, 5},
        {"plain swap", {grid_item("a", 1, 0, 1, 1), grid_item("b", 1, 5, 1, 1)}, 5, 5, 0},
        {"a 2x2 over two occupants",
         {grid_item("a", 1, 0, 2, 2), grid_item("b", 1, 20, 1, 1), grid_item("c", 1, 29, 1, 1)}, 20, -1, 20},
        {"the rectangle leaves the grid", {grid_item("a", 1, 0, 2, 2), grid_item("b", 1, 5, 1, 1)}, 7, -1, 5},
        // b (2x2 at column 1) would land on column 7 and stick out of the grid.
        {"occupant leaves the grid", {grid_item("a", 1, 7, 1, 1), grid_item("b", 1, 1, 2, 2)}, 2, -1, 1},
        // b (1x2) would land on column 0, rows 0-1, over c at row 1.
        {"occupant over a third item",
         {grid_item("a", 1, 0, 1, 1), grid_item("b", 1, 5, 1, 2), grid_item("c", 1, 8, 1, 1)}, 5, -1, 5},
        // b (2x1) would land on columns 0-1, over a's new cell 1.
        {"occupant over the moved item", {grid_item("a", 1, 0, 1, 1), grid_item("b", 1, 1, 2, 1)}, 1, -1, 1},
        {"larger occupant that fits", {grid_item("a", 1, 0, 1, 1), grid_item("b", 1, 9, 2, 2)}, 18, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::UiWorldFixture f(false);
        f.world->inventory = c.bag;
        const bool moved = inv_local_move_item(*f.world, grid_hold(c.bag[0]), kItemBag, c.cell);
        EXPECT_EQ(moved, c.held_cell >= 0);
        ASSERT_EQ(f.world->inventory.size(), c.bag.size());
        const int held_cell = c.held_cell >= 0 ? c.held_cell : c.bag[0].slot;
        EXPECT_EQ(grid_find(f.world->inventory, "a")->slot, held_cell);
        EXPECT_EQ(grid_find(f.world->inventory, "b")->slot, c.occupant_cell);
    }
}

TEST(LocalMove, MergesIntoOneEqualStackUpTo255) {
    struct Case {
        uint16_t held, occupant;
        uint16_t merged;
        int left;  // what stays in the held stack, -1: none
    };
    const Case cases[] = {{200, 100, 255, 45}, {10, 20, 30, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        test::UiWorldFixture f(false);
        ItemRecord jewel = grid_item("j1", 1, 0, 1, 1, 2003, c.held);
        ItemRecord stack = grid_item("j2", 1, 9, 1, 1, 2003, c.occupant);
        jewel.kind = stack.kind = 20;  // jewels stack
        f.world->inventory = {jewel, stack};
        ASSERT_TRUE(inv_local_move_item(*f.world, grid_hold(jewel), kItemBag, 9));
        EXPECT_EQ(grid_find(f.world->inventory, "j2")->count, c.merged);
        EXPECT_EQ(grid_find(f.world->inventory, "j2")->slot, 9);
        const ItemRecord* rest = grid_find(f.world->inventory, "j1");
        if (c.left < 0) {
            EXPECT_EQ(rest, nullptr);
        } else {
            ASSERT_NE(rest, nullptr);
            EXPECT_EQ(rest->count, c.left);
            EXPECT_EQ(rest->slot, 0) << "the remainder stays where it was";
        }
    }
}

// Across containers the occupant comes back to the held item's page, pulled inside the grid.
TEST(LocalMove, CrossContainerSwapCapsTheOccupantsCell) {
    test::UiWorldFixture f(false);
    const ItemRecord bag_item = grid_item("a", 1, 64 + 7 * 8 + 7, 1, 1);  // page 1, row 7, column 7
    f.world->inventory = {bag_item};
    f.world->vault_items = {grid_item("v", 2, 96 + 3, 2, 2)};  // tab 1, row 0, column 3
    ASSERT_TRUE(inv_local_move_item(*f.world, grid_hold(bag_item), kItemVault, 96 + 3));
    ASSERT_EQ(f.world->inventory.size(), 1u);
    ASSERT_EQ(f.world->vault_items.size(), 1u);
    EXPECT_EQ(f.world->vault_items[0].uid, "a");
    EXPECT_EQ(f.world->vault_items[0].location, kItemVault);
    EXPECT_EQ(f.world->vault_items[0].slot, 96 + 3);
    EXPECT_EQ(f.world->inventory[0].uid, "v");
    EXPECT_EQ(f.world->inventory[0].location, kItemBag);
    EXPECT_EQ(f.world->inventory[0].slot, 64 + 6 * 8 + 6);  // column and row capped at 8 - 2
}

}  // namespace
}  // namespace zo
