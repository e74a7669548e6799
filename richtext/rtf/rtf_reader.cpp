// The RTF reader and its parser: buffered input, the main loop, control
// words, groups, text runs, tables and the end of input. Destinations are
// changed in rtf_destinations.cpp, property codes applied in
// rtf_apply_property.cpp.
#include "richtext/rtf/rtf_reader.h"

#include <bit>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/code_page.h"
#include "platform/reused_buffer.h"
#include "platform/utf16.h"
#include "platform/utf8.h"
#include "richtext/rtf/rtf_reader_internal.h"

namespace tovra {
namespace {

// Raised for the conditions that end reading with TRDRTFStatus::Exception.
class ReadFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Bytes that, read as body text, only extend the pending run: everything but
// the backslash, the braces, line ends (ignored) and 0 (a flush).
struct PlainTextTable {
    bool plain[256];
    constexpr PlainTextTable() : plain() {
        for (int c = 0; c < 256; ++c)
            plain[c] = !(c == '\\' || c == '{' || c == '}' || c == 10 || c == 13 || c == 0);
    }
};
constexpr PlainTextTable kPlainText;

// The first byte from `p` on that is not plain text, or `end`; sixteen bytes
// are tested at once while sixteen are left.
const unsigned char* SkipPlainText(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\'), open = _mm_set1_epi8('{'),
                  close = _mm_set1_epi8('}'), lf = _mm_set1_epi8(10), cr = _mm_set1_epi8(13),
                  zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, backslash), _mm_cmpeq_epi8(x, open)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, close), _mm_cmpeq_epi8(x, zero)),
                         _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr))));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0) return p + std::countr_zero(mask);
    }
#endif
    while (p < end && kPlainText.plain[*p]) ++p;
    return p;
}

// The code page of 8-bit text under \f1 to \f13 in RTF without a font
// table: e-Sword stores most entries as such fragments and renders them
// with a font table of its own, one script per font number (Greek, Hebrew,
// Western, traditional Chinese, Cyrillic, Central European, simplified
// Chinese, Thai, Korean, Arabic, Turkish, Vietnamese, Japanese). 0 for
// every other number: the document's code page.
int32_t EswordFontCodePage(int32_t fontNumber) {
    static constexpr int32_t kCodePages[] = {1253, 1255, 1252, 950,  1251, 1250, 936,
                                             874,  949,  1256, 1254, 1258, 932};
    constexpr int32_t kCount = static_cast<int32_t>(std::size(kCodePages));
    return fontNumber >= 1 && fontNumber <= kCount ? kCodePages[fontNumber - 1] : 0;
}

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader state

static_assert(std::is_trivially_copyable_v<TRDRTFGroupRouting>);  // Assign copies it as a block

void TRDRTFReaderState::AssignRow(const TRDRTFReaderState& s) {
    // The row record is copied without WidthIsPercent and Heading, which
    // keep this state's values (false for a record created by the copy).
    if (!s.RowProps) {
        RowProps.reset();
    } else if (RowProps != s.RowProps) {
        bool percent = RowProps ? RowProps->WidthIsPercent : false;
        bool heading = RowProps ? RowProps->Heading : false;
        if (s.RowProps->WidthIsPercent == percent && s.RowProps->Heading == heading) {
            RowProps = s.RowProps;
        } else {
            auto copy = std::make_shared<TRDRTFRowProperties>();
            copy->Assign(*s.RowProps);
            copy->WidthIsPercent = percent;
            copy->Heading = heading;
            RowProps = std::move(copy);
        }
    }
}

void TRDRTFReaderState::Reset() {
    CharProps.Reset();
    ParaProps.Reset();
    SectionProps.Reset();
    RowProps.reset();
    BorderTarget = TRDRTFBorderTarget::Paragraph;
    Destination = destText;
    InputMode = rtf_im_Normal;
    FieldInstruction.clear();
    FieldResultDone = false;
    DefaultFont = 0;
    HeaderFooter = rtf_hf_MainText;
    UnicodeSkip = 1;
}

TRDRTFRowProperties& TRDRTFReaderState::Row() {
    if (!RowProps)
        RowProps = std::make_shared<TRDRTFRowProperties>();
    else if (RowProps.use_count() > 1)
        RowProps = std::make_shared<TRDRTFRowProperties>(*RowProps);
    return *RowProps;
}

// ---------------------------------------------------------------------------
// The reader: everything is done by its parser.

TRDRTFReader::TRDRTFReader() : parser_(std::make_unique<TRDRTFParser>(*this)) {}
TRDRTFReader::~TRDRTFReader() = default;

TRDRTFStatus TRDRTFReader::ReadStream(std::string_view input) { return parser_->ReadStream(input); }
size_t TRDRTFReader::Consumed() const { return parser_->consumed_; }
void TRDRTFReader::Reset() { parser_->Reset(); }

