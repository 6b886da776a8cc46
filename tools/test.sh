#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RERARIZE with its tests and runs them all through CTest, with the
# compiler that CXX names (g++ by default, in build/test; clang++ in
# build/clang). RERARIZE_WERROR=ON in the environment makes the compiler's
# warnings errors (CI sets it). The benchmarks are not built here
# (tools/bench.sh builds and runs them). Arguments go to ctest.
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
build="$REPO/build/test"
case "$(basename "${CXX:-c++}")" in
  clang++*)
    rerarize_packages+=(clang)
    build="$REPO/build/clang"
    ;;
esac
rerarize_install_packages
rerarize_build "$build" Debug -DRERARIZE_BENCH=OFF -DRERARIZE_WERROR="${RERARIZE_WERROR:-OFF}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
