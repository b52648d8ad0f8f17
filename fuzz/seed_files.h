// Shared by the seed generators of the fuzz targets: each writes a few valid inputs, made with
// the formats' own writers, into a folder of its own. A module's generators are compiled together
// into one program (one unit pays for the module's headers once), which runs them all.
#pragma once

#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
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

using SeedWriter = bool (*)(const std::filesystem::path& dir);

struct SeedGenerator {
    std::string target;
    SeedWriter write_all;
};

inline std::vector<SeedGenerator>& seed_generators() {
    static std::vector<SeedGenerator> generators;
    return generators;
}

inline bool register_seed_generator(const char* target, SeedWriter write_all) {
    seed_generators().push_back({target, write_all});
    return true;
}

// argv[1] is the build's fuzz folder; each target's seeds go to <folder>/<target>_seeds/, emptied
// first. The remaining arguments name the targets the program must hold: a generator that was
// left out of the program, or one nobody asked for, fails the run instead of leaving a target
// without its seeds.
inline int seed_main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <fuzz folder> <target>...\n", argc > 0 ? argv[0] : "seeds");
        return 2;
    }
    const std::set<std::string> expected(argv + 2, argv + argc);
    std::set<std::string> registered;
    for (const auto& g : seed_generators()) registered.insert(g.target);
    if (registered != expected || registered.size() != seed_generators().size()) {
        std::fprintf(stderr, "%s: the seed generators in this program do not match the targets named\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;
    for (const auto& g : seed_generators()) {
        const auto dir = root / (g.target + "_seeds");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (!ec) std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "seeds of %s: %s: %s\n", g.target.c_str(), dir.c_str(), ec.message().c_str());
            ok = false;
            continue;
        }
        if (!g.write_all(dir)) {
            std::fprintf(stderr, "seeds of %s: not all written\n", g.target.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace zo::fuzz

// Registers WRITE_ALL as the seed generator of the fuzz target TARGET (a plain name).
#define ZO_FUZZ_SEEDS(target, write_all) \
    [[maybe_unused]] static const bool zo_fuzz_seeds_##target = ::zo::fuzz::register_seed_generator(#target, write_all);
