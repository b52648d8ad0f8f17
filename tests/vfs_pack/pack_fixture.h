// Archives for the tests, made with the pack writer.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "platform/file_io.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"

namespace zo::test {

// The tests use the built-in key whatever the developer's environment says; the key is read
// once, on first use, long after static initialisation.
inline const bool kBuiltInPackKey = (::unsetenv("VARDOZO_PACK_KEY"), true);

inline const PackKey& test_key() {
    static const PackKey none{};
    const auto& key = active_pack_key();
    if (!key) {
        ADD_FAILURE() << error_text(key.error());
        return none;
    }
    return *key;
}

inline std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Deterministic bytes that compress somewhat (a repeating phrase with a counter mixed in).
inline std::vector<uint8_t> sample_bytes(size_t n, uint32_t seed = 1) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = (i % 7 == 0) ? static_cast<uint8_t>(x >> 24) : static_cast<uint8_t>("pack data "[i % 10]);
    }
    return out;
}

inline PackSource source(std::string path, std::vector<uint8_t> data, uint32_t flags = 0) {
    PackSource s;
    s.path = std::move(path);
    s.data = std::move(data);
    s.flags = flags;
    return s;
}

// An assembly that edits the laid-out TOC (and optionally puts the TOC first).
inline PackAssembly editing(std::function<void(std::vector<PackEntry>&)> edit, bool toc_first = false) {
    PackAssembly a;
    a.edit_toc = std::move(edit);
    a.toc_first = toc_first;
    return a;
}

inline std::vector<uint8_t> make_archive(const std::vector<PackSource>& sources, const PackAssembly& options = {}) {
    auto bytes = build_pack(test_key(), sources, options);
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

inline std::filesystem::path write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    auto ok = write_file_atomic(path, bytes);
    EXPECT_TRUE(ok);
    return path;
}

inline std::filesystem::path write_archive(const std::filesystem::path& path, const std::vector<PackSource>& sources,
                                           const PackAssembly& options = {}) {
    return write_bytes(path, make_archive(sources, options));
}

}  // namespace zo::test
