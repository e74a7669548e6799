// The command line front end, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "support/databases.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

using test_support::Database;
using test_support::ReadFile;
using test_support::TempFolder;

// Holds the child's exit code and its captured stdout and stderr. status stays -1 when the process
// did not exit normally.
struct Result {
    int status = -1;
    std::string out, err;
};

class CliTest : public ::testing::Test {
  protected:
    // Runs tovra-cli with its own empty settings folder.
    Result Run(const std::string& args) {
        // XDG_CONFIG_HOME points at an empty temporary folder, so the run sees no stored settings.
        // stdout and stderr go to files in home_ that are read back afterwards. TOVRA_CLI is a
        // string literal joined to the surrounding quotes at compile time.
        const std::string cmd = "XDG_CONFIG_HOME='" + config_.path() + "' '" TOVRA_CLI "' " + args +
                                " >'" + home_ / "out" + "' 2>'" + home_ / "err" + "'";
        int raw = std::system(cmd.c_str());
        Result r;
        // WIFEXITED and WEXITSTATUS unpack the wait status from std::system. A child ended by a
        // signal gives -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(home_ / "out");
        r.err = ReadFile(home_ / "err");
        return r;
    }
    TempFolder config_, home_, out_;
};

// Three runs cover three statuses. 0 means every input converted. 1 means one input failed while
// another converted. 2 means an output file could not be created, and then no "Done." line is
// printed.
TEST_F(CliTest, ExitStatusTellsHowTheRunEnded) {
    const std::string dict = Database("dict-lowercase.dct");
    const std::string bad = Database("not-access.top");
    Result ok = Run("--out '" + out_.path() + "' '" + dict + "'");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("Writing entries to \"" + out_.path() +
                          "/dict-lowercase_loom.txt\"\n\n"
                          "========================\nDone.\n"),
              std::string::npos)
        << ok.out;
    EXPECT_TRUE(std::filesystem::exists(out_ / "dict-lowercase_loom.txt"));

    Result some = Run("--out '" + out_.path() + "' '" + bad + "' '" + dict + "'");
    EXPECT_EQ(some.status, 1);

    Result broken = Run("--out '" + out_ / "missing" + "' '" + dict + "'");
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.err, "Cannot create file \"" + out_.path() +
                              "/missing/dict-lowercase_loom.txt\". No such file or directory.\n");
    EXPECT_EQ(broken.out.find("Done."), std::string::npos);
    // The settings store was never written.
    EXPECT_TRUE(std::filesystem::is_empty(config_.path()));
}

// Each case checks the exit status and looks for its text in stdout and stderr joined, so it does
// not matter which stream a message uses. --jobs accepts 1 to 64. Zero, 65, negative, non-numeric
// and empty values all give status 2 and quote the value back.
TEST_F(CliTest, UsageErrorsAndHelp) {
    struct Case {
        const char* args;
        int status;
        const char* text;
    } cases[] = {
        {"", 2, "no input file given"},
        {"--bogus x.dct", 2, "unknown option '--bogus'"},
        {"--out", 2, "option --out needs a value"},
        {"--help", 0, "Exit status"},
        {"--help", 0, "(.bblx, .cmtx, .dctx, .lexx, .topx, .refx, .devx, .notx)"},
        {"--help", 0, "e-Sword HD, X and 11+ (.bbli, .cmti, .dcti, .lexi, .refi)"},
        {"--help", 0, "--jobs N"},
        {"--jobs", 2, "option --jobs needs a value"},
        {"--jobs 0 x.dct", 2, "--jobs takes a number from 1 to 64, not '0'"},
        {"--jobs=65 x.dct", 2, "--jobs takes a number from 1 to 64, not '65'"},
        {"--jobs=-1 x.dct", 2, "not '-1'"},
        {"--jobs two x.dct", 2, "not 'two'"},
        {"--jobs= x.dct", 2, "not ''"},
    };
    for (const auto& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE((r.out + r.err).find(c.text), std::string::npos)
            << c.args << ": " << r.out << r.err;
    }
}

// Status 1: the notes module converts, while the encrypted one fails to open and writes no output
// file. The notes log also counts the rows skipped for naming no verse of the reference Bible.
TEST_F(CliTest, SqliteModulesConvertUnderTheirNamesWithoutExtension) {
    const std::string notes = Database("notes.notx");
    const std::string encrypted = Database("encrypted-license.bblx");
    Result r = Run("--out '" + out_.path() + "' '" + notes + "' '" + encrypted + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("Extracting entries from VERSE NOTES.\nSkipped 8 rows that name no verse "
                         "of the reference "
                         "Bible (first: book 66, chapter 22, verse 22).\nConverting RTF to "
                         "HTML...\nWriting entries "
                         "to \"" +
                         out_.path() + "/notes_loom.txt\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("FAILED TO OPEN DATABASE: \"The module '" + encrypted +
                         "' is encrypted and cannot be converted.\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::filesystem::exists(out_ / "notes_loom.txt"));
    EXPECT_FALSE(std::filesystem::exists(out_ / "encrypted-license_loom.txt"));
}

// The --module file is checked before any input is read. A missing file and a 700-byte file of 'x'
// both give status 2, with the reason on stderr and nothing on stdout.
TEST_F(CliTest, ModuleThatCannotLoadStopsBeforeTheRun) {
    Result r =
        Run("--module '" + home_ / "none.lt5bible" + "' '" + Database("dict-lowercase.dct") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, home_ / "none.lt5bible" + " does not exist.\n");
    EXPECT_EQ(r.out, "");
    test_support::WriteFile(home_ / "bad.lt5bible", std::string(700, 'x'));
    r = Run("--module '" + home_ / "bad.lt5bible" + "' '" + Database("dict-lowercase.dct") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("Invalid Bible module file header (", 0), 0u) << r.err;
}

// The number of jobs changes how the entries are converted, never what
// comes out: the log and the output file are the same for every count.
TEST_F(CliTest, EveryJobCountGivesTheSameOutput) {
    const std::string bible = Database("bible.bbl");
    const std::string dictionary = Database("dictionary.dct");
    std::string firstLog, firstBible, firstDictionary;
    // The first count's log and files become the reference, and every later count must match them
    // byte for byte. firstLog.empty() marks the first pass; it works because a successful run
    // prints a log.
    for (const char* jobs : {"1", "2", "3", "64"}) {
        Result r = Run(std::string("--jobs=") + jobs + " --out '" + out_.path() + "' '" + bible +
                       "' '" + dictionary + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bibleOut = ReadFile(out_ / "bible_loom.txt");
        const std::string dictionaryOut = ReadFile(out_ / "dictionary_loom.txt");
        if (firstLog.empty()) {
            firstLog = r.out;
            firstBible = bibleOut;
            firstDictionary = dictionaryOut;
            continue;
        }
        EXPECT_EQ(r.out, firstLog) << jobs;
        EXPECT_EQ(bibleOut, firstBible) << jobs;
        EXPECT_EQ(dictionaryOut, firstDictionary) << jobs;
    }
}

// With no --out, the output folder comes from the settings file in the XDG folder, so the
// converted file must appear in out_.
TEST_F(CliTest, StoredSettingsFillWhatOptionsLeaveOpen) {
    std::filesystem::create_directories(config_ / "tovra");
    test_support::WriteFile(config_ / "tovra/settings.ini",
                            "[Settings]\nOutFolder=sz:" + out_.path() + "\n");
    Result r = Run("'" + Database("dict-lowercase.dct") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(out_ / "dict-lowercase_loom.txt"));
}

}  // namespace
}  // namespace tovra
