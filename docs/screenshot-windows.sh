#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: lintara.exe under Wine and Xvfb, in a Wine desktop of its own
# (Wine then draws the window frames as Windows does), listing the dependencies of a real package
# from the corpus against a small made-up installation that holds some of them. Needs
# build-windows/ui/lintara.exe (scripts/build-windows), wine64, fonts-wine, xvfb, xdotool and
# imagemagick.
#
#   docs/screenshot-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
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

# The installation, which the dialog finds in its own setting.
install=$work/UT2004
for file in System/Core.u System/Engine.u System/UnrealGame.u System/XGame.u System/XInterface.u \
            System/XEffects.u System/XWeapons.u System/Onslaught.u System/GUI2K4.u \
            Textures/AW-2004Particles.utx Textures/EpicParticles.utx Textures/HUDContent.utx \
            Textures/InterfaceContent.utx StaticMeshes/ParticleMeshes.usx Sounds/WeaponSounds.uax \
            Sounds/MenuSounds.uax Animations/SniperAnims.ukx; do
  mkdir -p "$(dirname "$install/$file")"
  : > "$install/$file"
done
windows_path() { echo "Z:${1//\//\\}"; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\SOFTWARE\Korvel\Lintara' /v UTPath /d "$(windows_path "$install")" /f >/dev/null 2>&1
(cd "$work" && exec "$wine" explorer /desktop=Lintara,640x480 "$lintara") >"$work/lintara.log" 2>&1 &
pids+=($!)

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Lintara - Wine desktop$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the dialog did not open" >&2; cat "$work/lintara.log" >&2; exit 1; }
sleep 2
# There is no window manager to give the keyboard to the Wine desktop: a click on the dialog's
# caption does. The focus starts in the result list: Tab to the file-name box, type the path, Tab
# twice to Go!.
xdotool mousemove --sync 320 68 click 1
sleep 0.5
xdotool key Tab
xdotool type --delay 5 "$(windows_path "$package")"
xdotool key Tab Tab space
sleep 1
# Back to the list, and select a row, as a user reading it would.
xdotool key shift+Tab shift+Tab shift+Tab Down Down Down Down Down Down Down Down Down Down Down
xdotool mousemove 620 470
sleep 1
import -window root "$work/root.png"
/usr/bin/convert "$work/root.png" -crop 640x480+0+0 +repage -strip docs/screenshot-windows.png
echo "wrote docs/screenshot-windows.png"
