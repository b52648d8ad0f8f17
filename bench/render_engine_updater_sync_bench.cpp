// The sync engine's two bulk paths against their baselines, run alongside:
// - a 256 MiB file fetched in 4 MiB stripes from nginx on loopback by a whole sync run (manifest,
//   signature, probe, six workers, the finisher's digest check and placement) vs.
//   `curl -s -o /dev/null` of the same file from the same server;
// - a 1 GiB pack delta whose every payload is reused (the header, TOC and all spans copied from
//   the local pack into the part file) vs. `cp` of the local pack.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/positional_file.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/app/auto_updater/support/nginx_server.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/assets/boot_progress.h"
#include "vfs_pack/blake3_hash.h"
#include "vfs_pack/pack_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kStripedBytes = uint64_t{256} << 20;
constexpr uint64_t kPackPayloadBytes = uint64_t{1} << 30;
constexpr size_t kPackEntryBytes = size_t{64} << 20;

struct BenchDir {
    fs::path path = fs::temp_directory_path() / ("zo_updater_sync_bench_" + std::to_string(::getpid()));
    BenchDir() { fs::create_directories(path); }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& bench_dir() {
    static const BenchDir dir;
    return dir.path;
}

std::string hex(std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Runs a program with its output thrown away; false when it cannot start or fails.
bool run_quietly(std::vector<std::string> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// nginx serving one signed manifest with one 256 MiB file.
struct StripedServer {
    zo::test::NginxServer server;
    zo::UpdateSigningKey key{};

    StripedServer() {
        // The updater log and its fallback records go to this folder, not the user's.
        ::setenv("LOCALAPPDATA", (bench_dir() / "user").c_str(), 1);
        auto started = zo::test::start_nginx(bench_dir() / "server");
        if (!started) std::abort();
        server = std::move(*started);
        std::string body(kStripedBytes, '\0');
        uint32_t x = 1;
        for (char& c : body) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        zo::Blake3Hasher h = zo::blake3_new();
        zo::blake3_update(h, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        const std::string json =
            R"({"schemaVersion":"1","clientVersion":"1","generatedUnixMs":1,"files":[{"path":"packs/big.bin","size":)" +
            std::to_string(body.size()) + R"(,"blake3":")" + hex(zo::blake3_finalize(h)) + R"("}]})";
        server.put("files/packs/big.bin", body);
        server.put("manifest.json", json);
        std::array<uint8_t, 64> sk{};
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(key.data(), sk.data());
        std::string sig(64, '\0');
        crypto_sign_detached(reinterpret_cast<uint8_t*>(sig.data()), nullptr,
                             reinterpret_cast<const uint8_t*>(json.data()), json.size(), sk.data());
        server.put("manifest.json.sig", sig);
    }
};

StripedServer& striped_server() {
    static StripedServer s;
    return s;
}

void BM_StripedSync_256MiB(benchmark::State& state) {
    StripedServer& s = striped_server();
    const fs::path root = bench_dir() / "install";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(root, ec);
        state.ResumeTiming();
        zo::BootProgress progress;
        zo::UpdateSyncOptions o;
        o.root = root;
        o.host = "127.0.0.1";
        o.port = s.server.port;
        o.default_port = 1;
        o.alternate_port = s.server.port;
        o.signing_key = s.key;
        const zo::UpdateOutcome outcome = zo::run_update_sync(o, progress);
        if (outcome.kind != zo::UpdateOutcome::Kind::Synced) state.SkipWithError("the sync did not download");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStripedBytes));
}
BENCHMARK(BM_StripedSync_256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Baseline: one plain download of the same file from the same server.
void BM_Baseline_Curl_256MiB(benchmark::State& state) {
    StripedServer& s = striped_server();
    const std::string url = "http://127.0.0.1:" + std::to_string(s.server.port) + "/files/packs/big.bin";
    for (auto _ : state) {
        if (!run_quietly({"curl", "-s", "-o", "/dev/null", url})) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStripedBytes));
}
BENCHMARK(BM_Baseline_Curl_256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A 1 GiB pack of 16 stored payloads, written entry by entry so it never sits in memory whole;
// the remote side is the same pack, so the delta reuses every payload.
struct LocalPack {
    fs::path path = bench_dir() / "local.zpak";
    std::vector<uint8_t> header;
    std::vector<uint8_t> toc;
    uint64_t size = 0;

    LocalPack() {
        const auto& key = zo::active_pack_key();
        if (!key) std::abort();
        auto out = zo::create_positional_file(path);
        if (!out) std::abort();
        std::vector<zo::PackEntry> entries;
        uint64_t offset = zo::kPackHeaderSize;
        for (size_t i = 0; i < kPackPayloadBytes / kPackEntryBytes; ++i) {
            zo::PackSource source;
            source.path = "bulk/" + std::to_string(i) + ".bin";
            source.data.resize(kPackEntryBytes);
            uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 1;
            for (uint8_t& b : source.data) {
                x = x * 1103515245u + 12345u;
                b = static_cast<uint8_t>(x >> 24);
            }
            auto staged = zo::stage_pack_entry(*key, source);
            if (!staged) std::abort();
            staged->entry.offset = offset;
            if (!zo::pack_write_all_at(*out, staged->stored, offset)) std::abort();
            offset += staged->stored.size();
            entries.push_back(staged->entry);
        }
        auto plain = zo::serialize_pack_toc(entries);
        if (!plain) std::abort();
        zo::PackNonce nonce{};
        nonce.fill(7);
        auto sealed = zo::seal_pack_toc(*key, nonce, *plain);
        if (!sealed) std::abort();
        toc = std::move(*sealed);
        header = zo::serialize_pack_header(zo::PackHeader{nonce, offset, toc.size(), entries.size()});
        if (!zo::pack_write_all_at(*out, header, 0) || !zo::pack_write_all_at(*out, toc, offset)) std::abort();
        size = offset + toc.size();
        zo::close_positional_file(*out);
        if (!zo::hash_file_blake3(path)) std::abort();  // warms the page cache
    }
};

const LocalPack& local_pack() {
    static const LocalPack pack;
    return pack;
}

void BM_DeltaCopy_1GiB(benchmark::State& state) {
    const LocalPack& pack = local_pack();
    const fs::path part = bench_dir() / "remote.zpak.update_part";
    // One untimed run first, as for the baseline: the first 1 GiB of fresh page cache costs the
    // kernel's reclaim, whoever asks for it first.
    (void)zo::prepare_pack_delta(pack.path, part, pack.size, pack.header, pack.toc);
    (void)zo::remove_file(part);
    for (auto _ : state) {
        auto plan = zo::prepare_pack_delta(pack.path, part, pack.size, pack.header, pack.toc);
        if (!plan || !*plan || !(*plan)->download_ranges.empty()) state.SkipWithError("the delta did not reuse all");
        state.PauseTiming();
        (void)zo::remove_file(part);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.size));
}
BENCHMARK(BM_DeltaCopy_1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Baseline: cp of the same cached pack.
void BM_Baseline_Cp_1GiB(benchmark::State& state) {
    const LocalPack& pack = local_pack();
    const fs::path copy = bench_dir() / "copy.zpak";
    (void)run_quietly({"cp", pack.path.string(), copy.string()});
    (void)zo::remove_file(copy);
    for (auto _ : state) {
        if (!run_quietly({"cp", pack.path.string(), copy.string()})) state.SkipWithError("cp failed");
        state.PauseTiming();
        (void)zo::remove_file(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.size));
}
BENCHMARK(BM_Baseline_Cp_1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
