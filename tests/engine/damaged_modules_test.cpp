// Damaged Access modules through the whole conversion run: each fails with
// a line that says what is wrong, writes nothing, and the run goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/output_file.h"
#include "support/databases.h"
#include "support/kjv_module_fixture.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

using test_support::Database;
using test_support::RecordingLog;
using test_support::TempFolder;

// Adds to the KJV module fixture an output folder, fixed settings and a recording log. The
// fixture's module_ is passed to every engine.
class DamagedModulesTest : public test_support::KjvModuleTest {
  protected:
    DamagedModulesTest() { settings_.outFolder = out_.path(); }

    // Builds a new engine and a plain TRunView for each call, while log_ is shared. Each case
    // relies on the run starting the log afresh.
    std::vector<std::string> Run(const std::vector<std::string>& files) {
        TConversionEngine engine(settings_, log_, module_);
        TRunView view;
        engine.Run(files, view);
        return log_.lines;
    }

    TempFolder out_;
    test_support::FixedSettings settings_;
    RecordingLog log_;
};

// Each damaged file is followed by the notes module, which must still be written, showing that the
// run went on.
TEST_F(DamagedModulesTest, EachFailsWithItsLineAndTheNextFileIsConverted) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;  // after the three opening lines; "@" stands for the path
    };
    const std::vector<Case> cases = {
        {"catalog-map-row.not",
         {"FAILED TO OPEN DATABASE: \"Unrecognized database format '@': its table catalog cannot "
          "be read.\""}},
        {"table-map-row.bbl",
         {"Extracting entries from BIBLE.",
          "ERROR: \"The table 'Bible' cannot be read: the database is damaged.\""}},
        {"rows-lost.not",
         {"Extracting entries from VERSE NOTES.",
          "ERROR: \"The table 'Verse Notes' cannot be read whole: 0 of 6 rows could be read; the "
          "database is "
          "damaged.\""}},
        {"bible-book-names.bbl",
         {"Extracting entries from BIBLE.",
          "ERROR: \"Table 'Bible', column 'Book ID', row 2: 'Gen' is not a valid integer value\""}},
    };
    const std::string next = Database("notes.not");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Database(c.file);
        std::vector<std::string> expected = {"--------------", "Converting file: \"" + path + "\"",
                                             "Opening Database."};
        for (std::string line : c.lines) {
            if (const size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, path);
            expected.push_back(line);
        }
        const std::vector<std::string> lines = Run({path, next});
        // After the damaged file's lines there must be at least four more: the next file's writing
        // line and the three closing lines.
        ASSERT_GE(lines.size(), expected.size() + 4);
        // Only the first expected.size() lines are compared. The cast gives the iterator offset a
        // signed type.
        EXPECT_EQ(std::vector<std::string>(lines.begin(),
                                           lines.begin() + static_cast<long>(expected.size())),
                  expected);
        // Counting back four from the end skips the closing lines and lands on the notes module's
        // writing line.
        EXPECT_EQ(lines[lines.size() - 4],
                  "Writing entries to \"" + OutputFilePath(out_.path(), next) + "\"");
        // The damaged file leaves no output file.
        EXPECT_FALSE(std::filesystem::exists(OutputFilePath(out_.path(), path)));
    }
}

}  // namespace
}  // namespace tovra
