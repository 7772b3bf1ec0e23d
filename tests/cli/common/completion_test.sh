#!/usr/bin/env bash
# The bash completion that the build makes for each program from its command-line table, sourced
# and driven as bash drives it. For every program it offers exactly the long options that --help
# lists; then each kind of value and operand is tried with a program that has it.
# Usage: completion_test.sh PROGRAM COMPLETION-FILE [PROGRAM COMPLETION-FILE]...
# (PROGRAM the built program, whose --help gives its options.)
programs=()
for argument in "$@"; do programs+=("$(realpath "$argument")"); done
source "$(dirname "$0")/../../support/completion_harness.sh"

# The long options of the option list of PROGRAM --help, sorted and joined by |: the words that
# begin with "--" of each entry's names ("--" itself too, where operands follow), which fill its
# first line up to the help in the 20th column, or the whole line when they reach it.
help_options() {
  "$1" --help | sed -n '/^Options:$/,/^$/p' | grep '^  -' | while IFS= read -r line; do
    if ((${#line} > 19)) && [[ ${line:18:1} == " " ]]; then line=${line:2:16}; else line=${line:2}; fi
    tr ' ' '\n' <<<"$line" | sed 's/,$//' | grep '^--'
  done | LC_ALL=C sort | paste -sd '|'
}

declare -A completion
for ((i = 0; i < ${#programs[@]}; i += 2)); do
  binary=${programs[i]}
  name=$(basename "$binary")
  completion[$name]=${programs[i + 1]}
  use "$name" "${completion[$name]}"
  options=$(help_options "$binary")
  [[ $options == --* ]] || fail "$binary --help lists no option"
  expect "$options" -
done

mkdir -p -- Maps "My Games" -www
touch -- Maps/DM-Rankin.ut2 Maps/CTF-Face.UT2 Maps/readme.txt Maps/DM-Rankin.ut2.uz2 Maps/CTF-Face.UT2.UZ2 \
  Engine.u Notes.txt -odd.u Redirect.ut2.uz2

# Package files whatever the case of their extension, and the folders on the way to them.
use lintara-check "${completion[lintara-check]}"
expect "--ship|--show-ut-dir" --sh
expect "--recursive" Maps/DM-Rankin.ut2 --r
expect "-odd.u|-www|Engine.u|Maps|My Games|Redirect.ut2.uz2" ""
expect "Maps/CTF-Face.UT2|Maps/CTF-Face.UT2.UZ2|Maps/DM-Rankin.ut2|Maps/DM-Rankin.ut2.uz2" Maps/
expect "" Notes
# Folders, also as --option=VALUE; the words of --format.
expect "Maps|My Games" --ut-dir M
expect "My Games" --to = My
expect "dot|json|text|tsv" --format ""
expect "json" --format = j
# "--" ends the options, but not as an option's value.
expect "-odd.u|-www" --recursive -- -
expect "--recursive" --to -- --r
expect "--recursive" --to = -- --r

# No operands: the options for an empty word, nothing else; a comma-separated list of words.
use lintara-audit "${completion[lintara-audit]}"
expect "--format|--help|--only|--redirect|--stock-from|--ut-dir|--version" ""
expect "json|text|tsv" --format ""
expect "server-package|shadowed" --only s
expect "cache,unreadable|cache,unused" --only cache,un
expect "cache,unused,redirect" --only = cache,unused,re
expect "" --only nothing
expect "-www|Maps|My Games" --stock-from ""
use lintara-cache "${completion[lintara-cache]}"
expect "" Ma
expect "-www|Maps|My Games" --ut-dir Maps --to ""

# Folders as operands.
use lintara-redirect "${completion[lintara-redirect]}"
expect "-www|Maps|My Games" --dry-run ""
expect "-www" --dry-run -- -

# The operands that a flag chooses: files but .uz2 ones, or with -d only those.
use lintara-uz2 "${completion[lintara-uz2]}"
expect "-odd.u|-www|Engine.u|Maps|My Games|Notes.txt" ""
expect "Maps/CTF-Face.UT2|Maps/DM-Rankin.ut2|Maps/readme.txt" Maps/
expect "Maps/CTF-Face.UT2.UZ2|Maps/DM-Rankin.ut2.uz2" -d Maps/
expect "Maps/CTF-Face.UT2.UZ2|Maps/DM-Rankin.ut2.uz2" --decompress --to "My Games" Maps/
expect "Maps/CTF-Face.UT2|Maps/DM-Rankin.ut2|Maps/readme.txt" -- -d Maps/
expect "Maps/CTF-Face.UT2|Maps/DM-Rankin.ut2|Maps/readme.txt" --to -d Maps/

exit $((failures > 0))
