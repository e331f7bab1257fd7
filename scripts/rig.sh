#!/usr/bin/env bash
# The rig the tests and the demo run on: a private Firebird server on
# 127.0.0.1 at a free port, and Wine workers, each a 32-bit Wine prefix with
# its own wineserver and X display, whose gds32.dll/fbclient.dll reach the
# Linux Firebird client. It keeps to itself: the machine's own Firebird
# server, its security database and its configuration are never written.
#
#   scripts/rig.sh up <state-dir> [native-build-dir]
#   scripts/rig.sh down <state-dir>
#
# up writes into <state-dir>:
#   env.sh          source it: the server (ORV_FB_HOST, ORV_FB_PORT,
#                   ORV_FB_PASSWORD) and the first worker (WINEPREFIX, DISPLAY,
#                   WINEDLLPATH...), plus ORV_WINE_WORKERS, ORV_RIG_RESOURCES
#                   and ORV_RIG_OWN_SERVER (host/port of a server it started)
#   wine/wN.env     what differs for worker N (WINEPREFIX, DISPLAY)
#   resources.json  the workers as a ctest resource spec file (type "wine")
#   pids            every process it started, one PID a line
# down stops exactly those and the workers' wineservers, and removes what up
# created. The native build folder (for the adapter) is the third argument,
# else ORV_NATIVE_BUILD_DIR, else build/native of this repository.
#
# ORV_FB_PASSWORD is the SYSDBA password (default orvtest); it is never
# printed. ORV_FB_HOST/ORV_FB_PORT use an existing server on this machine
# instead of starting one: it is only checked, never changed (the values a
# rig's env.sh left in a shell name that rig's own server and do not count).
# ORV_RIG_SERVER=no skips the server. ORV_RIG_WORKERS is the number of Wine
# workers (default: one a core, as many as the available memory and the state
# folder's disk hold, at least 2, and no more than ORV_JOBS when that is set:
# ctest runs no more tests at once). ORV_RIG_DISPLAY=user puts the first
# worker on $DISPLAY when it answers instead of an Xvfb.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The server, the displays and the workers. They read this file's state,
# logs, password, adapter and workers, and call its die, record_pid,
# stop_pid and ours_alive; each says in its header what it sets.
# shellcheck source-path=SCRIPTDIR source=lib/rig-firebird.sh
. "$repo/scripts/lib/rig-firebird.sh"
# shellcheck source-path=SCRIPTDIR source=lib/rig-display.sh
. "$repo/scripts/lib/rig-display.sh"
# shellcheck source-path=SCRIPTDIR source=lib/rig-wine.sh
. "$repo/scripts/lib/rig-wine.sh"

readonly WORKERS_MIN=2
# What one worker takes while a test runs on it, with room to spare: its
# prefix's programs, the test's own process, and a second workstation some
# tests start (measured: about 160 MB, and 590 MB for a prefix on disk).
readonly WORKER_MEMORY_KB=$((512 * 1024))
readonly WORKER_DISK_KB=$((1024 * 1024))

die() {
  echo "rig: $*" >&2
  exit 1
}

usage() {
  echo "usage: $0 up <state-dir> [native-build-dir] | down <state-dir>" >&2
  exit 2
}

# --- processes ---------------------------------------------------------------

# A recorded PID still counts only if it is alive, not a zombie, and still runs
# one of the programs up starts (PIDs get reused).
ours_alive() {
  local pid=$1 comm state
  comm=$(cat "/proc/$pid/comm" 2>/dev/null) || return 1
  state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$pid/status" 2>/dev/null)
  [ "$state" != Z ] || return 1
  case $comm in
    firebird | Xvfb | wineserver | wineserver32 | wineserver64) return 0 ;;
    *) return 1 ;;
  esac
}

record_pid() {
  echo "$1" >>"$state/pids"
}

stop_pid() {
  local pid=$1 i
  ours_alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null
  for ((i = 0; i < 100; i++)); do
    ours_alive "$pid" || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    ours_alive "$pid" || return 0
    sleep 0.1
  done
  echo "rig: process $pid did not stop" >&2
  return 1
}

stop_all() {
  local rc=0 pid pids=() i
  stop_wine
  if [ -f "$state/pids" ]; then
    mapfile -t pids <"$state/pids"
    # Last started first: Wine, then the displays, then the server.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
      pid=${pids[i]}
      [[ $pid =~ ^[0-9]+$ ]] || continue
      stop_pid "$pid" || rc=1
    done
    rm -f "$state/pids"
  fi
  return $rc
}

# What up made, logs included; only once nothing of it runs.
remove_all() {
  rm -rf "$state/wine" "$state/firebird" "$state/logs" "$state/env.sh" "$state/resources.json" "$state/env.sh.tmp"
}

do_down() {
  stop_all || return 1
  remove_all
}

# --- what the users of the rig read ------------------------------------------

# Single quotes: the file is read by shells and by simple parsers alike.
quote() {
  printf "'%s'" "${1//\'/\'\\\'\'}"
}

# Writes a file readable by its owner only, whole or not at all.
write_private() {
  local file=$1
  (
    umask 077
    cat >"$file.tmp"
  ) || die "cannot write $file"
  mv "$file.tmp" "$file" || die "cannot write $file"
}

