// The RTF reader's destinations: what each destination keyword changes,
// what happens when a destination's group ends, and the field instructions
// evaluated then.
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "richtext/rtf/rtf_reader_internal.h"

namespace tovra {
namespace {

using D = TRDRTFDestinationCode;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number with an optional sign that fits 32 bits; anything
// else ends reading with TRDRTFStatus::Exception.
int32_t ParseDecimal(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size()) throw std::runtime_error("not a number");
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) throw std::runtime_error("not a number");
        value = value * 10 + (s[i] - '0');
        if (value > int64_t{1} << 31) throw std::runtime_error("number out of range");
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("number out of range");
    return static_cast<int32_t>(value);
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Cuts a level text or level numbers to the length its first unit gives
// (the RTF length prefix), that unit included.
template <class Text>
void CutToLengthPrefix(Text& text) {
    if (text.empty()) return;
    using Unit = std::make_unsigned_t<typename Text::value_type>;
    const size_t keep = 1 + static_cast<size_t>(static_cast<Unit>(text[0]));
    if (text.size() > keep) text.resize(keep);
}

}  // namespace

TRDRTFStatus TRDRTFParser::ChangeDestination(D code, int32_t param) {
    TRDRTFDestination& dest = state_.Destination;
    if (dest == destSkip) return TRDRTFStatus::Ok;
    switch (code) {
        case D::Picture:  // without a picture consumer the data goes nowhere
            dest = destPicture;
            return TRDRTFStatus::Ok;
        case D::Skip: dest = destSkip; return TRDRTFStatus::Ok;
        case D::FontTable:
        case D::StyleSheet:
        case D::ColorTable:
        case D::ParagraphStyle:
        case D::CharacterStyle:
        case D::SectionStyle: EnterTableDestination(code, param); return TRDRTFStatus::Ok;
        case D::Field:
        case D::FieldInstruction:
        case D::FieldResult:
        case D::NestedTableProperties:
        case D::Header:
        case D::Footer: return EnterFieldDestination(code);
        case D::NumberingTextAfter:
        case D::NumberingTextBefore:
        case D::Numbering:
        case D::SectionNumbering: EnterNumberingDestination(code, param); return TRDRTFStatus::Ok;
        case D::ListTable:
        case D::List:
        case D::ListName:
        case D::ListLevel:
        case D::LevelText:
        case D::LevelNumbers:
        case D::ListOverrideTable:
        case D::ListOverride:
        case D::ListOverrideLevel: EnterListDestination(code); return TRDRTFStatus::Ok;
    }
    dest = destSkip;
    return TRDRTFStatus::Ok;
}

// The font table, the style sheet and its entries, the colour table.
void TRDRTFParser::EnterTableDestination(D code, int32_t param) {
    TRDRTFDestination& dest = state_.Destination;
    switch (code) {
        case D::FontTable:
            fonts_.clear();
            fontIndex_.Clear();
            dest = destFontTable;
            break;
        case D::StyleSheet:
            styleSheet_.clear();
            styleIndex_.Clear();
            dest = destStyleSheet;
            break;
        case D::ColorTable:
            colors_.clear();
            colors_.push_back(kRtfDefaultColor);
            dest = destColorTable;
            break;
        default:  // s, cs, ds: the number and kind of the entry
            if (!styleSheet_.empty()) {
                styleSheet_.back().Number = param;
                styleSheet_.back().Kind = code == D::ParagraphStyle   ? rtf_sk_Paragraph
                                          : code == D::CharacterStyle ? rtf_sk_Character
                                                                      : rtf_sk_Section;
            }
            dest = destStyleSheetEntry;
            break;
    }
}

// Fields, their instruction and result, nested table properties, headers
// and footers.
TRDRTFStatus TRDRTFParser::EnterFieldDestination(D code) {
    TRDRTFDestination& dest = state_.Destination;
    switch (code) {
        case D::Field: {
            const TRDRTFStatus status = Flush(true, true);
            dest = destField;
            return status;
        }
        case D::FieldInstruction:
            // Anywhere but in a field its text is read as ordinary text.
            if (dest == destField) {
                state_.FieldInstruction.clear();
                state_.FieldResultDone = false;
                dest = destFieldInstruction;
            }
            return TRDRTFStatus::Ok;
        case D::Header:
        case D::Footer:
            state_.HeaderFooter = code == D::Header ? rtf_hf_Header : rtf_hf_Footer;
            if (owner_.OnHeaderFooter)
                owner_.OnHeaderFooter(owner_, state_.HeaderFooter, true);
            else
                dest = destSkip;
            return TRDRTFStatus::Ok;
        default:  // fldrslt, nesttableprops
            dest = destText;
            return TRDRTFStatus::Ok;
    }
}

