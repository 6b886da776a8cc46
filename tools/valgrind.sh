#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the end-to-end tests of tests/e2e with every start of rerarize under
# valgrind's memcheck in the tests' pseudo-terminal: whole sessions through
# every editor, hostile files, signals, stops and resizes. A memcheck error
# in any run, a definite leak in any run, a possible leak in a run that
# ended on its own, or a failing test fails the script.
#
#   tools/valgrind.sh                  Debug build, the whole session set
#   tools/valgrind.sh Release          the same on the Release build
#   tools/valgrind.sh Debug 'ProgramE2E.*'   a gtest filter of your own
#
# The build is in build/valgrind-<type>; each run's memcheck log is kept in
# build/valgrind-<type>/logs/ (one file per process; the runs of the tests
# that start rerarize as another user, nobody when run as root, log to
# logs/uid-<uid>/, a directory that only that user may write).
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
# Every suite of the end-to-end tests, so that none that starts the real
# program is forgotten; the tests that start only the driver program run as
# they always do. Left out: the stop under a shell's job control (memcheck
# does not stop a process that raises SIGTSTP with its default action, so
# the stop never happens) and the cursor-shape test, which looks at the
# cursor between two writes that memcheck's slowness pulls apart.
filter=${2:-'*-SignalsE2E.StopAndContinueUnderAShellRedrawTheScreen:ProgramE2E.CursorWhileEditingAField'}

build="$REPO/build/valgrind-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
# Optimised builds keep their symbols so that a report names the line.
cmake -S "$REPO" -B "$build" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_FLAGS="-g" >/dev/null
cmake --build "$build" -j"$(nproc)" --target rerarize test_e2e

logs="$build/logs"
rm -rf "$logs"
mkdir -p "$logs"
me=$(id -u)
# As root, some tests run rerarize as nobody: its memcheck writes its log
# in a directory of nobody's own, not in one that anyone may write.
nobody=65534
if [ "$me" -eq 0 ] && [ -x /usr/bin/setpriv ]; then
  install -d -m 0700 -o "$nobody" -g "$nobody" "$logs/uid-$nobody"
  if ! /usr/bin/setpriv --reuid="$nobody" --regid="$nobody" --clear-groups \
      sh -c 'test -x "$1" && test -w "$2"' sh "$build/rerarize" "$logs/uid-$nobody"; then
    # A checkout that nobody may not reach (one under /root): those tests
    # cannot start the program under memcheck, so they are left out.
    echo "memcheck: nobody cannot run $build/rerarize; the tests that run it as nobody are left out" >&2
    without_rights='ProgramE2E.ConfigurationThatCannotBeReadIsLeftAlone:ProgramE2E.FailedCreationIsReportedOnTheShellsScreen'
    case "$filter" in
      *-*) filter="$filter:$without_rights" ;;
      *) filter="$filter-$without_rights" ;;
    esac
  fi
fi
wrapper="$build/rerarize-under-memcheck"
# Definite leaks count as errors in every run. Possible leaks are listed in
# the log and judged below, once it is known how the run ended.
cat >"$wrapper" <<WRAPPER
#!/bin/sh
dir="$logs"
[ "\$(id -u)" = "$me" ] || dir="$logs/uid-\$(id -u)"
exec valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \\
  --show-leak-kinds=definite,possible --errors-for-leak-kinds=definite \\
  --track-origins=yes --log-file="\$dir/memcheck.%p.log" "$build/rerarize" "\$@"
WRAPPER
chmod +x "$wrapper"

status=0
# The tests that cannot work under memcheck skip themselves when they see
# RERARIZE_E2E_MEMCHECK.
RERARIZE_E2E_MEMCHECK=1 RERARIZE_BIN="$wrapper" "$build/test_e2e" --gtest_filter="$filter" || status=$?

# A run that ends has a summary. One without was killed by the test harness
# when its test ended with the program still open (or failed, which fails
# the test run itself): it is counted, not checked. A run that died of a
# fault signal (the crash tests send them) ended in its signal handler,
# with nothing unwound or freed: libraries' caches it still holds through
# interior pointers show as possible leaks, so only its errors and definite
# leaks are judged. Every other run must end without a possible leak too.
runs=0
killed=0
crashed=0
bad=0
for log in "$logs"/memcheck.*.log "$logs"/uid-*/memcheck.*.log; do
  [ -e "$log" ] || continue
  runs=$((runs + 1))
  if ! grep -q "ERROR SUMMARY" "$log"; then
    killed=$((killed + 1))
    continue
  fi
  fault=no
  if grep -Eq "Process terminating with default action of signal [0-9]+ \((SIGSEGV|SIGBUS|SIGFPE|SIGILL|SIGABRT|SIGTRAP|SIGSYS)\)" "$log"; then
    fault=yes
    crashed=$((crashed + 1))
  fi
  if ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
    bad=$((bad + 1))
    echo "=== memcheck errors: $log" >&2
    cat "$log" >&2
  elif [ "$fault" = no ] && grep -Eq "possibly lost: [1-9]" "$log"; then
    bad=$((bad + 1))
    echo "=== memcheck possible leaks: $log" >&2
    cat "$log" >&2
  fi
done
echo "memcheck: $runs runs of rerarize, $((runs - killed)) ended and checked" \
  "($crashed of them by a fault signal, checked for errors and definite leaks only)," \
  "$bad with errors; $killed left open by their test and killed (logs in $logs)"
if [ "$runs" -eq "$killed" ]; then
  echo "memcheck: no run of rerarize ended" >&2
  exit 1
fi
if [ "$bad" -ne 0 ] || [ "$status" -ne 0 ]; then
  exit 1
fi
