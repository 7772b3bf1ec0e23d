# What docs/screenshot.sh and docs/screenshot-windows.sh share; sourced by both.

# make_install DIR: the made-up installation that both screenshots check a package against, some
# of the packages that CommandAndConquer.u needs as empty files in the content folders.
make_install() {
  local install=$1 file
  for file in System/2K4Menus.u System/Core.u System/Engine.u System/UnrealGame.u System/XGame.u \
              System/XInterface.u System/XEffects.u System/XWeapons.u System/Onslaught.u \
              System/OnslaughtFull.u System/UT2k4Assault.u System/UT2k4AssaultFull.u \
              Textures/AbaddonArchitecture.utx Textures/ArboreaTerrain.utx Textures/AS_FX_TX.utx \
              Textures/AW-2004Explosions.utx Textures/AW-2004Particles.utx Textures/BenTex01.utx \
              Textures/EmitterTextures.utx Textures/EpicParticles.utx Textures/ExplosionTex.utx \
              Textures/HUDContent.utx Textures/InterfaceContent.utx \
              StaticMeshes/AS_Weapons_SM.usx StaticMeshes/ParticleMeshes.usx \
              Sounds/GameSounds.uax Sounds/IndoorAmbience.uax Sounds/MenuSounds.uax \
              Sounds/WeaponSounds.uax Animations/SniperAnims.ukx Music/KR-UT2004-Menu.ogg; do
    mkdir -p "$(dirname "$install/$file")"
    : > "$install/$file"
  done
}

# check_and_capture WINDOW PATH OUTPUT WORK: checks the package at PATH in the dialog's window as a
# user would, selects a row, and writes the window with its frame to OUTPUT (WORK: a scratch
# folder). The focus starts in the result list: Tab to the file-name box, type the path, Tab
# twice to Go!.
check_and_capture() {
  local window=$1 path=$2 output=$3 work=$4 x y w h left right top bottom extents
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key Tab
  xdotool type --delay 5 "$path"
  xdotool key Tab Tab space
  sleep 1
  # Back to the list, and select a row, as a user reading it would.
  xdotool key shift+Tab shift+Tab shift+Tab Down Down Down Down Down Down Down Down Down Down Down
  sleep 1
  # The window with the frame that the window manager draws around it.
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
                                        /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
  read -r left right top bottom < <(echo "$extents" | sed "s/.*= //; s/,//g")
  import -window root "$work/root.png"
  /usr/bin/convert "$work/root.png" -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
    +repage -strip "$output"
  echo "wrote $output"
}

# wait_for_window SECONDS LOG: prints the id of the dialog's window once it shows, within about
# SECONDS; else says so, with the program's LOG, and fails.
wait_for_window() {
  local tries=$(($1 * 5)) log=$2 window=""
  for _ in $(seq "$tries"); do
    window=$(xdotool search --onlyvisible --name '^Lintara$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "the dialog did not open" >&2; cat "$log" >&2; return 1; }
  echo "$window"
}
