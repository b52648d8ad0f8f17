// Arbitrary text either decodes or is refused; whatever decodes re-encodes to a text that decodes
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shader_ui/ui_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = zo::base64_decode(text);
    if (!decoded) return 0;
    const std::string again = zo::base64_encode(*decoded);
    if (again.size() != (decoded->size() + 2) / 3 * 4) std::abort();
    // A kept text of four characters or more always yields a byte, so `decoded` is never empty.
    const auto round = zo::base64_decode(again);
    if (!round || *round != *decoded) std::abort();
    return 0;
}
