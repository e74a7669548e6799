// The page of an HTML entry with font tags removed, made the long way: the
// page is written with its FONT tags and cleaned up by every pass in turn,
// the font-tag pass included. The converter leaves FONT tags out where that
// gives the same bytes; this is what it is held to.
#pragma once

#include <string>

#include "engine/text_passes.h"
#include "platform/ascii.h"
#include "richtext/document/rich_doc.h"
#include "richtext/loading/rtf_builder.h"

namespace tovra::test_support {

// Loads every entry into a document of its own, from reset styles.
class TFontTagOracle {
  public:
    TFontTagOracle() { reader_.UnmappableChar = &AppendUnicodeMarker; }

    // `text` is an entry's text in joined form.
    std::string Page(const std::string& text, const std::string& name) {
        std::string joined = text;
        if (!StartsWithIgnoringAsciiCase(joined, "{\\rtf"))
            joined = "{\\rtf1\r\n" + joined + "}\r\n";
        MarkUnicodeEscapes(joined);
        document_.RDData().Clear();
        document_.Style()->ResetTextStyles();
        document_.Style()->ResetParaStyles();
        document_.Style()->ResetListStyles();
        LoadRtf(document_.RDData(), &reader_, joined);
        std::string page;
        StringSink sink(page);
        document_.SaveHtml(sink, name, {});
        NormalizeText(page);
        if (Stripped(page).empty()) return page;
        std::string work(Stripped(page)), scratch;
        ReplaceParagraphMarkup(work, scratch);
        passes_.BodyTag(work);
        passes_.Colour11Groups(work);
        passes_.UnderlinedUnderscores(work);
        passes_.FontTags(work);
        passes_.EmptyParagraphs(work);
        UnmarkUnicodeEscapes(work);
        if (!work.empty() && work.back() != '\n') work += "\r\n";
        return work;
    }

  private:
    TRichDoc document_;
    TRDRTFReaderProperties reader_;
    THtmlPasses passes_;
};

}  // namespace tovra::test_support
