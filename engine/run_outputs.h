// The output files written so far in a run and the input each came from, so
// that no later file of the run replaces one of them. Output paths are
// compared as the file system sees them: by the file they name once it
// exists, else by their absolute, lexically normal form.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace tovra {

class TRunOutputs {
  public:
    // Forgets every output: a new run begins.
    void Clear();
    // The input path (as the run was given it) of the earlier file whose
    // output `outputPath` names, or null when no file of the run wrote it.
    const std::string* WriterOf(const std::string& outputPath) const;
    // Notes that the file `inputPath` has written `outputPath`.
    void Record(const std::string& outputPath, const std::string& inputPath);

  private:
    std::vector<std::string> inputs_;
    std::map<std::string, size_t> byPath_;  // normal path -> index in inputs_
    std::map<TFileIdentity, size_t> byIdentity_;
};

}  // namespace tovra
