// The run and the per-file state sequence.
#include "engine/conversion_run.h"

#include <exception>

#include "engine/entries.h"
#include "engine/extract_entries.h"
#include "engine/output_file.h"

namespace tovra {
namespace {

// Closes the connection on every way out of a file.
class ConnectionGuard {
  public:
    explicit ConnectionGuard(TAccessConnection& c) : c_(c) {}
    ~ConnectionGuard() { c_.Close(); }
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  private:
    TAccessConnection& c_;
};

class WaitCursor {
  public:
    explicit WaitCursor(TRunView& view) : view_(view) { view_.BeginWaitCursor(); }
    ~WaitCursor() { Restore(); }
    void Restore() {
        if (active_) view_.EndWaitCursor();
        active_ = false;
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    TRunView& view_;
    bool active_ = true;
};

// The log line of a failed open. A password is named by its own line; every
// other reason quotes the reader's message, which says what is wrong.
std::string OpenFailureLine(const TOpenError& e) {
    if (e.Reason() == TOpenFailure::PasswordProtected)
        return "FAILED TO OPEN DATABASE: Database is password protected.";
    return "FAILED TO OPEN DATABASE: \"" + std::string(e.what()) + "\"";
}

// What a file of an unknown kind holds, so that its user sees which module
// it is not: "The file holds the tables: Foo, Bar.".
std::string TablesFoundLine(const std::vector<std::string>& tableNames) {
    if (tableNames.empty()) return "The file holds no tables.";
    std::string line = "The file holds the tables: ";
    for (size_t i = 0; i < tableNames.size(); ++i) line += (i ? ", " : "") + tableNames[i];
    return line + ".";
}

// The warning after the writing line of a file whose entries held RTF that
// could not be read to its end.
std::string DamagedEntriesLine(size_t count, const std::string& firstName) {
    const std::string first = "\"" + firstName + "\"";
    if (count == 1)
        return "WARNING: 1 entry holds damaged RTF; it was converted as far as it could be read (" +
               first + ").";
    return "WARNING: " + std::to_string(count) +
           " entries hold damaged RTF; each was converted as far as it could be read (first: " +
           first + ").";
}

}  // namespace

TConversionEngine::TConversionEngine(const TRunSettings& settings, TStatusLog& log,
                                     const TLTBibleModule* module, unsigned jobs)
    : settings_(settings), log_(log), module_(module), conversion_(jobs) {}

TRunSummary TConversionEngine::Run(const std::vector<std::string>& selectedFiles, TRunView& view) {
    TRunSummary summary;
    WaitCursor cursor(view);
    outputsOfRun_.Clear();
    log_.Clear();
    view.ProcessPendingMessages();
    if (selectedFiles.empty()) {
        log_.Append("Please select files to convert.");
        return summary;
    }
    for (const std::string& path : selectedFiles) {
        if (ConvertFile(path) == TFileOutcome::Converted) {
            ++summary.converted;
        } else {
            ++summary.failed;
        }
        view.RepaintNow();
    }
    cursor.Restore();
    log_.Append("");
    log_.Append("========================");
    log_.Append("Done.");
    return summary;
}

TFileOutcome TConversionEngine::ConvertFile(const std::string& path) {
    const bool removeFonts = settings_.RemoveFonts();
    log_.Append("--------------");
    log_.Append("Converting file: \"" + path + "\"");
    const std::string outputPath = OutputFilePath(settings_.OutFolder(), path);
    if (const std::string* earlier = outputsOfRun_.WriterOf(outputPath)) {
        log_.Append("FAILED: \"" + path + "\" would replace the output of \"" + *earlier +
                    "\", converted earlier in this run; rename one of them.");
        return TFileOutcome::Failed;
    }
    log_.Append("Opening Database.");
    if (!OpenDatabase(path)) return TFileOutcome::Failed;
    ConnectionGuard release(ADOConnection1);
    const TFileOutcome outcome = ReadAndConvert(path, outputPath, removeFonts);
    if (outcome == TFileOutcome::Converted) outputsOfRun_.Record(outputPath, path);
    return outcome;
}

bool TConversionEngine::OpenDatabase(const std::string& path) {
    ADOConnection1.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                                       ";Persist Security Info=False");
    try {
        ADOConnection1.Open();
        return true;
    } catch (const TOpenError& e) {
        log_.Append(OpenFailureLine(e));
    } catch (const std::exception& e) {
        log_.Append("FAILED TO OPEN DATABASE: \"" + std::string(e.what()) + "\"");
    }
    return false;
}

// Each entry is written out as soon as it is final, so that a module's
// output is never held whole. The entries of a dictionary, topic or Bible
// table are handed to the conversion as they are read, so that its stored
// texts are not held whole either; those of commentaries and notes are
// complete only after reading. A conversion failure is kept and raised after
// reading and after the phase's log lines: a read error still ends only this
// file, and a conversion error still ends the run.
TFileOutcome TConversionEngine::ReadAndConvert(const std::string& path,
                                               const std::string& outputPath, bool removeFonts) {
    EntryList entries;
    const std::vector<std::string> tableNames = ADOConnection1.TableNames();
    ADOTable1.Close();

    TOutputWriter output(outputPath, path);
    conversion_.Begin(removeFonts, [&output](const Entry& entry) { output.Add(entry); });
    struct AbandonGuard {
        TConversionPhase& conversion;
        ~AbandonGuard() { conversion.Abandon(); }
    } abandonGuard{conversion_};
    size_t handedOver = 0;
    const auto handOver = [&](ModuleKind readKind, Entry& entry) {
        conversion_.Add(readKind, entry);
        ++handedOver;
    };
    ModuleKind kind = ModuleKind::Unknown;
    try {
        kind = ExtractEntries(ADOTable1, tableNames, entries, module_, log_, handOver);
    } catch (const std::exception& e) {
        log_.Append(std::string("ERROR: \"") + e.what() + "\"");
        return TFileOutcome::Failed;
    }
    if (kind == ModuleKind::Unknown) {
        log_.Append("FAILED: Unknown input module type. Unable to convert.");
        log_.Append(TablesFoundLine(tableNames));
        return TFileOutcome::Failed;
    }

    try {
        conversion_.Finish(kind, entries, handedOver, log_);
    } catch (const EEntryOutOfMemory& e) {
        // One entry too large for the memory there is ends only its file.
        log_.Append(std::string("ERROR: \"") + e.what() + "\"");
        return TFileOutcome::Failed;
    }
    if (kind == ModuleKind::Bible) {
        // Verses come back into their entries: the header's flag lines are
        // known only once every verse is converted.
        output.SetFlags(conversion_.HasItalics(), conversion_.HasFootnotes());
        for (const Entry& entry : entries) output.Add(entry);
    }
    output.Finish(log_);
    if (const size_t damaged = conversion_.DamagedEntries())
        log_.Append(DamagedEntriesLine(damaged, conversion_.FirstDamagedEntry()));
    return TFileOutcome::Converted;
}

}  // namespace tovra