const TRDRTFReaderState& TRDRTFReader::State() const { return parser_->state_; }
const TRDRTFFontList& TRDRTFReader::Fonts() const { return parser_->fonts_; }
const TRDRTFColorList& TRDRTFReader::Colors() const { return parser_->colors_; }
const TRDRTFStyleSheet& TRDRTFReader::StyleSheet() const { return parser_->styleSheet_; }
const TRDRTFListTable97& TRDRTFReader::ListTable() const { return parser_->listTable_; }
const TRDRTFListOverrideTable97& TRDRTFReader::ListOverrides() const {
    return parser_->listOverrides_;
}
int32_t TRDRTFReader::CodePage() const { return parser_->codePage_; }
int32_t TRDRTFReader::Depth() const { return parser_->depth_; }
int32_t TRDRTFReader::TableLevel() const { return parser_->tableLevel_; }

int32_t TRDRTFReader::FontIndexOf(int32_t number, int32_t defaultNumber) const {
    return parser_->FontIndexOf(number, defaultNumber);
}
std::u16string TRDRTFReader::AnsiToWide(std::string_view text, int32_t codePage) const {
    return parser_->AnsiToWide(text, codePage);
}
std::string TRDRTFReader::WideToAnsi(std::u16string_view text) const {
    return parser_->WideToAnsi(text);
}

// ---------------------------------------------------------------------------
// Life cycle

void TRDRTFParser::Reset() {
    styleSheet_.clear();
    styleIndex_.Clear();
    fonts_.clear();
    fontIndex_.Clear();
    colors_.clear();
    listTable_.clear();
    listIndex_.Clear();
    listOverrides_.clear();
    overrideIndex_.Clear();
    // Saved states are reused between groups; after a very deep document
    // give most of them back.
    if (savedStates_.size() > 256) {
        savedStates_.resize(256);
        savedStates_.shrink_to_fit();
    }
    state_.Reset();
    pendingText_.clear();
    pendingWideText_.clear();
    pendingLead_ = 0;
    leadDecoder_ = nullptr;
    pendingHigh_ = 0;
    pendingPosition_ = rtf_ts_NewPara;
    pushedBack_ = false;
    numberingMarker_.reset();
    sectionLevel_ = 0;
    codePage_ = owner_.DefCodePage;
    textDecoderStale_ = true;
    skipCount_ = 0;
    fontNameDone_ = false;
    depth_ = 0;
    tableLevel_ = 0;
    forceEmit_ = false;
    binaryRemaining_ = 0;
    lastParam_ = 0;
    starSeen_ = false;
    hexDigitsLeft_ = 2;
    hexValue_ = 0;
}

TRDRTFStatus TRDRTFParser::ReadStream(std::string_view input) {
    TRDRTFStatus status = TRDRTFStatus::Exception;
    std::exception_ptr outOfMemory;
    try {
        Reset();
        input_ = input;
        inputPos_ = 0;
        buffer_ = nullptr;
        bufferLen_ = 0;
        bufferPos_ = 0;  // past the end of the empty buffer: the first read fills it
        status = MainLoop();
    } catch (const std::bad_alloc&) {
        outOfMemory = std::current_exception();
    } catch (...) {
        status = TRDRTFStatus::Exception;
    }
    consumed_ = inputPos_ - bufferLen_ + bufferPos_ - (pushedBack_ ? 1 : 0);
    buffer_ = nullptr;
    bufferLen_ = 0;
    bufferPos_ = 0;
    input_ = {};
    // The text buffer serves the next input too, unless a very long
    // paragraph made it large.
    LetGoIfLarge(pendingText_);
    if (pendingWideText_.capacity() > kKeptBufferBytes / 2) std::u16string().swap(pendingWideText_);
    if (outOfMemory) std::rethrow_exception(outOfMemory);
    return status;
}

// ---------------------------------------------------------------------------
// Reading characters

void TRDRTFParser::Refill() {
    const size_t remaining = input_.size() - inputPos_;
    if (remaining == 0) throw ReadFailure("read past the end of the input");
    buffer_ = reinterpret_cast<const unsigned char*>(input_.data()) + inputPos_;
    bufferLen_ = remaining;
    inputPos_ += remaining;
    bufferPos_ = 0;
}

unsigned char TRDRTFParser::NextChar() {
    if (pushedBack_) {
        pushedBack_ = false;
        return lastChar_;
    }
    if (bufferPos_ >= bufferLen_) Refill();
    lastChar_ = buffer_[bufferPos_++];
    return lastChar_;
}

bool TRDRTFParser::AtEnd() const {
    return !pushedBack_ && bufferPos_ >= bufferLen_ && inputPos_ >= input_.size();
}

// ---------------------------------------------------------------------------
// Main loop, control words, groups

