# What the bash completion tests share, sourced by each: drives a program's completion function as
# bash drives it (COMP_WORDS and COMP_CWORD set, the function called) and compares COMPREPLY. The
# test runs in a scratch folder of its own, removed at the end.
set -uo pipefail

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

failures=0
program=
completer=

# fail MESSAGE: counts a failure and says so.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# use PROGRAM COMPLETION-FILE: sources the file, which must register a completion function for
# PROGRAM; the expects that follow drive that function.
use() {
  program=$1
  completer=
  # shellcheck disable=SC1090
  source "$2"
  local registered
  registered=$(complete -p "$program" 2>/dev/null) || { fail "$2 registers no completion for $program"; return; }
  completer=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
}

# expect "EXPECTED REPLIES, sorted and joined by |" WORD...: completes the last word.
expect() {
  local expected=$1
  shift
  [[ -n $completer ]] || return # the failure is counted
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  "$completer"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
  [[ $got == "$expected" ]] || fail "$program $*: expected '$expected', got '$got'"
}
