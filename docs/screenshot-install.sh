# The made-up installation that both screenshots check a package against: some of the packages
# that CommandAndConquer.u needs, as empty files in the content folders. Sourced by
# docs/screenshot.sh and docs/screenshot-windows.sh; make_install DIR creates it under DIR.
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
