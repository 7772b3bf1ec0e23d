#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: lintara.exe under Wine, on Xvfb with the openbox window
# manager, listing the dependencies of a real package
# from the corpus against a small made-up installation that holds some of them. Needs
# build-windows/ui/lintara.exe (scripts/build-windows), wine64, fonts-wine, xvfb, openbox,
# xdotool, x11-utils and imagemagick.
#
#   docs/screenshot-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source docs/screenshot-common.sh
lintara=$PWD/build-windows/ui/lintara.exe
package=$PWD/../shared/corpus/supersonic1999__UT2004-Command-And-Conquer/compiled/CommandAndConquer.u
[ -f "$lintara" ] || { echo "no $lintara: run scripts/build-windows first" >&2; exit 1; }
[ -f "$package" ] || { echo "no $package: the corpus is needed" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
pids=()
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The installation of the Linux screenshot, which the dialog finds in its own setting.
install=$work/UT2004
make_install "$install"
windows_path() { echo "Z:${1//\//\\}"; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x560x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\SOFTWARE\Korvel\Lintara' /v UTPath /d "$(windows_path "$install")" /f >/dev/null 2>&1
(cd "$work" && exec "$wine" "$lintara") >"$work/lintara.log" 2>&1 &
pids+=($!)

window=$(wait_for_window 20 "$work/lintara.log")
sleep 1
check_and_capture "$window" "$(windows_path "$package")" docs/screenshot-windows.png "$work"
