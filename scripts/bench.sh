#!/usr/bin/env bash
# The benchmark: how fast the program starts and how much it weighs, each
# figure beside a baseline measured in the same run under the same Wine.
# Writes build/bench/results.md (and prints it). It asserts no time: a
# benchmark, not a test; it fails only when a run does not go as it should.
#
#   scripts/bench.sh            ORV_BENCH_RUNS=N for N interleaved rounds (default 20, at least 10)
#                               ORV_BENCH_SHIP=DIR measures the program in DIR instead of this
#                               build's (another build's ship folder, say; its driver library
#                               from that build's driver/)
#
# Each round runs, one after the other: a minimal window program, the same
# with the common controls' manifest and InitCommonControls, that one again
# attaching to the database before its window (what any program that opens its
# database first must spend), that one also reading every other process's
# executable before its window (what the program's leftover clearing must
# spend there), and the program up to its main window and on to its success
# box (traced through the rig's client adapter); a one-box program and the
# program while a running copy holds its guard; a bare C client of the same six
# statements, run as the program's statement component must; a plain C program
# with the same timer and pause. The baselines live in rig/bench/.
# Wine's desktop is kept up meanwhile, as a Windows session has it: otherwise
# every program would wait for Wine to start a new desktop process.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$repo"
runs=${ORV_BENCH_RUNS:-20}
if ! [[ $runs =~ ^[0-9]+$ ]] || [ "$runs" -lt 10 ]; then
  echo "bench: ORV_BENCH_RUNS must be a number of at least 10" >&2
  exit 2
fi
[ "$jobs" -le 8 ] || jobs=8

echo "== installing what is missing"
scripts/install-deps.sh
echo "== building"
orv_build_preset windows >/dev/null
out=$repo/build/bench
# Natively only the rig's Firebird client adapter for Wine.
orv_build_rig_tree "$out/rig-build"
program=$(orv_program_name build/windows)
exe_name=$program.exe
# The name the program's leftover clearing looks for, from the same header.
leftover=$(sed -n 's/^#define ORV_PACKAGE_LEFTOVER "\(.*\)"$/\1/p' build/windows/generated/orv_package.h)
[ -n "$leftover" ] || { echo "bench: no leftover name in build/windows/generated/orv_package.h" >&2; exit 1; }

ship=${ORV_BENCH_SHIP:-$repo/build/windows/ship}
# No driver library ships (the program carries its driver): the one the same
# build still makes is weighed.
driver=$(dirname "$ship")/driver/dbexpint.dll
bench_bin=$repo/build/windows/rig/bench
for f in "$ship/$exe_name" "$driver" "$bench_bin/bench_launch.exe" "$bench_bin/min_window.exe" "$bench_bin/min_window_cc.exe" "$bench_bin/attach_window.exe" "$bench_bin/clear_window.exe" \
  "$bench_bin/one_box.exe" "$bench_bin/timer_box.exe" "$bench_bin/bare_client.exe" "$bench_bin/minimal.exe" \
  "$bench_bin/desktop_keeper.exe"; do
  [ -f "$f" ] || { echo "bench: the Windows build did not produce $f" >&2; exit 1; }
done

