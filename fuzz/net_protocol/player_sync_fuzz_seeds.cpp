// Writes the seed inputs of player_sync_fuzz, made by the record writers, into the given folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "platform/file_io.h"

namespace {

bool write_seed(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto ok = zo::write_file_atomic(dir / (name + ".bin"), bytes);
    if (!ok) std::fprintf(stderr, "seeds: %s\n", zo::error_text(ok.error()).c_str());
    return static_cast<bool>(ok);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    using namespace zo;
    const std::filesystem::path out = argv[1];
    bool ok = true;

    ok &= write_seed(out, "small", wire_encode(std::optional(test::sample_player_sync(2, 1, 1, 2))));
    ok &= write_seed(out, "empty_lists", wire_encode(std::optional(test::sample_player_sync(0, 0, 0, 0))));
    ok &= write_seed(out, "absent", wire_encode(std::optional<PlayerSyncPayload>()));
    return ok ? 0 : 1;
}
