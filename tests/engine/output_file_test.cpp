/*
 * Checks how output file names are formed and how TOutputWriter lays out a module's entries. Each
 * write follows one order: construct the writer with the output and input paths, call SetFlags,
 * Add each entry, then Finish, which logs the path and produces the file or throws an Error. The
 * tests compare whole files byte for byte: header and flag lines, entry blocks, escaping of lines
 * that begin with "$$", large texts written in slices, replacement of an existing file, and a
 * missing output folder.
 */
#include "engine/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
#include "support/entry_lines.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace tovra {
namespace {

using test_support::ReadFile;
using test_support::RecordingLog;
using test_support::SetLines;
using test_support::TempFolder;

// Only the last extension goes, so "my.notes.not" keeps "my.notes"; a dot in a folder name is not
// an extension; and ".hidden" counts as all extension, leaving an empty name.
TEST(OutputFileTest, BaseNameDropsFolderAndLastExtension) {
    struct Case {
        const char* input;
        const char* base;
    } cases[] = {
        {"/data/webster.dct", "webster"}, {"/data/my.notes.not", "my.notes"},
        {"/data/README", "README"},       {"kjv.bbl", "kjv"},
        {"/data.d/README", "README"},     {"/data/.hidden", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BaseName(c.input), c.base) << c.input;
}

// The folder is joined with "/" and not normalized, so a trailing slash gives "//"; the name
// always gets "_loom.txt".
TEST(OutputFileTest, PathInsertsTheFolderAsStored) {
    EXPECT_EQ(OutputFilePath("/out", "/data/kjv.bbl"), "/out/kjv_loom.txt");
    EXPECT_EQ(OutputFilePath("/out/", "/data/kjv.bbl"), "/out//kjv_loom.txt");
    EXPECT_EQ(OutputFilePath("/out", "/data/README"), "/out/README_loom.txt");
}

// "Blank" holds only whitespace lines and "Empty" has no text; the layout test below expects
// neither of them in the file.
EntryList AaronAndAbba() {
    EntryList entries;
    SetLines(entries.Append("Aaron"), {"first text line of Aaron", "second text line of Aaron"});
    SetLines(entries.Append("Blank"), {"   ", "", "\t"});
    SetLines(entries.Append("Abba"), {"text line of Abba"});
    entries.Append("Empty");
    return entries;
}

// Writes `entries` as the conversion does, into `folder`, and returns the
// file's content.
std::string WriteAndRead(const TempFolder& folder, const std::string& inputPath,
                         const EntryList& entries, bool hasItalics, bool hasFootnotes,
                         RecordingLog& log) {
    // SetFlags comes before any Add because the flag lines belong to the header, which precedes
    // the entries.
    const std::string path = OutputFilePath(folder.path(), inputPath);
    TOutputWriter output(path, inputPath);
    output.SetFlags(hasItalics, hasFootnotes);
    for (const Entry& e : entries) output.Add(e);
    output.Finish(log);
    return ReadFile(path);
}

// Each call gets its own folder and a log that is thrown away, so two calls with the same input
// can be compared without one overwriting the other.
std::string WriteAndRead(const std::string& inputPath, const EntryList& entries,
                         bool hasItalics = false, bool hasFootnotes = false) {
    TempFolder folder;
    RecordingLog log;
    return WriteAndRead(folder, inputPath, entries, hasItalics, hasFootnotes, log);
}

// Every line ends in CRLF. Each entry is an empty line, "$$ name", its text lines and another
// empty line, so two empty lines fall between Aaron and Abba.
TEST(OutputFileTest, LayoutOfTwoEntriesMatchesTheExampleByteForByte) {
    const std::string expected =
        "; Exported by tovra 1.2.1.15\r\n"
        "; Source: /data/webster.dct\r\n"
        "\r\n"
        "$$ Aaron\r\n"
        "first text line of Aaron\r\n"
        "second text line of Aaron\r\n"
        "\r\n"
        "\r\n"
        "$$ Abba\r\n"
        "text line of Abba\r\n"
        "\r\n";
    EXPECT_EQ(WriteAndRead("/data/webster.dct", AaronAndAbba()), expected);
}

// With no entries, the file ends right after the flag lines, with no empty line. The italics line,
// when set, comes before the footnotes line.
TEST(OutputFileTest, FlagLinesFollowTheSourceLine) {
    EntryList none;
    EXPECT_EQ(WriteAndRead("/d/kjv.bbl", none, true, true),
              "; Exported by tovra 1.2.1.15\r\n; Source: /d/kjv.bbl\r\n; HAS ITALICS\r\n; HAS "
              "FOOTNOTES\r\n");
    EXPECT_EQ(WriteAndRead("/d/kjv.bbl", none, false, true),
              "; Exported by tovra 1.2.1.15\r\n; Source: /d/kjv.bbl\r\n; HAS FOOTNOTES\r\n");
}

TEST(OutputFileTest, NameGoesIntoTheHeadingUntrimmed) {
    EntryList entries;
    SetLines(entries.Append(" spaced "), {"x"});
    EXPECT_NE(WriteAndRead("/a", entries).find("$$  spaced \r\n"), std::string::npos);
}

// A line beginning with "$$" would start an entry in the Loom compiler; its
// first "$" is written as a reference, and nothing else of the text changes.
TEST(OutputFileTest, NoTextLineBeginsWithTwoDollarSigns) {
    // Only a "$$" at the very start of a line is changed. "&#36;$ already" stays as it is because
    // it no longer begins with "$$", and the heading "$$ $$ Name" is left alone.
    const struct {
        test_support::Lines text, written;
    } cases[] = {
        {{"$$ Genesis 1:3"}, {"&#36;$ Genesis 1:3"}},
        {{"first", "$$ FAKE", "last"}, {"first", "&#36;$ FAKE", "last"}},
        {{"$$"}, {"&#36;$"}},
        {{"$$$ three", "$$$$"}, {"&#36;$$ three", "&#36;$$$"}},
        {{"$$", "$$"}, {"&#36;$", "&#36;$"}},
        {{"a $$ b", " $$ indented", "$ one", "$", "x$$"},
         {"a $$ b", " $$ indented", "$ one", "$", "x$$"}},
        {{"&#36;$ already"}, {"&#36;$ already"}},
    };
    for (const auto& c : cases) {
        EntryList entries;
        SetLines(entries.Append("$$ Name"), c.text);
        EXPECT_EQ(WriteAndRead("/data/x.dct", entries),
                  "; Exported by tovra 1.2.1.15\r\n; Source: /data/x.dct\r\n\r\n$$ $$ Name\r\n" +
                      test_support::JoinedText(c.written) + "\r\n")
            << testing::PrintToString(c.text);
    }
}

// The old file is longer than the new content, so any leftover bytes would show up in the
// comparison with a fresh write.
TEST(OutputFileTest, WriteLogsThePathAndReplacesAnExistingFile) {
    TempFolder dir;
    RecordingLog log;
    test_support::WriteFile(dir / "webster_loom.txt",
                            "old content that is longer than the new one...........");
    const std::string written =
        WriteAndRead(dir, "/data/webster.dct", AaronAndAbba(), false, false, log);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Writing entries to \"" + dir.path() + "/webster_loom.txt\"");
    EXPECT_EQ(written, WriteAndRead("/data/webster.dct", AaronAndAbba()));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A module whose output is several megabytes is written in pieces; the file
// must still be the whole content, in order, with nothing doubled or lost
// at the seams.
TEST(OutputFileTest, LargeOutputIsWrittenWhole) {
    // Lines are 200 to 1699 characters long, and each entry has 1 to 4 of them. The assertion
    // ensures more than 4 MiB, so the file must be written in several pieces.
    EntryList entries;
    std::string expected =
        "; Exported by tovra 1.2.1.15\r\n; Source: /data/big.top\r\n; HAS FOOTNOTES\r\n";
    for (int i = 0; i < 3000; ++i) {
        Entry& e = entries.Append("Entry " + std::to_string(i));
        const std::string line(static_cast<size_t>(200 + i % 1500),
                               static_cast<char>('a' + i % 26));
        for (int k = 0; k < 1 + i % 4; ++k) e.text += line + "\r\n";
        expected += "\r\n$$ " + e.name + "\r\n" + e.text + "\r\n";
    }
    ASSERT_GT(expected.size(), 4u << 20);
    // EXPECT_TRUE on == keeps gtest from printing megabytes when the check fails.
    EXPECT_TRUE(WriteAndRead("/data/big.top", entries, false, true) == expected);
}

// A text of several MiB goes to the file in slices; a line that begins with
// "$$" is still seen whole where a slice would end inside or right before it.
TEST(OutputFileTest, LongTextsAreSlicedWithoutMissingALineThatBeginsWithDollars) {
    // After lineBreakEnd-2 'a's, the "\r\n" ends at index lineBreakEnd-1, so "$$ FAKE" starts at
    // lineBreakEnd. For example, kSlice puts that start exactly at 1,048,576, on the slice
    // boundary, while the other three values fall one or two bytes before it or just after it.
    constexpr size_t kSlice = 1 << 20;
    for (const size_t lineBreakEnd : {kSlice - 2, kSlice - 1, kSlice, kSlice + 1}) {
        EntryList entries;
        Entry& e = entries.Append("Long");
        std::string text(lineBreakEnd - 2, 'a');
        text += "\r\n$$ FAKE\r\n" + std::string(3 * kSlice, 'b') + "\r\n$$ END\r\n";
        e.text = text;
        std::string written = text;
        // Replaces the first "$" of "$$ FAKE", then the first "$" of "$$ END", which lies past
        // several more slices.
        written.replace(lineBreakEnd, 1, "&#36;");
        written.replace(written.rfind("$$ END"), 1, "&#36;");
        const std::string expected =
            "; Exported by tovra 1.2.1.15\r\n; Source: /data/long.dct\r\n\r\n$$ Long\r\n" +
            written + "\r\n";
        EXPECT_TRUE(WriteAndRead("/data/long.dct", entries) == expected) << lineBreakEnd;
    }
}

// The log line is expected even though writing fails, so it is logged before the file is created.
// The error names the full path and adds the system's reason.
TEST(OutputFileTest, MissingFolderFailsAfterTheLogLine) {
    TempFolder dir;
    RecordingLog log;
    const std::string path = OutputFilePath(dir / "missing", "/data/kjv.bbl");
    try {
        TOutputWriter output(path, "/data/kjv.bbl");
        for (const Entry& e : AaronAndAbba()) output.Add(e);
        output.Finish(log);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + dir.path() +
                                             "/missing/kjv_loom.txt\". No such file or directory");
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Writing entries to \"" + dir.path() + "/missing/kjv_loom.txt\"");
}

}  // namespace
}  // namespace tovra
