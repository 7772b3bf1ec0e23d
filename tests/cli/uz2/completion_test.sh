#!/usr/bin/env bash
# The bash completion of lintara-uz2, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared. Usage: completion_test.sh COMPLETION-FILE
source "$1"
program=lintara-uz2
completer=_lintara_uz2
source "$(dirname "$0")/../support/completion_harness.sh"

mkdir -p "Maps" "www data"
touch -- Maps/DM-Rankin.ut2 Maps/DM-Rankin.ut2.uz2 Maps/CTF-Face.UT2.UZ2 Engine.u -odd.u

expect "--decompress" --d
expect "--force" -d --f
expect "--to" --t
expect "--best" --b
expect "--|--best|--decompress|--force|--help|--to|--version" -
expect "Maps|www data" --to ""
expect "www data" --to = w
expect "-odd.u|Engine.u|Maps|www data" ""
expect "Maps/DM-Rankin.ut2" Maps/
expect "Maps/DM-Rankin.ut2" -12 Maps/
expect "Maps/CTF-Face.UT2.UZ2|Maps/DM-Rankin.ut2.uz2" -d Maps/
expect "Maps/CTF-Face.UT2.UZ2|Maps/DM-Rankin.ut2.uz2" --decompress --to www Maps/
expect "-odd.u" -- -
expect "Maps/DM-Rankin.ut2" -- -d Maps/

exit $((failures > 0))
