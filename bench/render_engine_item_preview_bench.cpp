// The item previews' per-preview cost: the pose and fit of one item (bound: 1 µs), and a memo hit
// for its colours, over a mix of paths as an inventory page shows them.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "render_engine/engine/scene/item_preview3d.h"

namespace zo {
namespace {

constexpr std::array<const char*, 8> kPaths = {
    "items/weapons/swords/runeblade/runeblade.oxmesh", "items/shields/kite/kite_shield.oxmesh",
    "items/wings/archangel/archangel.oxmesh",          "items/ammo/crossbowbolts/crossbowbolts.oxmesh",
    "items/armor_sets/dragon/dragon_armor.oxmesh",     "items/misc/boxofluck/boxofluck.oxmesh",
    "items/jewels/jewelofbless/jewelofbless.oxmesh",   "items/scrolls/townportal/townportal.oxmesh"};

void BM_PushItem(benchmark::State& state) {
    size_t i = 0;
    float t = 0.0f;
    for (auto _ : state) {
        const ItemPreviewMatrices m = ui_item3d_push_item({-0.2f, -0.1f, -0.9f}, {0.2f, 0.1f, 0.9f}, kPaths[i & 7],
                                                          0.8f + 0.1f * static_cast<float>(i & 3), (i & 1) != 0, 0.3f, t);
        benchmark::DoNotOptimize(m);
        ++i;
        t += 0.016f;
    }
}
BENCHMARK(BM_PushItem);

void BM_CachedEntryHit(benchmark::State& state) {
    OxCharacterCatalog catalog;
    ItemPreviewColorCache memo;
    for (const char* p : kPaths) ui_item3d_cached_entry(memo, catalog, p);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui_item3d_cached_entry(memo, catalog, kPaths[i & 7]));
        ++i;
    }
}
BENCHMARK(BM_CachedEntryHit);

}  // namespace
}  // namespace zo
