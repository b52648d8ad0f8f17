// Arbitrary bytes as a catalog endpoint's whole answer: the answer check and the strict parser never
// fail loudly; a body they accept is UTF-8 behind a 200 status line, and a parsed catalog holds at
// least one entry, each under its own code. The bytes also go to the parser directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/utf8.h"
#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

namespace {

void check_catalog(const std::optional<zo::MovesCatalog>& catalog) {
    if (!catalog) return;
    if (catalog->empty()) std::abort();
    for (const auto& [code, entry] : *catalog)
        if (code != entry.code) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_catalog(zo::moves_catalog_parse(data, size));
    const auto body = zo::moves_http_body(bytes);
    if (body) {
        if (!zo::is_valid_utf8(bytes) || body->size() + 16 > size) std::abort();
        if (!bytes.starts_with("HTTP/1.1 200") && !bytes.starts_with("HTTP/1.0 200")) std::abort();
        check_catalog(zo::moves_catalog_parse(*body));
    }
    return 0;
}
