// Wire record throughput: decoding mixed values against a skip-only scanner, and encoding requests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/server_record.h"
#include "net_protocol/wire/wire_codec.h"
#include "net_protocol/wire/wire_samples.h"

namespace zo {
namespace {

// A record of the value kinds the server record is made of.
struct MixedRow {
    uint32_t id = 0;
    int32_t delta = 0;
    uint64_t key = 0;
    std::string name;
    std::vector<uint16_t> effects;
    std::vector<std::string> tags;
    float scale = 0.0f;
    bool flag = false;
    uint8_t kind = 0;
};
template <typename V>
void visit_fields(MixedRow& r, V& v) {
    v(r.id);
    v(r.delta);
    v(r.key);
    v(r.name);
    v(r.effects);
    v(r.tags);
    v(r.scale);
    v(r.flag);
    v(r.kind);
}

std::vector<uint8_t> mixed_megabyte() {
    std::vector<MixedRow> rows;
    size_t approx = 0;
    for (uint32_t i = 0; approx < (1u << 20); ++i) {
        MixedRow r;
        r.id = i * 2654435761u;
        r.delta = static_cast<int32_t>(i % 1000) - 500;
        r.key = uint64_t{i} << 33;
        r.name = "Monster " + std::to_string(i);
        r.effects = {static_cast<uint16_t>(i % 300), 12, 65000};
        r.tags = {"Idle", i % 2 ? "monsters/lorencia/spider" : "npc"};
        r.scale = 1.0f + static_cast<float>(i % 7);
        r.flag = i % 3 == 0;
        r.kind = static_cast<uint8_t>(i);
        approx += wire_encode(r).size();
        rows.push_back(std::move(r));
    }
    return wire_encode(rows);
}

// Walks the same bytes finding varint ends and text lengths, building nothing.
struct SkipScanner {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; p < end && shift < 70; shift += 7) {
            const uint8_t b = *p++;
            v |= static_cast<uint64_t>(b & 0x7F) << (shift < 64 ? shift : 0);
            if (b < 0x80) return v;
        }
        ok = false;
        return 0;
    }
    void bytes(uint64_t n) {
        if (n > static_cast<uint64_t>(end - p)) {
            ok = false;
            p = end;
            return;
        }
        p += n;
    }
    void row() {
        varint();
        varint();
        varint();
        bytes(varint());
        for (uint64_t n = varint(); n-- && ok;) varint();
        for (uint64_t n = varint(); n-- && ok;) bytes(varint());
        bytes(4);
        bytes(1);
        bytes(1);
    }
};

void BM_DecodeMixedValues(benchmark::State& state) {
    const auto bytes = mixed_megabyte();
    for (auto _ : state) {
        auto rows = wire_decode<std::vector<MixedRow>>(bytes);
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeMixedValues);

void BM_SkipScanMixedValues(benchmark::State& state) {
    const auto bytes = mixed_megabyte();
    for (auto _ : state) {
        SkipScanner s{bytes.data(), bytes.data() + bytes.size()};
        for (uint64_t n = s.varint(); n-- && s.ok;) s.row();
        benchmark::DoNotOptimize(s.p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SkipScanMixedValues);

void BM_EncodeClientPacket(benchmark::State& state) {
    ClientPacket p;
    p.action = "PLAYER_ATTACK";
    p.tile_x = 130;
    p.tile_y = 121;
    p.direction = 3;
    p.target_id = 4021;
    p.target_tile_x = 131;
    p.target_tile_y = 122;
    p.skill_id = 41;
    p.skill_name = "Twisting Slash";
    for (auto _ : state) {
        auto bytes = wire_encode_client_packet(p);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeClientPacket);

// One player, 300 items, 240 vault items and 8 shops of 60 items, all texts owned.
void BM_DecodePlayerSync(benchmark::State& state) {
    const auto bytes = wire_encode(std::optional(test::sample_player_sync(300, 240, 8, 60)));
    for (auto _ : state) {
        WireReader in = wire_reader(bytes);
        auto payload = wire_read_player_sync(in);
        benchmark::DoNotOptimize(payload);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodePlayerSync)->Unit(benchmark::kMicrosecond);

// The reader thread's per-frame work: a snapshot of 200 spawns, 100 ground items and 10 event rows.
void BM_DecodeWorldSnapshot(benchmark::State& state) {
    const auto bytes = wire_encode(test::sample_world_snapshot(200, 100, 10));
    for (auto _ : state) {
        auto packet = wire_decode_server_packet(bytes);
        benchmark::DoNotOptimize(packet);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeWorldSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
