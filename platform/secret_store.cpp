#include "platform/secret_store.h"

#include <sodium.h>

#include <array>

#include "platform/file_io.h"

namespace zo {
namespace {

using Key = std::array<uint8_t, crypto_secretbox_KEYBYTES>;

Result<Key> read_key(const std::filesystem::path& file) {
    auto bytes = read_file_bytes(file, 4096);
    if (!bytes) return std::unexpected(bytes.error());
    if (bytes->size() != crypto_secretbox_KEYBYTES) return make_error("secret key file has the wrong size");
    Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    sodium_memzero(bytes->data(), bytes->size());
    return key;
}

Result<Key> load_or_create_key(const std::filesystem::path& key_dir, bool create) {
    if (sodium_init() < 0) return make_error("crypto library failed to start");
    const auto file = key_dir / kSecretKeyFileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return read_key(file);
    if (!create) return make_error("secret key file is missing");
    Key key{};
    randombytes_buf(key.data(), key.size());
    // Exclusive create: a file or link planted at the name is never followed or overwritten.
    auto made = create_file_exclusive(file, key, 0600);
    sodium_memzero(key.data(), key.size());
    if (!made) {
        // Another process may have made it first; read whatever stands there now.
        if (std::filesystem::exists(file, ec)) return read_key(file);
        return std::unexpected(error_with_context("cannot create secret key file", made.error()));
    }
    return read_key(file);
}

}  // namespace

Result<std::vector<uint8_t>> seal_with_user_key(const std::filesystem::path& key_dir,
                                                std::span<const uint8_t> plain) {
    auto key = load_or_create_key(key_dir, true);
    if (!key) return std::unexpected(key.error());
    std::vector<uint8_t> out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), out.data(),
                          key->data());
    sodium_memzero(key->data(), key->size());
    return out;
}

Result<std::vector<uint8_t>> open_with_user_key(const std::filesystem::path& key_dir,
                                                std::span<const uint8_t> sealed) {
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return make_error("sealed secret is too short");
    }
    auto key = load_or_create_key(key_dir, false);
    if (!key) return std::unexpected(key.error());
    std::vector<uint8_t> out(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    const int rc = crypto_secretbox_open_easy(out.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                              sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(),
                                              key->data());
    sodium_memzero(key->data(), key->size());
    if (rc != 0) return make_error("sealed secret does not verify");
    return out;
}

}  // namespace zo