TRDRTFStatus TRDRTFParser::MainLoop() {
    for (;;) {
        if (AtEnd()) return FinishInput();
        unsigned char c = NextChar();
        TRDRTFStatus status = TRDRTFStatus::Ok;
        if (state_.InputMode == rtf_im_Binary) {
            // Braces, backslashes and line ends are data here.
            status = HandleChar(c);
            if (status != TRDRTFStatus::Ok) return status;
            if (--binaryRemaining_ <= 0) state_.InputMode = rtf_im_Normal;
            continue;
        }
        switch (c) {
            case '\\': status = ReadControl(); break;
            case '{':
                skipCount_ = 0;
                status = OpenGroup();
                break;
            case '}':
                skipCount_ = 0;
                status = CloseGroup();
                if (status == TRDRTFStatus::Ok && depth_ == 0) return FinishInput();
                break;
            case 10:
            case 13: break;
            default:
                if (state_.InputMode == rtf_im_Normal) {
                    if (skipCount_ == 0 && state_.Destination == destText &&
                        pendingWideText_.empty() && kPlainText.plain[c])
                        status = TakePlainText(c);
                    else if (skipCount_ > 0)
                        --skipCount_;
                    else
                        status = HandleChar(c);
                } else if (state_.InputMode == rtf_im_Hex) {
                    status = TakeHexDigit(c);
                } else {
                    return TRDRTFStatus::BadInputMode;
                }
                break;
        }
        if (status != TRDRTFStatus::Ok) return status;
    }
}

// One digit of a hex pair (after \'); the second one completes the byte.
TRDRTFStatus TRDRTFParser::TakeHexDigit(unsigned char c) {
    const int digit = HexDigit(c);
    if (digit < 0) return TRDRTFStatus::BadHexDigit;
    hexValue_ = hexValue_ * 16 + static_cast<unsigned>(digit);
    if (--hexDigitsLeft_ > 0) return TRDRTFStatus::Ok;
    const unsigned char value = static_cast<unsigned char>(hexValue_ & 0xFF);
    hexDigitsLeft_ = 2;
    hexValue_ = 0;
    state_.InputMode = rtf_im_Normal;
    if (skipCount_ > 0) {
        --skipCount_;
        return TRDRTFStatus::Ok;
    }
    return HandleChar(value);
}

// Body text without markup: the same as adding each byte with AddTextByte
// (the table level is adjusted once, as nothing between the bytes can
// change it), but the bytes that follow in the buffer are taken in one
// step. Text in the ANSI code page is appended as it is.
TRDRTFStatus TRDRTFParser::TakePlainText(unsigned char first) {
    AdjustTableLevel(true);
    if ((pendingLead_ | pendingHigh_) != 0 || TextDecoder()) return TakeCodedText(first);
    // `first` is the last byte taken from the buffer (also when it was
    // pushed back and read again), so it starts the stretch appended.
    if (bufferPos_ == 0 || buffer_[bufferPos_ - 1] != first) {
        pendingText_.push_back(static_cast<char>(first));
        return TRDRTFStatus::Ok;
    }
    const unsigned char* begin = buffer_ + bufferPos_;
    const unsigned char* end = buffer_ + bufferLen_;
    const unsigned char* p = SkipPlainText(begin, end);
    pendingText_.append(reinterpret_cast<const char*>(begin) - 1,
                        static_cast<size_t>(p - begin) + 1);
    if (p == begin) return TRDRTFStatus::Ok;
    bufferPos_ += static_cast<size_t>(p - begin);
    lastChar_ = p[-1];
    return TRDRTFStatus::Ok;
}

// TakePlainText for text that is decoded byte by byte. A stretch of ASCII
// bytes with no lead byte, surrogate or wide text pending is appended at
// once: AddTextByte would append each byte as it is, since ASCII bytes pass
// every code page unchanged and the table level is already adjusted.
TRDRTFStatus TRDRTFParser::TakeCodedText(unsigned char first) {
    TRDRTFStatus status = AddTextByte(first);
    const unsigned char* begin = buffer_ + bufferPos_;
    const unsigned char* end = buffer_ + bufferLen_;
    const unsigned char* p = begin;
    while (status == TRDRTFStatus::Ok && p < end && kPlainText.plain[*p]) {
        if (*p < 0x80 && (pendingLead_ | pendingHigh_) == 0 && pendingWideText_.empty()) {
            const unsigned char* run = p;
            while (p < end && *p < 0x80 && kPlainText.plain[*p]) ++p;
            pendingText_.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            continue;
        }
        status = AddTextByte(*p++);
    }
    bufferPos_ += static_cast<size_t>(p - begin);
    if (p != begin) lastChar_ = p[-1];
    return status;
}

// The letters of a control word, of which `c` is the first; `c` becomes
// the character after them. The word is taken from the input where it
// stands when a byte that is not a letter follows it there (the input
// outlives the dispatch). Otherwise a letter that is the last byte of the
// input ends the word and is read again as a character; reading past the
// end raises a failure. Inline, as it runs for every control word.
inline std::string_view TRDRTFParser::ReadControlWord(unsigned char& c) {
    if (bufferPos_ > 0 &&
        buffer_[bufferPos_ - 1] == c) {  // c is the input's byte before bufferPos_
        const unsigned char* const first = buffer_ + bufferPos_ - 1;
        const unsigned char* const end = buffer_ + bufferLen_;
        const unsigned char* after = first + 1;
        while (after < end && IsLetter(*after)) ++after;
        if (after < end) {
            bufferPos_ = static_cast<size_t>(after - buffer_);
            c = NextChar();
            return std::string_view(reinterpret_cast<const char*>(first),
                                    static_cast<size_t>(after - first));
        }
    }
    keyword_.clear();
    do {
        keyword_.push_back(static_cast<char>(c));
        c = NextChar();
    } while (IsLetter(c) && !AtEnd());
    return keyword_;
}

