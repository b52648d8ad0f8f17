// Feeds arbitrary bytes to the character catalog reader; a catalog it accepts must read back
// unchanged from what the writer makes of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ox_formats/character_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto catalog = zo::parse_character_catalog({data, size});
    if (!catalog) return 0;
    const std::string text = zo::ox_json_write_document(*catalog);
    auto again = zo::parse_character_catalog({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!again || !(*again == *catalog)) std::abort();
    return 0;
}
