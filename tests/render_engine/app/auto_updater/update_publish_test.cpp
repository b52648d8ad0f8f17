// The publisher's tool against the updater's own reader: the key file it keeps, and a signed site
// whose manifest and signature the updater accepts as they are.
#include "tools/update_publish/update_publish.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "render_engine/app/auto_updater/fs_ops.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/app/auto_updater/update_manifest.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// BLAKE3 of no bytes, from the reference implementation's test vectors.
constexpr std::string_view kEmptyBlake3 = "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262";

void write_bytes_to(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(write_file_atomic(file, bytes));
}

std::vector<uint8_t> bytes_or_empty(const fs::path& file) {
    auto bytes = read_file_bytes(file);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST(UpdatePublish, TheKeyFileIsPrivateAndNeverReplaced) {
    test::TempDir dir;
    auto made = make_publisher_key(dir / "update.key");
    ASSERT_TRUE(made) << error_text(made.error());
    EXPECT_EQ(fs::status(dir / "update.key").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    auto loaded = load_publisher_key(dir / "update.key");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(public_key_hex(*loaded), *made);
    // The public key is what the client's setting takes.
    auto as_setting = update_key_from_setting([&](std::string_view) { return std::optional<std::string>(*made); });
    ASSERT_TRUE(as_setting);
    EXPECT_EQ(*as_setting, loaded->public_key);

    const auto before = bytes_or_empty(dir / "update.key");
    EXPECT_FALSE(make_publisher_key(dir / "update.key"));
    EXPECT_EQ(bytes_or_empty(dir / "update.key"), before);
    write_bytes_to(dir / "bad.key", "not a key\n");
    EXPECT_FALSE(load_publisher_key(dir / "bad.key"));
}

TEST(UpdatePublish, TheUpdaterAcceptsTheSignedManifestAsItIs) {
    test::TempDir dir;
    ASSERT_TRUE(make_publisher_key(dir / "update.key"));
    auto key = load_publisher_key(dir / "update.key");
    ASSERT_TRUE(key);
    const fs::path site = dir / "site";
    write_bytes_to(site / "files" / "packs" / "empty.zpak", "");
    write_bytes_to(site / "files" / "docs" / "a \"b\".txt", "hello");
    write_bytes_to(site / "files" / "version.json", "{}");
    auto count = sign_update_site(*key, site, {"2.0.1", 1700000000000});
    ASSERT_TRUE(count) << error_text(count.error());
    EXPECT_EQ(*count, 3u);

    const auto body = bytes_or_empty(site / "manifest.json");
    const auto signature = bytes_or_empty(site / "manifest.json.sig");
    ASSERT_EQ(signature.size(), kManifestSignatureBytes);
    EXPECT_TRUE(verify_manifest_signature(body, signature, key->public_key));
    auto manifest = parse_client_update_manifest(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    ASSERT_TRUE(manifest) << error_text(manifest.error());
    EXPECT_EQ(manifest->clientVersion, "2.0.1");
    EXPECT_EQ(manifest->generatedUnixMs, 1700000000000u);
    ASSERT_EQ(manifest->files.size(), 3u);
    EXPECT_EQ(manifest->files[0].path, "docs/a \"b\".txt");
    EXPECT_EQ(manifest->files[0].size, 5u);
    EXPECT_EQ(manifest->files[1].path, "packs/empty.zpak");
    EXPECT_EQ(manifest->files[1].blake3, kEmptyBlake3);
    for (const ManifestFileEntry& e : manifest->files) {
        EXPECT_EQ(normalize_manifest_path(e.path), e.path);  // none is dropped by the updater
    }
}

TEST(UpdatePublish, RefusesWhatTheUpdaterWouldNotFetch) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& files)> setup;
        const char* error;
    };
    const Case cases[] = {
        {"hidden file", [](const fs::path& f) { write_bytes_to(f / "docs" / ".hidden", "x"); },
         "'docs/.hidden': the updater ignores a name starting with '.'"},
        {"part file", [](const fs::path& f) { write_bytes_to(f / "a.zpak.update_part", "x"); },
         "'a.zpak.update_part': the updater ignores a name ending in .old, .update_part or .upload_part"},
        {"letter case", [](const fs::path& f) { write_bytes_to(f / "A.txt", "x"); write_bytes_to(f / "a.txt", "y"); },
         "differs from another file only in letter case"},
        {"link", [](const fs::path& f) { write_bytes_to(f / "real.txt", "x"); fs::create_symlink(f / "real.txt", f / "link.txt"); },
         "'link.txt' is not a plain file or folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(make_publisher_key(dir / "update.key"));
        auto key = load_publisher_key(dir / "update.key");
        ASSERT_TRUE(key);
        c.setup(dir / "site" / "files");
        auto count = sign_update_site(*key, dir / "site", {});
        ASSERT_FALSE(count);
        EXPECT_THAT(error_text(count.error()), HasSubstr(c.error));
        EXPECT_FALSE(fs::exists(dir / "site" / "manifest.json"));
        EXPECT_FALSE(fs::exists(dir / "site" / "manifest.json.sig"));
    }
}

}  // namespace
}  // namespace zo
