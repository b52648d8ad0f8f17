// The premium shop's VIP PASS page (privileges and membership packages) and BAG & VAULT page
// (extra inventory bags and account vault tabs), with the price rules and the VIP purchase that
// their buttons raise.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

struct VipPackage {
    std::string_view name;
    std::string_view badge;
    std::string_view note;
    int64_t price = 0;
    uint32_t days = 0;
    bool featured = false;
};
inline constexpr std::array<VipPackage, 4> kVipPackages{{
    {"7 DAYS VIP", "TRIAL", "51 VC / day \xC2\xB7 Instant Boost", 360, 7, false},
    {"14 DAYS VIP", "SAVE 8%", "47 VC / day \xC2\xB7 Fortnight Pass", 660, 14, false},
    {"30 DAYS VIP", "POPULAR", "40 VC / day \xC2\xB7 Full Season Month", 1200, 30, true},
    {"90 DAYS VIP", "BEST VALUE -35%", "33 VC / day \xC2\xB7 Dodiduzer Quarter", 3000, 90, true},
}};
// The package of those days; null for any other number.
const VipPackage* shop_vip_package(uint32_t days);

// What the next bag or vault tab costs, shown on the page and charged on confirmation alike.
int64_t shop_bag_price(int64_t server_price);
int64_t shop_vault_price(int64_t server_price);

// Action 124: raises the pending VIP purchase; nothing for days outside the package table.
void shop_request_vip_days(UiState& ui, const WorldState& world, uint32_t days);

struct VipPageLayout {
    float left_w = 0.0f;     // a
    float right_x = 0.0f;    // x1
    float right_w = 0.0f;    // b
    float row_h = 0.0f;      // privilege row height r
    float card_h = 0.0f;     // package card height k
    float price_col = 0.0f;  // q
};
VipPageLayout shop_vip_page_layout(UiRect page);

// What the BAG & VAULT page shows: the open bags n (1..4) and vault tabs v (1..5) and the prices of
// the next ones.
struct ShopStorageView {
    uint8_t bags_open = 1;
    uint8_t vault_open = 1;
    int64_t bag_price = 0;
    int64_t vault_price = 0;
};
ShopStorageView shop_storage_view(const WorldState& world);

struct StoragePageLayout {
    float bag_card_h = 0.0f;
    float vault_card_h = 0.0f;
};
StoragePageLayout shop_storage_page_layout(UiRect page);

void ui_draw_vip_pass_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect page,
                           const WorldState& world, glm::vec2 cursor);
void ui_draw_bag_vault_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect page,
                            const WorldState& world, glm::vec2 cursor);

}  // namespace zo
