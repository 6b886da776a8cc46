#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer
# and UBSan) in build/fuzz and runs each for a bounded time. Any finding (a
# crash, a sanitizer report, a broken check, a hang or a runaway use of memory)
# makes the script fail; the input that caused it is kept in
# build/fuzz/artifacts/<target>/.
#
#   tools/fuzz.sh                 every target for 60 s
#   tools/fuzz.sh 600             every target for 10 minutes
#   tools/fuzz.sh 300 config      one target (config, language, listing, utils,
#                                 keys, import, writer)
#   FUZZ_JOBS=4 tools/fuzz.sh 3600   four processes per target, for an hour
#
# The inputs each run found are kept in build/fuzz/corpus/<target>/ and used
# again by the next run; the committed seeds are in tests/fuzz/corpus/. The
# reproducers in tests/fuzz/regressions/<target>/ are replayed first.
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"

seconds=${1:-${FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(config language listing utils keys import writer)
jobs=${FUZZ_JOBS:-1}

# The clang of the distribution and its runtime libraries (libFuzzer and the
# sanitizers) of the same version.
clang_version() {
  local v=""
  if command -v clang >/dev/null 2>&1; then
    v=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
  fi
  if [ -z "$v" ] && command -v apt-cache >/dev/null 2>&1; then
    v=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]*\)$/\1/p' | head -n1)
  fi
  echo "${v:-14}"
}
rerarize_packages+=(clang "libclang-rt-$(clang_version)-dev")
rerarize_install_packages

build="$REPO/build/fuzz"
CC=clang CXX=clang++ cmake -S "$REPO" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRERARIZE_FUZZ=ON -DRERARIZE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

# The largest input each target reads: a record, a mode byte or three, and
# up to about a hundred keys behind it (every key makes the editors draw, and
# a long stream of them costs more than it reaches); for import a text of
# some fields or entries (the seeds, whole exports of some 44 KB, are cut to
# it and still begin as an export does; every file that an import writes is
# exported whole and imported again by the target itself); drawing steps.
max_len() {
  case $1 in
    config) echo 4100 ;;
    language) echo 6100 ;;
    listing) echo 4096 ;;
    import) echo 4096 ;;
    writer) echo 1024 ;;
    *) echo 512 ;;
  esac
}

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# The import target keeps what reaches the standard streams during a
# command in a file of TMPDIR: in a tmpfs of its own where the machine has
# /dev/shm, so that it never waits for a disk, else in the build tree;
# never in /tmp.
if [ -d /dev/shm ] && [ -w /dev/shm ] && TMPDIR=$(mktemp -d /dev/shm/rerarize-fuzz.XXXXXX 2>/dev/null); then
  trap 'rm -rf "$TMPDIR"' EXIT
else
  TMPDIR="$build/tmp"
  mkdir -p "$TMPDIR"
fi
export TMPDIR

# Per-input leak detection, but for import: libgettextpo keeps a few
# strings of every PO file it reads (suppressed, see harness.cpp), which
# makes libFuzzer scan the whole heap after each such input, a fifth of
# the target's speed; a leak is still reported when the run ends.
leak_args() {
  case $1 in
    import) echo -detect_leaks=0 ;;
  esac
}

failed=()
summary=()
for t in "${targets[@]}"; do
  bin="$build/fuzz_$t"
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  log="$build/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"

  regressions="$REPO/tests/fuzz/regressions/$t"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    echo "== $t: replaying $(ls "$regressions" | wc -l) reproducers" >&2
    if ! "$bin" -runs=1 "$regressions"/* >"$build/logs/$t-regressions.log" 2>&1; then
      echo "!! $t: a reproducer still fails, see $build/logs/$t-regressions.log" >&2
      failed+=("$t (reproducer)")
    fi
  fi

  echo "== $t: fuzzing for $seconds s ($jobs process(es))" >&2
  status=0
  fuzz_args=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" $(leak_args "$t"))
  if [ "$jobs" -gt 1 ]; then
    # Independent processes on one corpus (each reads what the others add
    # to it), each with its log fuzz-<n>.log where it runs; libFuzzer copies
    # every such log into its own output when that process ends, so the
    # figures below count each process once.
    rm -f "$build/logs/$t"/fuzz-*.log
    mkdir -p "$build/logs/$t"
    (cd "$build/logs/$t" && "$bin" "${fuzz_args[@]}" -jobs="$jobs" -workers="$jobs" \
      "$corpus" "$REPO/tests/fuzz/corpus/$t") >"$log" 2>&1 || status=$?
  else
    "$bin" "${fuzz_args[@]}" "$corpus" "$REPO/tests/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{ n += $1 } END { if (NR) print n }')
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | awk '{ n += $1 } END { if (NR) print n }')
  summary+=("$(printf '%-9s %12s executions in %s s x %s (%s per second), corpus %s inputs, exit %s' \
    "$t" "${runs:-?}" "$seconds" "$jobs" "${rate:-?}" "$(ls "$corpus" | wc -l)" "$status")")
  # What reached the standard streams while the import target had them
  # moved (a crash inside a command reports there).
  for f in "$TMPDIR/fuzz_$t"-stdio.*; do
    [ -s "$f" ] && { echo "--- written to the standard streams during a command ($f):"; cat "$f"; } >>"$log"
    rm -f "$f"
  done
  if [ "$status" -ne 0 ] || grep -q -E '^(==[0-9]+==ERROR|SUMMARY: |\*\*\* fuzz check failed)' "$log"; then
    echo "!! $t: finding, see $log and $artifacts" >&2
    grep -m1 -A12 -E '^(==[0-9]+==ERROR|\*\*\* fuzz check failed|.*runtime error)' "$log" >&2 || tail -n 20 "$log" >&2
    failed+=("$t")
  fi
done

echo >&2
printf '%s\n' "${summary[@]}" >&2
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing found nothing" >&2
