// Seeds for player_sync_fuzz, made by the record writers.
#include <filesystem>

#include "fuzz/seed_files.h"
#include "net_protocol/wire/wire_samples.h"

namespace player_sync_fuzz_seeds {

using zo::fuzz::write_seed;

bool write_all(const std::filesystem::path& out) {
    using namespace zo;
    bool ok = true;

    ok &= write_seed(out, "small.bin", wire_encode(std::optional(test::sample_player_sync(2, 1, 1, 2))));
    ok &= write_seed(out, "empty_lists.bin", wire_encode(std::optional(test::sample_player_sync(0, 0, 0, 0))));
    ok &= write_seed(out, "absent.bin", wire_encode(std::optional<PlayerSyncPayload>()));
    return ok;
}

}  // namespace player_sync_fuzz_seeds

ZO_FUZZ_SEEDS(player_sync_fuzz, player_sync_fuzz_seeds::write_all)
