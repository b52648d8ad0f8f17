// Arbitrary bytes as version.json: the reader never fails loudly, and a version it accepts is
// non-empty, trimmed and no longer than the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/utf8.h"
#include "shader_ui/panels/version_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto version = zo::parse_version_record(bytes);
    if (version) {
        if (version->empty() || version->size() > size) std::abort();
        if (zo::trim_unicode_white_space(*version).size() != version->size()) std::abort();
    }
    return 0;
}
