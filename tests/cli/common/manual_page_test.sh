#!/usr/bin/env bash
# The manual page that the build makes for each program, its OPTIONS from its command-line table:
# groff reads it without a warning, as lintian's check reads it, and its OPTIONS, as groff prints
# them, say what --help says of each option: its names, its value and its help (as a sentence).
# Every minus sign of OPTIONS is one in the source, never a hyphen.
# Usage: manual_page_test.sh PROGRAM PAGE [PROGRAM PAGE]...
# (PROGRAM the built program, whose --help gives its options; PAGE its manual page, not compressed.)
set -uo pipefail

if ! command -v groff >/dev/null; then
  echo "SKIP: no groff here: install groff-base"
  exit 77
fi
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The entries of the option list of PROGRAM --help, one a line: its names and value, a tab, and its
# help on one line. An entry's help begins in the 20th column, on its first line unless its names
# reach it.
help_entries() {
  "$1" --help | sed -n '/^Options:$/,/^$/p' | awk '
    function flush() { if (names != "") print names "\t" help; names = ""; help = "" }
    /^  -/ {
      flush()
      if (length($0) > 19 && substr($0, 19, 1) == " ") { names = substr($0, 3, 16); help = substr($0, 20) }
      else names = substr($0, 3)
      sub(/ +$/, "", names)
      next
    }
    /^                   [^ ]/ { sub(/^ +/, ""); help = help (help == "" ? "" : " ") $0 }
    END { flush() }'
}

while (($# >= 2)); do
  program=$1 page=$2
  shift 2
  name=$(basename "$program")
  [ -s "$page" ] || { fail "$name: no manual page at $page"; continue; }
  warnings=$(groff -k -t -man -ww -z "$page" 2>&1) || fail "$name: groff fails on $page"
  [ -z "$warnings" ] || fail "$name: groff warns of $page:"$'\n'"$warnings"

  # The source of OPTIONS, less its requests and comments: "-" is always "\-".
  hyphens=$(sed -n '/^\.SH OPTIONS$/,/^\.SH /p' "$page" | grep -v '^\.' | grep -E '(^|[^\\])-')
  [ -z "$hyphens" ] || fail "$name: a hyphen in OPTIONS of $page where a minus sign is meant:"$'\n'"$hyphens"

  # OPTIONS as groff prints it, on one long line, without hyphenation and with single spaces.
  options=$(groff -k -t -man -Tascii -rHY=0 -rLL=2000n -P-cbou "$page" 2>/dev/null | sed -n '/^OPTIONS$/,/^[A-Z]/p' |
    tr -s ' \n' '  ')
  entries=$(help_entries "$program")
  [ -n "$entries" ] || fail "$program --help lists no option"
  while IFS=$'\t' read -r names help; do
    [[ $options == *" $names "* ]] || fail "$name: OPTIONS of $page lacks $names"
    # The help as a sentence: a capital at its start (unless it begins with a word in bold, which
    # keeps its case) and a full stop at its end.
    sentence=${help:1}
    [[ $help == *. ]] || sentence+=.
    [[ $options == *"$sentence"* ]] || fail "$name: OPTIONS of $page does not say of $names: $help"
  done <<<"$entries"
done
exit $((failures > 0))
