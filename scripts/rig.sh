#!/usr/bin/env bash
# The rig the tests and the demo run on: a Firebird server on 127.0.0.1:3050,
# an X display, and a fresh 32-bit Wine prefix whose gds32.dll/fbclient.dll
# reach the Linux Firebird client.
#
#   scripts/rig.sh up <state-dir> [native-build-dir]
#   scripts/rig.sh down <state-dir>
#
# up writes <state-dir>/env.sh (source it) and <state-dir>/pids (every process
# it started, one PID a line); down stops exactly those and the prefix's
# wineserver. The native build folder (for the adapter) is the third argument,
# else ORV_NATIVE_BUILD_DIR, else build/native of this repository.
# ORV_FB_PASSWORD is the SYSDBA password (default orvtest); it is never printed.
# ORV_RIG_SERVER=no skips the server; ORV_RIG_DISPLAY=user uses $DISPLAY when
# it answers instead of starting Xvfb.
set -uo pipefail

readonly FB_HOST=127.0.0.1
readonly FB_PORT=3050
readonly FB_SERVER=/usr/sbin/firebird
readonly FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
readonly DISPLAY_FIRST=91
readonly DISPLAY_LAST=140

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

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

do_down() {
  local rc=0 pid pids=()
  if [ -d "$state/wineprefix" ]; then
    WINEPREFIX="$state/wineprefix" timeout 30 wineserver -k >/dev/null 2>&1
  fi
  if [ -f "$state/pids" ]; then
    mapfile -t pids <"$state/pids"
    # Last started first: Wine, then the display, then the server.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
      pid=${pids[i]}
      [[ $pid =~ ^[0-9]+$ ]] || continue
      stop_pid "$pid" || rc=1
    done
    rm -f "$state/pids"
  fi
  return $rc
}

# --- Firebird ----------------------------------------------------------------

port_answers() {
  (exec 3<>"/dev/tcp/$FB_HOST/$FB_PORT") 2>/dev/null
}

# The password goes through the environment, never on a command line.
server_accepts_password() {
  ISC_USER=SYSDBA ISC_PASSWORD=$password timeout 20 \
    fbsvcmgr "$FB_HOST/$FB_PORT:service_mgr" info_server_version >/dev/null 2>&1
}

sql_quote() {
  printf '%s' "${1//\'/\'\'}"
}

start_firebird() {
  if port_answers; then
    server_accepts_password ||
      die "something answers on $FB_HOST:$FB_PORT but does not accept SYSDBA with the password from ORV_FB_PASSWORD; stop it or set ORV_FB_PASSWORD"
    echo "firebird: reusing the server on $FB_HOST:$FB_PORT"
    return
  fi
  [ -x "$FB_SERVER" ] || die "$FB_SERVER not found (run scripts/install-deps.sh)"
  [ -f "$FB_SECURITY_DB" ] || die "$FB_SECURITY_DB not found (run scripts/install-deps.sh)"

  # Writing the security database under a live server corrupts its view of
  # the users: only when no server runs at all.
  if pgrep -x firebird >/dev/null 2>&1; then
    die "a Firebird server runs but does not answer on $FB_HOST:$FB_PORT; stop it first"
  fi

  # With no server running the security database opens embedded.
  if ! printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$(sql_quote "$password")" |
    timeout 60 isql-fb -q -user SYSDBA "$FB_SECURITY_DB" >"$state/firebird-password.log" 2>&1; then
    die "could not set the SYSDBA password in $FB_SECURITY_DB (see $state/firebird-password.log)"
  fi
  if [ -s "$state/firebird-password.log" ]; then
    die "could not set the SYSDBA password in $FB_SECURITY_DB (see $state/firebird-password.log)"
  fi

  setsid "$FB_SERVER" </dev/null >>"$state/firebird.log" 2>&1 &
  local pid=$! i
  record_pid "$pid"
  for ((i = 0; i < 150; i++)); do
    port_answers && break
    kill -0 "$pid" 2>/dev/null || die "the Firebird server exited at start (see $state/firebird.log)"
    sleep 0.1
  done
  port_answers || die "the Firebird server does not answer on $FB_HOST:$FB_PORT (see $state/firebird.log)"
  server_accepts_password || die "the Firebird server started but rejects the SYSDBA password"
  echo "firebird: started pid $pid on $FB_HOST:$FB_PORT"
}

# --- X display ---------------------------------------------------------------

