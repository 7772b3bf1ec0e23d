#!/usr/bin/env bash
# Makes the small made-up server of the README's examples of lintara-check --ship --to,
# lintara-redirect and lintara-cache in a temporary folder, runs them there, and prints each
# command with what it printed (standard output and error) as the README shows them. Needs a built
# tree (default: build), the corpus and perl.
#
#   docs/server-example.sh [BUILD_DIR]
#
# The folder holds ut, the server, and www, its redirect folder, each made afresh before each
# program's examples:
# - ut/System: HealLinkGun.u and SpawnManager.u, both in ServerPackages= of System/UT2004.ini;
# - ut/Maps: Auto5.ut2, and DM-Rustbelt.ut2, a map written here that imports Core and Engine
#   (stock, not installed), SSRminiBallProj2 and uwm_sounds;
# - ut/Textures: SSRminiBallProj2.utx;
# - ut/Cache: uwm_sounds.uax, HealLinkGun.u and the map Auto0.ut2 as the cache files of their
#   GUIDs, each named by a line of cache.ini; a line whose file is gone; a cache file that no line
#   names;
# - www: HealLinkGun.u, stale (another package's bytes); SSRminiBallProj2.utx.uz2 in other letter
#   case; Auto5.ut2.uz2 cut short; Auto0.ut2.uz2, which nothing needs.
# Every package but the map is a file of the corpus. HOME is an empty folder, so that the
# programs see no ~/.ut2004 of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/${1:-build}/cli
corpus=$PWD/../shared/corpus
for program in lintara-check lintara-audit lintara-redirect lintara-cache lintara-uz2; do
  [ -x "$build/$program" ] || { echo "no $build/$program: build first" >&2; exit 1; }
done
[ -d "$corpus" ] || { echo "no $corpus: the corpus is needed" >&2; exit 1; }
source docs/make_package.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home PATH=$build:$PATH
lumpy=$corpus/GrantSorenson__LumpysInvasionServer-1.0
heal=$corpus/100GPing100__ut2004-heal-link-gun/System/HealLinkGun.u

# make_server: ut and www as above, and nothing else, in the work folder.
make_server() {
  (
    cd "$work"
    rm -rf -- * && mkdir -p ut/System ut/Maps ut/Textures ut/Cache www home
    printf '[Engine.GameEngine]\r\nServerPackages=HealLinkGun\r\nServerPackages=SpawnManager\r\n' >ut/System/UT2004.ini
    cp "$heal" "$corpus/TicTac7x__ut2004-mods/out/System/SpawnManager.u" ut/System/
    cp "$lumpy/Maps/Auto5.ut2" ut/Maps/
    cp "$lumpy/Textures/SSRminiBallProj2.utx" ut/Textures/
    make_package ut/Maps/DM-Rustbelt.ut2 7D1C0A4E2B9F48E6A35C91D04F6E8B27 Core Engine SSRminiBallProj2 uwm_sounds

    cp "$lumpy/Sounds/uwm_sounds.uax" ut/Cache/BAE6B292406BC60FB8E37198CB487D05.uxx
    cp "$heal" ut/Cache/561CB39B40C03CF552207B99C9577911.uxx
    cp "$lumpy/Maps/Auto0.ut2" ut/Cache/58E07C25446A3EAAFD54EABCC6F6A5CC.uxx
    cp "$corpus/adrak0__ut99/Cache/360A04B7466CBA8DBD7E48925F9ECFF4.uxx" ut/Cache/
    printf '%s\r\n' '[Cache]' BAE6B292406BC60FB8E37198CB487D05=uwm_sounds.uax \
      561CB39B40C03CF552207B99C9577911=HealLinkGun.u 58E07C25446A3EAAFD54EABCC6F6A5CC=Auto0.ut2 \
      0C3F8E5A41D2B7C94E6A1F08D35B2C71=CTF-Gone.ut2 >ut/Cache/cache.ini

    cp "$lumpy/Sounds/uwm_sounds.uax" www/HealLinkGun.u
    lintara-uz2 --to www ut/Textures/SSRminiBallProj2.utx
    mv www/SSRminiBallProj2.utx.uz2 www/ssrminiballproj2.utx.uz2
    lintara-uz2 --to www ut/Maps/Auto5.ut2
    truncate -s 5000 www/Auto5.ut2.uz2
    cp "$lumpy/Maps/Auto0.ut2" www/ && lintara-uz2 www/Auto0.ut2 && rm www/Auto0.ut2
  )
}

# show COMMAND: prints "$ COMMAND", runs it in the work folder, and prints what it printed, and
# its exit status when that is not 0.
show() {
  local status=0
  printf '$ %s\n' "$1"
  (cd "$work" && eval "$1") 2>&1 || status=$?
  [ "$status" -eq 0 ] || echo "[exit status $status]"
}

echo "==== lintara-check --ship --to"
make_server
show 'lintara-check --ut-dir ut --ship --to release ut/Maps/DM-Rustbelt.ut2'
show 'find release -type f | sort'
show 'lintara-check --ut-dir ut --ship --to upload --uz2 ut/Maps/DM-Rustbelt.ut2 ut/Maps/Auto5.ut2'

echo
echo "==== lintara-redirect"
make_server
show 'lintara-redirect --ut-dir ut --dry-run www'
show 'lintara-redirect --ut-dir ut www'
show 'lintara-redirect --ut-dir ut www'
show 'lintara-audit --ut-dir ut --redirect www --only redirect'

echo
echo "==== lintara-cache"
make_server
show 'lintara-cache --ut-dir ut'
show 'lintara-cache --ut-dir ut --format tsv'
show "lintara-cache --ut-dir ut --format tsv | awk -F'\\t' '\$5 == \"not-held\" {print \$3}'"
show 'lintara-cache --ut-dir ut --to offline'
show 'lintara-cache --ut-dir ut --to ut'
