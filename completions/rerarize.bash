# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion of rerarize: an option that stands alone (-h, --help,
# --version), or --no-mouse and one door directory. Needs nothing but bash
# itself.

_rerarize()
{
    local cur=${COMP_WORDS[COMP_CWORD]-} i options=1 first=1
    COMPREPLY=()
    # Nothing follows an option or a DIR but a DIR after --no-mouse; "--"
    # may come before DIR.
    for ((i = 1; i < COMP_CWORD; i++)); do
        if ((options)) && [[ ${COMP_WORDS[i]} == -- ]]; then
            options=0
        elif ((options && first)) && [[ ${COMP_WORDS[i]} == --no-mouse ]]; then
            first=0
        else
            return 0
        fi
    done
    if ((options)) && [[ $cur == -* ]]; then
        ((first)) && mapfile -t COMPREPLY < <(compgen -W '-h --help --version --no-mouse' -- "$cur")
        return 0
    fi
    # Directories whose name begins with the last part of the word, without
    # regard to case, as DOS names are matched.
    local dir="" name part start
    [[ $cur == */* ]] && dir=${cur%/*}/
    start=${cur#"$dir"}
    start=${start,,}
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        part=${name#"$dir"}
        [[ ${part,,} == "$start"* ]] && COMPREPLY+=("$name")
    done < <(compgen -d -- "$dir")
    return 0
}

complete -F _rerarize rerarize