worker_count() {
  local n=${ORV_RIG_WORKERS:-}
  if [ -n "$n" ]; then
    [[ $n =~ ^[1-9][0-9]*$ ]] || die "ORV_RIG_WORKERS is not a positive number"
    echo "$n"
    return
  fi
  local memory disk
  n=$(nproc 2>/dev/null || echo "$WORKERS_MIN")
  memory=$(sed -n 's/^MemAvailable: *\([0-9]*\) kB$/\1/p' /proc/meminfo 2>/dev/null)
  disk=$(df -Pk "$state" 2>/dev/null | awk 'NR == 2 { print $4 }')
  [ -z "$memory" ] || ((memory / WORKER_MEMORY_KB >= n)) || n=$((memory / WORKER_MEMORY_KB))
  [ -z "$disk" ] || ((disk / WORKER_DISK_KB >= n)) || n=$((disk / WORKER_DISK_KB))
  [[ ${ORV_JOBS:-} =~ ^[1-9][0-9]*$ ]] && ((ORV_JOBS < n)) && n=$ORV_JOBS
  ((n < WORKERS_MIN)) && n=$WORKERS_MIN
  echo "$n"
}

write_env() {
  local n sep=
  for ((n = 1; n <= workers; n++)); do
    {
      echo "# Written by scripts/rig.sh up: Wine worker w$n (source it after env.sh)."
      echo "export WINEPREFIX=$(quote "$(worker_prefix "$n")")"
      echo "export DISPLAY=$(quote "${worker_display[n]}")"
    } | write_private "$state/wine/w$n.env"
  done
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine": ['
    for ((n = 1; n <= workers; n++)); do
      printf '%s{"id": "w%d", "slots": 1}' "$sep" "$n"
      sep=", "
    done
    printf ']}]}\n'
  } | write_private "$state/resources.json"
  {
    echo "# Written by scripts/rig.sh up; source it."
    echo "export WINEPREFIX=$(quote "$(worker_prefix 1)")"
    echo "export WINEARCH=$(quote "$WINEARCH")"
    echo "export WINEDEBUG=$(quote "$WINEDEBUG")"
    echo "export WINEDLLOVERRIDES=$(quote "$WINEDLLOVERRIDES")"
    echo "export WINEDLLPATH=$(quote "$WINEDLLPATH")"
    echo "export DISPLAY=$(quote "${worker_display[1]}")"
    echo "export ORV_WINE_WORKERS=$(quote "$state/wine")"
    echo "export ORV_RIG_RESOURCES=$(quote "$state/resources.json")"
    if [ -n "$fb_port" ]; then
      echo "export ORV_FB_HOST=$(quote "$fb_host")"
      echo "export ORV_FB_PORT=$(quote "$fb_port")"
    fi
    if [ -n "$fb_pid" ]; then
      echo "export ORV_RIG_OWN_SERVER=$(quote "$fb_host/$fb_port")"
    fi
    echo "export ORV_FB_PASSWORD=$(quote "$password")"
    # Every engine of the run, embedded ones included, on the private root.
    echo "export FIREBIRD=$(quote "$fb_root")"
    echo "export FIREBIRD_LOCK=$(quote "$fb_dir/lock")"
    echo "export FIREBIRD_TMP=$(quote "$fb_dir/tmp")"
  } | write_private "$state/env.sh"
  echo "env: $state/env.sh (Wine workers: $workers)"
}

do_up() {
  local build=${1:-${ORV_NATIVE_BUILD_DIR:-$repo/build/native}} f tool
  for tool in isql-fb fbsvcmgr Xvfb wine wineboot wineserver setsid timeout; do
    command -v "$tool" >/dev/null || die "$tool not found (run scripts/install-deps.sh)"
  done
  adapter=$(cd "$build/rig/wine-fbclient" 2>/dev/null && pwd) ||
    die "no $build/rig/wine-fbclient: build the native tree first (cmake --preset native && cmake --build --preset native)"
  for f in gds32.dll gds32.dll.so fbclient.dll fbclient.dll.so orvclient.dll orvclient.dll.so; do
    [ -f "$adapter/$f" ] || die "$adapter/$f missing: build the native tree first"
  done
  workers=$(worker_count) || exit 1

  # Run again on the same folder: stop what the last run left.
  do_down || die "could not stop what the last run in $state left"
  logs=$state/logs
  mkdir -p "$logs" || die "cannot create $logs"

  # A failed start leaves nothing running (its logs stay for reading).
  trap 'rc=$?; [ $rc -eq 0 ] || stop_all; exit $rc' EXIT
  trap 'exit 130' INT TERM HUP
  fb_host="" fb_port="" fb_pid=""
  prepare_engine_root
  # The demo needs no server when it uses the embedded engine.
  if [ "${ORV_RIG_SERVER:-yes}" != no ]; then
    start_firebird
  fi
  start_wine
  write_env
}

cmd=${1:-}
state=${2:-}
if [ -z "$cmd" ] || [ -z "$state" ]; then
  usage
fi
password=${ORV_FB_PASSWORD:-orvtest}
declare -a worker_display=()

case $cmd in
  up)
    mkdir -p "$state" || die "cannot create $state"
    state=$(cd "$state" && pwd)
    do_up "${3:-}"
    ;;
  down)
    [ -d "$state" ] || exit 0
    state=$(cd "$state" && pwd)
    do_down
    ;;
  *) usage ;;
esac
