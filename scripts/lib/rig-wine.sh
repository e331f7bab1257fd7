# shellcheck shell=bash
# Wine workers of the rig, sourced at the top of scripts/rig.sh.
#
# Each worker is a 32-bit prefix with a wineserver of its own and an X display
# of its own: programs in two workers never see each other's mutexes,
# processes or windows, so tests in different workers run side by side. The
# first prefix is made from scratch; the others are copies of it.
#
# Reads: state, logs, adapter (the Wine client adapter's folder), workers
#        (their number; all scripts/rig.sh), display (rig-display.sh).
# Sets:  worker_display[1..workers], wineserver_pid (the last one started);
#        exports WINEARCH, WINEDEBUG, WINEDLLOVERRIDES and WINEDLLPATH.
# Calls: die, record_pid, stop_pid, ours_alive (scripts/rig.sh),
#        first_display, start_xvfb (rig-display.sh).
declare -g state logs adapter workers display

# The worker prefix `n` (1-based).
worker_prefix() {
  echo "$state/wine/w$1"
}

# A persistent server keeps later wine runs fast; sets wineserver_pid.
start_wineserver() {
  local prefix=$1 i
  WINEPREFIX=$prefix setsid wineserver -f -p </dev/null >>"$logs/wineserver.log" 2>&1 &
  wineserver_pid=$!
  record_pid "$wineserver_pid"
  for ((i = 0; i < 100; i++)); do
    [ -S "/proc/$wineserver_pid/cwd/socket" ] && return
    kill -0 "$wineserver_pid" 2>/dev/null || die "wineserver exited at start (see $logs/wineserver.log)"
    sleep 0.05
  done
  die "wineserver does not answer (see $logs/wineserver.log)"
}

stop_wineserver_of() {
  local prefix=$1 pid=$2 i
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  for ((i = 0; i < 100; i++)); do
    ours_alive "$pid" || return 0
    sleep 0.05
  done
  stop_pid "$pid"
}

# The first prefix: created, configured, its registry on disk.
make_first_prefix() {
  local prefix
  prefix=$(worker_prefix 1)
  mkdir -p "$prefix" || die "cannot create $prefix"
  start_wineserver "$prefix"

  # No window manager: a virtual desktop; a crash ends the program at once.
  cat >"$state/wine/rig.reg" <<'EOF'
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
  local reg_dos="Z:${state//\//\\}\\wine\\rig.reg"
  WINEPREFIX=$prefix DISPLAY=${worker_display[1]} timeout 180 wine regedit /S "$reg_dos" \
    </dev/null >"$logs/wineboot.log" 2>&1 ||
    die "could not create the prefix or write its registry settings (see $logs/wineboot.log)"
  [ -d "$prefix/drive_c/windows/system32" ] || die "the prefix was not created (see $logs/wineboot.log)"

  # The server writes the registry out when it ends. The desktop set above
  # takes effect for programs started from now on.
  stop_wineserver_of "$prefix" "$wineserver_pid"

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
}

# Sets worker_display[1..workers]; starts every server.
start_wine() {
  local n copies=()
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEDLLPATH=$adapter
  rm -rf "$state/wine" || die "cannot remove the old $state/wine"
  mkdir -p "$state/wine" || die "cannot create $state/wine"

  first_display
  worker_display[1]=$display
  for ((n = 2; n <= workers; n++)); do
    start_xvfb
    worker_display[n]=$display
  done

  make_first_prefix
  # A copy of a ready prefix is a prefix of its own (its own wineserver,
  # since the server goes by the folder).
  for ((n = 2; n <= workers; n++)); do
    cp -a "$(worker_prefix 1)" "$(worker_prefix "$n")" &
    copies+=($!)
  done
  for n in "${copies[@]}"; do
    wait "$n" || die "cannot copy the Wine prefix"
  done

  for ((n = 1; n <= workers; n++)); do
    start_wineserver "$(worker_prefix "$n")"
    echo "wine: worker w$n prefix $(worker_prefix "$n") display ${worker_display[n]} wineserver pid $wineserver_pid"
  done
  start_sessions
}

# The first program in a fresh prefix starts its services and its desktop
# (explorer.exe, inside that program's process group). Test programs started
# at once as the first ones, one of them killed with its group, have left
# every later program of the prefix waiting: the rig starts both itself, in
# sessions of their own, before any test.
# Wine closes a desktop a second after its last program ended, and the next
# program then waits some tenths of a second for a new one (as no Windows
# session does): a keeper, a command interpreter that asks for the desktop
# and then reads a stdin that never ends, stays on it until down's
# wineserver -k.
start_sessions() {
  local n prefix keep jobs=()
  for ((n = 1; n <= workers; n++)); do
    prefix=$(worker_prefix "$n")
    keep=$state/wine/w$n.keep
    mkfifo -m 600 "$keep" || die "cannot create $keep"
    # Read and write on the FIFO: the keeper's reads wait, never see its end.
    WINEPREFIX=$prefix DISPLAY=${worker_display[n]} \
      setsid wine cmd.exe /q /k rundll32.exe user32.dll,GetDesktopWindow <>"$keep" >>"$logs/wine-keeper.log" 2>&1 &
    WINEPREFIX=$prefix DISPLAY=${worker_display[n]} timeout 60 \
      setsid wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >>"$logs/wine-session.log" 2>&1 &
    jobs+=($!)
  done
  for n in "${jobs[@]}"; do
    wait "$n" || die "could not start a Wine worker's desktop (see $logs/wine-session.log)"
  done
}

# Ends every program in the workers' prefixes and their servers, side by side.
stop_wine() {
  local prefix jobs=()
  for prefix in "$state"/wine/w*/; do
    [ -d "$prefix" ] || continue
    WINEPREFIX=${prefix%/} timeout 30 wineserver -k >/dev/null 2>&1 &
    jobs+=($!)
  done
  [ ${#jobs[@]} -eq 0 ] || wait "${jobs[@]}"
}
