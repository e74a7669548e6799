// No entry of a module can break the output file: names stay on their
// heading line, no text line starts an entry, and no file of a run replaces
// the output of another.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/conversion_run.h"
#include "engine/output_file.h"
#include "support/databases.h"
#include "support/kjv_module_fixture.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

namespace fs = std::filesystem;
using test_support::Database;
using test_support::ReadFile;
using test_support::RecordingLog;
using test_support::TempFolder;

class OutputIntegrityTest : public test_support::KjvModuleTest {
  protected:
    OutputIntegrityTest() { settings_.outFolder = out_.path(); }

    TRunSummary Run(const std::vector<std::string>& files) {
        TRunView view;
        return engine_.Run(files, view);
    }
    // The output of `input`, after a run of that file alone.
    std::string Converted(const std::string& input) {
        Run({input});
        return ReadFile(OutputFilePath(out_.path(), input));
    }
    // The lines of a file's block after its two opening lines, for the
    // `index`th file of the last run.
    std::vector<std::string> BlockOf(size_t index) const {
        std::vector<std::string> block;
        size_t file = 0;
        for (size_t i = 0; i < log_.lines.size(); ++i) {
            if (log_.lines[i] != "--------------") continue;
            if (file++ != index) continue;
            for (size_t j = i + 2; j < log_.lines.size() && log_.lines[j] != "--------------";
                 ++j) {
                if (log_.lines[j].empty()) break;  // the closing lines
                block.push_back(log_.lines[j]);
            }
        }
        return block;
    }
    static std::string Replaces(const std::string& later, const std::string& earlier) {
        return "FAILED: \"" + later + "\" would replace the output of \"" + earlier +
               "\", converted earlier in this run; rename one of them.";
    }

    TempFolder out_, in_;
    test_support::FixedSettings settings_;
    RecordingLog log_;
    TConversionEngine engine_{settings_, log_, module_};
};

