#!/usr/bin/env bash
# Checks that every C++ source and header of the project is formatted as
# .clang-format says, and names each file that is not; with --fix it formats
# them in place instead. The files are those git tracks, or, outside a git
# checkout, every *.cpp and *.h outside the build folders.
#
#   tools/check-format.sh          check (exit 1 when a file would change)
#   tools/check-format.sh --fix    format in place
#
# CLANG_FORMAT names the program (default clang-format: Debian 12's is
# version 14, the version the tree is formatted with; other versions may
# format a few constructs differently).
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
fix=false
case "${1:-}" in
  "") ;;
  --fix) fix=true ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

if $fix; then
  "$clang_format" -i "${files[@]}"
  exit 0
fi
if ! "$clang_format" --dry-run -Werror "${files[@]}" 2>/dev/null; then
  echo "These files are not formatted as .clang-format says:" >&2
  for f in "${files[@]}"; do
    "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
  done
  echo "Run tools/check-format.sh --fix to format them." >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says."
