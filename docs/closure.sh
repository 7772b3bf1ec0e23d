#!/usr/bin/env bash
# Draws docs/closure.svg: the closure of a real map from the corpus, ParticleExamples.ut2, as
# `lintara-check --format dot` gives it, against a small made-up installation that holds some of
# what it needs, rendered by Graphviz's dot. The made-up packages are written here: Core, Engine
# and EpicParticles with their stock GUIDs, AW-2004Particles with another GUID (a modified stock
# package); Onslaught is missing. Needs a built tree (default: build), graphviz and perl.
#
#   docs/closure.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
check=$PWD/$build/cli/lintara-check
map=$PWD/../shared/corpus/GrantSorenson__LumpysInvasionServer-1.0/Maps/ParticleExamples.ut2
[ -x "$check" ] || { echo "no $check: build first" >&2; exit 1; }
[ -f "$map" ] || { echo "no $map: the corpus is needed" >&2; exit 1; }
command -v dot >/dev/null || { echo "no dot: install graphviz" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source docs/make_package.sh

install=$work/UT2004
make_package "$install/System/Core.u" 1A7E493D4127EB5494CCAFA3110DF855
make_package "$install/System/Engine.u" 17158B3B4FF9A24F520996A03FACE2BE Core
make_package "$install/Textures/EpicParticles.utx" 5C0F770B474BAD2F86DE00933B10D671 Core Engine
make_package "$install/Textures/AW-2004Particles.utx" 0123456789ABCDEF0123456789ABCDEF Core Engine
mkdir -p "$install/Maps"
ln -s "$map" "$install/Maps/ParticleExamples.ut2"

# The command, as the README shows it. The exit status is 1: Onslaught is missing.
(cd "$install" && "$check" --ut-dir . --as-game --recursive --format dot Maps/ParticleExamples.ut2 \
  >"$work/closure.dot" 2>"$work/closure.err") || [ $? -eq 1 ] || { cat "$work/closure.err" >&2; exit 1; }
cat "$work/closure.err" >&2
dot -Tsvg "$work/closure.dot" -o docs/closure.svg
echo "wrote docs/closure.svg"
