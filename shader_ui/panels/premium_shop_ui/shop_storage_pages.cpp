#include "shader_ui/panels/premium_shop_ui/shop_storage_pages.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/utf8.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/inventory/account_vault_window.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/inventory/item_ui_records.h"
#include "shader_ui/panels/premium_shop_ui/shop_draw.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr std::array<std::string_view, 5> kStorageNumerals{"I", "II", "III", "IV", "V"};
constexpr std::array<int64_t, 4> kBagListPrices{0, 500, 750, 1000};
constexpr std::array<int64_t, 5> kVaultListPrices{0, 600, 800, 1000, 1200};

struct VipPrivilege {
    std::string_view title;
    std::string_view description;
    std::string_view tag;
};
constexpr std::array<VipPrivilege, 7> kVipPrivileges{{
    {"EXP, Zen & Drop Rates", "+15% EXP (incl. Party), +15% Jewel Drop, +10% Item & Zen piles.",
     "+15% EXP \xC2\xB7 +15% JWL"},
    {"ZO Helper Pro Suite", "Instant telekinetic loot, Return-to-Spot on death, Vault Overflow & Off-Helper.",
     "AUTO-LOOT \xC2\xB7 -30% ZEN"},
    {"VIP Arena & Instant Combo", "Exclusive VIP Arena/Stadium warp & 3-Skill Combo unlocked on all classes.",
     "ARENA \xC2\xB7 COMBO"},
    {"Remote Vault [K] & Market VIP",
     "Open Account Vault [K], repair anywhere, auto-bank Jewels & 5% VC Market tax (vs 8%).",
     "5% VC TAX \xC2\xB7 VAULT"},
    {"Upgrade & Chaos Mix Luck", "+5% success odds on Jewel of Soul, Life, Harmony & Chaos Goblin mixes.",
     "+5% SUCCESS"},
    {"Trials, Abyss & Bastion VIP", "4 Trial keys, 3 Bastion & Abyss entries, Sweep All, +20% EXP & 10h Off-Helper.",
     "SWEEP ALL \xC2\xB7 +25% EXP"},
    {"Battle Pass, Stronghold & Crest", "+25% Battle Pass XP, 48h Stronghold cap, 2x Goblin slots & Gold [VIP] crest.",
     "+25% BP \xC2\xB7 48H \xC2\xB7 2X"},
}};

