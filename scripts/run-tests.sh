#!/usr/bin/env bash
# Every test: installs what is missing, builds the Windows tree (the package
# made by default), the sample package's Windows tree, the program of a
# package at the reader's limits and the native tree, brings up the rig (a
# private Firebird server, Wine workers each with its own prefix and X
# display), runs the whole suite with ctest, the tests under Wine side by
# side over the workers, and stops and removes all it started.
# ORV_JOBS caps the build's and ctest's parallel jobs (default: the cores).
#
#   scripts/run-tests.sh [<package description>...]
#
# Each package named (packages/<name>.txt) is built too, in its own folder
# (build/windows-<name>), and goes through the package tests beside the
# default and the sample: its run end to end and what it ships, each
# checked against its own description.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
packages=()
for package in "$@"; do
  packages+=("$(orv_package_file "$package")")
done
cd "$repo"

scripts/install-deps.sh
orv_build_preset windows
# Other packages, run end to end beside the default one: only what ships.
orv_build_preset windows-sample --target ship
# A package at the reader's limits, only weighed: only the program.
orv_build_preset windows-limits --target orv_program
more=()
for package in ${packages[@]+"${packages[@]}"}; do
  orv_build_package "$package" --target ship
  more+=("$repo/$(orv_package_build_dir "$package")")
done
# The preset forgets the packages of a run before unless they are named again.
cmake --preset native -DORV_MORE_PACKAGE_BUILD_DIRS="$(IFS=';' && echo "${more[*]-}")" >/dev/null
cmake --build --preset native -j "$jobs"

state=$(mktemp -d "${TMPDIR:-/tmp}/orv-rig.XXXXXX")
cleanup() {
  scripts/rig.sh down "$state" || true
  rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
scripts/rig.sh up "$state" "$repo/build/native"
# shellcheck disable=SC1091
. "$state/env.sh"

export ORV_TEST_OUTPUT_DIR="$repo/build/test-output"
mkdir -p "$ORV_TEST_OUTPUT_DIR"
# Each test marked WINE takes one Wine worker from the rig's resource file.
# Every test runs once. The few labelled timing race the program under Wine
# (they act within its first second, or hold what it waits for against its
# bounds): on a loaded machine one that failed gets one more try, its first
# failure still printed. Any other failure is final.
tests=(ctest --test-dir build/native --output-on-failure --no-tests=error -j "$jobs" --timeout 600
  --resource-spec-file "$ORV_RIG_RESOURCES")
failed_log=build/native/Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
if "${tests[@]}"; then
  exit 0
fi
[ -s "$failed_log" ] || exit 1
timing=$(ctest --test-dir build/native -N -L timing | sed -n 's/^ *Test *#\([0-9]*\):.*/\1/p')
retry=()
while IFS=: read -r number name; do
  if ! grep -qx "$number" <<<"$timing"; then
    echo "run-tests: $name failed and has no second try (not labelled timing)" >&2
    exit 1
  fi
  retry+=("$number")
done <"$failed_log"
echo "run-tests: a second try for ${#retry[@]} timing test(s)"
"${tests[@]}" -I "0,0,0,$(IFS=,; echo "${retry[*]}")"
