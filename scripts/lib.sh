# shellcheck shell=bash
# What the scripts share; sourced, not run.

# install_missing PACKAGE...: installs those of the Debian packages that are not installed yet,
# through sudo when not run as root; does nothing when all of them are.
install_missing() {
  local package sudo=""
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -ne 0 ] || return 0
  echo "Installing: ${missing[*]}"
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