TRDRTFStatus TRDRTFParser::ReadControl() {
    if (AtEnd()) return TRDRTFStatus::EndAfterBackslash;
    unsigned char c = NextChar();
    if (!IsLetter(c)) return ReadControlSymbol(c);
    const std::string_view word = ReadControlWord(c);
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = NextChar();
    }
    bool hasParam = false;
    int32_t param = 0;
    if (IsDigit(c)) {
        hasParam = true;
        int64_t value = 0;
        do {
            value = value * 10 + (c - '0');
            if (value > (int64_t{1} << 31)) throw ReadFailure("parameter out of range");
            c = NextChar();
        } while (IsDigit(c) && !AtEnd());
        if (negative) value = -value;
        if (value > std::numeric_limits<int32_t>::max())
            throw ReadFailure("parameter out of range");
        param = static_cast<int32_t>(value);
        lastParam_ = param;
    }
    if (c != ' ') PushBack();
    if (skipCount_ > 0) {
        --skipCount_;
        return TRDRTFStatus::Ok;
    }
    return Dispatch(word, param, hasParam);
}

// A backslash and a character that is not a letter.
TRDRTFStatus TRDRTFParser::ReadControlSymbol(unsigned char c) {
    // As a fallback after \u a control symbol counts as one character; the
    // apostrophe counts with its hex pair instead.
    if (skipCount_ > 0 && c != '\'') {
        --skipCount_;
        return TRDRTFStatus::Ok;
    }
    // The no-break space and the non-breaking hyphen.
    if ((c == '~' || c == '_') && !starSeen_) return AddTextSymbol(c == '~' ? 0xA0 : '-');
    const char symbol = static_cast<char>(c);
    return Dispatch(std::string_view(&symbol, 1), 0, false);
}

TRDRTFStatus TRDRTFParser::Dispatch(std::string_view keyword, int32_t p, bool hasParam) {
    const TRDRTFsymbol* sym = FindRtfKeyword(keyword);
    if (!sym) {
        if (starSeen_) {
            state_.Destination = destSkip;
            starSeen_ = false;
            return TRDRTFStatus::Ok;
        }
        return DispatchUnknownWord(keyword);
    }
    starSeen_ = false;
    switch (sym->Kind) {
        case kwChar: return HandleChar(sym->Char());
        case kwWideChar:
            if (state_.Destination == destText && owner_.OnNewUnicodeText)
                return AddWideChar(static_cast<char16_t>(sym->Default));
            return HandleChar(sym->Char());
        case kwDestination:
            // \fonttbl empties the font table.
            if (sym->Destination() == TRDRTFDestinationCode::FontTable) textDecoderStale_ = true;
            return ChangeDestination(sym->Destination(), p);
        case kwProperty: {
            if (sym->UseDefault || !hasParam) p = sym->Default;
            if (state_.Destination == destText && sym->Affects == rtf_af_Char) {
                TRDRTFStatus status = Flush(false, true);
                if (status != TRDRTFStatus::Ok) return status;
            }
            return ApplyProperty(sym->Property(), p);
        }
        case kwSpecial: return DispatchSpecial(sym->Special());
    }
    return TRDRTFStatus::BadKeyword;
}

TRDRTFStatus TRDRTFParser::DispatchSpecial(TRDRTFSpecialCode code) {
    // Skipped text is still read: binary data must be stepped over whole.
    if (state_.Destination == destSkip && code != TRDRTFSpecialCode::Binary)
        return TRDRTFStatus::Ok;
    switch (code) {
        case TRDRTFSpecialCode::Binary:
            state_.InputMode = rtf_im_Binary;
            binaryRemaining_ = lastParam_;
            return TRDRTFStatus::Ok;
        case TRDRTFSpecialCode::HexByte: state_.InputMode = rtf_im_Hex; return TRDRTFStatus::Ok;
        case TRDRTFSpecialCode::Ignorable: starSeen_ = true; return TRDRTFStatus::Ok;
    }
    return TRDRTFStatus::BadKeyword;
}

// A control word outside the table (or an unknown control symbol such as
// the optional hyphen, which is one byte long): the document code pages
// mean something, every other one is ignored.
TRDRTFStatus TRDRTFParser::DispatchUnknownWord(std::string_view word) {
    if (word.size() < 2 || word.size() > 3 || (word[0] != 'm' && word[0] != 'p'))
        return TRDRTFStatus::Ok;
    if (state_.Destination == destSkip) return TRDRTFStatus::Ok;
    if (word == "mac")
        codePage_ = 10000;
    else if (word == "pc")
        codePage_ = 437;
    else if (word == "pca")
        codePage_ = 850;
    else
        return TRDRTFStatus::Ok;
    textDecoderStale_ = true;
    return TRDRTFStatus::Ok;
}

