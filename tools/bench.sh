#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RERARIZE in Release with the benchmarks in build/bench, installs
# what they need when it is missing (the build packages, dialog, whiptail,
# libbenchmark-dev), runs the pseudo-terminal comparison and the in-process
# benchmarks and writes bench/results.md. Arguments go to the comparison
# (for example --rounds 5).
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_packages+=(dialog whiptail libbenchmark-dev)
rerarize_install_packages
rerarize_build "$REPO/build/bench" Release -DRERARIZE_TESTS=OFF -DRERARIZE_BENCH=ON
results="$REPO/bench/results.md"
commit=$(git -C "$REPO" describe --always --dirty 2>/dev/null || echo "an unknown commit")
"$REPO/build/bench/bench/rerarize_ptybench" --rerarize "$REPO/build/bench/rerarize" \
  --out "$results" --label "$commit" "$@"
"$REPO/build/bench/bench/rerarize_inproc_bench" --benchmark_min_time=0.5 --markdown="$results"
echo "Results written to $results"
