// Seed texts for the Base64 fuzz target.
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/seed_files.h"

namespace base64_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    const char* seeds[] = {"Zm9vYmFy", "Zg==", "Zm8=", "QQ=Q", "Zg==Zm8=", " Zm9v\r\nYmFy ", "Zm9vY", "****"};
    int n = 0;
    for (const char* s : seeds) {
        if (!zo::fuzz::write_seed(dir, "seed_" + std::to_string(n++), std::string_view(s))) return false;
    }
    return true;
}

}  // namespace base64_fuzz_seeds

ZO_FUZZ_SEEDS(base64_fuzz, base64_fuzz_seeds::write_all)