TRDRTFStatus TRDRTFParser::OpenGroup() {
    if (depth_ >= TRDRTFReader::kMaxGroupDepth) return TRDRTFStatus::NoState;
    try {
        size_t slot = static_cast<size_t>(depth_);
        if (savedStates_.size() <= slot) savedStates_.emplace_back();
        savedStates_[slot].Assign(state_);
    } catch (const std::bad_alloc&) {
        return TRDRTFStatus::NoState;
    }
    state_.InputMode = rtf_im_Normal;
    ++depth_;
    if (state_.Destination == destStyleSheet) {
        AppendStyleSheetEntry();
        state_.Destination = destStyleSheetEntry;
    }
    return TRDRTFStatus::Ok;
}

TRDRTFStatus TRDRTFParser::CloseGroup() {
    if (depth_ <= 0) return TRDRTFStatus::UnmatchedClose;
    const TRDRTFReaderState& saved = savedStates_[static_cast<size_t>(depth_ - 1)];
    TRDRTFDestination current = state_.Destination;
    if (current == destStyleSheetEntry && saved.Destination == destStyleSheet &&
        !styleSheet_.empty()) {
        styleSheet_.back().ParaProps.Assign(state_.ParaProps);
        styleSheet_.back().CharProps.Assign(state_.CharProps);
    }
    if (current == destText) {
        TRDRTFStatus status = Flush(false, false);
        if (status != TRDRTFStatus::Ok) return status;
    }
    if (current != saved.Destination) {
        TRDRTFStatus status = EndDestination(current);
        if (status != TRDRTFStatus::Ok) return status;
    }
    // A font entry's group has ended: its name is complete.
    if (current == destFontTable && saved.Destination == destFontTable) fontNameDone_ = true;
    if (state_.HeaderFooter != saved.HeaderFooter && state_.HeaderFooter != rtf_hf_MainText &&
        owner_.OnHeaderFooter)
        owner_.OnHeaderFooter(owner_, state_.HeaderFooter, false);
    const int32_t innerFont = state_.CharProps.FontIndex;
    const int32_t innerFontNumber = state_.CharProps.FontNumber;
    state_.Assign(saved);
    if (state_.CharProps.FontIndex != innerFont || state_.CharProps.FontNumber != innerFontNumber)
        textDecoderStale_ = true;
    if (current == destNumbering && state_.Destination != destNumbering && numberingMarker_) {
        if (!state_.ParaProps.Marker) state_.ParaProps.Marker.emplace();
        CopyMarker(*state_.ParaProps.Marker, *numberingMarker_, false);
        numberingMarker_.reset();
    }
    --depth_;
    return TRDRTFStatus::Ok;
}

// ---------------------------------------------------------------------------
// Characters and text runs

TRDRTFListLevel97* TRDRTFParser::LastListLevel() {
    if (listTable_.empty() || listTable_.back().Levels.empty()) return nullptr;
    return &listTable_.back().Levels.back();
}

TRDRTFStatus TRDRTFParser::HandleChar(unsigned char c) {
    const char ch = static_cast<char>(c);
    switch (state_.Destination) {
        case destText: return HandleTextChar(c);
        case destFontTable: return HandleFontTableChar(c);
        case destColorTable:
            if (c == ';') colors_.push_back(kRtfDefaultColor);
            return TRDRTFStatus::Ok;
        case destStyleSheetEntry:
            if (c != ';' && !styleSheet_.empty()) styleSheet_.back().Name.push_back(ch);
            return TRDRTFStatus::Ok;
        case destFieldInstruction: state_.FieldInstruction.push_back(ch); return TRDRTFStatus::Ok;
        case destNumberingTextAfter:
            // Bounded, as every open group copies the paragraph's marker.
            if (numberingMarker_ &&
                numberingMarker_->TextAfter.size() < TRDRTFReader::kMaxMarkerText)
                numberingMarker_->TextAfter.push_back(ch);
            return TRDRTFStatus::Ok;
        case destNumberingTextBefore:
            if (numberingMarker_ &&
                numberingMarker_->TextBefore.size() < TRDRTFReader::kMaxMarkerText)
                numberingMarker_->TextBefore.push_back(ch);
            return TRDRTFStatus::Ok;
        case destListName:
            if (!listTable_.empty()) listTable_.back().Name.push_back(ch);
            return TRDRTFStatus::Ok;
        case destLevelText:
            if (TRDRTFListLevel97* level = LastListLevel()) {
                level->LevelText.push_back(ch);
                if (!level->LevelTextW.empty())
                    level->LevelTextW += AnsiToWide(std::string_view(&ch, 1), codePage_);
            }
            return TRDRTFStatus::Ok;
        case destLevelNumbers:
            if (TRDRTFListLevel97* level = LastListLevel()) level->LevelNumbers.push_back(ch);
            return TRDRTFStatus::Ok;
        default:
            // destPicture without a picture consumer, and every destination
            // whose characters go nowhere.
            return TRDRTFStatus::Ok;
    }
}

