#!/usr/bin/env bash
# The release: builds what ships from scratch and archives it for the sites.
#
#   scripts/release.sh [<package description>]
#
# The package is a description under packages/ (a path from the current
# folder or from the source folder; default packages/zedare-morza.txt).
# Builds the Windows tree in build/release-tree (removed first; no tests),
# signs the program and the driver when ORV_SIGN_PFX and ORV_SIGN_PASSWORD
# are set (scripts/sign.sh; ORV_SIGN_TIMESTAMP_URL adds a time stamp), and
# writes build/release/<program>-<version>.zip with SHA256SUMS beside it.
# The last line printed is the archive's path.
#
# Two unsigned releases of one commit are byte-identical wherever they are
# built: the files' times in the archive are the commit's (or
# SOURCE_DATE_EPOCH's), in a fixed order, with no owner or extra fields.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
if [ $# -gt 1 ]; then
  echo "usage: $0 [<package description>]" >&2
  exit 2
fi
package=${1:-packages/zedare-morza.txt}
# A path from the current folder; else the build takes it from the source folder.
if [ -f "$package" ]; then
  package=$(cd "$(dirname "$package")" && pwd)/$(basename "$package")
fi
cd "$repo"
tree=build/release-tree
out=build/release

die() {
  echo "release: $*" >&2
  exit 1
}

echo "== installing what is missing"
scripts/install-deps.sh release

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct 2>/dev/null) ||
    die "not a git clone: set SOURCE_DATE_EPOCH to the sources' time (seconds since 1970)"
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH is not a number of seconds: $SOURCE_DATE_EPOCH"
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$repo" status --porcelain 2>/dev/null)" ]; then
  echo "release: note: the work tree has uncommitted changes; this archive is not that of commit $(git -C "$repo" rev-parse --short HEAD)"
fi

echo "== building $package from scratch in $tree"
rm -rf "$tree"
# A bad description stops here, its faults on stderr.
cmake --preset windows -B "$tree" -DORV_PACKAGE="$package" >/dev/null ||
  die "the build of $package could not be configured"
cmake --build "$tree" --target ship -j "$jobs" >"$tree/build.log" 2>&1 ||
  { tail -n 40 "$tree/build.log" >&2; die "the build failed (see $tree/build.log)"; }

# Names from the build: the one program it ships and the project's version.
ship=$tree/ship
program=$(orv_program_name "$tree")
exes=("$ship"/*.exe)
if [ ${#exes[@]} -ne 1 ] || [ "${exes[0]}" != "$ship/$program.exe" ] || [ ! -f "${exes[0]}" ]; then
  die "expected one program in $ship, $program.exe"
fi
version=$(sed -n 's/^#define ORV_VERSION_STRING "\(.*\)"$/\1/p' "$tree/generated/orv_version.h")
[ -n "$version" ] || die "no ORV_VERSION_STRING in $tree/generated/orv_version.h"
name=$program-$version

# A copy to sign and archive, so the build folder stays as built.
rm -rf "$out"
stage=$out/stage
mkdir -p "$stage"
cp -R "$ship/." "$stage/"

echo "== signing"
scripts/sign.sh "$stage/$program.exe"

echo "== archiving"
archive=$out/$name.zip
scripts/archive.sh "$stage" "$archive"
rm -rf "$stage"
(cd "$out" && sha256sum "$name.zip" >SHA256SUMS)

unzip -l "$archive" | sed 's/^/   /'
echo "   $(cat "$out/SHA256SUMS")"
echo "$repo/$archive"
