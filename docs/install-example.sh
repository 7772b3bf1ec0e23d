#!/usr/bin/env bash
# Makes the downloads and the small made-up installation of the README's examples of
# lintara-install in a temporary folder, runs the examples there, and prints each command with
# what it printed (standard output and error) as the README shows them. Needs a built tree
# (default: build), perl, python3 (for the zips) and tar.
#
#   docs/install-example.sh [BUILD_DIR]
#
# - ut: the installation, with the game's content folders and System/Core.u and System/Engine.u
#   (with the stock GUIDs);
# - DM-Mine.zip, a flat zip: DM-Mine.ut2 (imports Core, Engine, MineTex), MineTex.utx, a readme
#   that names the folders, a screenshot and the author's setup.exe;
# - CTF-Tower.tar.gz, the game's folders under a wrapper: UT2004/Maps/CTF-Tower.ut2 (imports Core,
#   Engine, TowerSounds, TowerMeshes), UT2004/Sounds/TowerSounds.uax, UT2004/Help/CTF-Tower.txt and
#   a UT2004/System/UT2004.ini of the author's; TowerMeshes is in neither;
# - DM-Mine-fixed.zip: Maps/DM-Mine.ut2 rebuilt, with another GUID;
# - MineBots.ut4mod, the game's installer file: System/MineBots.u and its .int, its Manifest.ini
#   (Product=Mine Bots, a ServerPackages= line to add, a registry line) and Manifest.int, before
#   which the installation gets a System/UT2004.ini of its own.
# HOME is an empty folder, so that the program sees no ~/.ut2004 of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/${1:-build}/cli
[ -x "$build/lintara-install" ] || { echo "no $build/lintara-install: build first" >&2; exit 1; }
source docs/make_package.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home PATH=$build:$PATH
cd "$work"
mkdir -p home ut/System ut/Maps ut/Textures ut/Sounds ut/Music ut/StaticMeshes ut/Animations
make_package ut/System/Core.u 1A7E493D4127EB5494CCAFA3110DF855
make_package ut/System/Engine.u 17158B3B4FF9A24F520996A03FACE2BE Core

mkdir -p src/flat src/tower/UT2004/Maps src/tower/UT2004/Sounds src/tower/UT2004/Help src/tower/UT2004/System src/fixed
make_package src/flat/DM-Mine.ut2 5E3A1D7C2B1F4E0A9C8D7B6A5F4E3D2C Core Engine MineTex
make_package src/flat/MineTex.utx 0F1E2D3C4B5A69788796A5B4C3D2E1F0 Core Engine
printf 'Put DM-Mine.ut2 in Maps and MineTex.utx in Textures.\r\n' >src/flat/ReadMe.txt
printf 'JFIF' >src/flat/Shot.jpg
printf 'MZ' >src/flat/setup.exe
make_package src/tower/UT2004/Maps/CTF-Tower.ut2 A1B2C3D4E5F60718293A4B5C6D7E8F90 Core Engine TowerSounds TowerMeshes
make_package src/tower/UT2004/Sounds/TowerSounds.uax 0A1B2C3D4E5F60718293A4B5C6D7E8F Core Engine
printf 'CTF-Tower, a map for two teams.\r\n' >src/tower/UT2004/Help/CTF-Tower.txt
printf '[Engine.GameEngine]\r\nServerPackages=TowerSounds\r\n' >src/tower/UT2004/System/UT2004.ini
make_package src/fixed/Maps/DM-Mine.ut2 6F4B2E8D3C2A5F1B0D9E8C7B6A5F4E3D Core Engine MineTex
python3 - <<'PY'
import zipfile
with zipfile.ZipFile('DM-Mine.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ['DM-Mine.ut2', 'MineTex.utx', 'ReadMe.txt', 'Shot.jpg', 'setup.exe']:
        z.write('src/flat/' + name, name)
with zipfile.ZipFile('DM-Mine-fixed.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.write('src/fixed/Maps/DM-Mine.ut2', 'Maps/DM-Mine.ut2')
PY
tar -czf CTF-Tower.tar.gz -C src/tower UT2004
make_package src/bots/MineBots.u 2B3C4D5E6F708192A3B4C5D6E7F80910 Core Engine
python3 - <<'PY'
import struct
def compact(v):  # a CompactIndex of a small count
    out = bytes([(v & 0x3F) | (0x40 if v > 0x3F else 0)]); v >>= 6
    while v:
        b = v & 0x7F; v >>= 7; out += bytes([b | (0x80 if v else 0)])
    return out
def crc(data):  # the engine's: MSB first, polynomial 0x04C11DB7, from all ones, inverted
    c = 0xFFFFFFFF
    for byte in data:
        c ^= byte << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if c & 0x80000000 else (c << 1) & 0xFFFFFFFF
    return c ^ 0xFFFFFFFF
manifest = (b'[Setup]\r\nProduct=Mine Bots\r\nVersion=1\r\nRequires=Game\r\nGroup=SetupGroup\r\nGroup=Bots\r\n'
            b'[Game]\r\nProduct=UT2004\r\nVersion=3369\r\n'
            b'[SetupGroup]\r\nCopy=(Src=System\\Manifest.*,Flags=3)\r\n'
            b'[Bots]\r\nFile=(Src=System\\MineBots.*)\r\n'
            b'AddIni=UT2004.ini,Engine.GameEngine.ServerPackages=MineBots\r\n'
            b'WinRegistry=HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\MineBots=1\r\n')
files = [('System\\Manifest.ini', manifest, 3),
         ('System\\Manifest.int', b'[Setup]\r\nLocalProduct=Mine Bots\r\n', 3),
         ('System\\MineBots.u', open('src/bots/MineBots.u', 'rb').read(), 0),
         ('System\\MineBots.int', b'[Public]\r\nObject=(Class=Class,MetaClass=Engine.Actor,Name=MineBots.Bot)\r\n', 0)]
body, directory = b'', compact(len(files))
for name, data, flags in files:
    directory += compact(len(name) + 1) + name.encode() + b'\0' + struct.pack('<III', len(body), len(data), flags)
    body += data
head = body + directory
size = len(head) + 20
open('MineBots.ut4mod', 'wb').write(head + struct.pack('<IIIII', 0x9FE3C5A3, len(body), size, 1, crc(head)))
PY

run() {
  echo "\$ $*"
  "$@" 2>&1 || true
}
run lintara-install --ut-dir ut --dry-run DM-Mine.zip
run lintara-install --ut-dir ut DM-Mine.zip
run lintara-install --ut-dir ut CTF-Tower.tar.gz
run lintara-install --ut-dir ut DM-Mine-fixed.zip
run lintara-install --ut-dir ut --force DM-Mine-fixed.zip
run lintara-install --ut-dir ut --list
run lintara-install --ut-dir ut --remove DM-Mine-fixed
run lintara-install --ut-dir ut --remove DM-Mine
printf '[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.ut2\r\nPaths=../Textures/*.utx\r\nPaths=../Sounds/*.uax\r\n[Engine.GameEngine]\r\nServerPackages=Core\r\nServerPackages=Engine\r\n' >ut/System/UT2004.ini
run lintara-install --ut-dir ut MineBots.ut4mod
run lintara-install --ut-dir ut --remove "Mine Bots"
run lintara-install --ut-dir ut --edit-ini MineBots.ut4mod
run grep -n ServerPackages ut/System/UT2004.ini
run lintara-install --ut-dir ut --remove "Mine Bots"
run grep -n ServerPackages ut/System/UT2004.ini
