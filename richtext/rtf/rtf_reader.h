// TRDRTFReader: parses one RTF byte stream and reports its content to a
// consumer through events, while it keeps the formatting in force in the
// property records of its current state.
//
// The reader reads exactly one top-level group and stops when that group
// closes; whatever follows is never read. Input without any brace is read to
// its end as plain text. It never builds a document: the consumer does.
//
// Consumer interface. A consumer assigns the events it wants (each is an
// std::function; an unassigned event is not called, and for some events
// being unassigned changes how the reader reads):
//
//   OnNewText(reader, text, position)
//       A text run in the formatting of reader.State(), as 8-bit text in the
//       ANSI code page (Windows-1252): see "Body text" below. `position`
//       tells how the run begins: continuing the paragraph, on a new line,
//       or as a new paragraph. Runs may be empty (an empty paragraph, or the
//       visible run reported before hidden text). `text` is valid only
//       during the call.
//   OnNewUnicodeText(reader, text, position)
//       A UTF-16 run. When assigned, \u escapes in body text and
//       \ldblquote & co. come as UTF-16 runs; when unassigned, \u escapes
//       join the 8-bit text (below) and \ldblquote & co. become their ASCII
//       fallbacks.
//   OnUpdateMarker(reader)
//       The numbering marker of the current paragraph
//       (State().ParaProps.Marker) may be finalised; called before and after
//       each paragraph or line break, before every table event and at the
//       end of input, only while the paragraph has a marker.
//   OnTable(reader, kind)
//       Table structure: rdf_tbl_TableStart / TableEnd (one per nesting
//       level), rdf_tbl_CellEnd, rdf_tbl_RowEnd. At RowEnd the row record
//       State().RowProps describes the finished row and its cells.
//   OnRequiredPageBreak(reader)
//       \page was met. When unassigned, \page has no effect.
//   OnHeaderFooter(reader, type, starting)
//       A header or footer group starts or ends; its text is reported like
//       body text. When unassigned, header and footer groups are skipped.
//
// An exception thrown by OnNewText or OnNewUnicodeText ends reading with
// TRDRTFStatus::HandlerException; one thrown by any other event ends it
// with TRDRTFStatus::Exception. Pictures are not decoded: picture groups
// are skipped, and INCLUDEPICTURE fields are ignored.
//
// Body text. Every character of the body reaches OnNewText as what it is:
// a character that the ANSI code page has as its byte, any other through
// UnmappableChar ("?" when unset). 8-bit text (raw bytes and \'hh escapes)
// is decoded with the code page of the current font's \fcharset; charset
// 1, unknown charsets and fonts without one use the document's code page
// (\ansicpg, \mac, \pc, \pca; Windows-1252 by default), and so does
// charset 0 except under a double-byte document code page (Japanese,
// Chinese, Korean), where it is Windows-1252; a symbol font (charset 2)
// keeps its bytes. Without a font table, \f1 to \f13 select the scripts
// e-Sword gives them (1 Greek, 2 Hebrew, 3 Western, 4 traditional Chinese,
// 5 Cyrillic, 6 Central European, 7 simplified Chinese, 8 Thai, 9 Korean,
// 10 Arabic, 11 Turkish, 12 Vietnamese, 13 Japanese) and every other font
// number the document's code page. The two bytes of a
// double-byte character may come raw or as two escapes. \u escapes take
// signed values (negative ones count from 65536), a surrogate pair written
// as two escapes gives one character, and \ucN (kept per group) tells how
// many fallback characters to skip after each: a plain character, a hex
// pair, a control word or a control symbol counts as one; braces end the
// skip. \~ is the no-break space, \_ a hyphen-minus. What cannot be
// decoded (an undefined byte, a lead byte without its trail, a lone
// surrogate) becomes U+FFFD, itself passed to UnmappableChar.
//
// During an event the consumer may read State(), Fonts(), Colors(),
// StyleSheet(), ListTable(), ListOverrides() and CodePage(). Indexes kept in
// the records (CharProps.FontIndex, ParaProps.ListOverrideIndex, marker font
// indexes) refer to the tables as they were when the keyword was read; a
// later \fonttbl or \listoverridetable replaces a table, so check an index
// against the table's size before using it. With an empty font table
// FontIndex is 0 (CharProps.FontNumber keeps the number given).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "richtext/rtf/rtf_declarations.h"
#include "richtext/rtf/rtf_properties.h"

