// The item records the UI state keeps between frames: the pending item modals, the jewel re-arm
// and the 3D item icons queued for this frame. The item modules own their behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct SplitModal {
    std::string item_uid;
    std::string display_name;
    uint32_t type_id = 0;
    uint16_t count = 1;
    uint16_t quantity = 0;  // the amount to split off
    uint8_t bundle_jewel = 0;
    uint8_t bundle = 0;
};

struct IncinerateModal {
    std::string item_uid;
    std::string display_name;
    uint16_t count = 1;
    uint8_t valuable = 0;
    uint8_t level = 0;
};

struct SaleModal {
    std::string item_uid;
    std::string display_name;
    std::string reason;
    int64_t price = 0;
    uint16_t count = 1;
    uint8_t level = 0;
};

// What a confirmed purchase buys: 0 bag page, 1 vault tab, 2 battle-pass VIP track, 3 battle-pass
// level, 4 VIP days, 5 nickname style, 6 nameplate frame, 7 gear shader, 8 emote, 9 market listing.
inline constexpr uint8_t kPurchaseKindBag = 0;
inline constexpr uint8_t kPurchaseKindVault = 1;
inline constexpr uint8_t kPurchaseKindBattlePassVip = 2;
inline constexpr uint8_t kPurchaseKindBattlePassTier = 3;
inline constexpr uint8_t kPurchaseKindVipDays = 4;
inline constexpr uint8_t kPurchaseKindNickStyle = 5;
inline constexpr uint8_t kPurchaseKindNameplateFrame = 6;
inline constexpr uint8_t kPurchaseKindGearShader = 7;
inline constexpr uint8_t kPurchaseKindEmote = 8;
inline constexpr uint8_t kPurchaseKindListing = 9;

struct PremiumPurchaseKind {
    uint8_t kind = 0;
    int32_t days = 0;        // 4
    uint8_t id = 0;          // 5 style, 6 frame, 7 shader, 8 emote
    int8_t part_mask = 0;    // 7; 0 means all parts
    uint64_t listing_id = 0;  // 9
    std::string listing_password;
};

struct PremiumPurchase {
    std::string title;
    std::string description;
    PremiumPurchaseKind kind;
    int64_t price = 1;
};

// After a jewel was applied, the next unit stays on the cursor.
struct JewelRearm {
    std::string target_item_uid;
    float cursor_x = 0.0f;
    float cursor_y = 0.0f;
    float countdown = 0.0f;  // seconds
    uint64_t inventory_sync_count = 0;
};

// What the NPC shop shows on a tab: its key, title and the items of the tab.
struct ShopView {
    std::string shop_key;
    std::string title;
    std::vector<ItemRecord> items;
};

struct ShopPlacement {
    uint64_t item_index = 0;  // into ShopView::items
    uint64_t cell = 0;        // row x 8 + column
    bool operator==(const ShopPlacement&) const = default;
};

// The last hint box's body wrapped into lines, kept while the body and the width stay the same.
struct HintBoxLines {
    std::string body;
    float width = 0.0f;
    std::vector<std::string> lines;
};

// One 3D item icon the renderer draws over the UI this frame.
struct ItemIcon3d {
    std::string mesh_path;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float spin_phase = 0.0f;
    uint8_t spin = 0;
    uint8_t wings = 0;
    uint8_t cursor = 0;
    uint8_t glow_level = 0;
    uint8_t tier = 0;
    uint8_t pile_index = 0;
};

}  // namespace zo
