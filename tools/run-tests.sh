#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted
# (tools/check-format.sh), then builds and runs the whole test suite twice,
# and the tests of the code that runs on several threads a third time:
#   1. the normal build (default compiler, gcc on Debian), warnings as errors,
#      in $TOVRA_BUILD_DIR (default: build);
#   2. a clang build with AddressSanitizer and UndefinedBehaviorSanitizer,
#      warnings as errors, in $TOVRA_BUILD_DIR-sanitize;
#   3. a clang build with ThreadSanitizer of the engine, platform and
#      command-line tests, warnings as errors, in $TOVRA_BUILD_DIR-tsan.
# Then it builds the Debian package in $TOVRA_BUILD_DIR-package (only what it
# installs) and checks it unpacked, never installed (tools/check-package.sh).
# Stops at the first stage that fails and prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TOVRA_BUILD_DIR:-build}
sanitize_build="$build-sanitize"
tsan_build="$build-tsan"
package_build="$build-package"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Any sanitizer report fails the test that triggered it.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

timings=()
stage() {
  local name=$1
  shift
  echo "=== run-tests: $name"
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  timings+=("$(printf '%-40s %5d s' "$name" "$took")")
  echo "=== run-tests: $name done in ${took} s"
}

configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_suite() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

# The thread sanitizer build makes only the test programs of the code that
# runs on several threads; the programs it does not build are left out, and
# so are the fuzz inputs, which run on one thread (the other builds run
# them).
tsan_targets=(engine_tests platform_tests cli_tests tovra_kjv_module)
build_thread_sanitizer() {
  cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRA_WERROR=ON \
    -DTOVRA_SANITIZE=thread -DTOVRA_BUILD_APP=OFF >/dev/null
  cmake --build "$tsan_build" -j "$jobs" --target "${tsan_targets[@]}"
}
run_thread_sanitizer_suite() {
  ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" -E '_NOT_BUILT$|^FuzzSeed\.'
}

# The package's checks convert a sample of the normal build and compare the
# output with that build's tovra-cli.
check_package() {
  bash tools/check-package.sh "$(ls "$package_build"/tovra_*.deb)" \
    "$build/samples/sample-dictionary.dct" "$build/cli/tovra-cli"
}

stage "install missing packages" bash tools/install-deps.sh
stage "formatting (clang-format)" bash tools/check-format.sh
stage "normal build (-Werror)" configure_and_build "$build"
stage "tests, normal build" run_suite "$build"
# CC and CXX choose the compiler when the build folder is configured first.
CC=clang CXX=clang++ stage "sanitizer build (clang, -Werror)" configure_and_build "$sanitize_build" -DTOVRA_SANITIZE=ON
stage "tests, sanitizer build" run_suite "$sanitize_build"
CC=clang CXX=clang++ stage "thread sanitizer build (clang, -Werror)" build_thread_sanitizer
stage "tests, thread sanitizer build" run_thread_sanitizer_suite
stage "package build" bash tools/make-package.sh "$package_build"
stage "package checks" check_package

echo "=== run-tests: stage times"
printf '  %s\n' "${timings[@]}"