namespace tovra {

class TRDRTFParser;

enum TRDRTFPosition : uint8_t {
    rtf_ts_ContinuePara = 0,
    rtf_ts_NewLine = 1,
    rtf_ts_NewPara = 2,
};

enum TRDRTFTableEventKind : uint8_t {
    rdf_tbl_TableStart = 0,
    rdf_tbl_TableEnd = 1,
    rdf_tbl_RowEnd = 2,
    rdf_tbl_CellEnd = 3,
};

enum TRDRTFHeaderFooterType : uint8_t {
    rtf_hf_MainText = 0,
    rtf_hf_Header = 1,
    rtf_hf_Footer = 2,
};

enum TRDRTFHighlightConvert : uint8_t {
    rtf_hl_Ignore = 0,
    rtf_hl_FixedColors = 1,
    rtf_hl_ColorTable = 2,
};

// Where the characters of the current group go.
enum TRDRTFDestination : uint8_t {
    destText = 0,
    destSkip = 1,
    destFontTable = 2,
    destStyleSheet = 3,
    destColorTable = 4,
    destStyleSheetEntry = 5,
    destPicture = 6,
    destField = 7,
    destFieldInstruction = 8,
    destNumbering = 9,
    destNumberingTextAfter = 10,
    destNumberingTextBefore = 11,
    destSectionNumbering = 12,
    destListTable = 13,
    destList = 14,
    destListLevel = 15,
    destListName = 16,
    destLevelText = 17,
    destLevelNumbers = 18,
    destListOverrideTable = 19,
    destListOverride = 20,
    destListOverrideLevel = 21,
};

enum TRDRTFInputMode : uint8_t {
    rtf_im_Normal = 0,
    rtf_im_Binary = 1,
    rtf_im_Hex = 2,
};

// Which border the border keywords address.
enum class TRDRTFBorderTarget : uint8_t {
    Paragraph = 0,
    Row = 1,   // the table row's (after trbrdrl ... trbrdrb)
    Cell = 2,  // the current cell's (after clbrdrl ... clbrdrb)
};

// The result of ReadStream. Every value other than Ok ended reading at
// once; what was reported before stays reported.
enum class TRDRTFStatus : uint8_t {
    Ok = 0,
    UnmatchedClose = 1,     // "}" with no open group
    NoState = 2,            // no state for a new group (nesting too deep)
    UnclosedGroup = 3,      // the input ended inside a group
    BadHexDigit = 4,        // a non-hex character after \'
    BadKeyword = 5,         // a keyword record or code the reader does not know
    BadInputMode = 6,       // an input mode the reader does not know
    EndAfterBackslash = 7,  // the input ended right after a backslash
    Exception = 9,          // input ended inside a control word, parameter out of range,
                            // font-table text before \f, bad SYMBOL field, other run-time error
    Picture = 10,           // a damaged picture
    HandlerException = 11,  // OnNewText / OnNewUnicodeText threw
};

// The routing of one group that the group copy carries: trivially
// copyable, so that it is copied as one block.
struct TRDRTFGroupRouting {
    TRDRTFBorderTarget BorderTarget = TRDRTFBorderTarget::Paragraph;
    TRDRTFDestination Destination = destText;
    TRDRTFInputMode InputMode = rtf_im_Normal;
    TRDRTFHeaderFooterType HeaderFooter = rtf_hf_MainText;
    int32_t UnicodeSkip = 1;  // \uc: fallback characters after each \u
};

// The formatting and routing in force in one group.
struct TRDRTFReaderState : TRDRTFGroupRouting {
    TRDRTFCharProperties CharProps;
    TRDRTFParaProperties ParaProps;
    TRDRTFSectionProperties SectionProps;
    // The row being defined, created on first use. Saved states share it
    // with the current one until either changes it (Row() makes the current
    // state's record its own first), so opening and closing groups inside
    // a table row does not copy its cells.
    std::shared_ptr<TRDRTFRowProperties> RowProps;
    std::string FieldInstruction;  // text of the last fldinst group
    bool FieldResultDone = false;
    int32_t DefaultFont = 0;  // font number given by deff

