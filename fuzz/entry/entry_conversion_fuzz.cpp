// Arbitrary bytes as one entry's stored text, converted on the HTML path and
// both Bible paths by one converter that serves every input, as one serves
// every entry of a thread, so that reused buffers are exercised too. After
// each conversion the document the entry was loaded into (tables included)
// must satisfy its invariants, and the converted text must be in joined
// form. The page with font tags removed must be the page written with FONT
// tags and cleaned up the long way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "engine/entry_converter.h"
#include "tests/support/font_tag_oracle.h"

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

void CheckConverted(const tovra::TEntryConverter& converter, const std::string& converted) {
    std::string problem;
    if (!converter.LastLoaded().RDData().CheckInvariants(&problem)) {
        std::fprintf(stderr, "document invariant broken: %s\n", problem.c_str());
        __builtin_trap();
    }
    std::string joined = converted;
    tovra::NormalizeText(joined);
    Check(joined == converted, "converted text not in joined form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tovra::TEntryConverter converter;
    static tovra::test_support::TFontTagOracle oracle;
    tovra::Entry entry;
    entry.name = "Entry";
    entry.TakeText(std::string(reinterpret_cast<const char*>(data), size));
    if (tovra::IsBlankText(entry.text)) return 0;

    std::string converted;
    for (bool removeFonts : {true, false}) {
        bool italics = false, footnotes = false;
        converter.ConvertBible(entry.text, removeFonts, converted, italics, footnotes);
        CheckConverted(converter, converted);
    }
    converter.ConvertHtml(entry.text, entry.name, false, converted);
    CheckConverted(converter, converted);
    converter.ConvertHtml(entry.text, entry.name, true, converted);
    CheckConverted(converter, converted);
    Check(converted == oracle.Page(entry.text, entry.name),
          "page without font tags differs from the page with them removed");
    return 0;
}
