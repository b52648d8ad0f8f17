// The pack archives' key material, shared with the pack writer. The key ships in every client,
// so the tags only detect corruption and the cipher only obscures: neither proves origin.
#pragma once

#include <string_view>

namespace zo {

// Default of the pack key; the setting PACK_KEY_SETTING (64 hex digits) replaces it.
inline constexpr std::string_view PACK_KEY = "ZoPackKey-2026-obfuscation-only!";
inline constexpr std::string_view PACK_KEY_SETTING = "VARDOZO_PACK_KEY";

// Separate the three uses of the key; hashed ahead of each nonce.
inline constexpr std::string_view PACK_TOC_STREAM_LABEL = "zpak toc stream";
inline constexpr std::string_view PACK_FILE_STREAM_LABEL = "zpak file stream";
inline constexpr std::string_view PACK_MAC_LABEL = "zpak mac v1";

static_assert(PACK_KEY.size() == 32);
static_assert(PACK_TOC_STREAM_LABEL.size() == 15);
static_assert(PACK_FILE_STREAM_LABEL.size() == 16);
static_assert(PACK_MAC_LABEL.size() == 11);

}  // namespace zo
