#!/usr/bin/env bash
# Every test: installs what is missing, builds the Windows tree (the package
# made by default), the sample package's Windows tree and the native tree,
# brings up the rig (a private Firebird server, Wine workers each with its own
# prefix and X display), runs the whole suite with ctest, the tests under Wine
# side by side over the workers, and stops and removes all it started.
# ORV_JOBS caps the build's and ctest's parallel jobs (default: the cores).
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$repo"

scripts/install-deps.sh
orv_build_preset windows
# Another package, run end to end beside the default one: only what ships.
orv_build_preset windows-sample --target ship
orv_build_preset native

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
# A few tests under Wine must act within the program's first second; on a
# loaded machine a failed test gets one more try, and its first failure is
# still printed.
ctest --test-dir build/native --output-on-failure -j "$jobs" --timeout 600 \
  --resource-spec-file "$ORV_RIG_RESOURCES" --repeat until-pass:2