work=$out/work
state=$out/rig
rm -rf "$work"
mkdir -p "$work/app" "$work/data" "$work/times"
keeper=""
cleanup() {
  [ -z "$keeper" ] || kill "$keeper" 2>/dev/null || true
  scripts/rig.sh down "$state" >/dev/null 2>&1 || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
echo "== starting the rig"
# One Wine worker is all the benchmark uses.
ORV_RIG_WORKERS=1 scripts/rig.sh up "$state" "$out/rig-build"
# shellcheck disable=SC1091
. "$state/env.sh"

dos() { printf 'Z:%s' "${1//\//\\}"; }

wine "$bench_bin/desktop_keeper.exe" >"$work/keeper.log" 2>&1 &
keeper=$!

# One database for all rounds: every run deletes and inserts the same rows.
database=$work/data/BENCH.FDB
server_name="$ORV_FB_HOST/$ORV_FB_PORT"
echo "== creating $database on $server_name"
printf "create database '%s:%s';\ncreate table MODELO (EQUIP varchar(40) not null, CODIGO integer);\ncommit;\n" \
  "$server_name" "$database" | ISC_USER=SYSDBA ISC_PASSWORD=$ORV_FB_PASSWORD isql-fb -q >"$work/isql.log" 2>&1 ||
  { echo "bench: cannot create the database (see $work/isql.log)" >&2; exit 1; }

cp "$ship/$exe_name" "$ship/$program/dbxdrivers.ini" "$work/app/"
db_name="$server_name:$(dos "$database")"
orv_write_definitions "$work/app/dbxconnections.ini" "$db_name" "$ORV_FB_PASSWORD"

launch() { wine "$bench_bin/bench_launch.exe" "$@"; }
# value KEY FILE: the number after KEY= in the launcher's output.
value() { sed -n "s/^$1=\([0-9.]*\).*/\1/p" "$2" | head -n 1; }
record() {
  [ -n "$2" ] || failed "no $1 figure"
  echo "$2" >>"$work/times/$1"
}
failed() {
  echo "bench: round $round: $1 (see $work/round.out, $work/round.err)" >&2
  exit 1
}

# The database phase from the adapter's trace: the time spent in the client
# library, from its loading through the attachment, the statements and the
# commit to the detachment. What the program does between two calls (the
# progress bar after each model) is not in it. Prints the whole and its three
# parts: up to the transaction (loading, attaching, the server's version),
# the transaction (its start to its commit), after it (detaching).
db_phase() {
  awk '
    /^isc_start_/ { part = 2 }
    { spent = $3 - $2; sum += spent; parts[part ? part : 1] += spent }
    $1 == "isc_commit_transaction" { committed = 1; part = 3 }
    END {
      if (!committed) exit 1
      printf "%.2f %.2f %.2f %.2f\n", sum / 1e6, parts[1] / 1e6, parts[2] / 1e6, parts[3] / 1e6
    }' "$1"
}
# record_db SUFFIX "WHOLE OPEN RUN CLOSE"
record_db() {
  local whole open run close
  read -r whole open run close <<<"$2"
  record "db$1" "$whole"
  record "db_open$1" "$open"
  record "db_run$1" "$run"
  record "db_close$1" "$close"
}

exe=$(dos "$work/app/$exe_name")
trace=$work/client.trace
# One untimed run of each kind first: the first start of a program fills
# Wine's and the system's caches.
launch --window BenchWindow --close "$(dos "$bench_bin/min_window.exe")" >/dev/null 2>&1 || true
launch --window TForm1 --box "$exe" >/dev/null 2>&1 || true
ISC_PASSWORD=$ORV_FB_PASSWORD launch "$(dos "$bench_bin/bare_client.exe")" "$db_name" >/dev/null 2>&1 || true
ISC_PASSWORD=$ORV_FB_PASSWORD launch --window BenchWindow --close "$(dos "$bench_bin/attach_window.exe")" "$db_name" \
  >/dev/null 2>&1 || true
ISC_PASSWORD=$ORV_FB_PASSWORD launch --window BenchWindow --close "$(dos "$bench_bin/clear_window.exe")" "$db_name" \
  "$leftover" >/dev/null 2>&1 || true

echo "== $runs interleaved rounds"
for ((round = 1; round <= runs; round++)); do
  launch --window BenchWindow --close "$(dos "$bench_bin/min_window.exe")" >"$work/round.out" 2>"$work/round.err" ||
    failed "the minimal window program"
  record window_base "$(value window "$work/round.out")"

  launch --window BenchWindow --close "$(dos "$bench_bin/min_window_cc.exe")" >"$work/round.out" 2>"$work/round.err" ||
    failed "the minimal window program with the common controls"
  record window_cc_base "$(value window "$work/round.out")"

  ISC_PASSWORD=$ORV_FB_PASSWORD launch --window BenchWindow --close "$(dos "$bench_bin/attach_window.exe")" "$db_name" \
    >"$work/round.out" 2>"$work/round.err" || failed "the window program that attaches first"
  [ "$(value exit "$work/round.out")" = 0 ] || failed "the window program that attaches first did not detach"
  record window_db_base "$(value window "$work/round.out")"

  ISC_PASSWORD=$ORV_FB_PASSWORD launch --window BenchWindow --close "$(dos "$bench_bin/clear_window.exe")" "$db_name" \
    "$leftover" >"$work/round.out" 2>"$work/round.err" || failed "the window program that also reads every process first"
  [ "$(value exit "$work/round.out")" = 0 ] || failed "the window program that also reads every process first did not detach"
  record window_clear_base "$(value window "$work/round.out")"

  rm -f "$trace"
  ORV_CLIENT_TRACE=$trace launch --window TForm1 --box "$exe" >"$work/round.out" 2>"$work/round.err" ||
    failed "the program's run"
  [ "$(value exit "$work/round.out")" = 0 ] || failed "the program did not register the models"
  record window "$(value window "$work/round.out")"
  record box "$(value box "$work/round.out")"
  phase=$(db_phase "$trace") || failed "no transaction in the program's client trace"
  record_db "" "$phase"

  launch --box "$(dos "$bench_bin/one_box.exe")" >"$work/round.out" 2>"$work/round.err" || failed "the one-box program"
  record notice_base "$(value box "$work/round.out")"

  launch --guard OneCopyMutex --box "$exe" >"$work/round.out" 2>"$work/round.err" || failed "the program's notice"
  [ "$(value exit "$work/round.out")" = 1 ] || failed "the program ran although its guard was held"
  record notice "$(value box "$work/round.out")"

  rm -f "$trace"
  ORV_CLIENT_TRACE=$trace ISC_USER=SYSDBA ISC_PASSWORD=$ORV_FB_PASSWORD \
    launch "$(dos "$bench_bin/bare_client.exe")" "$db_name" >"$work/round.out" 2>"$work/round.err" ||
    failed "the bare client"
  [ "$(value exit "$work/round.out")" = 0 ] || failed "the bare client did not commit"
  phase=$(db_phase "$trace") || failed "no transaction in the bare client's trace"
  record_db _base "$phase"

  launch --box "$(dos "$bench_bin/timer_box.exe")" >"$work/round.out" 2>"$work/round.err" ||
    failed "the timer program"
  record box_base "$(value box "$work/round.out")"
  echo "   round $round: window $(tail -n 1 "$work/times/window") ms (minimal $(tail -n 1 "$work/times/window_base") ms)"
done

# min and median of a file of numbers, one a line.
stats() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f %.1f\n", v[1], m }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
bytes() { stat -c %s "$1"; }
# 171520 -> 171,520
thousands() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

row() {
  local label=$1 ours=$2 base=$3 base_label=$4 omin omed bmin bmed
  read -r omin omed < <(stats "$work/times/$ours")
  read -r bmin bmed < <(stats "$work/times/$base")
  echo "| $label | $omin | $omed | $base_label | $bmin | $bmed | $(ratio "$omin" "$bmin") | $(ratio "$omed" "$bmed") |"
}

exe_bytes=$(bytes "$ship/$exe_name")
dll_bytes=$(bytes "$driver")
minimal=$(bytes "$bench_bin/minimal.exe")
results=$out/results.md
{
  echo "# Benchmark: start-up and weight"
  echo
  echo "$runs interleaved rounds under $(wine --version 2>/dev/null || echo Wine) on $(date -u '+%Y-%m-%d %H:%M UTC');"
  echo "the database on the Firebird server at $server_name. Times in milliseconds from the"
  echo "start of the process (CreateProcess in rig/bench/bench_launch.exe) to the window or"
  echo "box being shown; the database phase is the time spent inside the client library"
  echo "(loading it, attaching, the six statements, the commit, detaching), from the rig's"
  echo "client adapter. Wine's desktop is kept up throughout (rig/bench/desktop_keeper.exe)."
  echo "Ratios: ours over the baseline."
  echo
  echo "| figure | ours, min | ours, median | baseline | baseline, min | baseline, median | ratio, min | ratio, median |"
  echo "|---|---|---|---|---|---|---|---|"
  row "start to main window" window window_base "minimal window program"
  row "start to main window, again" window window_cc_base "the same with the common controls 6 manifest and InitCommonControls"
  row "start to main window, a third time" window window_db_base "that one attaching to the database (as the bare client) before its window"
  row "start to main window, a fourth time" window window_clear_base "that one also reading every other process's executable before its window (as the leftover clearing)"
  row "the \"already running\" notice" notice notice_base "one-box program"
  row "database phase" db db_base "bare C client of the same six statements, prepared and counted, idle where the program waits"
  row "of it, loading, attaching and the server's version" db_open db_open_base "the same part of the bare client's"
  row "of it, the transaction: its start, the six statements, the commit" db_run db_run_base "the same part of the bare client's"
  row "of it, detaching" db_close db_close_base "the same part of the bare client's"
  row "start to the success box" box box_base "plain C program with the same timer and pause"
  echo "| the executable, bytes (all that ships) | $(thousands "$exe_bytes") | $(thousands "$exe_bytes") | minimal executable | $(thousands "$minimal") | $(thousands "$minimal") | $(ratio "$exe_bytes" "$minimal") | $(ratio "$exe_bytes" "$minimal") |"
  echo
  read -r _ plain < <(stats "$work/times/window_base")
  read -r _ with_cc < <(stats "$work/times/window_cc_base")
  echo "The second row's baseline carries what the program must carry too for its visual styles;"
  echo "here the common controls alone add $(awk -v a="$with_cc" -v b="$plain" 'BEGIN { printf "%.1f", a - b }') ms (median) to the minimal program's start."
  read -r _ with_db < <(stats "$work/times/window_db_base")
  echo "The third row's baseline also opens the database before its window, as the program's order of"
  echo "events requires: loading the client library and attaching add $(awk -v a="$with_db" -v b="$with_cc" 'BEGIN { printf "%.1f", a - b }') ms (median) more,"
  echo "and it starts in $(ratio "$with_db" "$plain") the minimal program's time (median)."
  read -r _ with_clear < <(stats "$work/times/window_clear_base")
  echo "The fourth row's baseline also does before its window what the program's leftover clearing must do there on"
  echo "the NT family, reading every other process's executable: $(awk -v a="$with_clear" -v b="$with_db" 'BEGIN { printf "%.1f", a - b }') ms (median) more. It is the fair one."
  echo
  echo "The executable weighs $(thousands "$exe_bytes") bytes ($ship), its driver built in; the driver"
  echo "library the build still makes, for a folder that holds this program's own, $(thousands "$dll_bytes")."
} >"$results"
echo "== $results"
cat "$results"
