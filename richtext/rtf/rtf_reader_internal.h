// The RTF reader's internals: TRDRTFParser does the reading for one
// TRDRTFReader, which owns it and whose events and settings it uses. Its
// reading is in rtf_reader.cpp, its property codes in
// rtf_apply_property.cpp and its destinations in rtf_destinations.cpp.
// Not for use outside the reader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/code_page.h"
#include "richtext/rtf/rtf_keywords.h"
#include "richtext/rtf/rtf_properties_internal.h"
#include "richtext/rtf/rtf_reader.h"

namespace tovra {

class TRDRTFParser {
  public:
    explicit TRDRTFParser(TRDRTFReader& owner) : owner_(owner) {}
    TRDRTFParser(const TRDRTFParser&) = delete;
    TRDRTFParser& operator=(const TRDRTFParser&) = delete;

  private:
    // The reader forwards to these and reads the tables and the state.
    friend class TRDRTFReader;

    TRDRTFStatus ReadStream(std::string_view input);
    void Reset();

    size_t consumed_ = 0;  // bytes the last ReadStream read

    // Groups.
    TRDRTFReaderState state_;
    std::vector<TRDRTFReaderState> savedStates_;  // grows; entries are reused
    int32_t depth_ = 0;

    // Tables.
    TRDRTFFontList fonts_;
    TRDRTFColorList colors_;
    TRDRTFStyleSheet styleSheet_;
    TRDRTFListTable97 listTable_;
    TRDRTFListOverrideTable97 listOverrides_;

    int32_t codePage_ = 0;
    int32_t tableLevel_ = 0;

    int32_t FontIndexOf(int32_t number, int32_t defaultNumber) const;
    std::u16string AnsiToWide(std::string_view text, int32_t codePage) const;
    std::string WideToAnsi(std::u16string_view text) const;

    using P = TRDRTFPropertyCode;

    // Reading characters.
    bool AtEnd() const;
    unsigned char NextChar();
    void PushBack() { pushedBack_ = true; }
    void Refill();

    TRDRTFStatus MainLoop();
    TRDRTFStatus TakeHexDigit(unsigned char c);
    TRDRTFStatus TakePlainText(unsigned char first);
    TRDRTFStatus TakeCodedText(unsigned char first);
    TRDRTFStatus ReadControl();
    TRDRTFStatus ReadControlSymbol(unsigned char c);
    std::string_view ReadControlWord(unsigned char& c);
    TRDRTFStatus Dispatch(std::string_view keyword, int32_t param, bool hasParam);
    TRDRTFStatus DispatchSpecial(TRDRTFSpecialCode code);
    TRDRTFStatus DispatchUnknownWord(std::string_view word);
    TRDRTFStatus OpenGroup();
    TRDRTFStatus CloseGroup();

    // Characters and text runs.
    TRDRTFStatus HandleChar(unsigned char c);
    TRDRTFStatus HandleTextChar(unsigned char c);
    TRDRTFStatus HandleFontTableChar(unsigned char c);
    TRDRTFStatus AddChar(unsigned char c, bool closeTables, bool adjustTables);
    TRDRTFStatus AddWideChar(char16_t c);
    // Body text as characters (see "Body text" in rtf_reader.h).
    TRDRTFStatus AddTextByte(unsigned char c);
    TRDRTFStatus AddTextSymbol(char32_t codePoint);
    TRDRTFStatus AddUnicodeEscape(int32_t p);
    TRDRTFStatus AddCodePoint(char32_t codePoint);
    TRDRTFStatus ResolvePendingText();
    int32_t TextCodePage() const;
    // The decoder of body text in the current font; null when its bytes
    // pass as they are (the ANSI code page, a symbol font, an unknown code
    // page). Chosen again after anything that may change the font, the font
    // table or the code page.
    const CodePageDecoder* TextDecoder() {
        if (textDecoderStale_) RefreshTextDecoder();
        return textDecoder_;
    }
    void RefreshTextDecoder();
    TRDRTFStatus Emit(TRDRTFPosition& n);
    TRDRTFStatus Flush(bool closeTables, bool adjustTables) {
        return AddChar(0, closeTables, adjustTables);
    }

    // Tables and markers.
    // Opens (and with `closeTables` closes) tables until the level is the
    // paragraph's. Outside every table, in a paragraph outside them, there
    // is nothing to do, and that is checked here, where it is cheapest.
    void AdjustTableLevel(bool closeTables) {
        if (tableLevel_ == 0 && !state_.ParaProps.InTable) return;
        AdjustTableLevelTo(closeTables);
    }
    void AdjustTableLevelTo(bool closeTables);
    void TableEvent(TRDRTFTableEventKind kind);
    void NotifyMarkerUpdate();
    TRDRTFStatus FinishInput();

    // Destinations (rtf_destinations.cpp).
    TRDRTFStatus ChangeDestination(TRDRTFDestinationCode code, int32_t param);
    void EnterTableDestination(TRDRTFDestinationCode code, int32_t param);
    TRDRTFStatus EnterFieldDestination(TRDRTFDestinationCode code);
    void EnterNumberingDestination(TRDRTFDestinationCode code, int32_t param);
    void EnterListDestination(TRDRTFDestinationCode code);
    TRDRTFStatus EndDestination(TRDRTFDestination dest);
    void EndLevelText();
    TRDRTFStatus EvaluateFieldInstruction();

