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

# project_version: prints the project's version, as the top-level CMakeLists.txt gives it to
# project(); fails when it finds none.
project_version() {
  local version
  version=$(sed -n 's/^project(Lintara VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")
  [ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; return 1; }
  echo "$version"
}
