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

# make_package FILE GUID NAME...: a package of the game's version (128, licensee 29) with this
# GUID and one generation, whose imports are the packages named.
make_package() {
  mkdir -p "$(dirname "$1")"
  perl -e '
    use strict;
    my ($file, $guid, @imports) = @ARGV;
    sub compact {  # a CompactIndex of a small index
      my $v = shift; my $out = chr(($v & 0x3F) | ($v > 0x3F ? 0x40 : 0)); $v >>= 6;
      while ($v) { my $b = $v & 0x7F; $v >>= 7; $out .= chr($b | ($v ? 0x80 : 0)); }
      return $out;
    }
    my @names = ("Core", "Package", grep { $_ ne "Core" } @imports);
    my %index; @index{@names} = (0 .. $#names);
    my $names = join "", map { chr(length($_) + 1) . $_ . "\0" . pack("V", 0) } @names;
    my $table = join "", map { compact(0) . compact(1) . pack("V", 0) . compact($index{$_}) } @imports;
    my $start = 36 + 16 + 4 + 8;  # the header, the GUID, one generation
    my $bytes = pack("V9", 0x9E2A83C1, (29 << 16) | 128, 0, scalar @names, $start, 0, 0, scalar @imports,
                     $start + length $names)
              . pack("V4", map { hex substr($guid, 8 * $_, 8) } 0 .. 3) . pack("V3", 1, 0, scalar @names)
              . $names . $table;
    open my $out, ">:raw", $file or die "$file: $!";
    print $out $bytes;
    close $out or die "$file: $!";
  ' "$@"
}

install=$work/UT2004
make_package "$install/System/Core.u" 1A7E493D4127EB5494CCAFA3110DF855
make_package "$install/System/Engine.u" 17158B3B4FF9A24F520996A03FACE2BE Core
make_package "$install/Textures/EpicParticles.utx" 5C0F770B474BAD2F86DE00933B10D671 Core Engine
make_package "$install/Textures/AW-2004Particles.utx" 0123456789ABCDEF0123456789ABCDEF Core Engine
mkdir -p "$install/Maps"
ln -s "$map" "$install/Maps/ParticleExamples.ut2"

# The command, as the README shows it. The exit status is 1: onslaught is missing.
(cd "$install" && "$check" --ut-dir . --as-game --recursive --format dot Maps/ParticleExamples.ut2 \
  >"$work/closure.dot" 2>"$work/closure.err") || [ $? -eq 1 ] || { cat "$work/closure.err" >&2; exit 1; }
cat "$work/closure.err" >&2
dot -Tsvg "$work/closure.dot" -o docs/closure.svg
echo "wrote docs/closure.svg"
