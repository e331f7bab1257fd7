#!/usr/bin/env bash
# The main job, as a user runs it: builds the program, creates a demo database
# holding MODELO with a few rows, lays the program out with its definitions
# files, runs it under Wine and shows the table before and after.
#
#   scripts/run-demo.sh [<package description>]
#
# The package is a description under packages/ (a path from the current
# folder or from the source folder; default packages/zedare-morza.txt),
# built in its own folder (build/windows-<name>; the default's is
# build/windows, which the demo builds anyway for its window robot). The
# table holds rows of the package's first two models before the run.
#
# The database is opened through Firebird's embedded engine; ORV_DEMO_SERVER=yes
# uses a Firebird server instead: the rig's own, private one (SYSDBA password
# ORV_FB_PASSWORD, default orvtest), or an existing one on this machine named
# by ORV_FB_HOST/ORV_FB_PORT. The program shows on $DISPLAY when one answers,
# otherwise on an Xvfb of its own; its final message box is answered for you
# after a moment, and a screenshot of it is kept in build/demo/.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
if [ $# -gt 1 ]; then
  echo "usage: $0 [<package description>]" >&2
  exit 2
fi
package=$(orv_package_file "${1:-packages/zedare-morza.txt}")
cd "$repo"
build=$(orv_package_build_dir "$package")

echo "== installing what is missing"
scripts/install-deps.sh
echo "== building $package in $build"
# The default package's build holds the window robot the demo answers the box with.
orv_build_preset windows >/dev/null
if [ "$build" != build/windows ]; then
  orv_build_package "$package" --target ship >/dev/null
fi
# Natively only the rig's Firebird client adapter for Wine.
orv_build_rig_tree build/demo-rig
program=$(orv_program_name "$build")
exe_name=$program.exe
ship=$build/ship
[ -f "$ship/$exe_name" ] || { echo "the Windows build did not produce $ship/$exe_name" >&2; exit 1; }
echo "   shipped files in $ship: $(cd "$ship" && printf '%s ' *)"

demo=$repo/build/demo
rm -rf "$demo"
mkdir -p "$demo/app" "$demo/data"
database=$demo/data/DEMO.FDB
server=${ORV_DEMO_SERVER:-no}
export ORV_FB_PASSWORD=${ORV_FB_PASSWORD:-orvtest}

state=$demo/rig
# shellcheck disable=SC2317 # called by the EXIT trap (shellcheck misses it before the last exit)
cleanup() {
  scripts/rig.sh down "$state" >/dev/null 2>&1 || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
echo "== starting the rig (Wine prefix, display$([ "$server" = yes ] && echo ", Firebird server"))"
ORV_RIG_SERVER=$server ORV_RIG_DISPLAY=user ORV_RIG_WORKERS=1 scripts/rig.sh up "$state" "$repo/build/demo-rig"
# shellcheck disable=SC1091
. "$state/env.sh"

# isql-fb: the embedded engine by default, the server on request.
if [ "$server" = yes ]; then
  connect="$ORV_FB_HOST/$ORV_FB_PORT:$database"
  isql() { ISC_USER=SYSDBA ISC_PASSWORD=$ORV_FB_PASSWORD isql-fb -q "$@"; }
else
  connect=$database
  isql() { ISC_USER=SYSDBA isql-fb -q "$@"; }
fi

# Rows of other models, the package's first model under another code and its
# second twice: the run replaces those two, adds the rest, leaves the others.
# The names go in as the program's bytes (Windows-1252, the database's
# character set NONE), as hex: isql drops the bytes of its input that are no
# text of its own. The table is shown in UTF-8.
demo_rows() {
  local i=0 name code hex
  printf "insert into MODELO values ('REP ANTIGO', 1);\ninsert into MODELO values ('KIRO PLUS', 30);\n"
  while IFS=$'\t' read -r name code; do
    i=$((i + 1))
    hex="cast(x'$(printf '%s' "$name" | od -An -v -tx1 | tr -d ' \n')' as varchar(40) character set none)"
    case $i in
    1) echo "insert into MODELO values ($hex, $((code > 2147483642 ? code - 5 : code + 5)));" ;;
    2) echo "insert into MODELO values ($hex, $code);"
      echo "insert into MODELO values ($hex, $((code > 2147483645 ? code - 2 : code + 2)));" ;;
    esac
  done < <(orv_package_models "$build")
}

echo "== creating the demo database $database"
{
  echo "create database '$connect';"
  echo "create table MODELO (EQUIP varchar(40) not null, CODIGO integer);"
  demo_rows
  echo "commit;"
} | isql

show_table() {
  echo "select EQUIP, CODIGO from MODELO order by EQUIP, CODIGO;" | isql "$connect" | iconv -f CP1252 -t UTF-8
}

# The program's folder: what ships, with the definitions pointing at the demo.
# The program carries its driver; the sample driver registry stands for the product's.
cp "$ship/$exe_name" "$ship/$program/dbxdrivers.ini" "$demo/app/"
dos_database="Z:${database//\//\\}"
[ "$server" = yes ] && dos_database="$ORV_FB_HOST/$ORV_FB_PORT:$dos_database"
orv_write_definitions "$demo/app/dbxconnections.ini" "$dos_database" "$([ "$server" = yes ] && echo "$ORV_FB_PASSWORD")"

echo "== MODELO before the update"
show_table

robot() { wine "$repo/build/windows/rig/robot/robot.exe" "$@"; }
# %XX-escaped Windows-1252 bytes to readable text.
decode() { printf '%b' "$(sed 's/%\([0-9A-Fa-f][0-9A-Fa-f]\)/\\x\1/g')" | iconv -f CP1252 -t UTF-8; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p" | head -n 1; }

echo "== running $exe_name under Wine (display $DISPLAY)"
(cd "$demo/app" && exec wine "$exe_name") >"$demo/program.log" 2>&1 &
program=$!
if box=$(robot wait --class '#32770' --exe "$exe_name" --timeout 60000 2>"$demo/robot.log"); then
  hwnd=$(echo "$box" | head -n 1 | field hwnd)
  sleep 1
  import -window root "$demo/message-box.png" 2>/dev/null || true
  # Read once the box is up: its caption may come a moment after the window.
  dump=$(robot dump --hwnd "$hwnd")
  caption=$(echo "$dump" | grep -m 1 '^window' | field text | decode)
  text=$(echo "$dump" | grep -m 1 '^msgbox' | field text | decode)
  echo "   message box \"$caption\": \"$text\" (screenshot: build/demo/message-box.png)"
  sleep 1
  echo "   pressing OK"
  robot click --hwnd "$hwnd" --text OK >/dev/null
else
  echo "   no message box appeared within 60 s (see $demo/robot.log)" >&2
fi
set +e
wait "$program"
code=$?
set -e

echo "== MODELO after the update"
show_table
echo "== the program exited with code $code ($([ $code -eq 0 ] && echo "the models were registered" || echo "nothing was registered"))"
exit "$code"
