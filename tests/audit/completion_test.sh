#!/usr/bin/env bash
# The bash completion of lintara-audit, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared. Usage: completion_test.sh COMPLETION-FILE
set -uo pipefail
source "$1"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p "UT2004" "www data"
touch -- UT2004.txt

failures=0
# expect "EXPECTED REPLIES, sorted and joined by |" WORD...: completes the last word.
expect() {
    local expected=$1
    shift
    COMP_WORDS=(lintara-audit "$@")
    COMP_CWORD=$#
    _lintara_audit
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: lintara-audit $*: expected '$expected', got '$got'"
        failures=$((failures + 1))
    fi
}

expect "--stock-from" --st
expect "--redirect" --format tsv --re
expect "--ut-dir" --u
expect "--version" --ut-dir UT2004 --v
expect "--format|--help|--only|--redirect|--stock-from|--ut-dir|--version" ""
expect "json|text|tsv" --format ""
expect "json" --format = j
expect "UT2004" --ut-dir U
expect "UT2004" --stock-from = U
expect "www data" --redirect w
expect "server-package|shadowed" --only s
expect "cache,unreadable|cache,unused" --only cache,un
expect "cache,unused,redirect" --only = cache,unused,re
expect "" --only nothing

exit $((failures > 0))
