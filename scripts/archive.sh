#!/usr/bin/env bash
# Archives a folder of what ships as the zip a site unpacks: the folder's
# files, with their sub-folders, in a fixed order, mode 644, no owner or
# extra fields, each with the same time (SOURCE_DATE_EPOCH, else the last
# commit's, in UTC). Two archives of the same files are byte-identical.
#
#   scripts/archive.sh <folder> <archive.zip>
#
# The build's ship target and scripts/release.sh both archive with it.
set -euo pipefail

die() {
  echo "archive: $*" >&2
  exit 1
}

[ $# -eq 2 ] || { echo "usage: $0 <folder> <archive.zip>" >&2; exit 2; }
folder=$1
archive=$2
[ -d "$folder" ] || die "no folder $folder"
command -v zip >/dev/null || die "zip not found (run scripts/install-deps.sh release)"

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || true)}
[[ $epoch =~ ^[0-9]+$ ]] || epoch=315532800  # 1980-01-01, zip's first day

mkdir -p "$(dirname "$archive")"
archive=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")
rm -f "$archive"
(
  cd "$folder"
  mapfile -t files < <(find . -type f -printf '%P\n' | LC_ALL=C sort)
  [ ${#files[@]} -gt 0 ] || die "nothing to archive in $folder"
  chmod 0644 "${files[@]}"
  touch -h -d "@$epoch" "${files[@]}"
  # -X: no owner or extended time fields; -D: no folder entries. Zip keeps
  # local time: UTC, so the time zone of the machine does not matter.
  TZ=UTC zip -X -D -q -9 "$archive" "${files[@]}"
)