TRDRTFStatus TRDRTFParser::HandleTextChar(unsigned char c) {
    if (c == 10 || c == 13) {
        NotifyMarkerUpdate();
        TRDRTFStatus status = AddChar(c, true, true);
        if (status != TRDRTFStatus::Ok) return status;
        NotifyMarkerUpdate();
        return TRDRTFStatus::Ok;
    }
    if (c == 0 || ((pendingLead_ | pendingHigh_) == 0 && (c < 0x80 || !TextDecoder())))
        return AddChar(c, true, true);
    return AddTextByte(c);
}

TRDRTFStatus TRDRTFParser::HandleFontTableChar(unsigned char c) {
    if (c == ';') {
        fontNameDone_ = !fonts_.empty();
        return TRDRTFStatus::Ok;
    }
    // White space before the first entry and between entries lays the
    // table out; it is no part of a name.
    if ((c == ' ' || c == '\t') && (fonts_.empty() || fontNameDone_)) return TRDRTFStatus::Ok;
    if (fonts_.empty()) throw ReadFailure("font name before the first font");
    fonts_.back().Name.push_back(static_cast<char>(c));
    return TRDRTFStatus::Ok;
}

TRDRTFStatus TRDRTFParser::AddChar(unsigned char c, bool closeTables, bool adjustTables) {
    if (adjustTables) AdjustTableLevel(closeTables);
    if (c == 0 || c == 10 || c == 13) {
        if ((pendingLead_ | pendingHigh_) != 0) {
            TRDRTFStatus status = ResolvePendingText();
            if (status != TRDRTFStatus::Ok) return status;
        }
        TRDRTFPosition n = c == 10   ? rtf_ts_NewPara
                           : c == 13 ? rtf_ts_NewLine
                                     : rtf_ts_ContinuePara;
        TRDRTFStatus status = Emit(n);
        if (status != TRDRTFStatus::Ok) return status;
        pendingPosition_ = n;
        return TRDRTFStatus::Ok;
    }
    if (!pendingWideText_.empty()) {
        TRDRTFStatus status = AddChar(0, false, false);
        if (status != TRDRTFStatus::Ok) return status;
    }
    pendingText_.push_back(static_cast<char>(c));
    return TRDRTFStatus::Ok;
}

TRDRTFStatus TRDRTFParser::AddWideChar(char16_t c) {
    AdjustTableLevel(true);
    if (!pendingText_.empty()) {
        TRDRTFStatus status = AddChar(0, false, false);
        if (status != TRDRTFStatus::Ok) return status;
    }
    if (c != 0) pendingWideText_.push_back(c);
    return TRDRTFStatus::Ok;
}

// A byte of body text (neither 0 nor a line end), in the code page of the
// current font.
TRDRTFStatus TRDRTFParser::AddTextByte(unsigned char c) {
    AdjustTableLevel(true);
    if (pendingHigh_ != 0) {
        pendingHigh_ = 0;
        TRDRTFStatus status = AddCodePoint(kReplacementCharacter);
        if (status != TRDRTFStatus::Ok) return status;
    }
    if (pendingLead_ != 0) {
        const unsigned char lead = pendingLead_;
        pendingLead_ = 0;
        const char16_t ch = leadDecoder_->Pair(lead, c);
        if (ch != kReplacementCharacter) return AddCodePoint(ch);
        TRDRTFStatus status = AddCodePoint(kReplacementCharacter);
        // A non-ASCII byte after a lead byte is taken with it as one bad
        // character; an ASCII one is read again on its own.
        if (status != TRDRTFStatus::Ok || c >= 0x80) return status;
    }
    if (c < 0x80) return AddChar(c, false, false);
    const CodePageDecoder* decoder = TextDecoder();
    if (!decoder) return AddChar(c, false, false);
    if (decoder->lead[c]) {
        pendingLead_ = c;
        leadDecoder_ = decoder;
        return TRDRTFStatus::Ok;
    }
    return AddCodePoint(decoder->single[c]);
}

// \~ and \_: a character in body text, a byte elsewhere.
TRDRTFStatus TRDRTFParser::AddTextSymbol(char32_t codePoint) {
    if (state_.Destination != destText) return HandleChar(static_cast<unsigned char>(codePoint));
    AdjustTableLevel(true);
    TRDRTFStatus status = ResolvePendingText();
    if (status != TRDRTFStatus::Ok) return status;
    return AddCodePoint(codePoint);
}

// The character of a \u escape in body text (the table level is adjusted).
TRDRTFStatus TRDRTFParser::AddUnicodeEscape(int32_t p) {
    char32_t cp = kReplacementCharacter;
    if (p < 0 && p >= -32768)
        cp = static_cast<char32_t>(p + 65536);
    else if (p >= 0 && p <= 0x10FFFF)
        cp = static_cast<char32_t>(p);
    if (pendingLead_ != 0) {
        pendingLead_ = 0;
        TRDRTFStatus status = AddCodePoint(kReplacementCharacter);
        if (status != TRDRTFStatus::Ok) return status;
    }
    if (pendingHigh_ != 0) {
        const char32_t high = pendingHigh_;
        pendingHigh_ = 0;
        if (IsLowSurrogate(cp)) return AddCodePoint(CombineSurrogates(high, cp));
        TRDRTFStatus status = AddCodePoint(kReplacementCharacter);
        if (status != TRDRTFStatus::Ok) return status;
    }
    if (IsHighSurrogate(cp)) {
        pendingHigh_ = static_cast<char16_t>(cp);
        return TRDRTFStatus::Ok;
    }
    if (IsLowSurrogate(cp)) cp = kReplacementCharacter;
    return AddCodePoint(cp);
}

