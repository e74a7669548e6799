// What the reader reports for one input: runs with their positions and
// formatting, table and other events, and the status.
#include "richtext/rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include "support/rtf_recorder.h"

namespace tovra {
namespace {

// Bit flags set per case. Each set bit makes the recorder attach one more optional handler (pages,
// wide text or headers) on top of the base handlers.
enum Options : unsigned {
    kBuilderEvents = 0,  // what the document builder attaches
    kPages = 1,
    kUnicode = 2,
    kHeaders = 4,
};

// One parameterised case: the input, the log the recorder should build from it, the status
// ReadStream should return, and the option bits.
struct ReadCase {
    const char* name;
    std::string input;
    std::string expected;  // see rtf_recorder.h
    TRDRTFStatus status;
    unsigned options;
};

// Lets gtest print only the case name when a case fails, instead of a byte dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RtfReadTest : public testing::TestWithParam<ReadCase> {};

// A new reader and recorder are made for each case, so no state carries over from one case to the
// next.
TEST_P(RtfReadTest, ReportsRunsEventsAndStatus) {
    const ReadCase& c = GetParam();
    TRDRTFReader reader;
    test_support::RtfRecorder recorder;
    // The option bits are passed as booleans that choose which optional handlers the recorder
    // attaches.
    recorder.Attach(reader, c.options & kPages, c.options & kUnicode, c.options & kHeaders);
    const TRDRTFStatus status = reader.ReadStream(c.input);
    EXPECT_EQ(recorder.log, c.expected);
    EXPECT_EQ(status, c.status);
}

using S = TRDRTFStatus;
// In the logs, "P:" begins a paragraph, "L:" a new line and "C:" a run continuing the paragraph. A
// suffix such as "/b" or "/h" shows bold or hidden formatting, and U{n} a wide character. A
// failing read leaves only the runs flushed before it failed.
const ReadCase kReadCases[] = {
    // Runs and their positions.
    {"OnlyTheFirstGroupIsRead", R"({\rtf1 abc}\par{\rtf1 def})", "P:abc", S::Ok, 0},
    {"ParWithNothingBeforeIsAnEmptyParagraph", R"({\rtf1 a\par\par b})", "P:a P: P:b", S::Ok, 0},
    {"FinalParReportsNothingMore", R"({\rtf1 a\par})", "P:a", S::Ok, 0},
    {"LineStartsARunOnANewLine", R"({\rtf1 a\line b})", "P:a L:b", S::Ok, 0},
    {"GroupsSplitRunsThatContinueTheParagraph", R"({\rtf1 a{\b b}c})", "P:a C:b/b C:c", S::Ok, 0},
    {"ParAfterAContinuingRunStartsTheNextParagraph", R"({\rtf1 a{\b b}\par c})", "P:a C:b/b P:c",
     S::Ok, 0},
    {"StarredUnknownDestinationIsSkipped", R"({\rtf1 {\*\foo x}y})", "P:y", S::Ok, 0},
    {"UnknownGroupWithoutStarIsRead", R"({\rtf1 {\foo x}y})", "P:x C:y", S::Ok, 0},
    {"StarredKnownDestinationIsRead", R"({\rtf1 {\*\fldrslt x}y})", "P:x C:y", S::Ok, 0},
    {"HiddenTextFirstReportsAVisibleRun", R"({\rtf1 a\par {\v h}b})", "P:a P: C:h/h C:b", S::Ok, 0},
    {"HiddenMidParagraphReportsAnEmptyContinuingRun", R"({\rtf1 a{\v b}c})", "P:a C: C:b/h C:c",
     S::Ok, 0},
    {"HiddenSwitchedOffReportsNoEmptyRun", R"({\rtf1 \v a\v0 b})", "P: C:a/h C:b", S::Ok, 0},
    {"PlainTextWithoutBraces", "plain text", "P:plain text", S::Ok, 0},
    {"PlainTextWithParagraphs", R"(one\par two)", "P:one P:two", S::Ok, 0},
    {"TabsStayInTheText", "{\\rtf1 a\\tab b\tc}", "P:a\tb\tc", S::Ok, 0},
    {"EscapedBracesAndBackslash", R"({\rtf1 \{\}\\})", "P:{}\\", S::Ok, 0},
    {"RawLineEndsAreIgnored", "{\\rtf1 a\r\nb}", "P:ab", S::Ok, 0},
    {"BackslashLineFeedIsPar", "{\\rtf1 a\\\nb}", "P:a P:b", S::Ok, 0},
    {"BackslashCarriageReturnIsPar", "{\\rtf1 a\\\r\nb}", "P:a P:b", S::Ok, 0},
    {"OneSpaceAfterAControlWordIsItsDelimiter", R"({\rtf1 \b  x\b0 y})", "P: x/b C:y", S::Ok, 0},
    // The no-break space and the non-breaking hyphen are characters; the
    // optional hyphen and the other symbols outside the vocabulary vanish.
    {"TextSymbolsAreCharactersOtherSymbolsAreDropped", R"({\rtf1 a\~b\-c\_d\:e})",
     "P:a\xA0"
     "bc-de",
     S::Ok, 0},
    {"OtherControlWordsAreDropped", R"({\rtf1 a\sect\bullet\emspace b})", "P:ab", S::Ok, 0},

    // Hex escapes.
    {"HexLineEndsBreakAndHexZeroFlushes", R"({\rtf1 a\'0ab\'0dc\'00d})", "P:a P:b L:c C:d", S::Ok,
     0},
    {"HexEscapeIsOneByte", R"({\rtf1 caf\'e9\'E9})", "P:caf\xE9\xE9", S::Ok, 0},
    {"HexPairMayBeInterruptedByLineEnds", "{\\rtf1 \\'4\r\n1}", "P:A", S::Ok, 0},

    // Unicode.
    {"UnicodeEscapeWithoutWideConsumerJoinsTheAnsiText", R"({\rtf1 \u8220?x})", "P:\x93x", S::Ok,
     0},
    {"QuotesAndDashesFallBackToAscii",
     R"({\rtf1 \ldblquote a\rdblquote\lquote b\rquote\endash\emdash})", "P:\"a\"'b'--", S::Ok, 0},
    {"UnicodeEscapeWithWideConsumer", R"({\rtf1 a\u8220?b})", "P:a C:U{8220} C:b", S::Ok, kUnicode},
    {"NegativeUnicodeIsTakenModulo65536", R"({\rtf1 \u-4064?})", "P:U{61472}", S::Ok, kUnicode},
    {"UcZeroSkipsNothing", R"({\rtf1\uc0 \u8220?})", "P:U{8220} C:?", S::Ok, kUnicode},
    {"SkipCountsHexPairsAndWholeControlWords", R"({\rtf1\uc2 \u8220\'93\b x})", "P:U{8220} C:x",
     S::Ok, kUnicode},
    {"BracesEndTheSkip", R"({\rtf1\uc3 \u8220{}ab})", "P:U{8220} C:ab", S::Ok, kUnicode},
    {"WideQuotesWithWideConsumer", R"({\rtf1 \ldblquote x})", "P:U{8220} C:x", S::Ok, kUnicode},

    // Binary data.
    {"BinTakesItsBytesRaw", "{\\rtf1 a\\bin3 {}\\b}", "P:a{}\\b", S::Ok, 0},
    {"BinWithoutParameterUsesTheLastOne", R"({\rtf1 \li2\bin }{z})", "P:}{z", S::Ok, 0},
    {"BinActsInsideSkippedGroups", R"({\rtf1 {\*\foo\bin2 }{}x})", "P:x", S::Ok, 0},

    // Tables.
    {"SimpleTable", R"({\rtf1 \trowd\cellx1000\cellx2000\intbl a\cell b\cell\row\pard c\par})",
     "<ts> P:a <cell> P:b <cell> <row> <te> P:c", S::Ok, 0},
    {"NestedTable",
     R"({\rtf1 \intbl\itap2 a\nestcell{\*\nesttableprops\nestrow}\itap1 b\cell\row})",
     "<ts> <ts> P:a <cell> <row> <te> P:b <cell> <row> <te>", S::Ok, 0},
    {"PositionedParagraphsOpenNoTable", R"({\rtf1 \intbl\pvpg a\cell})", "P:a <cell>", S::Ok, 0},
    {"OpenTablesCloseAtTheEnd", R"(\intbl a)", "<ts> <te> P:a", S::Ok, 0},
    {"OpenTablesCloseEvenWhenAGroupIsOpen", R"({\rtf1 \intbl a)", "<ts> <te>", S::UnclosedGroup, 0},
    {"ItapZeroLeavesTheTable", R"({\rtf1 \intbl a\cell\row\itap0 b})",
     "<ts> P:a <cell> <row> <te> P:b", S::Ok, 0},

    // Optional events.
    {"PageWithoutEventDoesNothing", R"({\rtf1 a\page b})", "P:ab", S::Ok, 0},
    {"PageFlushesAndReports", R"({\rtf1 a\page b})", "P:a <page> C:b", S::Ok, kPages},
    {"HeaderSkippedWithoutEvent", R"({\rtf1 {\header h}{\footer f}b})", "P:b", S::Ok, 0},
    {"HeaderReportedWithEvent", R"({\rtf1 {\header h}b})", "<hdr+> P:h <hdr-> C:b", S::Ok,
     kHeaders},
    {"AlternativeHeadersAreAlwaysSkipped", R"({\rtf1 {\headerl h}{\footerf f}b})", "P:b", S::Ok,
     kHeaders},
    {"SkippedDestinations",
     R"({\rtf1 {\info{\title t}{\author a}}{\footnote n}{\*\comment c}{\pntext 1.}{\listtext 2.}b})",
     "P:b", S::Ok, 0},

    // Failures.
    {"UnclosedGroupReportsNothing", R"({\rtf1 abc)", "", S::UnclosedGroup, 0},
    {"CloseWithoutOpenReportsNothing", "abc}", "", S::UnmatchedClose, 0},
    {"InputEndsInsideAControlWord", R"({\rtf1 \b)", "", S::Exception, 0},
    {"InputEndsInsideAParameter", R"({\rtf1 \fs2)", "", S::Exception, 0},
    {"InputEndsAfterABackslash", "{\\rtf1 a\\", "", S::EndAfterBackslash, 0},
    {"BadHexDigit", R"({\rtf1 a\'zz})", "", S::BadHexDigit, 0},
    {"ParameterAboveTheSignedRange", R"({\rtf1 \fs2147483648 x})", "", S::Exception, 0},
    {"ParameterBelowTheSignedRange", R"({\rtf1 \li-2147483649 x})", "", S::Exception, 0},
    {"SmallestParameterIsAccepted", R"({\rtf1 \li-2147483648 x})", "P:x", S::Ok, 0},
    {"FontNameBeforeTheFirstFont", R"({\rtf1{\fonttbl Arial;}x})", "", S::Exception, 0},
    {"CharsetBeforeTheFirstFont", R"({\rtf1{\fonttbl\fcharset0}x})", "", S::Exception, 0},
    {"EarlierRunsStayReportedAfterAFailure", R"({\rtf1 a\par b\'g0})", "P:a", S::BadHexDigit, 0},
};

// Names each instantiated test after its case, so every name must be unique and usable as a gtest
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, RtfReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return info.param.name;
                         });

