#include "net_protocol/wire/item_record.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_text;

TEST(ItemRecord, ZeroRecordAndFieldForms) {
    EXPECT_EQ(wire_field_count<ItemRecord>(), 49u);
    const std::vector<uint8_t> zeros(56, 0);
    EXPECT_EQ(wire_encode(ItemRecord{}), zeros);
    EXPECT_EQ(wire_decode<ItemRecord>(zeros).value(), ItemRecord{});

    struct Case {
        const char* name;
        void (*set)(ItemRecord&);
        size_t pos;
        const char* bytes;
    };
    const Case cases[] = {
        {"count 300", [](ItemRecord& it) { it.count = 300; }, 17, "AC 02"},
        {"type_id -1", [](ItemRecord& it) { it.type_id = -1; }, 2, "01"},
        {"equip_slot -1", [](ItemRecord& it) { it.equip_slot = -1; }, 8, "01"},
        {"shop tabs without count", [](ItemRecord& it) { it.shop_tabs = {0xFFFF, 0, 0, 1}; }, 11, "FF FF 03 00 00 01"},
        {"sockets raw", [](ItemRecord& it) { it.sockets = {0xFF, 0, 0, 0, 0x80}; }, 25, "FF 00 00 00 80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord it;
        c.set(it);
        const auto bytes = wire_encode(it);
        const auto want = test::hex_bytes(c.bytes);
        const size_t at = test::wire_offset_of(it, c.pos);
        EXPECT_EQ(hex_text({bytes.begin() + at, bytes.begin() + at + want.size()}), hex_text(want));
        EXPECT_EQ(wire_decode<ItemRecord>(bytes).value(), it);
    }
}

TEST(ItemRecord, RejectsBadFieldsAndTruncation) {
    const ItemRecord sample = test::sample_item(4);
    const auto bytes = wire_encode(sample);
    EXPECT_EQ(wire_decode<ItemRecord>(bytes).value(), sample);
    test::expect_every_truncation_fails<ItemRecord>(bytes);

    for (size_t bool_pos : {18u, 19u, 24u, 43u}) {
        SCOPED_TRACE(bool_pos);
        auto bad = bytes;
        bad[test::wire_offset_of(sample, bool_pos)] = 2;
        EXPECT_EQ(wire_decode<ItemRecord>(bad).error(), WireError::BadBool);
    }
    ItemRecord bad_text;
    bad_text.display_name = "\xC3\x28";
    EXPECT_EQ(wire_decode<ItemRecord>(wire_encode(bad_text)).error(), WireError::BadUtf8);
}

TEST(ItemRecord, HugeListCountReservesNothing) {
    WireWriter w;
    wire_write_varint(w, 10'000);
    w.bytes.resize(w.bytes.size() + 5, 0);
    WireReader in = wire_reader(w.bytes);
    test::AllocProbe probe;
    EXPECT_EQ(wire_read_item_record_list(in).error(), WireError::InputEnded);
    // One element's worth of growth at most, never room for 10,000 records.
    EXPECT_LT(probe.largest(), 4 * sizeof(ItemRecord));
}

TEST(ItemRecord, GridCellsByLocation) {
    EXPECT_EQ(item_bag_cell(75), (ItemGridCell{1, 3, 1}));
    EXPECT_EQ(item_bag_cell(0), (ItemGridCell{0, 0, 0}));
    EXPECT_EQ(item_bag_cell(63), (ItemGridCell{0, 7, 7}));
    EXPECT_EQ(item_vault_cell(100), (ItemGridCell{1, 4, 0}));
    EXPECT_EQ(item_vault_cell(95), (ItemGridCell{0, 7, 11}));
    ItemRecord it;
    it.slot = 75;
    for (uint8_t loc : {kItemEquipped, kItemBuyback}) {
        it.location = loc;
        EXPECT_FALSE(item_grid_cell(it).has_value());
    }
    it.location = kItemBag;
    EXPECT_EQ(item_grid_cell(it), (ItemGridCell{1, 3, 1}));
    it.location = kItemVault;
    EXPECT_EQ(item_grid_cell(it), (ItemGridCell{0, 3, 9}));
}

TEST(ItemRecord, DisplayRules) {
    ItemRecord it;
    EXPECT_EQ(item_stack_count(it), 1);
    EXPECT_EQ(item_width(it), 1);
    EXPECT_EQ(item_height(it), 1);
    it.count = 300;
    it.width = 2;
    EXPECT_EQ(item_stack_count(it), 300);
    EXPECT_EQ(item_width(it), 2);

    it.code_name = "BlessJewel";
    EXPECT_EQ(item_display_name(it), "BlessJewel");
    it.display_name = "Jewel of Bless";
    EXPECT_EQ(item_display_name(it), "Jewel of Bless");

    struct Need {
        uint8_t level;
        uint64_t next;
        uint64_t want;
    };
    const uint64_t level50 = (95ull * 125000 + 450 * 50) - (95ull * 117649 + 450 * 49);
    const Need needs[] = {{1, 0, 545}, {2, 0, 1115}, {0, 0, 545}, {50, 0, level50}, {80, 0, level50}, {7, 42, 42}};
    for (const auto& n : needs) {
        SCOPED_TRACE(static_cast<int>(n.level));
        ItemRecord pet;
        pet.level = n.level;
        pet.companion_exp_next = n.next;
        EXPECT_EQ(item_companion_exp_need(pet), n.want);
    }

    struct Dur {
        uint8_t dur, max;
        DurabilityColour want;
    };
    const Dur durs[] = {{0, 0, DurabilityColour::Hidden}, {5, 0, DurabilityColour::Hidden},
                        {0, 60, DurabilityColour::Broken}, {15, 60, DurabilityColour::Low},
                        {16, 60, DurabilityColour::Normal}, {255, 255, DurabilityColour::Normal}};
    for (const auto& d : durs) {
        ItemRecord gear;
        gear.durability = d.dur;
        gear.max_durability = d.max;
        EXPECT_EQ(item_durability_colour(gear), d.want) << int(d.dur) << "/" << int(d.max);
    }
}

}  // namespace
}  // namespace zo