uint64_t vc(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

// One storage column: the bags (four) or the vault tabs (five).
struct StorageColumn {
    std::string_view title;
    std::string_view count_format;  // "{} / 4 OPEN"
    std::string_view card_title;    // "Inventory Bag {}"
    std::string_view first_sub;
    std::string_view other_sub;
    std::string_view banner;
    std::string_view button;        // "UNLOCK BAG {}  ·  {} VC"
    const int64_t* list_prices;
    uint8_t cards;
    uint8_t open;                   // n or v
    int64_t next_price;
    float card_h;
    float spacing;
    float title_line;               // 0.35 or 0.34
    float title_size;
    float sub_size;
    float price_size;
    UiActionKind action;
};

void draw_storage_column(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect col,
                         std::string_view line, const StorageColumn& c, glm::vec2 cursor) {
    using namespace shop;
    card(ui, quads, col, 1.0f, false, false);
    const bool full = c.open >= c.cards;
    text_at(ui, quads, c.title, col.x + 20.0f, col.y + 25.0f, 1, 13.2f, kGold, 1.1f);
    std::array<char, 32> chip{};
    pill(ui, quads, col.x + col.w - 18.0f, col.y + 13.0f, 24.0f,
         format_on_stack(chip, fmt::runtime(c.count_format), c.open), 11.0f, full ? kAccentGreen : kAccentGold,
         full ? kVipGreen : kBright, true);
    ui_draw_text_fit(ui, quads, line, col.x + 20.0f, col.y + 48.0f, col.w - 40.0f, 0, 11.8f, kMid, true);
    const glm::vec3 bar = full ? kAccentGreen : kAccentGold;
    card(ui, quads, {col.x + 20.0f, col.y + 64.0f, col.w - 40.0f, 4.0f}, 4.0f, false, false);
    quads.back().color = glm::vec4(bar, 1.0f);
    quads.back().shader_params.x = std::min(static_cast<float>(c.open) / static_cast<float>(c.cards), 1.0f);
    std::array<char, 32> price_text{};
    std::array<char, 32> digits{};
    for (uint8_t i = 0; i < c.cards; ++i) {
        const UiRect r{col.x + 18.0f, col.y + 80.0f + i * (c.card_h + c.spacing), col.w - 36.0f, c.card_h};
        const bool owned = i < c.open;
        const bool next = i == c.open;
        const glm::vec4 accent = owned ? kVipGreen : next ? kGold : glm::vec4(0.0f);
        card(ui, quads, r, 1.0f, false, next, accent);
        status_square(ui, quads, std::round(col.x + 32.5f), std::round(r.y + c.card_h / 2.0f - 3.5f),
                      owned ? kVipGreen : next ? kGold : kDim, owned || next);
        std::array<char, 48> title{};
        text_at(ui, quads, format_on_stack(title, fmt::runtime(c.card_title), kStorageNumerals[i]), col.x + 50.0f,
                r.y + c.title_line * c.card_h, 1, c.title_size, owned || next ? kBright : kDim);
        text_at(ui, quads, i == 0 ? c.first_sub : c.other_sub, col.x + 50.0f, r.y + 0.7f * c.card_h, 0, c.sub_size,
                kMid);
        if (owned) {
            text_right(ui, quads, "UNLOCKED", r.x + r.w - 16.0f, r.y + c.card_h / 2.0f, 1, c.price_size, kVipGreen);
        } else {
            const int64_t p = next ? c.next_price : c.list_prices[i];
            const std::string_view t = format_on_stack(price_text, "{} VC", ui_format_thousands_into(digits, vc(p)));
            text_right(ui, quads, t, r.x + r.w - 16.0f, r.y + c.card_h / 2.0f, 1, c.price_size, next ? kGold : kDim);
        }
    }
    const UiRect foot{col.x + 18.0f, col.y + col.h - 54.0f, col.w - 36.0f, 38.0f};
    if (full) {
        card(ui, quads, foot, 1.0f, false, false, kVipGreen);
        const float w = text_width(ui, 1, 11.0f, c.banner);
        text_at(ui, quads, c.banner, foot.x + (foot.w - w) * 0.5f, foot.y + foot.h * 0.5f, 1, 11.0f, kVipGreen);
    } else {
        std::array<char, 64> label{};
        const std::string_view l = format_on_stack(label, fmt::runtime(c.button), kStorageNumerals[c.open],
                                                   ui_format_thousands_into(digits, vc(c.next_price)));
        ui_button(ui, quads, regions, foot, l, 11.8f, make_ui_action(c.action), cursor);
    }
}

}  // namespace

const VipPackage* shop_vip_package(uint32_t days) {
    for (const VipPackage& p : kVipPackages)
        if (p.days == days) return &p;
    return nullptr;
}

int64_t shop_bag_price(int64_t server_price) { return std::max<int64_t>(server_price, kBagPageMinPrice); }
int64_t shop_vault_price(int64_t server_price) { return std::max<int64_t>(server_price, kVaultTabMinPrice); }

void shop_request_vip_days(UiState& ui, const WorldState& world, uint32_t days) {
    const VipPackage* p = shop_vip_package(days);
    if (!p) return;
    const bool extend = world.local_player.vip || world.local_player.vip_alt != 0;
    PremiumPurchaseKind kind;
    kind.kind = kPurchaseKindVipDays;
    kind.days = static_cast<int32_t>(days);
    ui_open_purchase_modal(ui, fmt::format("VIP Membership ({} Days)", days),
                           fmt::format("{} Dodiduzer VIP across all characters on your account (+{} days).",
                                       extend ? "Extend" : "Activate", days),
                           p->price, std::move(kind));
}

VipPageLayout shop_vip_page_layout(UiRect page) {
    VipPageLayout l;
    l.left_w = std::floor((page.w - 16.0f) * 0.5f);
    l.right_x = page.x + l.left_w + 16.0f;
    l.right_w = std::max(page.w - l.left_w - 16.0f, 260.0f);
    l.row_h = std::clamp(std::floor(std::max(page.h - 86.0f, 260.0f) / 7.0f), 40.0f, 62.0f);
    l.card_h = std::clamp(std::floor((std::max(page.h - 76.0f, 280.0f) - 36.0f) / 4.0f), 72.0f, 114.0f);
    l.price_col = std::clamp((l.right_w - 36.0f) * 0.34f, 124.0f, 156.0f);
    return l;
}

