#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RERARIZE and every test with AddressSanitizer and UBSan
# (-DRERARIZE_SANITIZE=ON) in build/asan and runs them all through CTest.
# A sanitizer report ends the test that caused it, so any report fails the
# run. Arguments go to ctest (for instance -R config).
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_install_packages

# Every program of the build, the test programs and the ones the
# end-to-end tests start with an environment of their own, carries the
# defaults of tools/sanitizer_defaults.cpp (the build option links them in).
build="$REPO/build/asan"
rerarize_build "$build" Debug -DRERARIZE_SANITIZE=ON -DCMAKE_EXE_LINKER_FLAGS=
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
