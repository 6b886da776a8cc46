#!/usr/bin/env bash
# Builds RERARIZE and every test with AddressSanitizer and UBSan
# (-DRERARIZE_SANITIZE=ON) in build/asan and runs them all through CTest.
# A sanitizer report ends the test that caused it, so any report fails the
# run. Arguments go to ctest (for instance -R config).
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_install_packages

# Every program of the build, the ones the end-to-end tests start with an
# environment of their own included, carries the defaults of
# sanitizer_defaults.cpp.
build="$REPO/build/asan"
mkdir -p "$build"
c++ -c -O1 -o "$build/sanitizer_defaults.o" "$REPO/tools/sanitizer_defaults.cpp"
rerarize_build "$build" Debug -DRERARIZE_SANITIZE=ON \
  -DCMAKE_EXE_LINKER_FLAGS="$build/sanitizer_defaults.o"

# The same settings for the test programs themselves (the environment wins
# over the defaults linked in).
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
