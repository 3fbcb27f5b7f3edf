#!/usr/bin/env bash
# bash check_completion.sh BASH_COMPLETION COMPLETION_FILE TRAJETIX_BATCH
#
# The completion of trajetix-batch in a real bash with bash-completion loaded: each
# command line of the table is split into words as bash splits it, the completion
# function is called as bash calls it, and its answers are compared. Then the value
# lists it offers are compared with the ones trajetix-batch --help names.
set -u
# shellcheck disable=SC1090
source "$1" || exit 1
# shellcheck disable=SC1090
source "$2" || exit 1
program=$(realpath "$3")

if ! complete -p trajetix-batch | grep -q -- '-F _trajetix_batch'; then
    echo "the completion file does not register _trajetix_batch for trajetix-batch" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch addresses.csv ca.pem report.json
mkdir results

failures=0

# Prints the sorted answers of the completion for the command line $1 (the cursor at
# its end), the words split at blanks and at the "=" of COMP_WORDBREAKS as bash does.
complete_line() {
    local line=$1 word part
    COMP_WORDS=()
    for word in $line; do
        while [[ $word == *=* ]]; do
            part=${word%%=*}
            [ -n "$part" ] && COMP_WORDS+=("$part")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [ -n "$word" ] && COMP_WORDS+=("$word")
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _trajetix_batch trajetix-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if [ ${#COMPREPLY[@]} -gt 0 ]; then
        printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
    else
        echo
    fi
}

expect() {
    local line=$1 expected=$2 got
    got=$(complete_line "$line")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' completes to '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

# command line (cursor at the end)            expected answers, sorted
expect "trajetix-batch --mo"                   "--mode"
expect "trajetix-batch --re"                   "--report --resume --retry-refused"
expect "trajetix-batch --mode "                "bicycling driving walking"
expect "trajetix-batch --mode w"               "walking"
expect "trajetix-batch --mode=w"               "walking"
expect "trajetix-batch --service "             "distance-matrix routes"
expect "trajetix-batch --service=r"            "routes"
expect "trajetix-batch --language "            "de en es fr pt uk zh"
expect "trajetix-batch --language z"           "zh"
expect "trajetix-batch --key "                 ""
expect "trajetix-batch --jobs "                ""
expect "trajetix-batch --rate 3"               ""
expect "trajetix-batch --report r"             "report.json results"
expect "trajetix-batch --ca-file c"            "ca.pem"
expect "trajetix-batch --mode walking a"       "addresses.csv"
expect "trajetix-batch --dedupe addresses.csv r" "report.json results"

# Every option --help lists is offered after "-", and nothing else.
help=$("$program" --help) || { echo "FAIL: $program --help" >&2; exit 1; }
listed=$(printf '%s\n' "$help" | sed -n 's/^  \(-[A-Za-z], \)\{0,1\}\(--[a-z0-9][a-z0-9-]*\).*/\1\2/p' |
    tr -d ',' | tr ' ' '\n' | sed '/^$/d' | sort | paste -sd ' ' -)
expect "trajetix-batch -" "$listed"

# The values offered for --mode, --service and --language are those --help names:
# the words before the description's first ":" or ".", without "(default)", for an
# option shown as "--name=VALUE".
described_values() {
    printf '%s\n' "$help" | awk -v option="$1" '
        index($0, "  " option "=") == 1 { on = 1; sub(/^ *[^ ]+=[^ ]* */, ""); text = $0; next }
        on && /^ {8,}/ { sub(/^ +/, ""); text = text " " $0; next }
        on { exit }
        END { print text }' |
        sed 's/[:.].*//; s/(default)//g; s/ or /,/g' | tr ',' '\n' | tr -d ' ' | sed '/^$/d' | sort | paste -sd ' ' -
}
for option in --mode --service --language; do
    described=$(described_values "$option")
    [ -n "$described" ] || { echo "FAIL: no values found for $option in --help" >&2; failures=$((failures + 1)); }
    expect "trajetix-batch $option " "$described"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures completion checks failed" >&2
    exit 1
fi
echo "completion of trajetix-batch: as expected"
