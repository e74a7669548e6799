// Output file naming, layout and the all-or-nothing write.
#include "engine/output_file.h"

#include <string_view>

#include "platform/atomic_file.h"
#include "platform/version.h"

namespace tovra {

std::string BaseName(const std::string& inputPath) {
    size_t slash = inputPath.rfind('/');
    std::string name = slash == std::string::npos ? inputPath : inputPath.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string OutputFilePath(const std::string& outFolder, const std::string& inputPath) {
    return outFolder + "/" + BaseName(inputPath) + "_loom.txt";
}

namespace {

// The header lines.
void AppendHeader(std::string& out, const std::string& inputPath, bool hasItalics,
                  bool hasFootnotes) {
    out += "; Exported by tovra ";
    out += VersionString();
    out += "\r\n; Source: ";
    out += inputPath;
    out += "\r\n";
    if (hasItalics) out += "; HAS ITALICS\r\n";
    if (hasFootnotes) out += "; HAS FOOTNOTES\r\n";
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// A part of an entry's text, with the first "$" of every line that begins
// with "$$" written as the reference "&#36;": the Loom compiler starts an
// entry at such a line, so an entry's text could otherwise end the entry and
// make up another. `atLineStart` tells whether the part begins a line.
void AppendText(std::string& out, std::string_view text, bool atLineStart) {
    size_t from = 0;
    for (size_t at = text.find("$$"); at != std::string_view::npos; at = text.find("$$", at + 2)) {
        if (at == 0 ? !atLineStart : !IsLineBreak(text[at - 1])) continue;
        out.append(text.substr(from, at - from));
        out += "&#36;";
        from = at + 1;
    }
    out.append(text.substr(from));
}

// The output is written to the file in pieces of about this size.
constexpr size_t kWriteChunk = 1 << 20;

// How much of `text` (not empty) goes into one piece: at most about a
// piece's size, never ending between the two "$" of a line that begins
// with "$$", which must be seen together.
size_t SliceLength(std::string_view text, bool atLineStart) {
    if (text.size() <= kWriteChunk) return text.size();
    size_t length = kWriteChunk;
    const bool dollarStartsLine = length == 1 ? atLineStart : IsLineBreak(text[length - 2]);
    if (text[length - 1] == '$' && dollarStartsLine) ++length;
    return length;
}

}  // namespace

TOutputWriter::TOutputWriter(std::string path, std::string inputPath)
    : path_(std::move(path)), inputPath_(std::move(inputPath)) {}

TOutputWriter::~TOutputWriter() = default;

void TOutputWriter::SetFlags(bool hasItalics, bool hasFootnotes) {
    hasItalics_ = hasItalics;
    hasFootnotes_ = hasFootnotes;
}

void TOutputWriter::BeginLayout() {
    piece_.reserve(kWriteChunk + kWriteChunk / 4);
    AppendHeader(piece_, inputPath_, hasItalics_, hasFootnotes_);
    begun_ = true;
}

// An empty line, "$$ " and the name, the (joined) text and an empty line;
// nothing for a blank entry. A long text goes to the file in slices, so
// that it is never copied whole.
void TOutputWriter::Add(const Entry& entry) {
    if (!begun_) BeginLayout();
    if (IsBlankText(entry.text)) return;
    piece_ += "\r\n$$ ";
    piece_ += entry.name;
    piece_ += "\r\n";
    std::string_view text = entry.text;
    bool atLineStart = true;
    while (!text.empty()) {
        const size_t length = SliceLength(text, atLineStart);
        AppendText(piece_, text.substr(0, length), atLineStart);
        atLineStart = IsLineBreak(text[length - 1]);
        text.remove_prefix(length);
        if (piece_.size() >= kWriteChunk) Flush();
    }
    piece_ += "\r\n";
    if (piece_.size() >= kWriteChunk) Flush();
}

// Hands the piece to the temporary file, made on the first call. After a
// failure the pieces are dropped: the file will not be used.
void TOutputWriter::Flush() {
    if (!failure_) {
        try {
            if (!file_) file_ = std::make_unique<TAtomicFile>(path_);
            file_->Write(piece_);
        } catch (const std::exception&) {
            failure_ = std::current_exception();
            file_.reset();
        }
    }
    piece_.clear();
}

void TOutputWriter::Finish(TStatusLog& log) {
    if (!begun_) BeginLayout();
    log.Append("Writing entries to \"" + path_ + "\"");
    if (failure_) std::rethrow_exception(failure_);
    if (!file_) file_ = std::make_unique<TAtomicFile>(path_);
    file_->Commit(piece_);
    piece_.clear();
}

}  // namespace tovra