// The first read fails with a group and bold still open and a font declared. The second read shows
// that ReadStream starts from a fresh state and empties the font table.
TEST(RtfReaderTest, ReaderCanBeUsedAgainAfterAFailure) {
    TRDRTFReader reader;
    test_support::RtfRecorder recorder;
    recorder.Attach(reader);
    EXPECT_EQ(reader.ReadStream(R"({\rtf1 {\fonttbl{\f0 A;}}\b x)"), TRDRTFStatus::UnclosedGroup);
    recorder.log.clear();
    EXPECT_EQ(reader.ReadStream(R"({\rtf1 y})"), TRDRTFStatus::Ok);
    EXPECT_EQ(recorder.log, "P:y");  // not bold: the state was reset
    EXPECT_TRUE(reader.Fonts().empty());
}

// An exception from OnNewText stops reading at the first run and gives HandlerException. One
// thrown from OnTable gives the general Exception status instead.
TEST(RtfReaderTest, HandlerExceptionsEndReading) {
    TRDRTFReader reader;
    int runs = 0;
    reader.OnNewText = [&](TRDRTFReader&, std::string_view, TRDRTFPosition) {
        ++runs;
        throw std::runtime_error("consumer failed");
    };
    EXPECT_EQ(reader.ReadStream(R"({\rtf1 a\par b\par})"), TRDRTFStatus::HandlerException);
    EXPECT_EQ(runs, 1);

    TRDRTFReader tables;
    tables.OnTable = [](TRDRTFReader&, TRDRTFTableEventKind) { throw std::runtime_error("table"); };
    EXPECT_EQ(tables.ReadStream(R"({\rtf1 \intbl a})"), TRDRTFStatus::Exception);
}

