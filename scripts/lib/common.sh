# shellcheck shell=bash
# What the commands share, sourced at the top of scripts/run-demo.sh,
# scripts/bench.sh, scripts/run-tests.sh and scripts/release.sh.
#
# Reads: ORV_JOBS (the build's parallel jobs; default the number of cores).
# Sets:  repo  the source folder
#        jobs  the build's parallel jobs
# Functions (each fails the command that calls it when it fails):
#   orv_build_preset PRESET [BUILD-OPTION...]  configures PRESET quietly and builds it
#   orv_build_rig_tree DIR                     the rig's Wine client adapter alone, in DIR
#   orv_package_file DESCRIPTION               a package description's absolute path
#   orv_package_build_dir DESCRIPTION          the Windows build folder of that package
#   orv_build_package DESCRIPTION [BUILD-OPTION...]
#                                              configures it there quietly and builds it
#   orv_program_name BUILD-DIR                 the program's name (the package's exe)
#   orv_package_models BUILD-DIR               its models, "name<TAB>code" a line, in
#                                              Windows-1252 as the program has them
#   orv_write_definitions FILE DATABASE PASSWORD
#                                              a dbxconnections.ini for the program

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=${ORV_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Presets are found from the source folder only.
orv_build_preset() {
  local preset=$1
  shift
  (cd "$repo" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" "$@")
}

# Natively, in Release and without -Werror: the adapter is a tool here, not
# what is tested. Quiet but for errors.
orv_build_rig_tree() {
  local dir=$1
  cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORV_RIG_ONLY=ON -DORV_WERROR=OFF >/dev/null &&
    cmake --build "$dir" --target wine_fbclient -j "$jobs" >/dev/null
}

# A description named from the current folder, else from the source folder.
orv_package_file() {
  local file=$1
  [ -f "$file" ] || file=$repo/$1
  if [ ! -f "$file" ]; then
    echo "no package description $1" >&2
    return 1
  fi
  echo "$(cd "$(dirname "$file")" && pwd)/$(basename "$file")"
}

# Each package builds in a folder of its own, so that what one ships and
# archives never lies beside another's: the default package in build/windows
# and the sample in build/windows-sample (their presets' folders), any other
# packages/<name>.txt in build/windows-<name>. The build refuses a folder
# configured for another package (CMakeLists.txt).
orv_package_build_dir() {
  local file
  file=$(orv_package_file "$1") || return 1
  case $file in
  "$repo/packages/zedare-morza.txt") echo build/windows ;;
  "$repo/packages/teska-lumen.txt") echo build/windows-sample ;;
  *) echo "build/windows-$(basename "$file" .txt)" ;;
  esac
}

orv_build_package() {
  local file dir
  file=$(orv_package_file "$1") || return 1
  dir=$(orv_package_build_dir "$file") || return 1
  shift
  case $dir in
  build/windows) orv_build_preset windows "$@" ;;
  build/windows-sample) orv_build_preset windows-sample "$@" ;;
  *) (cd "$repo" && cmake --preset windows -B "$dir" -DORV_PACKAGE="$file" >/dev/null &&
    cmake --build "$dir" -j "$jobs" "$@") ;;
  esac
}

# From the header the build wrote from its package: the name the program and
# its samples' folder bear in the build's ship folder (no .exe). An exe holds
# only letters, digits, _ - and ., so its C literal is the name itself.
orv_program_name() {
  local header=$1/generated/orv_package.h name
  name=$(sed -n 's/^#define ORV_PACKAGE_EXE "\(.*\)"$/\1/p' "$header" 2>/dev/null)
  if [ -z "$name" ]; then
    echo "no program name in $header: configure that build first" >&2
    return 1
  fi
  echo "$name"
}

# From the same build's models header: each MODEL("name", code), its
# literal's octal escapes made bytes again.
orv_package_models() {
  local header=$1/generated/orv_package_models.h name code
  [ -f "$header" ] || { echo "no $header: configure that build first" >&2; return 1; }
  sed -n 's/^ *MODEL("\(.*\)", \(-\{0,1\}[0-9]*\)).*$/\1\t\2/p' "$header" |
    while IFS=$'\t' read -r name code; do
      printf '%b\t%s\n' "$(printf '%s' "$name" | sed 's/\\\([0-7]\)/\\0\1/g')" "$code"
    done
}

# The program's definitions, as a product's: CRLF lines, readable by the
# owner only (they hold the password).
orv_write_definitions() {
  local file=$1 database=$2 password=$3
  (
    umask 077
    printf '[OrvandelConnection]\r\nDriverName=Interbase\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=%s\r\nSQLDialect=3\r\n' \
      "$database" "$password" >"$file"
  )
}
