// Writes the seed inputs of player_sync_fuzz, made by the record writers, into the given folder.
#include <filesystem>

#include "fuzz/seed_files.h"
#include "net_protocol/wire/wire_samples.h"

using zo::fuzz::write_seed;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    using namespace zo;
    const std::filesystem::path out = argv[1];
    bool ok = true;

    ok &= write_seed(out, "small.bin", wire_encode(std::optional(test::sample_player_sync(2, 1, 1, 2))));
    ok &= write_seed(out, "empty_lists.bin", wire_encode(std::optional(test::sample_player_sync(0, 0, 0, 0))));
    ok &= write_seed(out, "absent.bin", wire_encode(std::optional<PlayerSyncPayload>()));
    return ok ? 0 : 1;
}