// Event kinds are logged as their numeric values. The throwing text handler ends the read with
// HandlerException, yet the table handler still records both events.
TEST(RtfReaderTest, CellReportsItsEventEvenWhenTheFlushFails) {
    TRDRTFReader reader;
    std::string log;
    reader.OnNewText = [&](TRDRTFReader&, std::string_view, TRDRTFPosition) { throw 1; };
    reader.OnTable = [&](TRDRTFReader&, TRDRTFTableEventKind k) { log += std::to_string(k); };
    EXPECT_EQ(reader.ReadStream(R"({\rtf1 \intbl a\cell b})"), TRDRTFStatus::HandlerException);
    EXPECT_EQ(log, "03");  // table start, then the cell end after the failed flush
}

// Control words are taken from the input where they stand, except one whose
// letters run to the end of the input: its last letter is read again as a
// character, and a word of one letter, or a parameter, at the very end reads
// past the end.
TEST(RtfReaderTest, ControlWordsUpToTheEndOfTheInput) {
    // Each case pairs a raw input, most of them cut off inside or just after a control word, with
    // its log and status.
    const struct {
        std::string input;
        std::string expected;
        TRDRTFStatus status;
    } cases[] = {
        {"{\\rtf1 a\\b x}", "P:a C:x/b", TRDRTFStatus::Ok},
        {"{\\rtf1 a\\b1\\'41\\fs24 y}", "P:a C:A/b C:y/b", TRDRTFStatus::Ok},
        {"{\\rtf1 a\\b}", "P:a", TRDRTFStatus::Ok},
        {"{\\rtf1 a\\mac}x", "P:a", TRDRTFStatus::Ok},
        {"{\\rtf1 a\\bo", "P:a", TRDRTFStatus::UnclosedGroup},
        {"{\\rtf1 a\\ul", "", TRDRTFStatus::UnclosedGroup},
        {"{\\rtf1 a\\b ", "P:a", TRDRTFStatus::UnclosedGroup},
        {"{\\rtf1 a\\pca", "", TRDRTFStatus::UnclosedGroup},
        {"{\\rtf1 a\\b", "", TRDRTFStatus::Exception},
        {"{\\rtf1 a\\b2", "", TRDRTFStatus::Exception},
        {"{\\rtf1 a\\", "", TRDRTFStatus::EndAfterBackslash},
    };
    // A fresh reader and recorder per case keeps one case's state out of the next.
    for (const auto& c : cases) {
        TRDRTFReader reader;
        test_support::RtfRecorder recorder;
        recorder.Attach(reader);
        EXPECT_EQ(reader.ReadStream(c.input), c.status) << c.input;
        EXPECT_EQ(recorder.log, c.expected) << c.input;
    }
}

}  // namespace
}  // namespace tovra
