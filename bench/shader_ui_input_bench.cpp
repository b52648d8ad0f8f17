// One left press routed through the UI over a frame's 256 click regions, the press landing on the
// first-registered region so the hit test walks them all, against a bare reverse scan of the same
// rectangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kRegions = 256;
constexpr float kPressX = 5.0f;
constexpr float kPressY = 5.0f;

// Region 0 holds the press; the others tile the screen away from it.
std::vector<ClickRegion> frame_regions() {
    std::vector<ClickRegion> out;
    out.push_back(ClickRegion{UiAction{}, 0, 0, 20, 20});
    for (size_t i = 1; i < kRegions; ++i) {
        const float x = 40.0f + static_cast<float>(i % 32) * 58.0f;
        const float y = 40.0f + static_cast<float>(i / 32) * 120.0f;
        out.push_back(ClickRegion{make_ui_action(UiActionKind::ToggleWindow, UiArgU8{1}), x, y, 50, 100});
    }
    return out;
}

void BM_LeftPressRouting(benchmark::State& state) {
    auto ui = std::make_unique<UiState>(ui_state_new());
    auto world = std::make_unique<WorldState>();
    ui->auth.on_account_screens = false;
    ui->click_regions = frame_regions();
    ui->blocker_rects.push_back(UiRect{0, 0, 1920, 1080});
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui_on_left_click(*ui, kPressX, kPressY, 1920.0f, *world));
    }
}
BENCHMARK(BM_LeftPressRouting);

void BM_BareReverseScan(benchmark::State& state) {
    const auto regions = frame_regions();
    for (auto _ : state) {
        size_t found = kRegions;
        for (size_t i = regions.size(); i-- > 0;) {
            const ClickRegion& r = regions[i];
            if (kPressX >= r.x && kPressX <= r.x + r.w && kPressY >= r.y && kPressY <= r.y + r.h) {
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareReverseScan);

}  // namespace
}  // namespace zo
