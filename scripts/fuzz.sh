#!/usr/bin/env bash
# Fuzzes one target with libFuzzer for a number of minutes:
#   scripts/fuzz.sh <target> <minutes> [libFuzzer options...]
# The targets are the folders of tests/fuzz/corpus. Installs what the build
# needs and clang with libFuzzer (apt-get, idempotent), builds the target in
# build/fuzz (clang, -fsanitize=fuzzer,address,undefined) and fuzzes it from
# the repository's corpus. New inputs go to build/fuzz/corpus/<target>, a
# finding to build/fuzz/findings/<target>/ (replay it with
# build/native/tests/fuzz/fuzz_<target>_replay <file>).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

usage() {
  echo "usage: $0 <target> <minutes> [libFuzzer options...]" >&2
  echo "targets: $(cd tests/fuzz/corpus && printf '%s ' *)" >&2
  exit 2
}
[ $# -ge 2 ] || usage
target=$1
minutes=$2
shift 2
{ [ -n "$target" ] && [ -d "tests/fuzz/corpus/$target" ]; } || usage
{ [[ $minutes =~ ^[0-9]+$ ]] && [ "$minutes" -gt 0 ]; } || usage

scripts/install-deps.sh
pkgs=(clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target" -j "$(nproc 2>/dev/null || echo 2)"

work="build/fuzz/corpus/$target"
findings="build/fuzz/findings/$target"
mkdir -p "$work" "$findings"
# The first folder takes the new inputs; the repository's corpus is only read.
exec "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$work" "tests/fuzz/corpus/$target"
