// The updater's hot paths against their baselines, run alongside:
// - hashing a 1 GiB file already in the page cache vs. `b3sum --num-threads 1` on the same file;
// - verifying 10,000 files that the digest cache vouches for vs. a bare lstat loop over them;
// - reading a response body through an endpoint's buffer, counting heap allocations per body.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench/support/heap_allocations.h"
#include "platform/file_system.h"
#include "platform/tcp_socket.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/app/auto_updater/http_client.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

}  // namespace

namespace {

// A scratch folder removed at exit (it holds 1 GiB).
struct BenchDir {
    fs::path path = fs::temp_directory_path() / ("zo_updater_bench_" + std::to_string(::getpid()));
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

// 1 GiB of a fixed pattern, written once and read once so it sits in the page cache.
const fs::path& big_file() {
    static const fs::path file = [] {
        const fs::path f = bench_dir() / "one_gib.bin";
        std::vector<uint8_t> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 31 + 7);
        auto out = zo::create_file_replacing(f);
        if (!out) std::abort();
        for (uint64_t off = 0; off < (1ull << 30); off += block.size()) {
            if (!zo::write_file_at(*out, block, off)) std::abort();
        }
        zo::close_file(*out);
        if (!zo::hash_file_blake3(f)) std::abort();  // warms the page cache
        return f;
    }();
    return file;
}

void BM_HashFileBlake3_1GiB(benchmark::State& state) {
    const fs::path& file = big_file();
    for (auto _ : state) {
        auto hashed = zo::hash_file_blake3(file);
        if (!hashed) state.SkipWithError("hash failed");
        benchmark::DoNotOptimize(hashed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1ll << 30));
}
BENCHMARK(BM_HashFileBlake3_1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Baseline: the reference tool, single-threaded, on the same cached file.
void BM_Baseline_B3sumOneThread_1GiB(benchmark::State& state) {
    const std::string path = big_file().string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"b3sum", "--num-threads", "1", path.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawnp(&pid, "b3sum", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("b3sum is not installed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("b3sum failed");
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1ll << 30));
}
BENCHMARK(BM_Baseline_B3sumOneThread_1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// 10,000 sparse files of 64 KiB and a digest cache that vouches for every one.
struct CacheHitInstall {
    fs::path root = bench_dir() / "install";
    std::vector<zo::SyncEntry> entries;
    zo::DigestCache cache;
    std::vector<std::string> full_paths;

    CacheHitInstall() {
        const std::string digest(64, 'a');
        for (int i = 0; i < 10000; ++i) {
            const std::string rel = "packs/d" + std::to_string(i % 16) + "/file_" + std::to_string(i) + ".bin";
            const fs::path full = root / rel;
            fs::create_directories(full.parent_path());
            { auto f = zo::create_file_replacing(full); if (!f || !zo::set_file_length(*f, 65536)) std::abort(); }
            const auto st = zo::file_status_nofollow(full);
            entries.push_back(zo::SyncEntry{rel, digest, 65536});
            cache[rel] = zo::CachedFileHash{rel, 65536, st->mtime_unix_ns, digest};
            full_paths.push_back(full.string());
        }
    }
};

const CacheHitInstall& cache_hit_install() {
    static const CacheHitInstall install;
    return install;
}

void BM_Verify10000CacheHits(benchmark::State& state) {
    const auto& install = cache_hit_install();
    for (auto _ : state) {
        zo::BootProgress progress;
        zo::VerifyShared shared{progress, {}, install.entries, install.root, install.cache, {},
                                std::vector<zo::NeedsDownloadFlag>(install.entries.size()), install.entries.size(), {}};
        zo::verify_worker(shared);
        if (shared.hashed_count.load() != 0) state.SkipWithError("a file was read");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_Verify10000CacheHits)->Unit(benchmark::kMillisecond);

// Baseline: lstat of the same 10,000 paths and nothing else.
void BM_Baseline_Lstat10000(benchmark::State& state) {
    const auto& install = cache_hit_install();
    for (auto _ : state) {
        for (const auto& p : install.full_paths) {
            struct stat st{};
            benchmark::DoNotOptimize(::lstat(p.c_str(), &st));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_Baseline_Lstat10000)->Unit(benchmark::kMillisecond);

// A loopback server that answers every request on its connection with a body of `body_bytes`.
struct BodyServer {
    zo::TcpListener listener;
    std::thread thread;
    uint64_t body_bytes;

    explicit BodyServer(uint64_t bytes) : body_bytes(bytes) {
        auto l = zo::tcp_listen_loopback(0);
        if (!l) std::abort();
        listener = std::move(*l);
        thread = std::thread([this] {
            auto s = zo::tcp_accept(listener, 10000ms);
            if (!s) return;
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_bytes) + "\r\n\r\n";
            std::vector<uint8_t> block(1 << 20, 0x5a);
            std::string request;
            uint8_t byte = 0;
            for (;;) {
                request.clear();
                while (!request.ends_with("\r\n\r\n")) {
                    auto n = zo::tcp_read_some(*s, std::span(&byte, 1));
                    if (!n || *n == 0) return;
                    request += static_cast<char>(byte);
                }
                if (!zo::tcp_write_all(*s, std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()))) return;
                for (uint64_t sent = 0; sent < body_bytes; sent += block.size()) {
                    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), body_bytes - sent));
                    if (!zo::tcp_write_all(*s, std::span(block).first(n))) return;
                }
            }
        });
    }
    ~BodyServer() {
        thread.join();
    }
};

void BM_EndpointBodyRead_64MiB(benchmark::State& state) {
    constexpr uint64_t kBody = 64ull << 20;
    uint64_t allocations = 0;
    uint64_t bodies = 0;
    {
        BodyServer server(kBody);
        zo::UpdateEndpoint endpoint = zo::new_update_endpoint("127.0.0.1", server.listener.port);
        const std::string request = zo::whole_file_request_text("packs/a.zpak", "127.0.0.1");
        for (auto _ : state) {
            auto exchange = zo::send_update_request(endpoint, request);
            if (!exchange) {
                state.SkipWithError("request failed");
                break;
            }
            uint64_t have = exchange->head.body_prefix.size();
            const uint64_t before = zo::bench::heap_allocations();
            while (have < kBody) {
                auto n = zo::endpoint_receive(endpoint, exchange->socket, kBody - have);
                if (!n || *n == 0) break;
                benchmark::DoNotOptimize(endpoint.buffer.data());
                have += *n;
            }
            allocations += zo::bench::heap_allocations() - before;
            ++bodies;
            endpoint.kept_alive = std::move(exchange->socket);
        }
        zo::tcp_close(endpoint.kept_alive);  // lets the server thread end
    }
    state.counters["allocs_per_body"] = bodies ? static_cast<double>(allocations) / static_cast<double>(bodies) : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBody));
}
BENCHMARK(BM_EndpointBodyRead_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
