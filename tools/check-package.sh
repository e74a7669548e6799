#!/usr/bin/env bash
# Checks a Debian package made by tools/make-package.sh without installing it:
#   1. lintian finds no error and no warning (the package's lintian overrides
#      hold the accepted ones, each with its reason);
#   2. unpacked with dpkg-deb -x into a temporary folder, its tovra-cli finds
#      every library it needs and converts SAMPLE with the package's own
#      reference module, into the same bytes as REFERENCE_CLI (a tovra-cli of
#      a normal build) writes;
#   3. the changelog's newest entry is for the package's version, and both
#      manual pages render with man -l without a warning;
#   4. desktop-file-validate accepts the desktop entry;
#   5. every option that tovra-cli --help lists has an entry in tovra-cli(1)
#      (the check is first shown to fail on the page with each entry taken
#      out, so that it cannot pass by matching nothing).
#
#   tools/check-package.sh PACKAGE.deb SAMPLE REFERENCE_CLI
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGE.deb SAMPLE REFERENCE_CLI" >&2
  exit 2
fi
deb=$1 sample=$2 reference_cli=$3
for f in "$deb" "$sample" "$reference_cli"; do
  [ -f "$f" ] || { echo "check-package: no file $f" >&2; exit 2; }
done

failed=0
fail() {
  echo "check-package: FAILED: $*" >&2
  failed=1
}

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
# Settings of their own, so that nobody's stored settings play a part.
export XDG_CONFIG_HOME="$work/config"

echo "--- lintian"
if ! lintian --fail-on error,warning --display-info --show-overrides "$deb"; then
  fail "lintian reports errors or warnings"
fi

echo "--- unpacked run"
root="$work/root"
dpkg-deb -x "$deb" "$root"
cli="$root/usr/bin/tovra-cli"
module="$root/usr/share/tovra/Lectern 5/Modules/kjv.lt5bible"
for program in "$cli" "$root/usr/bin/tovra"; do
  if ldd "$program" | grep 'not found'; then fail "$program lacks libraries"; fi
done
mkdir -p "$work/package-out" "$work/reference-out"
if "$cli" --out "$work/package-out" --remove-fonts "$sample" >"$work/package.log" 2>&1; then
  cat "$work/package.log"
  # The module path is in the log: the unpacked module, not a build tree's.
  grep -qxF "LT5 KJV Module loaded: $module" "$work/package.log" ||
    fail "the unpacked tovra-cli did not load the unpacked reference module"
  base=$(basename "$sample")
  output="${base%.*}_loom.txt"
  if ! "$reference_cli" --out "$work/reference-out" --remove-fonts "$sample" >/dev/null; then
    fail "$reference_cli could not convert $sample"
  elif [ ! -s "$work/package-out/$output" ]; then
    fail "the unpacked tovra-cli wrote no $output"
  elif ! cmp "$work/package-out/$output" "$work/reference-out/$output"; then
    fail "the unpacked tovra-cli's $output differs from the build's"
  fi
else
  cat "$work/package.log"
  fail "the unpacked tovra-cli could not convert $sample"
fi

echo "--- changelog"
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(zcat "$root/usr/share/doc/tovra/changelog.gz" | sed -n '1s/^tovra (\([^)]*\)).*/\1/p')
if [ "$changelog_version" != "$version" ]; then
  fail "the changelog's newest entry is for version '$changelog_version', the package is $version"
else
  echo "changelog.gz: newest entry for $version"
fi

echo "--- manual pages"
for page in tovra tovra-cli; do
  file="$root/usr/share/man/man1/$page.1.gz"
  if [ ! -f "$file" ]; then
    fail "no manual page $page(1)"
    continue
  fi
  # man writes formatting warnings to standard error.
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.warnings" ||
    [ -s "$work/$page.warnings" ] || [ ! -s "$work/$page.txt" ]; then
    cat "$work/$page.warnings" >&2
    fail "$page(1) does not render cleanly"
  else
    echo "$page(1): $(wc -l <"$work/$page.txt") lines"
  fi
done

echo "--- desktop entry"
entry="$root/usr/share/applications/tovra.desktop"
if ! desktop-file-validate "$entry" >"$work/desktop.txt" 2>&1 || [ -s "$work/desktop.txt" ]; then
  cat "$work/desktop.txt" >&2
  fail "desktop-file-validate rejects tovra.desktop"
else
  echo "tovra.desktop: valid"
fi
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's icon $icon is not in the package"

echo "--- options of tovra-cli --help in tovra-cli(1)"
# The options --help names: one or two hyphens and a letter at the start of
# a word, up to a space, "=", "]" or "," ("-1" in a sentence is no option).
"$cli" --help | grep -oE '(^|[[:space:][|(,])--?[[:alpha:]][[:alnum:]-]*' |
  sed -E 's/^[^-]+//' | sort -u >"$work/options.txt"
# An entry's tag line in the rendered page begins (after its indent) with an
# option, and names OPTION as a whole word: "--out DIR, --out=DIR".
entry_pattern() {
  echo "^[[:space:]]*(-.*[^[:alnum:]-])?$1([^[:alnum:]-]|$)"
}
# The options without an entry in the rendered page TEXT.
missing_options() {
  local text=$1 option
  while IFS= read -r option; do
    grep -qE -- "$(entry_pattern "$option")" "$text" || echo "$option"
  done <"$work/options.txt"
}
page_text="$work/tovra-cli-wide.txt"
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/tovra-cli.1.gz" >"$page_text" 2>/dev/null
if [ ! -s "$work/options.txt" ]; then
  fail "found no option in tovra-cli --help"
fi
missing=$(missing_options "$page_text")
if [ -n "$missing" ]; then
  fail "options of tovra-cli --help without an entry in tovra-cli(1): $(echo $missing)"
else
  echo "$(wc -l <"$work/options.txt") options, each with an entry: $(echo $(cat "$work/options.txt"))"
fi
# The check must see an entry go: take each option's tag lines out of the
# page and expect it to be named.
while IFS= read -r option; do
  grep -vE -- "$(entry_pattern "$option")" "$page_text" >"$work/without.txt" || true
  grep -qxF -- "$option" <<<"$(missing_options "$work/without.txt")" ||
    fail "the option check does not notice a missing entry for $option"
done <"$work/options.txt"

if [ $failed -ne 0 ]; then
  exit 1
fi
echo "check-package: $(basename "$deb") passed every check"