// One character of body text: its ANSI byte, or what UnmappableChar writes.
TRDRTFStatus TRDRTFParser::AddCodePoint(char32_t codePoint) {
    const int byte = AnsiByteOf(codePoint);
    if (byte == 0) return TRDRTFStatus::Ok;
    if (byte == 10 || byte == 13) return HandleChar(static_cast<unsigned char>(byte));
    if (byte > 0) return AddChar(static_cast<unsigned char>(byte), false, false);
    unmappable_.clear();
    if (owner_.UnmappableChar)
        owner_.UnmappableChar(codePoint, unmappable_);
    else
        unmappable_.push_back('?');
    if (!pendingWideText_.empty()) {
        TRDRTFStatus status = AddChar(0, false, false);
        if (status != TRDRTFStatus::Ok) return status;
    }
    pendingText_ += unmappable_;
    return TRDRTFStatus::Ok;
}

// A lead byte or a high surrogate that nothing completed becomes U+FFFD.
TRDRTFStatus TRDRTFParser::ResolvePendingText() {
    if (pendingLead_ != 0) {
        pendingLead_ = 0;
        TRDRTFStatus status = AddCodePoint(kReplacementCharacter);
        if (status != TRDRTFStatus::Ok) return status;
    }
    if (pendingHigh_ != 0) {
        pendingHigh_ = 0;
        return AddCodePoint(kReplacementCharacter);
    }
    return TRDRTFStatus::Ok;
}

// The code page of body text in the current font.
int32_t TRDRTFParser::TextCodePage() const {
    const int32_t document = codePage_ == 0 ? kAnsiCodePage : codePage_;
    if (fonts_.empty()) {
        const int32_t codePage = EswordFontCodePage(state_.CharProps.FontNumber);
        return codePage == 0 ? document : codePage;
    }
    const int32_t index = state_.CharProps.FontIndex;
    const TRDRTFFont& font =
        fonts_[index >= 0 && static_cast<size_t>(index) < fonts_.size() ? index : 0];
    switch (font.Charset) {
        case 0:  // ANSI
            // Documents written on Japanese, Chinese and Korean systems
            // select ANSI fonts for Latin text; elsewhere such a font
            // follows the document, as does one without a charset.
            if (font.CharsetGiven && IsDoubleByteCodePage(document)) return kAnsiCodePage;
            return document;
        case 1:  // default
            return document;
        case 2:  // symbol: the bytes are the font's own
            return kAnsiCodePage;
        default: {
            const int codePage = CharsetToCodePage(font.Charset);
            return codePage == 0 ? document : codePage;
        }
    }
}

void TRDRTFParser::RefreshTextDecoder() {
    textDecoderStale_ = false;
    const int32_t codePage = TextCodePage();
    if (codePage != textDecoderPage_) {
        textDecoderPage_ = codePage;
        textDecoder_ = codePage == kAnsiCodePage ? nullptr : DecoderFor(codePage);
    }
}

TRDRTFStatus TRDRTFParser::Emit(TRDRTFPosition& n) {
    if (!forceEmit_ && pendingText_.empty() && pendingWideText_.empty()) {
        if (pendingPosition_ == rtf_ts_ContinuePara) return TRDRTFStatus::Ok;
        if (n == rtf_ts_ContinuePara) {
            n = pendingPosition_;  // a neutral flush keeps the pending position
            return TRDRTFStatus::Ok;
        }
    }
    try {
        if (owner_.OnNewUnicodeText && !pendingWideText_.empty())
            owner_.OnNewUnicodeText(owner_, pendingWideText_, pendingPosition_);
        else if (owner_.OnNewText)
            owner_.OnNewText(owner_, pendingText_, pendingPosition_);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return TRDRTFStatus::HandlerException;
    }
    pendingText_.clear();
    pendingWideText_.clear();
    return TRDRTFStatus::Ok;
}

// ---------------------------------------------------------------------------
// Tables and markers

void TRDRTFParser::AdjustTableLevelTo(bool closeTables) {
    const TRDRTFParaProperties& para = state_.ParaProps;
    if (para.Positioned) return;
    int32_t target = 0;
    if (para.InTable) {
        target = para.NestingLevel;
        if (target < 0) target = 0;
        if (target > TRDRTFReader::kMaxTableLevel) target = TRDRTFReader::kMaxTableLevel;
    }
    while (tableLevel_ < target) {
        TableEvent(rdf_tbl_TableStart);
        ++tableLevel_;
    }
    if (closeTables) {
        while (tableLevel_ > target) {
            TableEvent(rdf_tbl_TableEnd);
            --tableLevel_;
        }
    }
}

void TRDRTFParser::TableEvent(TRDRTFTableEventKind kind) {
    NotifyMarkerUpdate();
    if (owner_.OnTable) owner_.OnTable(owner_, kind);
}

