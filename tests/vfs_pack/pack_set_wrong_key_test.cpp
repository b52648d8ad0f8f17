// An archive sealed with another key than the active one: the set names the file and says what a
// user can check, while the archive's own error stays beneath it unchanged.
#include "vfs_pack/pack_set.h"

#include <gtest/gtest.h>

#include "pack_fixture.h"
#include "support/temp_dir.h"
#include "vfs_pack/pack_writer.h"
#include "vfs_pack/path_quote.h"

namespace zo {
namespace {

TEST(PackSet, ArchiveOfAnotherKeyReadsAsWrongKeyOrDamagedFile) {
    test::TempDir dir;
    test::write_archive(dir / "01_good.zpak", {test::source("a", test::bytes_of("a"))});
    PackKey other{};
    other.fill(0x5A);
    const PackSource sources[] = {test::source("b", test::bytes_of("b"))};
    auto sealed = build_pack(other, sources);
    ASSERT_TRUE(sealed) << error_text(sealed.error());
    const auto foreign = test::write_bytes(dir / "02_foreign.zpak", *sealed);

    auto set = open_pack_set(dir.path);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().message, "wrong pack key or damaged file " + quote_path(foreign));
    ASSERT_FALSE(set.error().causes.empty());
    EXPECT_EQ(set.error().causes[0], "Corrupted TOC in " + quote_path(foreign));

    // A file that is no archive at all keeps its own message: nothing suggests a key there.
    test::write_bytes(dir / "02_foreign.zpak", std::vector<uint8_t>(47, 0));
    auto short_file = open_pack_set(dir.path);
    ASSERT_FALSE(short_file);
    EXPECT_EQ(short_file.error().message.find("wrong pack key"), std::string::npos);
}

}  // namespace
}  // namespace zo