ShopStorageView shop_storage_view(const WorldState& world) {
    return {static_cast<uint8_t>(std::min<uint8_t>(world.bag_pages_unlocked, 3) + 1),
            static_cast<uint8_t>(std::min<uint8_t>(world.vault_pages_unlocked, 4) + 1),
            shop_bag_price(world.bag_page_price), shop_vault_price(world.vault_page_price)};
}

StoragePageLayout shop_storage_page_layout(UiRect page) {
    const float s = std::max(page.h - 150.0f, 200.0f);
    return {std::clamp(std::floor((s - 24.0f) / 4.0f), 48.0f, 72.0f),
            std::clamp(std::floor((s - 28.0f) / 5.0f), 42.0f, 60.0f)};
}

void ui_draw_vip_pass_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect page,
                           const WorldState& world, glm::vec2 cursor) {
    using namespace shop;
    const VipPageLayout l = shop_vip_page_layout(page);
    const bool vip = vip_active(world);
    const float x0 = page.x;
    const float y0 = page.y;
    const float a = l.left_w;

    // Left column: the privileges.
    card(ui, quads, {x0, y0, a, page.h}, 1.0f, false, false);
    text_at(ui, quads, "DODIDUZER PRIVILEGES", x0 + 20.0f, y0 + 25.0f, 1, 13.2f, kGold, 1.1f);
    if (vip) pill(ui, quads, x0 + a - 18.0f, y0 + 13.0f, 24.0f, vip_label(world), 11.0f, kAccentGreen, kVipGreen, true);
    else pill(ui, quads, x0 + a - 18.0f, y0 + 13.0f, 24.0f, "STANDARD", 11.0f, kAccentGrey, kMid, true);
    flat(ui, quads, {x0 + 18.0f, y0 + 48.0f, a - 36.0f, 1.0f}, kHairline);
    const float r = l.row_h;
    for (size_t j = 0; j < kVipPrivileges.size(); ++j) {
        const VipPrivilege& p = kVipPrivileges[j];
        const float t = y0 + 54.0f + static_cast<float>(j) * r;
        status_square(ui, quads, std::round(x0 + 21.5f), std::round(t + 0.34f * r - 3.5f), vip ? kVipGreen : kGold,
                      true);
        const float tag_x = text_right(ui, quads, p.tag, x0 + a - 18.0f, t + 0.33f * r, 1, 11.2f, kGold);
        const float tag_w = std::ceil(x0 + a - 18.0f - tag_x);
        ui_draw_text_fit(ui, quads, p.title, x0 + 39.0f, t + 0.33f * r, std::max(a - 68.0f - tag_w, 120.0f), 1, 13.4f,
                         kBright, true);
        ui_draw_text_fit(ui, quads, p.description, x0 + 39.0f, t + 0.72f * r, a - 57.0f, 0, 11.2f, kMid, true);
        if (j < 6) flat(ui, quads, {x0 + 18.0f, t + r - 1.0f, a - 36.0f, 1.0f}, kHairline);
    }
    ui_draw_text_fit(ui, quads,
                     vip ? "Any package extends your remaining VIP time seamlessly across all characters."
                         : "Account-wide activation \xC2\xB7 Preview your Gold [VIP] crest live in the Showroom.",
                     x0 + 20.0f, y0 + page.h - 16.0f, a - 40.0f, 0, 11.0f, kDim, true);

    // Right column: the packages.
    const float x1 = l.right_x;
    const float b = l.right_w;
    card(ui, quads, {x1, y0, b, page.h}, 1.0f, false, false);
    text_at(ui, quads, "MEMBERSHIP PACKAGES", x1 + 20.0f, y0 + 25.0f, 1, 13.2f, kGold, 1.1f);
    text_right(ui, quads, "ACCOUNT-WIDE", x1 + b - 18.0f, y0 + 25.0f, 1, 11.2f, kDim);
    flat(ui, quads, {x1 + 18.0f, y0 + 48.0f, b - 36.0f, 1.0f}, kHairline);
    const float c = b - 36.0f;
    const float k = l.card_h;
    const float q = l.price_col;
    std::array<char, 32> digits{};
    std::array<char, 48> text{};
    for (size_t j = 0; j < kVipPackages.size(); ++j) {
        const VipPackage& p = kVipPackages[j];
        const float L = x1 + 18.0f;
        const float R = L + c;
        const float t = y0 + 60.0f + static_cast<float>(j) * (k + 12.0f);
        const UiRect cr{L, t, c, k};
        const bool hover = ui_point_in(cr, cursor);
        card(ui, quads, cr, p.featured ? 5.0f : 1.0f, hover, p.featured);
        const float badge_x = pill(ui, quads, R - 16.0f, std::round(t + 0.28f * k - 11.0f), 22.0f, p.badge, 10.4f,
                                   p.featured ? kAccentGold : kAccentGrey, p.featured ? kGold : kMid, true);
        ui_draw_text_fit(ui, quads, p.name, L + 18.0f, std::round(t + 0.28f * k), std::max(badge_x - L - 28.0f, 110.0f),
                         1, 16.8f, kBright, true);
        const UiRect br{R - q - 16.0f, std::round(t + k - 46.0f), q, 34.0f};
        const std::string_view label = vip ? format_on_stack(text, "EXTEND +{}D", p.days)
                                           : format_on_stack(text, "ACTIVATE {}D", p.days);
        const UiAction act = make_ui_action(UiActionKind::VipPurchase, UiArgI32{static_cast<int32_t>(p.days)});
        if (p.featured) ui_button(ui, quads, regions, br, label, 11.8f, act, cursor);
        else ui_tab_button(ui, quads, regions, br, label, hover, false, 11.4f, act, cursor);
        std::array<char, 40> price{};
        const float mid = br.y + br.h * 0.5f;
        const float price_x = text_right(ui, quads, format_on_stack(price, "{} VC", ui_format_thousands_into(digits, vc(p.price))),
                                         br.x - 14.0f, mid, 1, 16.4f, kGold);
        ui_draw_text_fit(ui, quads, p.note, L + 18.0f, mid, std::max(price_x - L - 28.0f, 100.0f), 0, 12.0f, kMid, true);
    }
}

