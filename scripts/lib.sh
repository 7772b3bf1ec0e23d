# shellcheck shell=bash
# What the scripts share; sourced, not run, from the top of the repository.

# The folder of the package manager's log, apt.log: build/logs, or LINTARA_LOGS, which a script
# whose build folder is another one sets to a folder there (exported, for the scripts it runs).
# The logs of configuring, building and testing lie in the logs folder of their build folder.
logs=${LINTARA_LOGS:-build/logs}

# quietly LOG WHAT COMMAND...: runs COMMAND as one step of the work, shown as one line,
# "WHAT ... done (12 s)", with the compiler's and CMake's warnings counted there when there are
# any; its output, standard output and error, goes to the file LOG, made afresh. While it runs on a
# terminal, the line shows Ninja's progress. When COMMAND fails, the line says so and the last lines
# of LOG follow, with its name; quietly then returns COMMAND's status.
quietly() {
  local log=$1 what=$2 start=$SECONDS status=0 shower="" warnings
  shift 2
  mkdir -p "$(dirname "$log")"
  printf '%s ... ' "$what"
  printf '$ %s\n' "$*" >"$log"
  if [ -t 1 ]; then
    show_progress "$what" "$log" &
    shower=$!
  fi
  "$@" </dev/null >>"$log" 2>&1 || status=$?
  if [ -n "$shower" ]; then
    kill "$shower" 2>/dev/null || true
    wait "$shower" 2>/dev/null || true
    printf '\r\033[K%s ... ' "$what"
  fi
  if [ "$status" -ne 0 ]; then
    echo "failed (exit status $status)"
    echo "---- the last lines of $log:"
    tail -n 40 "$log"
    echo "---- the whole output is in $log"
    return "$status"
  fi
  warnings=$(grep -Ec 'warning:|^CMake Warning' "$log") || true
  if [ "$warnings" -gt 0 ]; then
    echo "done ($((SECONDS - start)) s; $warnings warnings in $log)"
  else
    echo "done ($((SECONDS - start)) s)"
  fi
}

# show_progress WHAT LOG: while the script runs, shows WHAT with the last of Ninja's [DONE/ALL]
# counts in LOG, once a second, on the terminal's current line.
show_progress() {
  local progress
  while kill -0 "$$" 2>/dev/null; do
    progress=$(tail -n 5 "$2" | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1) || true
    printf '\r\033[K%s ... %s' "$1" "$progress"
    sleep 1
  done
}

# run_tests FOLDER [CTEST_ARGUMENT...]: runs the tests of a build folder with CTest. The terminal
# shows one line, then the whole output of each test that fails, as it fails, and CTest's summary;
# FOLDER/logs/test.log keeps everything, the tests that pass among it.
run_tests() {
  local folder=$1 log=$1/logs/test.log status=0
  # CTest's lines for a test that starts or passes, and those before the first test.
  local passed='^Internal ctest changing into directory: |^Test project |^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$'
  shift
  mkdir -p "$folder/logs"
  echo "Testing $folder (the whole output is in $log)"
  ctest --test-dir "$folder" --output-on-failure "$@" 2>&1 | tee "$log" |
    LC_ALL=C grep -a --line-buffered -Ev "$passed" || status=$?
  return "$status"
}

# apt_install [sudo] PACKAGE...: brings the package lists up to date and installs the packages,
# without their recommendations and without asking anything.
apt_install() {
  local as_root=()
  if [ "$1" = sudo ]; then
    as_root=(sudo)
    shift
  fi
  "${as_root[@]}" apt-get update &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}

# install_missing PACKAGE...: installs those of the Debian packages that are not installed yet,
# through sudo when not run as root, as one step whose output goes to apt.log; does nothing when
# all of them are.
install_missing() {
  local package sudo=""
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -ne 0 ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
    # sudo asks for the password, if it must, before the step's line begins.
    sudo -v
  fi
  quietly "$logs/apt.log" "Installing ${missing[*]}" apt_install $sudo "${missing[@]}"
}

# configure FOLDER [CMAKE_ARGUMENT...]: configures a Ninja build folder of the repository, as one
# step whose output goes to FOLDER/logs/configure.log.
configure() {
  local folder=$1
  shift
  quietly "$folder/logs/configure.log" "Configuring $folder" cmake -S . -B "$folder" -G Ninja "$@"
}

# build FOLDER [CMAKE_BUILD_ARGUMENT...]: builds in a build folder, as one step whose output goes to
# FOLDER/logs/build.log.
build() {
  local folder=$1
  shift
  quietly "$folder/logs/build.log" "Building $folder" cmake --build "$folder" "$@"
}

# configure_sanitize: configures build-sanitize, the clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that both the unit tests (scripts/test-sanitize) and the fuzz targets
# (scripts/fuzz) run from: the code under test is compiled once, with libFuzzer's coverage too,
# which the tests ignore. Optimised as the fuzz targets want it, with debug information.
configure_sanitize() {
  configure build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DLINTARA_SANITIZE=ON -DLINTARA_BUILD_FUZZ=ON -DLINTARA_BUILD_UI=OFF -DLINTARA_BUILD_BENCH=OFF
}

# fail MESSAGE...: ends the script with "FAIL: MESSAGE" on standard error and exit status 1.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# project_version: prints the project's version, as the top-level CMakeLists.txt gives it to
# project(); fails when it finds none.
project_version() {
  local version
  version=$(sed -n 's/^project(Lintara VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")
  [ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; return 1; }
  echo "$version"
}
