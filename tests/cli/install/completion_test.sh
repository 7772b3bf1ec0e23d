#!/usr/bin/env bash
# The bash completion of lintara-install, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared. Usage: completion_test.sh COMPLETION-FILE
source "$1"
program=lintara-install
completer=_lintara_install
source "$(dirname "$0")/../support/completion_harness.sh"

mkdir -p -- "UT2004" "My Maps" -odd
touch -- Pack.zip "Map Pack.7z"

expect "--dry-run" --d
expect "--edit-ini" --e
expect "--force|--format" --f
expect "--list" --ut-dir UT2004 --l
expect "--|--dry-run|--edit-ini|--force|--format|--help|--list|--remove|--stock-from|--ut-dir|--version" -
expect "json|text" --format ""
expect "json" --format = j
expect "UT2004" --ut-dir U
expect "My Maps|UT2004" --stock-from = ""
expect "" --remove ""
expect "Map Pack.7z|My Maps" --dry-run M
expect "Pack.zip" P
expect "-odd" --force -- -

exit $((failures > 0))
