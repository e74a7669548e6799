// The pairs of tests/data/html_pairs.txt: an HTML text and the RTF of the
// same content must convert to the same page or verse, as a dictionary
// entry and as a Bible verse, with font tags removed and kept, and as a
// commentary note merged into its verse. The file format is described in
// the file's own header.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "engine/conversion_phase.h"
#include "engine/entry_rtf.h"
#include "support/conversion.h"
#include "support/recording_log.h"

namespace tovra {
namespace {

const char kPairsFile[] = TOVRA_SOURCE_DIR "/tests/data/html_pairs.txt";

struct TPair {
    std::string name;
    std::string html, rtf;
    std::string error;  // a malformed pair: what is wrong with it
};

void PrintTo(const TPair& p, std::ostream* os) { *os << p.name; }

// "[[xHH]]" stands for the byte 0xHH; everything else is taken as it is.
bool DecodeLine(const std::string& line, std::string& out) {
    for (size_t i = 0; i < line.size();) {
        if (line.compare(i, 3, "[[x") != 0) {
            out += line[i++];
            continue;
        }
        if (i + 7 > line.size() || line.compare(i + 5, 2, "]]") != 0 ||
            !std::isxdigit(static_cast<unsigned char>(line[i + 3])) ||
            !std::isxdigit(static_cast<unsigned char>(line[i + 4])))
            return false;
        out += static_cast<char>(std::stoi(line.substr(i + 3, 2), nullptr, 16));
        i += 7;
    }
    return true;
}

std::vector<TPair> LoadPairs() {
    std::vector<TPair> pairs;
    std::ifstream in(kPairsFile, std::ios::binary);
    if (!in) return {TPair{"FileMissing", "", "", std::string("cannot open ") + kPairsFile}};
    std::string line;
    TPair* current = nullptr;
    int part = 0;  // 0 HTML, 1 RTF
    while (std::getline(in, line)) {
        if (!current) {
            if (line.empty() || line[0] == '#') continue;
            current = &pairs.emplace_back();
            part = 0;
            if (line.rfind("== ", 0) == 0 && line.size() > 3) {
                current->name = line.substr(3);
            } else {
                current->name = "Malformed" + std::to_string(pairs.size());
                current->error = "expected \"== Name\", got: " + line;
            }
            continue;
        }
        if (line == "." && part == 0) {
            part = 1;
        } else if (line == "==") {
            if (part != 1) current->error = "the pair has no \".\" line";
            current = nullptr;
        } else {
            std::string& text = part == 0 ? current->html : current->rtf;
            if (!text.empty()) text += "\r\n";
            if (!DecodeLine(line, text)) current->error = "bad [[x..]] escape in: " + line;
        }
    }
    if (current) current->error = "the file ends inside the pair";
    return pairs;
}

// The RTF side as a whole document.
std::string RtfDocument(const std::string& rtf) {
    if (rtf.rfind("{\\rtf", 0) == 0) return rtf;
    std::string document;
    AppendHtmlRtfHeader({}, document);
    return document + rtf + "}";
}

struct TConverted {
    std::string text;
    bool italics = false, footnotes = false;
};

class HtmlPairsTest : public ::testing::TestWithParam<TPair> {
  protected:
    TConverted Convert(ModuleKind kind, Entry entry, bool removeFonts) {
        EntryList entries;
        Entry& e = entries.Append(entry.name);
        e = std::move(entry);
        TConverted out;
        test_support::ConvertEntries(phase_, kind, entries, removeFonts, out.italics, out.footnotes,
                                     log_);
        out.text = entries.At(0).text;
        return out;
    }

    TConversionPhase phase_{1};
    test_support::RecordingLog log_;
};

TEST_P(HtmlPairsTest, HtmlConvertsAsTheRtfOfTheSameContent) {
    const TPair& pair = GetParam();
    ASSERT_TRUE(pair.error.empty()) << pair.error;
    Entry html{"Genesis 1:1", {}, EntryForm::Html, {}};
    html.TakeText(std::string(pair.html));
    Entry rtf{"Genesis 1:1", {}, EntryForm::Rtf, {}};
    rtf.TakeText(RtfDocument(pair.rtf));
    // The same HTML as a commentary note merged into its verse.
    Entry note{"Genesis 1:1", {}, EntryForm::Rtf, {}};
    MergeNote(note, TEntryText{pair.html, TTextKind::Html}, true);
    ASSERT_EQ(note.form, EntryForm::HtmlNotes);

    for (const ModuleKind kind : {ModuleKind::Dictionary, ModuleKind::Bible}) {
        for (const bool removeFonts : {true, false}) {
            SCOPED_TRACE((kind == ModuleKind::Bible ? "Bible" : "dictionary") +
                         std::string(removeFonts ? ", fonts removed" : ", fonts kept"));
            const TConverted expected = Convert(kind, rtf, removeFonts);
            ASSERT_FALSE(IsBlankText(expected.text));
            const TConverted fromHtml = Convert(kind, html, removeFonts);
            EXPECT_EQ(fromHtml.text, expected.text);
            EXPECT_EQ(fromHtml.italics, expected.italics);
            EXPECT_EQ(fromHtml.footnotes, expected.footnotes);
            if (kind == ModuleKind::Dictionary) {
                EXPECT_EQ(Convert(kind, note, removeFonts).text, expected.text);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, HtmlPairsTest, ::testing::ValuesIn(LoadPairs()),
                         [](const ::testing::TestParamInfo<TPair>& info) {
                             return info.param.name;
                         });

// The passes of the Bible path see the translated RTF: the flags of the
// output file come from HTML verses as from RTF ones.
TEST_F(HtmlPairsTest, NoteMarkersAndItalicsOfHtmlVersesSetTheFlags) {
    Entry verse{"Genesis 1:1", {}, EntryForm::Html, {}};
    verse.TakeText("darkness <i>was</i> upon the deep.<not>a</not>");
    const TConverted converted = Convert(ModuleKind::Bible, verse, true);
    EXPECT_EQ(converted.text, "darkness [was] upon the deep.{a}\r\n");
    EXPECT_TRUE(converted.italics);
    EXPECT_TRUE(converted.footnotes);
}

}  // namespace
}  // namespace tovra
