// Pack archives: one mapped .zpak file with its table of contents (TOC), each entry enciphered
// by a BLAKE3 keystream and checked by a keyed BLAKE3 tag.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/environment.h"
#include "platform/mapped_file.h"
#include "platform/result.h"

namespace zo {

using PackKey = std::array<uint8_t, 32>;
using PackNonce = std::array<uint8_t, 16>;
using PackMac = std::array<uint8_t, 16>;

inline constexpr std::string_view kPackMagic = "ZPAK_V01";
inline constexpr size_t kPackHeaderSize = 48;
inline constexpr uint64_t kPackMaxFileCount = 1'000'000;
inline constexpr size_t kPackTocEntryFixedSize = 62;  // plus the path bytes
inline constexpr uint32_t kPackFlagLz4 = 1;
inline constexpr uint32_t kPackFlagDeflate = 2;
// Error code of an archive whose table of contents does not decipher: the TOC carries no tag of
// its own, so a wrong pack key and a damaged file look the same.
inline constexpr int32_t kPackErrorUnreadableToc = 0x5A50;

struct PackHeader {
    PackNonce toc_nonce{};
    uint64_t toc_offset = 0;
    uint64_t toc_stored_len = 0;
    uint64_t file_count = 0;
};

struct PackEntry {
    std::string path;  // as stored in the TOC
    uint64_t offset = 0;
    uint64_t stored_len = 0;
    uint64_t uncompressed_len = 0;
    PackNonce nonce{};
    PackMac mac{};
    uint32_t flags = 0;
};

// Lets maps keyed by std::string be searched with a string_view without a temporary string.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using PathMap = std::unordered_map<std::string, V, PathHash, std::equal_to<>>;

// One opened archive; immutable once opened, readable from many threads at once.
struct PackArchive {
    MappedFile mapping;
    std::string name;  // file name for display, "unknown.zpak" when the path has none
    PathMap<PackEntry> entries;
};

// The key from the setting PACK_KEY_SETTING (64 hex digits), or PACK_KEY when it is unset.
// A malformed setting is an error whose text never repeats the value.
Result<PackKey> pack_key_from_setting(const EnvLookup& env);
// The process's pack key: the setting as read from the environment on first use.
const Result<PackKey>& active_pack_key();

// XORs the keystream of (label, nonce) over `buffer`.
void pack_keystream_xor(const PackKey& key, std::string_view label, const PackNonce& nonce,
                        std::span<uint8_t> buffer);

// Appends `src` XORed with the keystream of (label, nonce) to `dst` (a fresh copy, one pass).
void pack_keystream_xor_append(const PackKey& key, std::string_view label, const PackNonce& nonce,
                               std::span<const uint8_t> src, std::vector<uint8_t>& dst);

// The 16-byte tag of an entry's plaintext.
PackMac pack_entry_mac(const PackKey& key, const PackNonce& nonce, std::span<const uint8_t> plaintext);

// Reads the first 48 bytes.
Result<PackHeader> parse_pack_header(std::span<const uint8_t> bytes);

// Deciphers (on a copy), decompresses and parses the TOC; entries in TOC order.
Result<std::vector<PackEntry>> parse_pack_toc(const PackNonce& toc_nonce, uint64_t file_count,
                                              std::span<const uint8_t> stored_toc);

Result<PackArchive> open_pack_archive(const std::filesystem::path& path);

// The plaintext of the entry stored under exactly `path`; nullopt when there is none.
Result<std::optional<std::vector<uint8_t>>> read_pack_entry(const PackArchive& archive, std::string_view path);

// read_pack_entry into the caller's buffer, whose memory is reused from call to call (a fresh
// buffer pays a page fault for every page it touches): false when there is no such entry. `out`
// holds exactly the plaintext after a read and nothing after a failure; it keeps the capacity
// the largest read needed (a compressed entry also needs room for its stored bytes).
Result<bool> read_pack_entry_into(const PackArchive& archive, std::string_view path, std::vector<uint8_t>& out);

}  // namespace zo
