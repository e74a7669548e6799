/*
 * Writes a document as 8-bit plain text: items in order, text items as stored, and tables row by
 * row, with each cell written as a nested document in the same way. CR LF separates items, except
 * items flagged as joining the previous one. The first failed sink write stops all later output,
 * and WriteText then returns false.
 */
#include "richtext/document/text_writer.h"

#include <cstdint>

#include "richtext/document/table.h"

namespace tovra {

namespace {

constexpr char kCrLf[] = "\r\n";

class TextWriter {
  public:
    explicit TextWriter(OutputSink& out) : out_(out) {}

    bool ok() const { return ok_; }

    void Write(const char* data, size_t size) {
        // After a failed write, every later write is skipped.
        if (ok_) ok_ = out_.write(data, size);
    }
    void Write(const std::string& s) { Write(s.data(), s.size()); }

    void Document(const TCustomRDData& doc) {
        const int last = doc.ItemCount() - 1;
        for (int i = 0; i <= last && ok_; ++i) {
            // Item 0 never gets a leading CR LF.
            if (i > 0 && !doc.GetItem(i).HasFlag(rdifJoinsPrevious)) Write(kCrLf, 2);
            Item(doc, i);
        }
    }

  private:
    void Item(const TCustomRDData& doc, int i) {
        const TCustomRDItemInfo& item = doc.GetItem(i);
        if (item.IsText()) {
            Write(doc.GetItemText(i));  // stored in its 8-bit code page already
        } else if (item.StyleNo == rdkTable) {
            Table(static_cast<const TRDTableItemInfo&>(item));
        }
        // List markers and every other kind write nothing.
    }

    void Table(const TRDTableItemInfo& t) {
        for (const TRDTableRow& row : t.Rows()) {
            for (size_t c = 0; c < row.Cells.size() && ok_; ++c) {
                if (row.Cells[c]) Document(*row.Cells[c]);
                // Separators go only between cells, including next to null cells.
                if (c + 1 < row.Cells.size()) Write(t.TextColSeparator);
            }
            // Written after every row, including the last.
            Write(t.TextRowSeparator);
        }
    }

    OutputSink& out_;
    bool ok_ = true;
};

}  // namespace

bool WriteText(OutputSink& stream, const TCustomRDData& document) {
    TextWriter writer(stream);
    writer.Document(document);
    return writer.ok();
}

}  // namespace tovra
