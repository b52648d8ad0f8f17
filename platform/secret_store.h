// Protects short secrets at rest (remembered passwords) with a random per-user key that lives in
// a file readable only by its owner. Nothing here ever logs the secret.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zo {

inline constexpr std::string_view kSecretKeyFileName = ".secret_key";

// Encrypts and authenticates `plain` with the key in `key_dir` (made on first use, mode 0600).
// Output: 24-byte nonce followed by the sealed bytes.
Result<std::vector<uint8_t>> seal_with_user_key(const std::filesystem::path& key_dir,
                                                std::span<const uint8_t> plain);
// Fails when the key is missing or the bytes were not sealed with it.
Result<std::vector<uint8_t>> open_with_user_key(const std::filesystem::path& key_dir,
                                                std::span<const uint8_t> sealed);

}  // namespace zo
