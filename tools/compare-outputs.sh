#!/usr/bin/env bash
# Converts the same modules with two builds of tovra-cli and compares every
# output file and every status log byte for byte: the check that a change
# which should not move the output does not.
#
#   tools/compare-outputs.sh OLD_CLI NEW_CLI [MODULE...]
#
# Without MODULEs it converts the bundled samples and the test databases of
# the new build (build/samples, build/tests/databases, next to NEW_CLI's
# build folder), the cross-check fixtures when they are there, and the
# full-size generated modules in $TOVRA_FULLSIZE_DIR (made there with the new
# build's tovra-modulegen when missing; default /tmp/tovra-fullsize).
# Each module is converted alone, once with --remove-fonts and once with
# --keep-fonts, with the bundled reference module of the new build.
# Prints one line per difference and exits 1 when there is any.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_CLI NEW_CLI [MODULE...]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
build=$(dirname "$(dirname "$new")")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
module="$build/data/Lectern 5/Modules/kjv.lt5bible"
[ -f "$module" ] || module=$(find "$build" -name kjv.lt5bible | head -n 1)

modules=("$@")
if [ ${#modules[@]} -eq 0 ]; then
  for f in "$build"/samples/*.* "$build"/tests/databases/* "$source_dir"/../shared/fixtures/*; do
    case "$f" in
      *.jetdesc | *.sqlitedesc | *.md | *.txt) continue ;;
    esac
    [ -f "$f" ] && modules+=("$f")
  done
  fullsize=${TOVRA_FULLSIZE_DIR:-/tmp/tovra-fullsize}
  if [ ! -f "$fullsize/bench-bible.bbl" ]; then
    "$build/bench/dbread/tovra-modulegen" "$fullsize" >/dev/null
  fi
  for f in "$fullsize"/*; do
    [ -f "$f" ] && modules+=("$f")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/settings"

differences=0
compared=0
for m in "${modules[@]}"; do
  for fonts in --remove-fonts --keep-fonts; do
    for side in old new; do
      cli=$old
      [ $side = new ] && cli=$new
      out="$work/$side"
      rm -rf "$out"
      mkdir -p "$out"
      set +e
      "$cli" --out "$out" --module "$module" "$fonts" "$m" >"$work/$side.log" 2>"$work/$side.err"
      echo "exit $?" >>"$work/$side.log"
      set -e
      # The output folder differs between the two sides.
      sed -i "s|$out|OUT|g" "$work/$side.log"
    done
    compared=$((compared + 1))
    if ! cmp -s "$work/old.log" "$work/new.log"; then
      echo "log differs: $m $fonts"
      { diff "$work/old.log" "$work/new.log" || true; } | head -n 10 | sed 's/^/    /'
      differences=$((differences + 1))
    fi
    for f in "$work"/old/* "$work"/new/*; do
      [ -e "$f" ] || continue
      name=$(basename "$f")
      [ -e "$work/old/$name" ] && [ -e "$work/new/$name" ] || {
        echo "only one side wrote $name: $m $fonts"
        differences=$((differences + 1))
        continue
      }
      [ "$f" = "$work/old/$name" ] || continue
      if ! cmp -s "$work/old/$name" "$work/new/$name"; then
        echo "output differs: $m $fonts ($(cmp "$work/old/$name" "$work/new/$name" | head -n 1))"
        differences=$((differences + 1))
      fi
    done
  done
done
echo "compared $compared conversions of ${#modules[@]} modules: $differences differences"
[ $differences -eq 0 ]
