// Output paths of a run, by file identity and by normal form.
#include "engine/run_outputs.h"

#include <filesystem>
#include <system_error>

namespace tovra {
namespace {

// The absolute, lexically normal form of `path` ("a//b/./c" is "a/b/c");
// the path as given when the working folder cannot be found.
std::string NormalPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return std::filesystem::path(path).lexically_normal().string();
    return absolute.lexically_normal().string();
}

}  // namespace

void TRunOutputs::Clear() {
    inputs_.clear();
    byPath_.clear();
    byIdentity_.clear();
}

const std::string* TRunOutputs::WriterOf(const std::string& outputPath) const {
    if (inputs_.empty()) return nullptr;
    if (const auto found = byPath_.find(NormalPath(outputPath)); found != byPath_.end())
        return &inputs_[found->second];
    if (const auto identity = FileIdentityOf(outputPath)) {
        if (const auto found = byIdentity_.find(*identity); found != byIdentity_.end())
            return &inputs_[found->second];
    }
    return nullptr;
}

void TRunOutputs::Record(const std::string& outputPath, const std::string& inputPath) {
    const size_t index = inputs_.size();
    inputs_.push_back(inputPath);
    byPath_.emplace(NormalPath(outputPath), index);
    if (const auto identity = FileIdentityOf(outputPath)) byIdentity_.emplace(*identity, index);
}

}  // namespace tovra