start_xvfb() {
  local n pid i
  for ((n = DISPLAY_FIRST; n <= DISPLAY_LAST; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$state/xvfb.log" 2>&1 &
    pid=$!
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        record_pid "$pid"
        display=":$n"
        echo "Xvfb: display $display pid $pid"
        return
      fi
      sleep 0.05
    done
    # Lost a race for this number or hung: take the next one.
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  die "no free X display between :$DISPLAY_FIRST and :$DISPLAY_LAST (see $state/xvfb.log)"
}

# --- Wine --------------------------------------------------------------------

# A persistent server keeps later wine runs fast; sets wineserver_pid.
start_wineserver() {
  local i
  setsid wineserver -f -p </dev/null >>"$state/wineserver.log" 2>&1 &
  wineserver_pid=$!
  record_pid "$wineserver_pid"
  for ((i = 0; i < 100; i++)); do
    [ -S "/proc/$wineserver_pid/cwd/socket" ] && return
    kill -0 "$wineserver_pid" 2>/dev/null || die "wineserver exited at start (see $state/wineserver.log)"
    sleep 0.05
  done
  die "wineserver does not answer (see $state/wineserver.log)"
}

start_wine() {
  local prefix=$state/wineprefix i
  export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    WINEDLLPATH=$adapter DISPLAY=$display

  rm -rf "$prefix" || die "cannot remove the old prefix $prefix"
  mkdir -p "$prefix" || die "cannot create $prefix"

  start_wineserver

  # No window manager: a virtual desktop; a crash ends the program at once.
  cat >"$state/rig.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
EOF
  # The first program in a new prefix has Wine create it (wineboot --init and
  # the prefix update) and waits for that; an explicit "wineboot -i" on top
  # would start the session's services a second time. Z: is the drive for /.
  local reg_dos="Z:${state//\//\\}\\rig.reg"
  timeout 180 wine regedit /S "$reg_dos" </dev/null >"$state/wineboot.log" 2>&1 ||
    die "could not create the prefix or write its registry settings (see $state/wineboot.log)"
  [ -d "$prefix/drive_c/windows/system32" ] || die "the prefix was not created (see $state/wineboot.log)"

  # The desktop set above takes effect for programs started from now on:
  # restart the server so that explorer comes back as the virtual desktop.
  wineserver -k >/dev/null 2>&1
  for ((i = 0; i < 100; i++)); do
    ours_alive "$wineserver_pid" || break
    sleep 0.05
  done
  start_wineserver

  # The placeholder makes the DLL search find the name; Wine then loads the
  # builtin .dll.so from WINEDLLPATH.
  cp "$adapter/gds32.dll" "$adapter/fbclient.dll" "$prefix/drive_c/windows/system32/" ||
    die "cannot copy the client placeholders into the prefix"
  # Wine's own fonts (Tahoma, MS Sans Serif, Marlett for the caption buttons)
  # are found only in the prefix's Fonts folder here.
  if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null ||
      die "cannot copy Wine's fonts into the prefix"
  fi
  echo "wine: prefix $prefix wineserver pid $wineserver_pid"
}

# Single quotes: the file is read by shells and by simple parsers alike.
quote() {
  printf "'%s'" "${1//\'/\'\\\'\'}"
}

write_env() {
  local file=$state/env.sh
  (
    umask 077
    {
      echo "# Written by scripts/rig.sh up; source it."
      echo "export WINEPREFIX=$(quote "$WINEPREFIX")"
      echo "export WINEARCH=$(quote "$WINEARCH")"
      echo "export WINEDEBUG=$(quote "$WINEDEBUG")"
      echo "export WINEDLLOVERRIDES=$(quote "$WINEDLLOVERRIDES")"
      echo "export WINEDLLPATH=$(quote "$WINEDLLPATH")"
      echo "export DISPLAY=$(quote "$DISPLAY")"
      echo "export ORV_FB_HOST=$(quote "$FB_HOST")"
      echo "export ORV_FB_PORT=$(quote "$FB_PORT")"
      echo "export ORV_FB_PASSWORD=$(quote "$password")"
    } >"$file.tmp"
  ) || die "cannot write $file"
  mv "$file.tmp" "$file" || die "cannot write $file"
  echo "env: $file"
}

do_up() {
  local build=${1:-${ORV_NATIVE_BUILD_DIR:-$repo/build/native}} f tool
  for tool in isql-fb fbsvcmgr Xvfb wine wineboot wineserver setsid timeout; do
    command -v "$tool" >/dev/null || die "$tool not found (run scripts/install-deps.sh)"
  done
  adapter=$(cd "$build/rig/wine-fbclient" 2>/dev/null && pwd) ||
    die "no $build/rig/wine-fbclient: build the native tree first (cmake --preset native && cmake --build --preset native)"
  for f in gds32.dll gds32.dll.so fbclient.dll fbclient.dll.so; do
    [ -f "$adapter/$f" ] || die "$adapter/$f missing: build the native tree first"
  done

  # Run again on the same folder: stop what the last run left.
  [ -f "$state/pids" ] && do_down
  rm -f "$state/env.sh"

  # A failed start leaves nothing running.
  trap 'rc=$?; [ $rc -eq 0 ] || do_down; exit $rc' EXIT
  trap 'exit 130' INT TERM HUP
  # The demo needs no server when it uses the embedded engine
  # (ORV_RIG_SERVER=no), and may show the program on the user's own display
  # (ORV_RIG_DISPLAY=user).
  if [ "${ORV_RIG_SERVER:-yes}" != no ]; then
    start_firebird
  fi
  if [ "${ORV_RIG_DISPLAY:-}" = user ] && [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    display=$DISPLAY
    echo "display: $display (yours)"
  else
    start_xvfb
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
