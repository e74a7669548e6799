#!/usr/bin/env bash
# Builds the Debian package tovra_<version>_<arch>.deb in a clean build folder
# and prints its full path as the last line of its output.
#
#   tools/make-package.sh [BUILD_DIR]        (default: build-package)
#
# Installs what is missing first (tools/install-deps.sh). Builds only what
# the package holds (target tovra_installed: no tests, no benchmarks) with
# Debian's hardening flags, for the prefix /usr, then packs the installation
# with CPack. A BUILD_DIR left by an earlier run of this script is removed
# first; any other folder that is not empty is refused, so that a mistyped
# argument (the normal build folder, say) deletes nothing.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$source_dir/build-package}")
cd "$source_dir"

bash tools/install-deps.sh

marker=.tovra-package-build
if [ -e "$build" ]; then
  if [ -f "$build/$marker" ] || { [ -d "$build" ] && [ -z "$(ls -A "$build")" ]; }; then
    rm -rf -- "$build"
  else
    echo "make-package: $build exists and was not made by make-package.sh; give another folder" >&2
    exit 2
  fi
fi
mkdir -p "$build"
touch "$build/$marker"

# The compiler and linker flags of Debian's own packages (stack protector,
# fortified string functions, read-only relocations, immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)" --target tovra_installed
(cd "$build" && cpack -G DEB)

packages=("$build"/tovra_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "make-package: expected one package in $build, found: ${packages[*]}" >&2
  exit 1
fi
echo "$(cd "$(dirname "${packages[0]}")" && pwd)/$(basename "${packages[0]}")"
