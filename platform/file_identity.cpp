// File identity by lstat.
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace tovra {

std::optional<TFileIdentity> FileIdentityOf(const std::string& path) {
    struct stat status {};
    // lstat, not stat, so a symbolic link yields its own device and inode; any failure, not only a
    // missing path, gives none.
    if (lstat(path.c_str(), &status) != 0) return std::nullopt;
    return TFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace tovra
