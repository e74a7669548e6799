// The conversion run over the selected files, and the fixed pipeline one
// database goes through: open, list tables, recognise and read, convert,
// write, release. (The steps overlap where that changes nothing: entries of
// dictionaries, topics and Bibles are converted as they are read, and every
// entry is written out once it is final.)
//
// Expected failures of a file (it cannot be opened, a table cannot be read,
// the kind is unknown, its output would replace an earlier file's) are
// logged and end only that file. Every other error
// (listing tables, conversion, writing the output) leaves the file released
// and propagates out of Run, ending the run; the caller reports it.
#pragma once

#include <string>
#include <vector>

#include "db/access_reader.h"
#include "engine/conversion_phase.h"
#include "engine/run_host.h"
#include "engine/run_outputs.h"

namespace tovra {

class TLTBibleModule;

// How one file's conversion ended.
enum class TFileOutcome { Converted, Failed };

struct TRunSummary {
    size_t converted = 0;
    size_t failed = 0;
};

class TConversionEngine {
  public:
    // `module` may be null; verse-keyed modules then fail to read. Entries
    // are converted by `jobs` threads (1: on the calling thread alone).
    TConversionEngine(const TRunSettings& settings, TStatusLog& log, const TLTBibleModule* module,
                      unsigned jobs = UsableProcessorCount());

    void SetModule(const TLTBibleModule* module) { module_ = module; }

    // The "Go" command: converts every path in order.
    TRunSummary Run(const std::vector<std::string>& selectedFiles, TRunView& view);

    // Converts one database; logs its block. A file whose output file an
    // earlier file of the run has written fails before it is opened, so
    // that one input never replaces the output of another (files converted
    // by ConvertFile alone count as one run until the next Run).
    TFileOutcome ConvertFile(const std::string& path);

  private:
    // Opens the file; logs why it cannot be opened and returns false.
    bool OpenDatabase(const std::string& path);
    // Reads the open file's entries, converts them and writes the output.
    TFileOutcome ReadAndConvert(const std::string& path, const std::string& outputPath,
                                bool removeFonts);

    const TRunSettings& settings_;
    TStatusLog& log_;
    const TLTBibleModule* module_;
    TRunOutputs outputsOfRun_;
    TAccessConnection ADOConnection1;
    TAccessTable ADOTable1{ADOConnection1, "ADOTable1"};
    TConversionPhase conversion_;
};

}  // namespace tovra
