/*
 * Owns the style sheet and the document data, and keeps the data pointed at whichever sheet is
 * current. It writes that data out as one HTML page or as plain text through the writer functions.
 */
#include "richtext/document/rich_doc.h"

#include "richtext/document/html_writer.h"
#include "richtext/document/text_writer.h"

namespace tovra {

// data_ is built from style_.get(), which only works because style_ is declared before data_ and
// so is initialised first.
TRichDoc::TRichDoc() : style_(std::make_unique<TRDStyle>()), data_(style_.get()) {}

void TRichDoc::SetStyle(std::unique_ptr<TRDStyle> style) {
    data_.Clear();  // markers are numbered against the old sheet
    style_ = std::move(style);
    data_.SetStyle(style_.get());
}

bool TRichDoc::SaveHtml(OutputSink& stream, std::string_view title, TRDSaveOptions options) const {
    const TRDStyle* style = Style();
    if (!style) return false;
    HtmlPageSettings page;
    page.Color = Color == clNone ? style->Color : Color;
    page.LeftMargin = LeftMargin;
    page.TopMargin = TopMargin;
    page.RightMargin = RightMargin;
    page.BottomMargin = BottomMargin;
    page.FontTags = !options.Has(rdsoNoFontTags);
    return WriteHtmlPage(stream, data_, title, page);
}

bool TRichDoc::SaveText(OutputSink& stream) const { return WriteText(stream, data_); }

}  // namespace tovra
