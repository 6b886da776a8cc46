#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completions of rerarize and tolver-text, sourced into a plain
# bash and asked as readline asks them (COMP_WORDS, COMP_CWORD), in a
# directory of door files whose names differ in case; then where
# "cmake --install" puts them.
# Usage: completion_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
failures=0

# shellcheck source=/dev/null
. "$source_dir/completions/tolver-text.bash"
# shellcheck source=/dev/null
. "$source_dir/completions/rerarize.bash"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir door 'old door'
: >TOLVER.CFG
: >backup.Cfg
: >TOLVER01.LNG
: >tolver02.lng
: >'Mein Deutsch.Lng'
: >notes.txt
: >deutsch.PO
: >fr.po
: >'star*.lng'
: >door/TOLVER03.LNG
: >door/readme.txt

# Completes the words given (the last one is the word under the cursor) and
# prints the answers sorted, one per line.
answers() {
    local command=$1
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    case $command in
        tolver-text) _tolver_text ;;
        rerarize) _rerarize ;;
    esac
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect "WORD|WORD|..." "ANSWER|ANSWER|..."
expect() {
    local words want got
    IFS='|' read -r -a words <<<"$1"
    [[ $1 == *'|' ]] && words+=("")
    want=$(tr '|' '\n' <<<"$2")
    [[ -z $2 ]] && want=""
    got=$(answers "${words[@]}")
    if [[ $got != "$want" ]]; then
        printf 'FAIL: %s\n  want: %s\n  got:  %s\n' "$1" "$2" "$(tr '\n' '|' <<<"$got")"
        failures=$((failures + 1))
    fi
}

expect 'tolver-text|' 'check|export-cfg|export-lng|export-po|export-pot|import-cfg|import-lng|import-po|show-config|textconv'
expect 'tolver-text|export-' 'export-cfg|export-lng|export-po|export-pot'
expect 'tolver-text|-' '--help|--version|-h'
expect 'tolver-text|--v' '--version'
# Configurations and language files whatever their case, with directories
# to go into; names with blanks and wildcard characters come back whole.
expect 'tolver-text|show-config|' 'TOLVER.CFG|backup.Cfg|door|old door'
expect 'tolver-text|export-cfg|' 'TOLVER.CFG|backup.Cfg|door|old door'
expect 'tolver-text|import-cfg|-n|n' 'notes.txt'
expect 'tolver-text|import-cfg|notes.txt|' 'TOLVER.CFG|backup.Cfg|door|old door'
expect 'tolver-text|export-lng|' 'Mein Deutsch.Lng|TOLVER01.LNG|door|old door|star*.lng|tolver02.lng'
# The last part of the word is matched whatever its case; the directory
# before it is taken as typed.
expect 'tolver-text|export-lng|t' 'TOLVER01.LNG|tolver02.lng'
expect 'tolver-text|export-po|TOL' 'TOLVER01.LNG|tolver02.lng'
expect 'tolver-text|export-po|tOlVeR0' 'TOLVER01.LNG|tolver02.lng'
expect 'tolver-text|show-config|tolver.' 'TOLVER.CFG'
expect 'tolver-text|import-po|D' 'deutsch.PO|door'
expect 'tolver-text|export-lng|STAR*' 'star*.lng'
expect 'tolver-text|export-lng|mein d' 'Mein Deutsch.Lng'
expect 'tolver-text|export-lng|door/t' 'door/TOLVER03.LNG'
expect 'tolver-text|export-lng|DOOR/' ''
expect 'tolver-text|check|OLD' 'old door'
expect 'tolver-text|export-lng|door/' 'door/TOLVER03.LNG'
expect 'tolver-text|export-lng|TOLVER01.LNG|n' 'notes.txt'
expect 'tolver-text|export-po|' 'Mein Deutsch.Lng|TOLVER01.LNG|door|old door|star*.lng|tolver02.lng'
expect 'tolver-text|export-po|TOLVER01.LNG|f' 'fr.po'
expect 'tolver-text|export-pot|d' 'deutsch.PO|door'
expect 'tolver-text|import-po|' 'deutsch.PO|door|fr.po|old door'
expect 'tolver-text|import-po|-n|fr.po|T' 'TOLVER01.LNG|tolver02.lng'
expect 'tolver-text|import-po|--' '--dry-run|--help'
expect 'tolver-text|export-lng|TOLVER01.LNG|x.txt|' ''
expect 'tolver-text|import-lng|n' 'notes.txt'
expect 'tolver-text|import-lng|-n|notes.txt|' 'Mein Deutsch.Lng|TOLVER01.LNG|door|old door|star*.lng|tolver02.lng'
expect 'tolver-text|import-lng|-|T' 'TOLVER01.LNG|tolver02.lng'
expect 'tolver-text|import-lng|--dry-run|--|-n|' 'Mein Deutsch.Lng|TOLVER01.LNG|door|old door|star*.lng|tolver02.lng'
expect 'tolver-text|import-lng|-' '--dry-run|--help|-h|-n'
expect 'tolver-text|show-config|--' '--help'
# textconv takes any file; one FILE only.
expect 'tolver-text|textconv|' 'Mein Deutsch.Lng|TOLVER.CFG|TOLVER01.LNG|backup.Cfg|deutsch.PO|door|fr.po|notes.txt|old door|star*.lng|tolver02.lng'
expect 'tolver-text|textconv|TOLVER.CFG|' ''
expect 'tolver-text|check|' 'door|old door'
expect 'tolver-text|check|door|' ''
expect 'tolver-text|help|' ''
expect 'rerarize|' 'door|old door'
expect 'rerarize|o' 'old door'
expect 'rerarize|OLD' 'old door'
expect 'rerarize|-' '--help|--no-mouse|--version|-h'
expect 'rerarize|--no' '--no-mouse'
expect 'rerarize|--no-mouse|' 'door|old door'
expect 'rerarize|--no-mouse|-' ''
expect 'rerarize|--no-mouse|--|' 'door|old door'
expect 'rerarize|--no-mouse|door|' ''
expect 'rerarize|--|' 'door|old door'
expect 'rerarize|door|' ''
expect 'rerarize|--version|' ''

# complete -p tells that both commands are bound to their functions.
[[ $(complete -p tolver-text) == 'complete -F _tolver_text tolver-text' ]] ||
    { echo "FAIL: tolver-text is not bound"; failures=$((failures + 1)); }
[[ $(complete -p rerarize) == 'complete -F _rerarize rerarize' ]] ||
    { echo "FAIL: rerarize is not bound"; failures=$((failures + 1)); }

# cmake --install puts them where bash-completion looks them up by the
# command's name.
if cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null; then
    for name in tolver-text rerarize; do
        if ! cmp -s "$source_dir/completions/$name.bash" \
            "$scratch/prefix/share/bash-completion/completions/$name"; then
            echo "FAIL: cmake --install does not put $name into share/bash-completion/completions"
            failures=$((failures + 1))
        fi
    done
else
    echo "FAIL: cmake --install failed"
    failures=$((failures + 1))
fi

((failures == 0)) && echo "all completions as expected"
exit $((failures != 0))
