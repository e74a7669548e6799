// Arbitrary bytes as an HTML entry text. The translation must be a whole
// document: the header, groups that balance and never nest more than a few
// deep, the closing brace; the whole-document and body-only forms must
// agree, and so must the blank tests. The RTF reader must read it to its end
// into a document that keeps its invariants, and the entry must convert on
// the HTML path and both Bible paths, read whole, into text in joined form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/entry_converter.h"
#include "engine/entry_rtf.h"
#include "richtext/document/rich_doc.h"
#include "richtext/loading/html_to_rtf.h"
#include "richtext/loading/rtf_builder.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

// Text braces are written as hexadecimal escapes: every brace is a group's.
void CheckGroups(std::string_view rtf) {
    size_t depth = 0;
    for (const char c : rtf) {
        if (c == '{') {
            if (++depth > 8) Fail("groups nested too deep");
        } else if (c == '}') {
            if (depth == 0) Fail("a group closed that was not open");
            --depth;
        }
    }
    if (depth != 0) Fail("a group left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tovra;
    std::string_view html(reinterpret_cast<const char*>(data), size);
    html = html.substr(0, html.find('\0'));  // as entry texts are read

    static std::string rtf;
    const bool visible = HtmlToRtf(html, rtf);
    CheckGroups(rtf);
    if (visible != HtmlHasVisibleText(html)) Fail("the blank test disagrees with the translation");

    THtmlColours colours;
    std::string document;
    if (AppendHtmlRtfBody(html, colours, document) != visible)
        Fail("the body disagrees with the document");
    // The whole document is the body in a header whose colour table may end
    // early, unless the text adds colours.
    const size_t bodyStart = rtf.find("}\\fs20 ") + 7;
    if (visible) {
        if (rtf.substr(bodyStart) != document + "}")
            Fail("the body differs from the whole document's");
        std::string header;
        AppendHtmlRtfHeader(colours, header);
        if (!colours.empty() && rtf.substr(0, bodyStart) != header)
            Fail("the header of added colours differs");
        if (header.compare(0, bodyStart - 7, rtf, 0, bodyStart - 7) != 0)
            Fail("the header is none of the full one");
    } else if (!document.empty() || !colours.empty()) {
        Fail("a blank body added something");
    }

    static TRichDoc doc;
    static TRDRTFReaderProperties reader;
    TRichDocRDData& items = doc.RDData();
    items.Clear();
    doc.Style()->ResetTextStyles();
    doc.Style()->ResetParaStyles();
    doc.Style()->ResetListStyles();
    if (LoadRtfStatus(items, &reader, rtf) != TRDRTFLoadResult::Ok)
        Fail("the RTF reader stopped early");
    std::string problem;
    if (!items.CheckInvariants(&problem)) {
        std::fprintf(stderr, "document invariant broken: %s\n", problem.c_str());
        __builtin_trap();
    }

    // As an entry, on the HTML path and both Bible paths, by one converter
    // that serves every input.
    static TEntryConverter converter;
    Entry entry;
    entry.name = "Entry";
    entry.form = EntryForm::Html;
    entry.TakeText(std::string(html));
    if (IsBlankEntry(entry) == visible && !IsBlankText(entry.text))
        Fail("the blank entry test disagrees");
    if (IsBlankEntry(entry)) return 0;
    std::string converted;
    for (int path = 0; path < 3; ++path) {
        std::string source = entry.text;
        converter.Translate(source, entry.form, entry.colours);
        bool italics = false, footnotes = false;
        const bool whole =
            path == 0 ? converter.ConvertHtml(source, entry.name, true, converted)
                      : converter.ConvertBible(source, path == 1, converted, italics, footnotes);
        if (!whole) Fail("a translated document was not read to its end");
        if (!converter.LastLoaded().RDData().CheckInvariants(&problem)) {
            std::fprintf(stderr, "document invariant broken: %s\n", problem.c_str());
            __builtin_trap();
        }
        std::string joined = converted;
        NormalizeText(joined);
        if (joined != converted) Fail("converted text not in joined form");
    }
    return 0;
}
