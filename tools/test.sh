#!/usr/bin/env bash
# Builds RERARIZE with its tests and runs them all through CTest.
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_install_packages
rerarize_build "$REPO/build/test" Debug -DRERARIZE_BENCH=ON
cd "$REPO/build/test"
ctest --output-on-failure -j"$(nproc)" "$@"
