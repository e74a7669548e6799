// The generated test databases against the externally written fixtures in
// the shared folder: libmdb must read the same tables, columns, rows and
// values from both, and the header pages must match. Skipped when the
// shared folder is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/jet_format.h"
#include "tests/mkmdb/mdb_dump.h"

namespace tovra::mkmdb {
namespace {

namespace fs = std::filesystem;

// Both roots come from build-time macros, and each fixture is looked up under the same file name
// in both folders.
const fs::path kFixtures = fs::path(TOVRA_SHARED_DIR) / "fixtures";
const fs::path kGenerated = fs::path(TOVRA_BINARY_DIR) / "tests" / "databases";

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector rather
// than an error.
std::vector<char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FixtureCrossCheck : public ::testing::TestWithParam<const char*> {
  protected:
    // A missing shared folder or a missing fixture skips the test. A missing generated file fails
    // it, because the generator is expected to produce every listed name.
    void SetUp() override {
        if (!fs::is_directory(kFixtures))
            GTEST_SKIP() << "shared fixtures folder absent: " << kFixtures;
        if (!fs::exists(kFixtures / GetParam())) GTEST_SKIP() << "fixture absent: " << GetParam();
        ASSERT_TRUE(fs::exists(kGenerated / GetParam()))
            << "not generated: " << (kGenerated / GetParam());
    }
};

// Counts are checked with ASSERT, so a mismatch stops the test before the loops index past the end
// of the shorter dump. Names, types, sizes and cells only EXPECT, so one run reports every
// difference.
TEST_P(FixtureCrossCheck, LibmdbReadsTheSameContent) {
    const auto want = test::DumpWithLibmdb((kFixtures / GetParam()).string());
    const auto got = test::DumpWithLibmdb((kGenerated / GetParam()).string());
    ASSERT_EQ(got.tables.size(), want.tables.size());
    for (size_t t = 0; t < want.tables.size(); ++t) {
        const auto& w = want.tables[t];
        const auto& g = got.tables[t];
        SCOPED_TRACE("table " + w.name);
        EXPECT_EQ(g.name, w.name);
        ASSERT_EQ(g.columns.size(), w.columns.size());
        for (size_t c = 0; c < w.columns.size(); ++c) {
            EXPECT_EQ(g.columns[c].name, w.columns[c].name);
            EXPECT_EQ(g.columns[c].type, w.columns[c].type) << w.columns[c].name;
            EXPECT_EQ(g.columns[c].size, w.columns[c].size) << w.columns[c].name;
        }
        ASSERT_EQ(g.rows.size(), w.rows.size());
        // Each row is compared over the fixture's column count, which the ASSERT above has made
        // equal to the generated one. Failures name the row counting from 1.
        for (size_t r = 0; r < w.rows.size(); ++r)
            for (size_t c = 0; c < w.columns.size(); ++c)
                EXPECT_EQ(g.rows[r][c], w.rows[r][c])
                    << "row " << r + 1 << ", column " << w.columns[c].name;
    }
}

// Compares the first page byte for byte. The two ASSERTs make sure both files hold at least one
// page before std::equal reads that far.
TEST_P(FixtureCrossCheck, HeaderPageMatches) {
    const auto want = ReadBytes(kFixtures / GetParam());
    const auto got = ReadBytes(kGenerated / GetParam());
    ASSERT_GE(want.size(), jet::kJet4PageSize);
    ASSERT_GE(got.size(), jet::kJet4PageSize);
    // Page 0 of the fixtures: signature, version, encoded block with the
    // masked password, code page, sort order, creation date.
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + jet::kJet4PageSize, got.begin()));
}

// Each name here gets one instance of both checks above. not-access.top and truncated.dct are left
// out because libmdb is expected to reject them, as the last test checks.
const char* const kAccessFixtures[] = {
    "dictionary.dct",
    "topics.top",
    "bible.bbl",
    "bible-uppercase.bbl",
    "bible-no-verse.bbl",
    "dict-and-bible.dct",
    "commentary.cmt",
    "commentary-only.cmt",
    "chapter0.cmt",
    "notes.not",
    "password.dct",
    "no-known-tables.bbl",
    "dict-no-topic.dct",
    "dict-no-definition.dct",
    "dict-empty-no-topic.dct",
    "dict-lowercase.dct",
};

// gtest allows only letters, digits and underscores in parameter names, so every other character
// becomes '_'; for example "dict-and-bible.dct" gives "dict_and_bible_dct". The unsigned char cast
// keeps isalnum defined for bytes above 127.
std::string FixtureName(const ::testing::TestParamInfo<const char*>& info) {
    std::string s = info.param;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureCrossCheck, ::testing::ValuesIn(kAccessFixtures),
                         FixtureName);

// Unlike the parameterised suite, this test checks only that the shared folder exists, and it
// reads the generated files directly.
TEST(FixtureCrossCheckFiles, NotAccessAndTruncatedFiles) {
    if (!fs::is_directory(kFixtures))
        GTEST_SKIP() << "shared fixtures folder absent: " << kFixtures;
    EXPECT_EQ(ReadBytes(kGenerated / "not-access.top"), ReadBytes(kFixtures / "not-access.top"));
    const auto truncated = ReadBytes(kGenerated / "truncated.dct");
    const auto dictionary = ReadBytes(kGenerated / "dictionary.dct");
    // The truncated file must be exactly 8192 bytes and equal to the start of the generated
    // dictionary, which is itself longer, so it is a true prefix.
    ASSERT_EQ(truncated.size(), 8192u);
    ASSERT_GT(dictionary.size(), 8192u);
    EXPECT_TRUE(std::equal(truncated.begin(), truncated.end(), dictionary.begin()));
    // DumpWithLibmdb turns libmdb's failure to open a file or read its catalog into
    // std::runtime_error, so both malformed files must throw that.
    EXPECT_THROW(test::DumpWithLibmdb((kGenerated / "truncated.dct").string()), std::runtime_error);
    EXPECT_THROW(test::DumpWithLibmdb((kGenerated / "not-access.top").string()),
                 std::runtime_error);
}

}  // namespace
}  // namespace tovra::mkmdb
