// Settings load and save: parsing and writing in memory, and the whole file round through the
// store (read, parse, sanitise; write temporary, fsync, rename).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "render_engine/app/settings/settings_record.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "render_engine/app/settings/settings_store.h"

namespace {

zo::ClientSettingsConfig sample_settings() {
    zo::ClientSettingsConfig s;
    s.remembered_login = "some.player@example";
    s.remembered_password_obf = "v2:" + std::string(96, 'a');
    s.tracked_quest_ids = std::vector<uint32_t>{101, 202, 303, 404, 505, 606};
    s.pinned_hud_shortcuts.push_back("battle_pass");
    s.brightness_ev_steps = -3;
    return s;
}

// A per-user folder of its own under the system temporary folder.
struct BenchFolder {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("zo_settings_bench_" + std::to_string(zo::current_process_id()));
    zo::SettingsHost host;
    BenchFolder() {
        std::filesystem::create_directories(root);
        host = zo::system_settings_host();
        host.executable_path.clear();
        host.env = [this](std::string_view name) -> std::optional<std::string> {
            if (name == "LOCALAPPDATA") return root.string();
            return std::nullopt;
        };
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void BM_ParseAndSanitize(benchmark::State& state) {
    const std::string text = zo::client_settings_to_json(sample_settings());
    for (auto _ : state) {
        auto s = zo::parse_client_settings(text);
        zo::settings_sanitize(*s);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAndSanitize);

void BM_Serialize(benchmark::State& state) {
    const auto s = sample_settings();
    for (auto _ : state) benchmark::DoNotOptimize(zo::client_settings_to_json(s));
}
BENCHMARK(BM_Serialize);

void BM_LoadClientSettings(benchmark::State& state) {
    BenchFolder folder;
    zo::save_client_settings(sample_settings(), folder.host);
    for (auto _ : state) benchmark::DoNotOptimize(zo::load_client_settings(folder.host));
}
BENCHMARK(BM_LoadClientSettings);

void BM_SaveClientSettings(benchmark::State& state) {
    BenchFolder folder;
    const auto s = sample_settings();
    for (auto _ : state) benchmark::DoNotOptimize(zo::save_client_settings(s, folder.host));
}
BENCHMARK(BM_SaveClientSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
