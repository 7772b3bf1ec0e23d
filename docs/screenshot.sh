#!/usr/bin/env bash
# Takes docs/screenshot.png: the dialog under Xvfb with the openbox window manager, listing the
# dependencies of a real package from the corpus against a small made-up installation that holds
# some of them. Needs a built tree (default: build), xvfb, openbox, xdotool, x11-utils and
# imagemagick.
#
#   docs/screenshot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source docs/screenshot-common.sh
build=${1:-build}
lintara=$build/ui/lintara
package=$PWD/../shared/corpus/supersonic1999__UT2004-Command-And-Conquer/compiled/CommandAndConquer.u
[ -x "$lintara" ] || { echo "no $lintara: build first" >&2; exit 1; }
[ -f "$package" ] || { echo "no $package: the corpus is needed" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The installation, where the community installer puts it, so that the dialog finds it by itself.
install=$work/home/.local/share/OldUnreal/UT2004
make_install "$install"
mkdir -p "$work/cwd"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x560x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
(cd "$work/cwd" && exec env -u XDG_CONFIG_HOME -u XDG_CONFIG_DIRS -u XDG_DATA_HOME HOME="$work/home" DISPLAY="$display" \
  QT_QPA_PLATFORM=xcb "$OLDPWD/$lintara") >"$work/lintara.log" 2>&1 &
pids+=($!)

export DISPLAY=$display
window=$(wait_for_window 10 "$work/lintara.log")
sleep 0.5
check_and_capture "$window" "$package" docs/screenshot.png "$work"
