// Which file a path names, as the file system sees it: two paths name the
// same file when they lead to the same device and inode, whatever their
// spelling, the links on the way or, on a file system that ignores it, the
// letter case.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace tovra {

struct TFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const TFileIdentity&, const TFileIdentity&) = default;
};

// The identity of the file `path` names, or none when there is no such file.
// A symbolic link is taken as itself, not as the file it points to: writing
// a file in place of the link replaces the link.
std::optional<TFileIdentity> FileIdentityOf(const std::string& path);

}  // namespace tovra