void TRDRTFParser::NotifyMarkerUpdate() {
    if (!owner_.OnUpdateMarker || !state_.ParaProps.Marker) return;
    TRDRTFMarkerProperties& marker = *state_.ParaProps.Marker;
    const TRDRTFCharProperties& chars = state_.CharProps;
    if (!(marker.ExplicitFlags & rtf_mef_Color)) marker.Color = chars.Color;
    if (!(marker.ExplicitFlags & rtf_mef_Font)) marker.FontIndex = chars.FontIndex;
    if (!(marker.ExplicitFlags & rtf_mef_Size)) marker.FontSize = chars.Size;
    constexpr uint8_t kTaken = rtf_fs_Bold | rtf_fs_Italic | rtf_fs_StrikeOut;
    marker.FontStyle = static_cast<uint8_t>((marker.FontStyle & ~kTaken) | (chars.Style & kTaken));
    owner_.OnUpdateMarker(owner_);
}

// ---------------------------------------------------------------------------
// End of input

TRDRTFStatus TRDRTFParser::FinishInput() {
    NotifyMarkerUpdate();
    while (tableLevel_ > 0) {
        TableEvent(rdf_tbl_TableEnd);
        --tableLevel_;
    }
    if (!colors_.empty()) colors_.pop_back();
    if (depth_ > 0) return TRDRTFStatus::UnclosedGroup;
    if ((pendingLead_ | pendingHigh_) != 0) {
        TRDRTFStatus status = ResolvePendingText();
        if (status != TRDRTFStatus::Ok) return status;
    }
    // The tables are closed: the last run follows them without reopening one.
    if (!pendingText_.empty()) return Flush(true, false);
    return TRDRTFStatus::Ok;
}

// ---------------------------------------------------------------------------
// Look-ups and conversions

int32_t TRDRTFParser::FirstFontIndex(int32_t number) const {
    return fontIndex_.Find(number, static_cast<int32_t>(fonts_.size()),
                           fonts_.empty() ? 0 : fonts_.back().Number);
}

int32_t TRDRTFParser::FontIndexOf(int32_t number, int32_t defaultNumber) const {
    int32_t index = FirstFontIndex(number);
    if (index < 0 && number != defaultNumber) index = FirstFontIndex(defaultNumber);
    return index < 0 ? 0 : index;
}

int32_t TRDRTFParser::StyleIndexOf(int32_t number) const {
    return styleIndex_.Find(number, static_cast<int32_t>(styleSheet_.size()),
                            styleSheet_.empty() ? 0 : styleSheet_.back().Number);
}

int32_t TRDRTFParser::ListIndexOf(int32_t listId) const {
    return listIndex_.Find(listId, static_cast<int32_t>(listTable_.size()),
                           listTable_.empty() ? 0 : listTable_.back().ListId);
}

int32_t TRDRTFParser::OverrideIndexOf(int32_t number) const {
    return overrideIndex_.Find(number, static_cast<int32_t>(listOverrides_.size()),
                               listOverrides_.empty() ? 0 : listOverrides_.back().Number);
}

void TRDRTFParser::AppendFont(int32_t number) {
    // A font's number never changes, so it is indexed at once.
    fontIndex_.Settle(number, static_cast<int32_t>(fonts_.size()));
    fonts_.emplace_back().Number = number;
    fontNameDone_ = false;
}

void TRDRTFParser::AppendStyleSheetEntry() {
    if (!styleSheet_.empty())
        styleIndex_.Settle(styleSheet_.back().Number, static_cast<int32_t>(styleSheet_.size() - 1));
    TRDRTFStyleSheetEntry& entry = styleSheet_.emplace_back();
    entry.Kind = rtf_sk_Paragraph;
    entry.Number = 0;
    entry.Next = static_cast<int32_t>(styleSheet_.size() - 1);
}

void TRDRTFParser::AppendList() {
    if (!listTable_.empty())
        listIndex_.Settle(listTable_.back().ListId, static_cast<int32_t>(listTable_.size() - 1));
    listTable_.emplace_back();
}

void TRDRTFParser::AppendOverride() {
    if (!listOverrides_.empty())
        overrideIndex_.Settle(listOverrides_.back().Number,
                              static_cast<int32_t>(listOverrides_.size() - 1));
    listOverrides_.emplace_back();
}

std::u16string TRDRTFParser::AnsiToWide(std::string_view text, int32_t codePage) const {
    if (text.empty()) return {};
    std::u16string wide = CodePageToUtf16(text, codePage);
    if (wide.empty() && codePage != 0) wide = CodePageToUtf16(text, 0);
    if (wide.empty()) wide.assign(text.size(), u'?');
    return wide;
}

std::string TRDRTFParser::WideToAnsi(std::u16string_view text) const {
    if (text.empty()) return {};
    std::string bytes = Utf16ToCodePage(text, codePage_);
    if (bytes.empty() && codePage_ != 0) bytes = Utf16ToCodePage(text, 0);
    if (bytes.empty()) bytes.assign(text.size(), '?');
    return bytes;
}

}  // namespace tovra
