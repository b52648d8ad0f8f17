// Access to files linked into the binary by the zo_embed_file CMake helper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#define ZO_DECLARE_EMBEDDED(sym)                       \
    extern "C" const unsigned char* const sym;         \
    extern "C" const std::size_t sym##_size;

namespace zo {
inline std::span<const uint8_t> embedded_bytes(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const uint8_t*>(data), size};
}
}  // namespace zo
