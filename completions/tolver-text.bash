# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion of tolver-text: its commands and options, and for each
# argument what it takes: language files (*.LNG), configurations (*.CFG)
# and PO files (*.PO) whatever the case of their names, any file for a text,
# an output or textconv, directories for check. Needs nothing but bash itself.

# Adds the names that begin with $2 to COMPREPLY, the last part of the path
# without regard to case (TOL finds tolver02.lng): directories, and files
# whose extension is $1 in any case ("" for every file, "/" for directories
# only).
_tolver_text_names()
{
    local want=$1 dir="" name part start
    [[ $2 == */* ]] && dir=${2%/*}/
    start=${2#"$dir"}
    start=${start,,}
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        part=${name#"$dir"}
        [[ ${part,,} == "$start"* ]] || continue
        if [[ -d $name ]]; then
            COMPREPLY+=("$name")
        elif [[ $want != / && ( -z $want || ${name^^} == *."$want" ) ]]; then
            COMPREPLY+=("$name")
        fi
    done < <(compgen -f -- "$dir")
}

_tolver_text()
{
    local cur=${COMP_WORDS[COMP_CWORD]-}
    COMPREPLY=()
    if ((COMP_CWORD <= 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'show-config export-cfg import-cfg export-lng
                import-lng export-pot export-po import-po check textconv' -- "$cur")
        fi
        return 0
    fi
    # Which operand the word is: options before it are not counted, and
    # "--" ends the options ("-" alone is an operand: standard input).
    local command=${COMP_WORDS[1]} word i options=1 operand=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((options)) && [[ $word == -- ]]; then
            options=0
        elif ! ((options)) || [[ $word != -?* ]]; then
            ((operand++))
        fi
    done
    if ((options)) && [[ $cur == -* ]]; then
        local opts='-h --help'
        [[ $command == import-* ]] && opts+=' -n --dry-run'
        mapfile -t COMPREPLY < <(compgen -W "$opts" -- "$cur")
        return 0
    fi
    case $command:$operand in
        show-config:0 | export-cfg:0 | import-cfg:1) _tolver_text_names CFG "$cur" ;;
        export-cfg:1 | import-cfg:0) _tolver_text_names '' "$cur" ;;
        export-lng:0 | import-lng:1 | export-po:0 | import-po:1) _tolver_text_names LNG "$cur" ;;
        export-lng:1 | import-lng:0 | export-po:1 | export-pot:0 | textconv:0)
            _tolver_text_names '' "$cur" ;;
        import-po:0) _tolver_text_names PO "$cur" ;;
        check:0) _tolver_text_names / "$cur" ;;
    esac
    return 0
}

complete -F _tolver_text tolver-text
