// Shared by the seed generators of the fuzz targets: each writes a few valid inputs, made with
// the formats' own writers, into the folder given as its one argument.
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace zo::fuzz {

inline bool write_seed(const std::filesystem::path& dir, const std::string& name, std::span<const uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto st = write_file_atomic(dir / name, bytes);
    if (!st) std::fprintf(stderr, "seed %s: %s\n", name.c_str(), error_text(st.error()).c_str());
    return st.has_value();
}

inline bool write_seed(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    return write_seed(dir, name, std::span<const uint8_t>(bytes));
}

inline bool write_seed(const std::filesystem::path& dir, const std::string& name, std::string_view text) {
    return write_seed(dir, name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

inline bool write_seed(const std::filesystem::path& dir, const std::string& name, const Result<std::vector<uint8_t>>& bytes) {
    if (!bytes) {
        std::fprintf(stderr, "seed %s: %s\n", name.c_str(), error_text(bytes.error()).c_str());
        return false;
    }
    return write_seed(dir, name, std::span<const uint8_t>(*bytes));
}

// argv[1] is the seed folder.
inline int seed_main(int argc, char** argv, bool (*write_all)(const std::filesystem::path&)) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argc > 0 ? argv[0] : "seeds");
        return 2;
    }
    return write_all(argv[1]) ? 0 : 1;
}

}  // namespace zo::fuzz
