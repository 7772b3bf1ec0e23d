# What the bash completion tests share, sourced by each: drives a completion function as bash
# drives it (COMP_WORDS and COMP_CWORD set, the function called) and compares COMPREPLY.
# Before sourcing, set program (the command's name) and completer (its completion function);
# the test runs in a scratch folder of its own, removed at the end.
set -uo pipefail

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

failures=0
# expect "EXPECTED REPLIES, sorted and joined by |" WORD...: completes the last word.
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    "$completer"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: $program $*: expected '$expected', got '$got'"
        failures=$((failures + 1))
    fi
}
