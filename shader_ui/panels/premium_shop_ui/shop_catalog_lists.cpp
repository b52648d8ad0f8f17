#include "shader_ui/panels/premium_shop_ui/shop_catalog_lists.h"

#include <algorithm>

#include "platform/utf8.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/world_nameplates.h"
#include "world_sim/world_state.h"

namespace zo {

ShopCatalogRows shop_catalog_rows(std::span<const CosmeticCollection> collections, uint32_t owned,
                                  uint8_t item_count, uint8_t per_row, ShopPriceOf sort_by_price) {
    ShopCatalogRows out;
    per_row = std::clamp<uint8_t>(per_row, 1, 3);
    for (size_t c = 0; c < collections.size(); ++c) {
        std::array<uint8_t, 32> kept{};
        uint8_t n = 0;
        for (uint8_t id : collections[c].members) {
            if (id < 1 || id > item_count || cosmetic_owned(owned, id) || n == kept.size()) continue;
            kept[n++] = id;
        }
        if (n == 0) continue;
        if (sort_by_price) {
            std::sort(kept.begin(), kept.begin() + n, [&](uint8_t a, uint8_t b) {
                const int64_t pa = sort_by_price(a), pb = sort_by_price(b);
                return pa != pb ? pa > pb : a < b;
            });
        }
        if (out.count == out.rows.size()) break;
        ShopCatalogRow& h = out.rows[out.count++];
        h.header = true;
        h.collection = static_cast<uint8_t>(c);
        h.count = n;
        for (uint8_t i = 0; i < n && out.count < out.rows.size(); i += per_row) {
            ShopCatalogRow& r = out.rows[out.count++];
            r.collection = static_cast<uint8_t>(c);
            r.id_count = static_cast<uint8_t>(std::min<int>(per_row, n - i));
            for (uint8_t k = 0; k < r.id_count; ++k) r.ids[k] = kept[i + k];
        }
        out.available = static_cast<uint8_t>(out.available + n);
    }
    return out;
}

ShopOwnedList shop_owned_list(uint32_t owned, uint8_t item_count, ShopPriceOf price, bool lower_id_first) {
    ShopOwnedList out;
    for (uint8_t id = 1; id <= std::min<uint8_t>(item_count, 32); ++id)
        if (cosmetic_owned(owned, id)) out.ids[out.count++] = id;
    std::sort(out.ids.begin(), out.ids.begin() + out.count, [&](uint8_t a, uint8_t b) {
        const int64_t pa = price(a), pb = price(b);
        if (pa != pb) return pa > pb;
        return lower_id_first ? a < b : a > b;
    });
    return out;
}

uint64_t shop_list_max_offset(const ShopCatalogRows& rows, const ShopListMetrics& m, float viewport) {
    if (rows.count == 0) return 0;
    const auto height = [&](size_t i) { return rows.rows[i].header ? m.header_h : m.card_h; };
    const auto gap_before = [&](size_t i) { return rows.rows[i].header ? m.header_gap : m.gap; };
    size_t last = rows.count - 1u;
    float total = height(last);
    if (total > viewport + 0.5f) return last;
    uint64_t first = last;
    for (size_t j = last; j-- > 0;) {
        const float next = total + gap_before(j + 1) + height(j);
        if (next > viewport + 0.5f) break;
        total = next;
        first = j;
    }
    return first;
}

uint8_t shop_cosmetic_preview(uint8_t hover, uint8_t selection, uint8_t equipped, uint8_t count, uint8_t fallback) {
    const auto valid = [count](uint8_t id) { return id >= 1 && id <= count; };
    if (valid(hover)) return hover;
    if (valid(selection)) return selection;
    if (valid(equipped)) return equipped;
    return fallback;
}

std::string_view shop_hero_display_name(const WorldState& world) {
    std::string_view name = trim_unicode_white_space(world.hero.name);
    if (name.empty()) name = trim_unicode_white_space(world.local_player.name);
    return name.empty() ? kHeroFallbackName : name;
}

}  // namespace zo