// Old-style paragraph numbering: pn and its texts, pnseclvl.
void TRDRTFParser::EnterNumberingDestination(D code, int32_t param) {
    TRDRTFDestination& dest = state_.Destination;
    switch (code) {
        case D::NumberingTextAfter:
        case D::NumberingTextBefore:
            if (dest != destNumbering)
                dest = destSkip;
            else if (code == D::NumberingTextAfter)
                dest = destNumberingTextAfter;
            else
                dest = destNumberingTextBefore;
            break;
        case D::Numbering:
            numberingMarker_ = std::make_unique<TRDRTFMarkerProperties>();
            dest = destNumbering;
            break;
        default:  // pnseclvl
            sectionLevel_ = param;
            dest = destSectionNumbering;
            break;
    }
}

// The list table and the list override table. A group of either that
// stands outside its table is skipped; a list name outside a list is read
// where it stands.
void TRDRTFParser::EnterListDestination(D code) {
    TRDRTFDestination& dest = state_.Destination;
    auto enterIf = [&dest](bool inside, TRDRTFDestination next) {
        dest = inside ? next : destSkip;
    };
    switch (code) {
        case D::ListTable:
            listTable_.clear();
            listIndex_.Clear();
            dest = destListTable;
            break;
        case D::List:
            if (dest == destListTable) AppendList();
            enterIf(dest == destListTable, destList);
            break;
        case D::ListName:
            if (dest == destList) dest = destListName;
            break;
        case D::ListLevel:
            if (dest == destList && !listTable_.empty()) listTable_.back().Levels.emplace_back();
            enterIf(dest == destList && !listTable_.empty(), destListLevel);
            break;
        case D::LevelText:
        case D::LevelNumbers:
            enterIf(dest == destListLevel, code == D::LevelText ? destLevelText : destLevelNumbers);
            break;
        case D::ListOverrideTable:
            listOverrides_.clear();
            overrideIndex_.Clear();
            dest = destListOverrideTable;
            break;
        case D::ListOverride:
            if (dest == destListOverrideTable) AppendOverride();
            enterIf(dest == destListOverrideTable, destListOverride);
            break;
        default:  // lfolevel
            if (dest == destListOverride && !listOverrides_.empty())
                listOverrides_.back().Levels.emplace_back();
            enterIf(dest == destListOverride && !listOverrides_.empty(), destListOverrideLevel);
            break;
    }
}

TRDRTFStatus TRDRTFParser::EndDestination(TRDRTFDestination dest) {
    switch (dest) {
        case destPicture:
            // No picture is collected without a picture consumer.
            return Flush(false, true);
        case destField:
            state_.FieldInstruction.clear();
            state_.FieldResultDone = false;
            return TRDRTFStatus::Ok;
        case destFieldInstruction: return EvaluateFieldInstruction();
        case destLevelText:
            if (TRDRTFListLevel97* level = LastListLevel()) {
                CutToLengthPrefix(level->LevelText);
                CutToLengthPrefix(level->LevelTextW);
            }
            return TRDRTFStatus::Ok;
        case destLevelNumbers:
            if (TRDRTFListLevel97* level = LastListLevel()) CutToLengthPrefix(level->LevelNumbers);
            return TRDRTFStatus::Ok;
        default: return TRDRTFStatus::Ok;
    }
}

// A SYMBOL field's character is reported as a run of its own, in the font
// and size the instruction names; HYPERLINK and other instructions stay in
// FieldInstruction for the consumer.
TRDRTFStatus TRDRTFParser::EvaluateFieldInstruction() {
    std::string_view text = TrimBlanks(state_.FieldInstruction);
    if (text.substr(0, 6) != "SYMBOL") return TRDRTFStatus::Ok;
    std::string_view rest = text.size() > 7 ? text.substr(7) : std::string_view();
    std::string_view word = rest.substr(0, rest.find(' '));
    int32_t code = ParseDecimal(word);
    size_t f = rest.find("\\f");
    size_t s = rest.find("\\s");
    if (f == std::string_view::npos || s == std::string_view::npos) return TRDRTFStatus::Ok;
    // "\f", one character, then the font name in double quotes.
    if (f + 3 >= rest.size() || rest[f + 3] != '"') return TRDRTFStatus::Ok;
    size_t nameEnd = rest.find('"', f + 4);
    if (nameEnd == std::string_view::npos) return TRDRTFStatus::Ok;
    std::string_view fontName = rest.substr(f + 4, nameEnd - (f + 4));
    // "\s", one character, then the size up to the next space or the end.
    if (s + 3 > rest.size()) return TRDRTFStatus::Ok;
    std::string_view sizeText = rest.substr(s + 3);
    sizeText = sizeText.substr(0, sizeText.find(' '));
    int32_t size = ParseDecimal(sizeText);

    TRDRTFCharProperties& chars = state_.CharProps;
    int32_t oldSize = chars.Size;
    chars.Size = size;
    chars.FontNameOverride.assign(fontName);
    TRDRTFStatus status = AddChar(static_cast<unsigned char>(code & 0xFF), false, false);
    if (status == TRDRTFStatus::Ok) status = AddChar(0, false, false);
    chars.Size = oldSize;
    chars.FontNameOverride.clear();
    return status;
}

}  // namespace tovra
