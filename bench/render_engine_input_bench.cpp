// One key press through the whole keyboard branch (every step, ending in the binding lookup) and,
// as its baseline, the bare binding lookup it ends with. Report the first as a ratio to the second.
#include <benchmark/benchmark.h>

#include <memory>

#include "render_engine/app/client_app/key_events.h"
#include "render_engine/app/settings/hotkeys.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

// F12 is bound to nothing by default, so the press runs every step and searches all 39 bindings.
void BM_BindingLookupBaseline(benchmark::State& state) {
    const HotkeysConfig config;
    for (auto _ : state) benchmark::DoNotOptimize(hotkeys_find_binding(config, "F12"));
}
BENCHMARK(BM_BindingLookupBaseline);

void BM_KeyPressThroughAllSteps(benchmark::State& state) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    ClientApp app;
    app.engine = std::make_unique<EngineState>();
    WindowEvent key = make_window_event(WindowEventKind::KeyboardInput);
    key.flag = true;
    key.physical = PhysicalKey::F12;
    key.key = "F12";
    const InputServices& services = default_input_services();
    for (auto _ : state) {
        handle_key_event(app, loop, key, services);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KeyPressThroughAllSteps);

}  // namespace
}  // namespace zo
