// Seeds for server_packet_fuzz, made by the record writers.
#include <filesystem>

#include "fuzz/seed_files.h"
#include "net_protocol/wire/wire_samples.h"

namespace server_packet_fuzz_seeds {

using zo::fuzz::write_seed;

bool write_all(const std::filesystem::path& out) {
    using namespace zo;
    bool ok = true;

    ServerPacket party;
    party.packet_type = "PARTY_SYNC";
    ok &= write_seed(out, "party_sync_empty.bin", wire_encode(party));
    ok &= write_seed(out, "full.bin", wire_encode(test::sample_server_packet()));
    ok &= write_seed(out, "world_snapshot.bin", wire_encode(test::sample_world_snapshot(8, 4, 2)));
    ServerPacket content;
    content.packet_type = "CONTENT_SYNC";
    content.content = test::sample_content();
    ok &= write_seed(out, "content.bin", wire_encode(content));
    ServerPacket s6;
    s6.packet_type = "S6_SYNC";
    s6.s6_state = test::sample_s6();
    ok &= write_seed(out, "s6_state.bin", wire_encode(s6));
    ServerPacket sync;
    sync.packet_type = "PLAYER_SYNC";
    sync.player_sync = test::sample_player_sync(2, 1, 1, 1);
    ok &= write_seed(out, "player_sync.bin", wire_encode(sync));
    return ok;
}

}  // namespace server_packet_fuzz_seeds

ZO_FUZZ_SEEDS(server_packet_fuzz, server_packet_fuzz_seeds::write_all)
