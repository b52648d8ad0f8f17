// Feeds arbitrary bytes to the skills catalog parser and, on success, to the class lists.
#include <cstddef>
#include <cstdint>

#include "ox_formats/skills_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto catalog = zo::parse_skills_catalog({data, size});
    if (catalog && !catalog->skills.empty()) {
        const auto& first = catalog->skills.front();
        const std::string cls = first.allowedClasses.empty() ? "" : first.allowedClasses.begin()->first;
        auto list = zo::skills_catalog_class_skills(*catalog, cls, 1, first.skillId, catalog->skills.back().skillId);
        (void)list;
    }
    return 0;
}
