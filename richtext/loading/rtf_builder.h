// Loading RTF into the styled document.
//
// LoadRtf reads one entry's RTF with a TRDRTFReader and turns every text
// run, table and numbering marker the reader reports into document items.
// Each run gets a text style and each paragraph a paragraph style of the
// document's style sheet: an existing style when one is equal in every
// compared property, otherwise a newly added one. Lengths from RTF (twips)
// are converted to screen pixels at the screen's pixels per inch.
//
// The reading settings live in TRDRTFReaderProperties, which also keeps the
// reader and the working lists between loads, so loading one entry after
// another allocates little. Load into a cleared document whose text and
// paragraph styles were reset: items are appended, and the text items of
// the load are merged where they continue each other.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/code_page.h"

namespace tovra {

class TCustomRDData;
class TRDRTFDocumentBuilder;

enum TRDReaderStyleMode : uint8_t { rdrsUseSpecified, rdrsAddIfNeeded };
enum TRDRTFHighlight : uint8_t { rtfhlIgnore, rtfhlFixedColors, rtfhlColorTable };

// The result of a load: the reader's status (TRDRTFStatus, with the same
// values), except that 6 means the load had no settings or the document no
// style sheet. (A reader status of 6, an input mode it does not know, is
// given as Exception.)
enum class TRDRTFLoadResult : uint8_t {
    Ok = 0,
    UnmatchedClose = 1,
    NoState = 2,
    UnclosedGroup = 3,
    BadHexDigit = 4,
    BadKeyword = 5,
    NoSettings = 6,
    EndAfterBackslash = 7,
    Exception = 9,
    Picture = 10,
    HandlerException = 11,
};

class TRDRTFReaderProperties {
  public:
    TRDRTFReaderProperties();
    ~TRDRTFReaderProperties();
    TRDRTFReaderProperties(const TRDRTFReaderProperties&) = delete;
    TRDRTFReaderProperties& operator=(const TRDRTFReaderProperties&) = delete;

    // The settings with their defaults, which are the conversion's.
    // rdrsAddIfNeeded chooses styles by their properties, adding them as
    // needed; rdrsUseSpecified uses TextStyleNo / ParaStyleNo. List markers
    // are made only with ParaStyleMode rdrsAddIfNeeded. Runs of UTF-16 text
    // and pictures are not read.
    TRDReaderStyleMode TextStyleMode = rdrsAddIfNeeded;
    TRDReaderStyleMode ParaStyleMode = rdrsAddIfNeeded;
    bool UseHypertextStyles = false;  // true: a hyperlink run may take any style
    bool SkipHiddenText = true;
    bool LineBreaksAsParagraphs = false;
    TRDRTFHighlight ConvertHighlight = rtfhlColorTable;
    // Writes a character of the text that the ANSI code page lacks (from a
    // \u escape or text in another code page) into the document's 8-bit
    // text; when null it becomes "?".
    UnmappableHandler UnmappableChar = nullptr;

    int32_t TextStyleNo() const { return textStyleNo_; }
    int32_t ParaStyleNo() const { return paraStyleNo_; }
    // Raise Error "Value must not be negative" for a negative value.
    void SetTextStyleNo(int32_t value);
    void SetParaStyleNo(int32_t value);

    // Reads `rtf` into `target` (items are appended): Ok on success;
    // Exception for an exception outside the text handler, HandlerException
    // for one inside it, the reader's other statuses as it gives them;
    // NoSettings when `target` has no style sheet. Items added before a
    // failure stay, and tables still open when reading stops are finished
    // with what they hold. Does not merge text items. Running out of memory
    // is no result: std::bad_alloc goes to the caller, here and in
    // LoadRtfStatus and LoadRtf.
    TRDRTFLoadResult FillFromRtf(std::string_view rtf, TCustomRDData& target);
    // How many bytes of its RTF the last FillFromRtf read (see
    // TRDRTFReader::Consumed).
    size_t ReadLength() const;

  private:
    friend TRDRTFLoadResult LoadRtfStatus(TCustomRDData&, TRDRTFReaderProperties*,
                                          std::string_view);
    TRDRTFDocumentBuilder& Builder();

    int32_t textStyleNo_ = 0;
    int32_t paraStyleNo_ = 0;
    std::unique_ptr<TRDRTFDocumentBuilder> builder_;  // kept for reuse
};

// Loads `rtf` into `doc` with `settings` (NoSettings when null) and merges
// the adjacent text items the load produced. Returns the result of
// FillFromRtf; items and styles added before a failure stay.
TRDRTFLoadResult LoadRtfStatus(TCustomRDData& doc, TRDRTFReaderProperties* settings,
                               std::string_view rtf);

// LoadRtfStatus(...) == TRDRTFLoadResult::Ok.
bool LoadRtf(TCustomRDData& doc, TRDRTFReaderProperties* settings, std::string_view rtf);

}  // namespace tovra
