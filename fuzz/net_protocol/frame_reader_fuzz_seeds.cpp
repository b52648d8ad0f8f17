// Seeds for frame_reader_fuzz: sealed server packets made by the record writers, and raw streams
// with each kind of bad length word.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/seed_files.h"
#include "net_protocol/frame_cipher.h"
#include "net_protocol/wire/wire_samples.h"

namespace frame_reader_fuzz_seeds {

using zo::fuzz::write_seed;

// Mode 1 (sealed payloads), read size 256.
std::vector<uint8_t> sealed_input(const std::vector<std::vector<uint8_t>>& payloads) {
    std::vector<uint8_t> out = {1, 255};
    for (const auto& p : payloads) {
        out.push_back(static_cast<uint8_t>(p.size()));
        out.push_back(static_cast<uint8_t>(p.size() >> 8));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Mode 3 (sealed, zero-filled): one payload followed by 2^exponent - 1 zero bytes.
std::vector<uint8_t> zero_filled_input(const std::vector<uint8_t>& payload, uint8_t exponent) {
    std::vector<uint8_t> out = {3, 255, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8),
                                static_cast<uint8_t>(232 + exponent)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool write_all(const std::filesystem::path& out) {
    using namespace zo;
    bool ok = true;

    ServerPacket auth;
    auth.packet_type = "AUTH_RESULT";
    auth.auth_result = AuthResult{};
    ServerPacket sync;
    sync.packet_type = "PLAYER_SYNC";
    sync.player_sync = test::sample_player_sync(1, 1, 1, 1);
    ok &= write_seed(out, "sealed_two.bin", sealed_input({wire_encode(auth), wire_encode(sync)}));
    ok &= write_seed(out, "sealed_snapshot.bin", sealed_input({wire_encode(test::sample_world_snapshot(2, 2, 1))}));
    ok &= write_seed(out, "sealed_short.bin", sealed_input({{7}}));
    // A whole frame of empty ground-loot entries, which encode as zeros: over the decode cap.
    const auto flood = test::ground_loot_flood_body(8'388'608 / 18 - 8);
    const auto last = std::find_if(flood.rbegin(), flood.rend(), [](uint8_t b) { return b != 0; });
    const std::vector<uint8_t> head(flood.begin(), last.base());
    ok &= write_seed(out, "sealed_ground_loot_flood.bin", zero_filled_input(head, 23));

    // Raw: a real frame (as the fuzz keys seal it), then bad length words.
    DirectionKeys keys;
    keys.encryption_key.fill(0x42);
    keys.mac_key.fill(0x24);
    auto frame = *transport_seal_frame(keys, wire_encode(auth));
    std::vector<uint8_t> raw = {0, 0};
    raw.insert(raw.end(), frame.begin(), frame.end());
    ok &= write_seed(out, "raw_frame.bin", raw);
    ok &= write_seed(out, "raw_clear_flag.bin", std::vector<uint8_t>{0, 3, 0x19, 0, 0, 0});
    ok &= write_seed(out, "raw_short_body.bin", std::vector<uint8_t>{0, 3, 0x18, 0, 0, 0x80});
    ok &= write_seed(out, "raw_long_body.bin", std::vector<uint8_t>{0, 3, 0x19, 0, 0x80, 0x80});
    return ok;
}

}  // namespace frame_reader_fuzz_seeds

ZO_FUZZ_SEEDS(frame_reader_fuzz, frame_reader_fuzz_seeds::write_all)
