// Writes the seed inputs of pso_cache_blob_fuzz: a split byte (times 8 bytes of loaded blob), then
// a loaded blob and new data shaped like pipeline-cache data (a 32-byte header, then entries).
#include <string>
#include <vector>

#include "fuzz/seed_files.h"

namespace pso_cache_blob_fuzz_seeds {

std::vector<uint8_t> cache_data(uint8_t device, size_t body, uint8_t fill) {
    std::vector<uint8_t> b(32, 0);
    b[0] = 32;  // header length
    b[4] = 1;   // header version one
    b[8] = device;
    b.insert(b.end(), body, fill);
    return b;
}

std::vector<uint8_t> seed(const std::vector<uint8_t>& loaded, const std::vector<uint8_t>& fresh) {
    std::vector<uint8_t> out{static_cast<uint8_t>(loaded.size() / 8)};
    out.insert(out.end(), loaded.begin(), loaded.end());
    out.insert(out.end(), fresh.begin(), fresh.end());
    return out;
}

bool write_all(const std::filesystem::path& out) {
    using zo::fuzz::write_seed;
    bool ok = true;
    ok &= write_seed(out, "grown", seed(cache_data(1, 64, 0xAA), cache_data(1, 160, 0xAB)));
    ok &= write_seed(out, "shrunk_same_device", seed(cache_data(1, 200, 0xAA), cache_data(1, 8, 0xAA)));
    ok &= write_seed(out, "other_device", seed(cache_data(1, 200, 0xAA), cache_data(2, 8, 0xAA)));
    ok &= write_seed(out, "short", seed({}, std::vector<uint8_t>(31, 7)));
    return ok;
}

}  // namespace pso_cache_blob_fuzz_seeds

ZO_FUZZ_SEEDS(pso_cache_blob_fuzz, pso_cache_blob_fuzz_seeds::write_all)
