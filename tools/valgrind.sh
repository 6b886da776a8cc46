#!/usr/bin/env bash
# Runs the end-to-end tests of tests/e2e with every start of rerarize under
# valgrind's memcheck in the tests' pseudo-terminal: whole sessions through
# every editor, hostile files, signals, stops and resizes. Any memcheck error
# in any run, a leak included, or a failing test fails the script.
#
#   tools/valgrind.sh                  Debug build, the whole session set
#   tools/valgrind.sh Release          the same on the Release build
#   tools/valgrind.sh Debug 'ProgramE2E.*'   a gtest filter of your own
#
# The build is in build/valgrind-<type>; each run's memcheck log is kept in
# build/valgrind-<type>/logs/ (one file per process).
set -eu
REPO=$(cd "$(dirname "$0")/.." && pwd)
. "$REPO/tools/setup.sh"
rerarize_packages+=(valgrind)
rerarize_install_packages

type=${1:-Debug}
case "$type" in
  Debug | Release | RelWithDebInfo) ;;
  *) echo "usage: $0 [Debug|Release|RelWithDebInfo] [gtest filter]" >&2; exit 2 ;;
esac
# The sessions that start the real program (TerminalE2E drives a test
# program of its own). Left out: the stop under a shell's job control
# (memcheck does not stop a process that raises SIGTSTP with its default
# action, so the stop never happens) and the cursor-shape test, which looks
# at the cursor between two writes that memcheck's slowness pulls apart.
filter=${2:-'ProgramE2E.*:ConfigEditorsEndToEnd.*:LanguageEndToEnd.*:TerminalSafety.*:SignalsE2E.*-SignalsE2E.StopAndContinueUnderAShellRedrawTheScreen:ProgramE2E.CursorWhileEditingAField'}

build="$REPO/build/valgrind-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
# Optimised builds keep their symbols so that a report names the line.
cmake -S "$REPO" -B "$build" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_FLAGS="-g" >/dev/null
cmake --build "$build" -j"$(nproc)" --target rerarize test_e2e

logs="$build/logs"
rm -rf "$logs"
mkdir -p "$logs"
wrapper="$build/rerarize-under-memcheck"
cat >"$wrapper" <<WRAPPER
#!/bin/sh
exec valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \\
  --errors-for-leak-kinds=definite,possible --track-origins=yes \\
  --log-file="$logs/memcheck.%p.log" "$build/rerarize" "\$@"
WRAPPER
chmod +x "$wrapper"

status=0
RERARIZE_BIN="$wrapper" "$build/test_e2e" --gtest_filter="$filter" || status=$?

# A run that ends has a summary. One without was killed by the test harness
# when its test ended with the program still open (or failed, which fails
# the test run itself): it is counted, not checked.
runs=0
killed=0
bad=0
for log in "$logs"/memcheck.*.log; do
  [ -e "$log" ] || continue
  runs=$((runs + 1))
  if ! grep -q "ERROR SUMMARY" "$log"; then
    killed=$((killed + 1))
  elif ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
    bad=$((bad + 1))
    echo "=== memcheck errors: $log" >&2
    cat "$log" >&2
  fi
done
echo "memcheck: $runs runs of rerarize, $((runs - killed)) ended and checked, $bad with errors;" \
  "$killed left open by their test and killed (logs in $logs)"
if [ "$runs" -eq "$killed" ]; then
  echo "memcheck: no run of rerarize ended" >&2
  exit 1
fi
if [ "$bad" -ne 0 ] || [ "$status" -ne 0 ]; then
  exit 1
fi