    // Property codes (rtf_apply_property.cpp).
    TRDRTFStatus ApplyProperty(P code, int32_t p);
    void ApplyStyleSheetEntryProperty(P code, int32_t p);
    void ApplyColorTableProperty(P code, int32_t p);
    void ApplyListProperty(P code, int32_t p);
    void ApplyListOverrideProperty(P code, int32_t p);
    void ApplyListOverrideLevelProperty(P code, int32_t p);
    TRDRTFStatus ApplyStateProperty(P code, int32_t p);
    TRDRTFStatus ApplyCharacterProperty(P code, int32_t p);
    void ApplyFontProperty(P code, int32_t p);
    void ApplyParagraphProperty(P code, int32_t p);
    void ApplyBorderProperty(P code, int32_t p);
    void ApplyRowProperty(P code, int32_t p);
    void ApplyCellProperty(P code, int32_t p);
    TRDRTFStatus ApplyReaderProperty(P code, int32_t p);
    void ApplyMarkerProperty(TRDRTFMarkerProperties& marker, P code, int32_t p);
    void ApplyListLevelProperty(TRDRTFListLevel97& level, P code, int32_t p);
    TRDRTFStatus ApplyUnicode(int32_t p);
    TRDRTFStatus ApplyHidden(int32_t p);
    TRDRTFBorderSide& BorderSideOfTarget();
    bool ValidColor(int32_t p) const { return p >= 0 && static_cast<size_t>(p) < colors_.size(); }
    TRDRTFListLevel97* LastListLevel();

    // Finds the first entry of a table with a given number in constant time.
    // Only the last entry's number may still change (s, listid, ls come after
    // the entry was appended), so entries are indexed once they are no
    // longer last, and the last one is compared directly.
    class NumberIndex {
      public:
        void Clear() { first_.clear(); }
        void Settle(int32_t number, int32_t index) { first_.emplace(number, index); }
        // `lastNumber`: the number of the last entry (index count - 1), if any.
        int32_t Find(int32_t number, int32_t count, int32_t lastNumber) const {
            auto it = first_.find(number);
            if (it != first_.end()) return it->second;
            if (count > 0 && lastNumber == number) return count - 1;
            return -1;
        }

      private:
        std::unordered_map<int32_t, int32_t> first_;
    };
    int32_t StyleIndexOf(int32_t number) const;
    int32_t ListIndexOf(int32_t listId) const;
    int32_t OverrideIndexOf(int32_t number) const;
    int32_t FirstFontIndex(int32_t number) const;
    void AppendStyleSheetEntry();
    void AppendList();
    void AppendOverride();
    void AppendFont(int32_t number);

    TRDRTFReader& owner_;  // its events and settings

    // Input.
    // The input is read in place: the first read makes all of it the
    // buffer, and reading past its end raises a failure.
    std::string_view input_;
    size_t inputPos_ = 0;                    // bytes of input_ already made the buffer
    const unsigned char* buffer_ = nullptr;  // the input's bytes being read
    size_t bufferLen_ = 0;                   // bytes of buffer_
    size_t bufferPos_ = 0;                   // 0-based index of the next byte in buffer_
    bool pushedBack_ = false;
    unsigned char lastChar_ = 0;

    // Text being collected.
    std::string pendingText_;
    std::u16string pendingWideText_;
    // A lead byte waiting for its trail byte, with the decoder it belongs
    // to, and a high surrogate waiting for its low one (0: none).
    unsigned char pendingLead_ = 0;
    const CodePageDecoder* leadDecoder_ = nullptr;
    char16_t pendingHigh_ = 0;
    // The decoder of the body text's code page (null: bytes pass through)
    // and the code page it was chosen for.
    const CodePageDecoder* textDecoder_ = nullptr;
    int32_t textDecoderPage_ = kAnsiCodePage;
    bool textDecoderStale_ = true;
    std::string unmappable_;  // reused buffer for UnmappableChar
    TRDRTFPosition pendingPosition_ = rtf_ts_NewPara;
    bool forceEmit_ = false;

    NumberIndex fontIndex_;
    NumberIndex styleIndex_;
    NumberIndex listIndex_;
    NumberIndex overrideIndex_;

    std::unique_ptr<TRDRTFMarkerProperties> numberingMarker_;
    int32_t sectionLevel_ = 0;
    int64_t skipCount_ = 0;
    // The last font's name is complete (after its ";" or its group): white
    // space that follows is layout between entries.
    bool fontNameDone_ = false;
    int64_t binaryRemaining_ = 0;
    int32_t lastParam_ = 0;
    bool starSeen_ = false;
    int hexDigitsLeft_ = 2;
    unsigned hexValue_ = 0;
    std::string keyword_;  // a control word that runs to the end of the input, reused
};

}  // namespace tovra