// Topic names with line breaks, a NUL and other control bytes come out as one
// line, in the heading and in the page title alike; the text after a NUL
// in a name is kept, and so is the entry's definition.
TEST_F(OutputIntegrityTest, NamesWithControlBytesStayOnTheirHeadingLine) {
    const std::string text = Converted(Database("false-headings.dctx"));
    EXPECT_NE(text.find("\r\n$$ A1  $$ FAKE\r\n<HTML><HEAD><TITLE>A1  $$ FAKE</TITLE>"),
              std::string::npos);
    EXPECT_EQ(text.find("\r\n$$ FAKE"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$ A2 B\r\n<HTML><HEAD><TITLE>A2 B</TITLE>"), std::string::npos);
    EXPECT_NE(text.find("<p>Definition of A2, after a NUL in its topic.</p>"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$ Tab and cr and \r\n<HTML><HEAD><TITLE>Tab and cr and </TITLE>"),
              std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

// Every "$$ " in the output begins an entry heading: an empty line comes
// before it and the name follows it on the same line.
std::vector<std::string> Headings(const std::string& text) {
    std::vector<std::string> headings;
    for (size_t at = text.find("$$"); at != std::string::npos; at = text.find("$$", at + 2)) {
        if (at != 0 && text[at - 1] != '\n' && text[at - 1] != '\r') continue;
        headings.push_back(text.substr(at, text.find("\r\n", at) - at));
    }
    return headings;
}

// Lines of an entry's text that begin with "$$", on the HTML path and on the
// Bible path, with fonts removed and kept, have their first "$" written as
// a reference.
TEST_F(OutputIntegrityTest, NoTextLineStartsAnEntry) {
    const struct {
        const char* file;
        bool removeFonts;
        std::vector<std::string> headings;
        std::vector<std::string> lines;  // lines of the output, as written
    } cases[] = {
        {"false-headings.dctx",
         true,
         {"$$ A1  $$ FAKE", "$$ A2 B", "$$ Tab and cr and ", "$$ Line", "$$ Lines"},
         {"&#36;$ After a line break</p>", "&#36;$$ Three<BR>", "A $$ inside<BR>", "$<BR>",
          "&#36;$</p>"}},
        {"false-headings.dctx",
         false,
         {"$$ A1  $$ FAKE", "$$ A2 B", "$$ Tab and cr and ", "$$ Line", "$$ Lines"},
         {"&#36;$ After a line break</p>", "&#36;$$ Three<BR>", "A $$ inside<BR>", "$<BR>",
          "&#36;$</p>"}},
        {"false-headings.bblx",
         true,
         {"$$ Genesis 1:1", "$$ Genesis 1:2"},
         {"In the beginning", "&#36;$ Genesis 1:3", "[was] void", "&#36;$ Genesis 1:4"}},
        {"false-headings.bblx",
         false,
         {"$$ Genesis 1:1", "$$ Genesis 1:2"},
         {"<DIV>$$ Genesis 1:3</DIV>", "&#36;$ Genesis 1:4</DIV>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.removeFonts ? "" : " (fonts kept)"));
        settings_.removeFonts = c.removeFonts;
        const std::string text = Converted(Database(c.file));
        EXPECT_EQ(Headings(text), c.headings);
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find("\r\n" + line + "\r\n"), std::string::npos) << line;
    }
}

// Two inputs of one run that would write the same output file: the later
// fails before it is opened, and the earlier one's output stays; the next
// file of the run is converted.
TEST_F(OutputIntegrityTest, ALaterFileNeverReplacesTheOutputOfAnEarlierOne) {
    const std::string dictionary = in_ / "tiny.dctx";
    const std::string bible = in_ / "tiny.bblx";
    const std::string topics = in_ / "other.topx";
    fs::copy_file(Database("dictionary.dctx"), dictionary);
    fs::copy_file(Database("bible.bblx"), bible);
    fs::copy_file(Database("topics.topx"), topics);
    const TRunSummary summary = Run({dictionary, bible, topics});
    EXPECT_EQ(summary.converted, 2u);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(BlockOf(1), std::vector<std::string>{Replaces(bible, dictionary)});
    EXPECT_EQ(BlockOf(2).back(),
              "Writing entries to \"" + OutputFilePath(out_.path(), topics) + "\"");
    const std::string text = ReadFile(OutputFilePath(out_.path(), dictionary));
    EXPECT_NE(text.find("; Source: " + dictionary + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n$$ Aaron\r\n"), std::string::npos);
    EXPECT_EQ(test_support::FilesIn(out_.path()),
              (std::vector<std::string>{"other_loom.txt", "tiny_loom.txt"}));

    // The same input twice.
    Run({topics, topics});
    EXPECT_EQ(BlockOf(1), std::vector<std::string>{Replaces(topics, topics)});
}

// Only an output that was written counts, and only within one run.
TEST_F(OutputIntegrityTest, FailedFilesAndEarlierRunsLeaveTheOutputFree) {
    const std::string unknown = in_ / "tiny.bbl";
    const std::string dictionary = in_ / "tiny.dctx";
    const std::string bible = in_ / "tiny.bblx";
    fs::copy_file(Database("no-known-tables.bbl"), unknown);
    fs::copy_file(Database("dictionary.dctx"), dictionary);
    fs::copy_file(Database("bible.bblx"), bible);
    EXPECT_EQ(Run({unknown, dictionary}).converted, 1u);
    const std::vector<std::string> unknownBlock = BlockOf(0);
    ASSERT_GE(unknownBlock.size(), 2u);
    EXPECT_EQ(unknownBlock[unknownBlock.size() - 2],
              "FAILED: Unknown input module type. Unable to convert.");
    // A new run replaces what an earlier run wrote, as any run does.
    EXPECT_EQ(Run({bible}).converted, 1u);
    EXPECT_NE(ReadFile(OutputFilePath(out_.path(), bible)).find("; Source: " + bible + "\r\n"),
              std::string::npos);
}

// The output folder spelled otherwise, or reached through a link, still
// names the same file.
TEST_F(OutputIntegrityTest, OutputPathsAreComparedAsTheFileSystemSeesThem) {
    const std::string dictionary = in_ / "tiny.dctx";
    const std::string bible = in_ / "tiny.bblx";
    fs::copy_file(Database("dictionary.dctx"), dictionary);
    fs::copy_file(Database("bible.bblx"), bible);
    fs::create_directory(out_ / "sub");
    fs::create_directory_symlink(out_.path(), in_ / "link");
    for (const std::string& folder :
         {out_.path() + "/", out_.path() + "/./", out_ / "sub/..", in_ / "link"}) {
        SCOPED_TRACE(folder);
        TConversionEngine engine(settings_, log_, module_);
        settings_.outFolder = out_.path();
        ASSERT_EQ(engine.ConvertFile(dictionary), TFileOutcome::Converted);
        settings_.outFolder = folder;
        log_.lines.clear();
        EXPECT_EQ(engine.ConvertFile(bible), TFileOutcome::Failed);
        EXPECT_EQ(log_.lines.back(), Replaces(bible, dictionary));
        EXPECT_NE(ReadFile(OutputFilePath(out_.path(), dictionary))
                      .find("; Source: " + dictionary + "\r\n"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace tovra
