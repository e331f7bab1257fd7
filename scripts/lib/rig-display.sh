# shellcheck shell=bash
# X displays of the rig, sourced at the top of scripts/rig.sh: one Xvfb per
# Wine worker.
#
# Reads: logs (the rig's log folder; scripts/rig.sh), ORV_RIG_DISPLAY, DISPLAY.
# Sets:  display (start_xvfb, first_display).
# Calls: die, record_pid (scripts/rig.sh).
declare -g logs

readonly DISPLAY_FIRST=91
readonly DISPLAY_LAST=250

# Starts an Xvfb on the first free display number; sets `display`.
start_xvfb() {
  local n pid i log=$logs/xvfb.log
  for ((n = DISPLAY_FIRST; n <= DISPLAY_LAST; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >>"$log" 2>&1 &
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
  die "no free X display between :$DISPLAY_FIRST and :$DISPLAY_LAST (see $log)"
}

# The user's own display when asked for (ORV_RIG_DISPLAY=user) and it
# answers, else an Xvfb; sets `display`.
first_display() {
  if [ "${ORV_RIG_DISPLAY:-}" = user ] && [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    display=$DISPLAY
    echo "display: $display (yours)"
  else
    start_xvfb
  fi
}