void ui_draw_bag_vault_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect page,
                            const WorldState& world, glm::vec2 cursor) {
    const float a = std::floor((page.w - 16.0f) * 0.5f);
    const float b = page.w - a - 16.0f;
    const StoragePageLayout l = shop_storage_page_layout(page);
    const ShopStorageView view = shop_storage_view(world);
    std::string_view hero = trim_unicode_white_space(world.hero.name);
    if (hero.empty()) hero = "Current Hero";
    std::array<char, 160> line{};
    StorageColumn bags{"INVENTORY BAGS", "{} / 4 OPEN", "Inventory Bag {}",
                       "64 base character cells (8\xC3\x97" "8 grid)", "+64 permanent character cells (8\xC3\x97" "8 grid)",
                       "ALL 4 INVENTORY BAGS UNLOCKED (256 SLOTS)", "UNLOCK BAG {}  \xC2\xB7  {} VC",
                       kBagListPrices.data(), 4, view.bags_open, view.bag_price, l.bag_card_h, 8.0f, 0.35f, 14.0f, 11.4f, 13.4f,
                       UiActionKind::BagBuy};
    draw_storage_column(ui, quads, regions, {page.x, page.y, a, page.h},
                        format_on_stack(line, "Permanent +64 (8\xC3\x97" "8) character slots for {}.", hero), bags,
                        cursor);
    StorageColumn vault{"SHARED ACCOUNT VAULT", "{} / 5 OPEN", "Account Vault {}",
                        "96 base shared warehouse cells (8\xC3\x97" "12)", "+96 shared account cells (8\xC3\x97" "12)",
                        "ALL 5 ACCOUNT VAULT TABS UNLOCKED (480 SLOTS)", "UNLOCK VAULT {}  \xC2\xB7  {} VC",
                        kVaultListPrices.data(), 5, view.vault_open, view.vault_price, l.vault_card_h, 7.0f, 0.34f, 13.4f, 11.2f, 12.8f,
                        UiActionKind::VaultBuy};
    draw_storage_column(ui, quads, regions, {page.x + a + 16.0f, page.y, b, page.h},
                        "Shared across ALL characters on your account (+96 cells per Vault tab).", vault, cursor);
}

}  // namespace zo
