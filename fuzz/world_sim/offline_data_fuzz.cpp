// Feeds one of the six offline data files (the first byte picks which; the other five stay valid)
// to the population build. It must give a list or an error, and an accepted input must give the
// same list when built again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/world_sim/offline_data_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> base = zo::fuzz::offline_data_base_texts();
    if (size == 0) return 0;
    std::vector<std::string> t = base;
    t[data[0] % zo::fuzz::kOfflineDataFuzzFiles].assign(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto first = zo::build_offline_spawn_list(t[0], t[1], t[2], t[3], t[4], t[5]);
    if (!first) return 0;
    const auto second = zo::build_offline_spawn_list(t[0], t[1], t[2], t[3], t[4], t[5]);
    if (!second || *second != *first) std::abort();
    return 0;
}
