// Feeds arbitrary text to the four update-manifest record readers: each must fail cleanly or
// succeed; a readable installed record must survive a write and a second read unchanged, and
// every manifest path must pass the path gate without harm.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render_engine/app/auto_updater/fs_ops.h"
#include "render_engine/app/auto_updater/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto manifest = zo::parse_client_update_manifest(text)) {
        for (const auto& file : manifest->files) {
            if (auto path = zo::normalize_manifest_path(file.path)) {
                // A normalised path is a fixed point and never leaves the install folder.
                if (zo::normalize_manifest_path(*path) != *path) std::abort();
                if (path->find("..") == 0 || path->find(':') != std::string::npos) std::abort();
            }
        }
    }
    (void)zo::parse_manifest_file_entry(text);
    (void)zo::parse_cached_file_hash(text);
    if (auto record = zo::parse_installed_manifest(text)) {
        auto again = zo::parse_installed_manifest(zo::installed_manifest_to_json(*record));
        // The writer repairs invalid UTF-8, which the reader never lets through: equal records.
        if (!again || !(*again == *record)) std::abort();
    }
    return 0;
}