    // The copy made when a group opens and when it closes: the records
    // (RowProps created or removed to match) and the routing.
    // FieldInstruction, FieldResultDone and DefaultFont are kept. (In line:
    // it runs twice for every group; a row record shared by both sides or
    // missing on both needs nothing.)
    void Assign(const TRDRTFReaderState& s) {
        CharProps.Assign(s.CharProps);
        ParaProps.Assign(s.ParaProps);
        SectionProps.Assign(s.SectionProps);
        if (RowProps != s.RowProps) AssignRow(s);
        static_cast<TRDRTFGroupRouting&>(*this) = s;
    }
    // The row part of Assign.
    void AssignRow(const TRDRTFReaderState& source);
    // Everything to its defaults (the reader's reset).
    void Reset();
    // The row record for changing, created when missing and unshared first.
    TRDRTFRowProperties& Row();
};

class TRDRTFReader {
  public:
    // Nesting deeper than this many open groups ends reading with
    // TRDRTFStatus::NoState: each open group holds a copy of the formatting
    // state.
    static constexpr int32_t kMaxGroupDepth = 100000;
    // Table nesting levels (\itap) are limited to this many.
    static constexpr int32_t kMaxTableLevel = 64;
    // A row holds at most this many cell records (the open one included);
    // once they are all closed, a further \cellx only moves the last
    // boundary. Word writes at most 63 cells per row.
    static constexpr size_t kMaxRowCells = 64;
    // Text before and after a paragraph number is cut to this many bytes.
    static constexpr size_t kMaxMarkerText = 255;

    TRDRTFReader();
    ~TRDRTFReader();
    TRDRTFReader(const TRDRTFReader&) = delete;
    TRDRTFReader& operator=(const TRDRTFReader&) = delete;

    // Events (see the consumer interface above).
    std::function<void(TRDRTFReader&, std::string_view, TRDRTFPosition)> OnNewText;
    std::function<void(TRDRTFReader&, std::u16string_view, TRDRTFPosition)> OnNewUnicodeText;
    std::function<void(TRDRTFReader&)> OnUpdateMarker;
    std::function<void(TRDRTFReader&, TRDRTFTableEventKind)> OnTable;
    std::function<void(TRDRTFReader&)> OnRequiredPageBreak;
    std::function<void(TRDRTFReader&, TRDRTFHeaderFooterType, bool)> OnHeaderFooter;

    // Code page of 8-bit text until \ansicpg; 0 is Windows-1252. Default 0.
    int32_t DefCodePage = 0;
    // How \highlight is read. Default rtf_hl_FixedColors.
    TRDRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
    // Writes a body-text character that the ANSI code page lacks into the
    // 8-bit text; when null such a character becomes "?".
    UnmappableHandler UnmappableChar = nullptr;

    // Resets the reader, reads `input` (one top-level group) and returns
    // how reading ended. Throws only std::bad_alloc, when memory runs out:
    // a text too large for the memory there is is not damaged RTF.
    TRDRTFStatus ReadStream(std::string_view input);
    // How many bytes of its input the last ReadStream read: less than the
    // input's length when it stopped early, at the closing brace of the
    // top-level group or on an error.
    size_t Consumed() const;

    // Empties every table and the state stack and restores the defaults.
    void Reset();

    // Read access for the consumer.
    const TRDRTFReaderState& State() const;
    const TRDRTFFontList& Fonts() const;
    const TRDRTFColorList& Colors() const;
    const TRDRTFStyleSheet& StyleSheet() const;
    const TRDRTFListTable97& ListTable() const;
    const TRDRTFListOverrideTable97& ListOverrides() const;
    int32_t CodePage() const;
    int32_t Depth() const;
    int32_t TableLevel() const;

    // The index of the first font numbered `number`; failing that, of the
    // first font numbered `defaultNumber` (when it differs); failing that 0.
    int32_t FontIndexOf(int32_t number, int32_t defaultNumber) const;

    // 8-bit text in `codePage` to UTF-16, and UTF-16 to 8-bit text in the
    // current CodePage; "?" for what cannot be converted.
    std::u16string AnsiToWide(std::string_view text, int32_t codePage) const;
    std::string WideToAnsi(std::u16string_view text) const;

  private:
    std::unique_ptr<TRDRTFParser> parser_;  // rtf_reader_internal.h
};

}  // namespace tovra
