// Secure transport: the frame cipher against raw BLAKE3 work of the same size, and requests
// queued by the main thread until the server has them, over loopback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net_protocol/frame_cipher.h"
#include "net_protocol/net_client.h"
#include "net_protocol/support/loopback_server.h"
#include "net_protocol/wire/wire_samples.h"
#include "platform/entropy.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

constexpr size_t kMiB = 1 << 20;

DirectionKeys bench_keys() {
    DirectionKeys k;
    k.encryption_key.fill(3);
    k.mac_key.fill(5);
    return k;
}

void BM_SealOpen1MiB(benchmark::State& state) {
    const std::vector<uint8_t> payload(kMiB, 0x5a);
    DirectionKeys send = bench_keys(), receive = bench_keys();
    for (auto _ : state) {
        auto frame = transport_seal_frame(send, payload);
        auto plain = transport_open_frame(receive, std::span<const uint8_t>(*frame).subspan(4));
        benchmark::DoNotOptimize(plain->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_SealOpen1MiB)->Unit(benchmark::kMicrosecond);

// As the connection and reader threads do it: the sender seals into a buffer it keeps, the
// receiver opens the body in place in the buffer it reads into (and wipes the plaintext after).
// Bound: 2.6x the XOF + keyed-hash baseline below, the two passes each direction needs.
void BM_SealOpen1MiBReusedBuffers(benchmark::State& state) {
    const std::vector<uint8_t> payload(kMiB, 0x5a);
    DirectionKeys send = bench_keys(), receive = bench_keys();
    std::vector<uint8_t> frame, body;
    for (auto _ : state) {
        transport_seal_frame_into(send, payload, frame);
        body.assign(frame.begin() + 4, frame.end());  // the reader's socket read
        auto plain = transport_open_frame_in_place(receive, body);
        benchmark::DoNotOptimize(plain->data());
        wipe_secret(*plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_SealOpen1MiBReusedBuffers)->Unit(benchmark::kMicrosecond);

void BM_Seal1MiB(benchmark::State& state) {
    const std::vector<uint8_t> payload(kMiB, 0x5a);
    DirectionKeys send = bench_keys();
    for (auto _ : state) {
        auto frame = transport_seal_frame(send, payload);
        benchmark::DoNotOptimize(frame->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_Seal1MiB)->Unit(benchmark::kMicrosecond);

void BM_Open1MiB(benchmark::State& state) {
    const std::vector<uint8_t> payload(kMiB, 0x5a);
    DirectionKeys send = bench_keys();
    const auto frame = *transport_seal_frame(send, payload);
    for (auto _ : state) {
        DirectionKeys receive = bench_keys();
        auto plain = transport_open_frame(receive, std::span<const uint8_t>(frame).subspan(4));
        benchmark::DoNotOptimize(plain->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_Open1MiB)->Unit(benchmark::kMicrosecond);

// The baseline: 1 MiB of keyed extendable output XORed over data, plus a keyed hash of 1 MiB.
void BM_XofPlusKeyedHash1MiB(benchmark::State& state) {
    std::vector<uint8_t> data(kMiB, 0x5a);
    Blake3Key key{};
    key.fill(3);
    for (auto _ : state) {
        auto h = blake3_new_keyed(key);
        blake3_update(h, std::string_view("label"));
        blake3_xof_xor(h, data);
        auto tag = blake3_keyed_hash(key, data);
        benchmark::DoNotOptimize(tag.data());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_XofPlusKeyedHash1MiB)->Unit(benchmark::kMicrosecond);

// The reader's decode of one PLAYER_SYNC frame's plaintext (300 items, 240 vault items, 8 shops of
// 60 items), counted against the per-frame allocation cap.
void BM_DecodePlayerSyncPacket(benchmark::State& state) {
    ServerPacket packet;
    packet.packet_type = "PLAYER_SYNC";
    packet.player_sync = test::sample_player_sync(300, 240, 8, 60);
    const auto bytes = wire_encode(packet);
    for (auto _ : state) {
        auto decoded = wire_decode_server_packet(bytes);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodePlayerSyncPacket)->Unit(benchmark::kMicrosecond);

// 10,000 requests, queued at once (argument 0) or one every `argument` microseconds; the server side
// notes when each arrives.
void BM_QueuedRequests10k(benchmark::State& state) {
    constexpr int kCount = 10000;
    std::vector<double> latencies_us;
    for (auto _ : state) {
        auto server = test::start_loopback_server();
        NetClient client = net_client_connect(server.address());
        auto session = test::accept_session(server);
        if (!session) {
            state.SkipWithError("no session");
            return;
        }
        // One request first, so the handshake is over before timing starts.
        client.requests->send(test::sample_request("CHAT_SEND", "warm"));
        (void)test::receive_request(*session);

        std::vector<ClientPacket> requests;
        requests.reserve(kCount);
        for (int i = 0; i < kCount; ++i) requests.push_back(test::sample_request("CHAT_SEND", std::to_string(i)));
        std::vector<std::chrono::steady_clock::time_point> queued(kCount), received(kCount);
        std::thread receiver([&] {
            for (int n = 0; n < kCount; ++n) {
                auto r = test::receive_request(*session);
                if (!r) return;
                received[static_cast<size_t>(std::stoi(r->packet.chat_text))] = std::chrono::steady_clock::now();
            }
        });
        const auto start = std::chrono::steady_clock::now();
        const auto interval = std::chrono::microseconds(state.range(0));
        for (int i = 0; i < kCount; ++i) {
            if (interval.count() > 0) {
                const auto due = start + interval * i;
                while (std::chrono::steady_clock::now() < due) {
                }
            }
            queued[static_cast<size_t>(i)] = std::chrono::steady_clock::now();
            client.requests->send(std::move(requests[static_cast<size_t>(i)]));
        }
        receiver.join();
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(total);
        for (int i = 0; i < kCount; ++i) {
            latencies_us.push_back(std::chrono::duration<double, std::micro>(received[static_cast<size_t>(i)] -
                                                                             queued[static_cast<size_t>(i)])
                                       .count());
        }
    }
    std::sort(latencies_us.begin(), latencies_us.end());
    state.counters["p50_us"] = latencies_us[latencies_us.size() / 2];
    state.counters["p99_us"] = latencies_us[latencies_us.size() * 99 / 100];
    state.counters["max_us"] = latencies_us.back();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_QueuedRequests10k)->Arg(0)->Arg(100)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
