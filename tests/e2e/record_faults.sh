#!/usr/bin/env bash
# plimbench-record when things go wrong: a result that cannot be written where asked (a file size
# limit, its folder removed during the runs) kept whole elsewhere and named, an output folder
# that is missing (refused before any run), too few open files for the copies, SIGHUP, SIGINT and
# SIGTERM to plimbench-record alone (the program ended with it, the finished runs written and
# marked interrupted, status 129, 130 and 143; no file when none had finished; the result marked
# while the page is drawn, and when the stop comes after the last run, before the write), plimbench-record killed outright (its program dies with it), a hanging
# program ended by --timeout, a program that raises SIGABRT or fails, one that crashes under a
# recorder started with SIGCHLD ignored, and a memory cap below what the first order needs:
# status 1 with the reason, after the file is written.
# Usage: record_faults.sh RECORD PROGRAM_OF_ORDER_10 FAKE_PROGRAM
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
program=$2
fake=$3
limit_address_space $((1024 * mib))

record() {
  status=0
  "$record" "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect() {
  [[ $(jq "$1" "$2") == true ]] || fail "not so: $1 in $(jq -c 'del(.runs[].copies[].console)' "$2")"
}
# Whether process $1 is gone (or left only as a zombie of a parent that has yet to reap it).
gone() { [[ ! -e /proc/$1 ]] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
wait_gone() {
  local tries=0
  until gone "$1"; do
    ((++tries < 6000)) || { echo "$name: process $1 still there after a minute"; exit 1; }
    sleep 0.01
  done
}

# --- A file size limit: the old file stays as it was, the result goes elsewhere, status 1 ----------
# Neither the target nor the temporary folder takes the file; standard output, a pipe, does; and
# where it is a file under the same limit, the runs are lost and that is said.
name="prlimit --fsize"
mkdir "$work/tmp"
record --runs 2 --program "$fake" -o "$work/keep.json"
((status == 0)) || { echo "$name: first recording: status $status"; cat "$work/err"; exit 1; }
cp "$work/keep.json" "$work/keep-before.json"
for stdout in pipe file; do
  name="prlimit --fsize, standard output a $stdout"
  # Standard error through a pipe, which the size limit leaves whole.
  status=0
  if [[ $stdout == pipe ]]; then
    # Standard output on to the outer pipe, standard error to the inner one; pipefail gives the
    # group the status of plimbench-record.
    { TMPDIR=$work/tmp prlimit --fsize=800 "$record" --runs 2 --program "$fake" -o "$work/keep.json" \
      2>&1 1>&3 | cat >"$work/err"; } 3>&1 | cat >"$work/out" || status=${PIPESTATUS[0]}
  else
    TMPDIR=$work/tmp prlimit --fsize=800 "$record" --runs 2 --program "$fake" -o "$work/keep.json" \
      2>&1 >"$work/out" | cat >"$work/err" || status=${PIPESTATUS[0]}
  fi
  ((status == 1)) || fail "status $status, expected 1: $(cat "$work/err")"
  cmp -s "$work/keep.json" "$work/keep-before.json" || fail "keep.json changed"
  grep -qF "the result could not be written to $work/keep.json (cannot write it whole: File too large)" "$work/err" ||
    fail "no reason: $(cat "$work/err")"
  grep -qF "nor to $work/tmp/keep.json (cannot write it whole: File too large)" "$work/err" ||
    fail "the temporary folder not tried: $(cat "$work/err")"
  [[ $(find "$work" -name '.keep.json.*' | wc -l) -eq 0 ]] || fail "a partial file was left"
  if [[ $stdout == pipe ]]; then
    grep -qF "it is written to standard output instead" "$work/err" || fail "not said: $(cat "$work/err")"
    sed -n '1,/^}$/p' "$work/out" >"$work/from-stdout.json"
    expect '(.runs | length) == 2 and all(.runs[]; (.copies | length) == 1 and .copies[0].ending == "normal")' "$work/from-stdout.json"
  else
    grep -qF "nor to standard output: its runs are lost" "$work/err" || fail "not said: $(cat "$work/err")"
  fi
done
((failed == 0)) || exit 1

# --- The folder removed while the runs go on: the result in the temporary folder, named ------------
name="folder removed"
mkdir "$work/going"
mkfifo "$work/hold"
rm -f "$work/going.started"
TMPDIR=$work/tmp PLIMBENCH_FAKE="hold=$work/hold;started=$work/going.started" \
  "$record" --runs 1 --program "$fake" -o "$work/going/r.json" >"$work/out" 2>"$work/err" &
recorder=$!
# The folder is checked before the run, which waits for the pipe until it is gone.
wait_for_lines "$work/going.started" 1
rm -r "$work/going"
echo >"$work/hold"
status=0
wait "$recorder" || status=$?
((status == 1)) || fail "status $status, expected 1: $(cat "$work/err")"
grep -qF "the result could not be written to $work/going/r.json (cannot make the file: No such file or directory)" \
  "$work/err" || fail "no reason: $(cat "$work/err")"
grep -qF "it is written to $work/tmp/r.json instead" "$work/err" || fail "not named: $(cat "$work/err")"
expect '(.runs | length) == 1 and (.runs[0].copies | length) == 1 and .runs[0].copies[0].ending == "normal"' "$work/tmp/r.json"
grep -qF "1 run written to $work/tmp/r.json" "$work/err" || fail "no closing line: $(cat "$work/err")"
((failed == 0)) || exit 1

# --- Too few open files for the copies: refused with the figures, or the soft limit raised ---------
name="prlimit --nofile=40"
rm -f "$work/nofile.started"
status=0
PLIMBENCH_FAKE="started=$work/nofile.started" prlimit --nofile=40 "$record" --copies 12 --runs 1 --program "$fake" \
  -o "$work/nofile.json" >"$work/out" 2>"$work/err" || status=$?
((status == 2)) || fail "status $status, expected 2: $(cat "$work/err")"
grep -qE 'cannot run 12 copies at once: 12 programs at once need [0-9]+ open files \(5 each, 4 more while one starts, and the [0-9]+ open already\); the limit of open files is 40 and cannot be raised above 40 \(ulimit -Hn\); nothing was run' \
  "$work/err" || fail "no figures: $(cat "$work/err")"
[[ ! -e $work/nofile.started && ! -e $work/nofile.json ]] || fail "a program was run or a file written"
name="prlimit --nofile=40:4096"
status=0
prlimit --nofile=40:4096 "$record" --copies 7 --runs 1 --program "$fake" -o "$work/nofile.json" >"$work/out" \
  2>"$work/err" || status=$?
((status == 0)) || fail "status $status, expected 0: $(cat "$work/err")"
expect '(.runs | length) == 1 and (.runs[0].copies | length) == 7 and all(.runs[0].copies[]; .ending == "normal")' "$work/nofile.json"
((failed == 0)) || exit 1

# --- An output folder that is not there: refused before the first run, saying how to make it; the
# --- folder of several programs' results made where the folder around it is there -----------------
name="missing folder"
PLIMBENCH_FAKE="started=$work/missing.started" record --runs 1 --program "$fake" -o "$work/no/such/folder/r.json"
((status == 2)) || fail "status $status, expected 2"
grep -qF "the folder $work/no/such/folder does not exist (mkdir -p $work/no/such/folder makes it); nothing was run" \
  "$work/err" || fail "no message: $(cat "$work/err")"
[[ ! -e $work/missing.started ]] || fail "a program was run"
name="several programs, a folder further down missing"
PLIMBENCH_FAKE="started=$work/missing.started" record --runs 1 --program "$fake" --name a --program "$fake" --name b \
  -o "$work/no/such/folder/"
((status == 2)) || fail "status $status, expected 2"
grep -qF "(mkdir -p $work/no/such/folder" "$work/err" || fail "no message: $(cat "$work/err")"
[[ ! -e $work/missing.started && ! -e $work/no ]] || fail "a program was run or a folder made"
name="several programs, a new folder"
record --runs 1 --program "$fake" --name a --program "$fake" --name b -o "$work/new/"
((status == 0)) || fail "status $status, expected 0: $(cat "$work/err")"
grep -qF "made the folder $work/new/ for the results" "$work/err" || fail "not said: $(cat "$work/err")"
expect '(.runs | length) == 1' "$work/new/a.json"
expect '(.runs | length) == 1' "$work/new/b.json"
name="one program, -o a folder"
record --runs 1 --program "$fake" -o "$work/other/"
((status == 2)) || fail "status $status, expected 2"
grep -qF -- "-o: $work/other/ is a folder; with one program it names the file" "$work/err" || fail "no message: $(cat "$work/err")"
[[ ! -e $work/other ]] || fail "a folder was made"
((failed == 0)) || exit 1

# --- SIGINT and SIGTERM to plimbench-record alone -----------------------------------------------------
# Job control gives plimbench-record a process group of its own, which the test then finds empty.
set -m
for entry in HUP:129 INT:130 TERM:143; do
  signal=${entry%:*}
  expected=${entry#*:}
  name="SIG$signal"
  rm -f "$work/stop.started" "$work/stop.count"
  PLIMBENCH_FAKE="end=hang;from=2;started=$work/stop.started;state=$work/stop.count" \
    "$record" --runs 5 --program "$fake" -o "$work/stop-$signal.json" >"$work/out" 2>"$work/err" &
  recorder=$!
  # Two runs finished and the third under way.
  wait_for_lines "$work/stop.started" 3
  hung=$(tail -n 1 "$work/stop.started")
  kill -s "$signal" "$recorder"
  status=0
  wait "$recorder" || status=$?
  ((status == expected)) || fail "status $status, expected $expected: $(cat "$work/err")"
  gone "$hung" || fail "the program $hung outlived plimbench-record"
  pgrep -g "$recorder" >/dev/null && fail "processes left in the group: $(pgrep -g "$recorder" -a)"
  expect '.interrupted == true and (.runs | length) == 2 and all(.runs[].copies[]; .ending == "normal")' "$work/stop-$signal.json"
  grep -q "stopped by SIG$signal; the runs that finished are written" "$work/err" || fail "not said: $(cat "$work/err")"
  grep -q '2 runs written to .*, marked interrupted' "$work/err" || fail "not said: $(cat "$work/err")"
done
((failed == 0)) || exit 1

# --- Stopped before the first run finished: no file, and said so -----------------------------------
for entry in INT:130 TERM:143; do
  signal=${entry%:*}
  expected=${entry#*:}
  name="SIG$signal before the first run"
  rm -f "$work/early.started"
  PLIMBENCH_FAKE="end=hang;started=$work/early.started" \
    "$record" --runs 3 --program "$fake" -o "$work/early.json" >"$work/out" 2>"$work/err" &
  recorder=$!
  wait_for_lines "$work/early.started" 1
  kill -s "$signal" "$recorder"
  status=0
  wait "$recorder" || status=$?
  ((status == expected)) || fail "status $status, expected $expected: $(cat "$work/err")"
  [[ ! -e $work/early.json ]] || fail "a file of no runs was written"
  grep -qF "stopped by SIG$signal before any run finished; no result written" "$work/err" || fail "not said: $(cat "$work/err")"
done
((failed == 0)) || exit 1

# --- A stop while the page's chart is drawn: the result marked interrupted, no page -----------------
# A gnuplot of the test's that says it started, then waits for a pipe no one writes to.
name="SIGTERM while --html draws"
mkdir "$work/drawing"
mkfifo "$work/drawing/never"
printf '#!/bin/sh\necho started >>"%s"\nexec cat "%s"\n' "$work/drawing/started" "$work/drawing/never" \
  >"$work/drawing/gnuplot"
chmod +x "$work/drawing/gnuplot"
PATH="$work/drawing:$PATH" "$record" --runs 2 --html --program "$fake" -o "$work/page.json" >"$work/out" 2>"$work/err" &
recorder=$!
wait_for_lines "$work/drawing/started" 1
kill -s TERM "$recorder"
status=0
wait "$recorder" || status=$?
((status == 143)) || fail "status $status, expected 143: $(cat "$work/err")"
expect '.interrupted == true and (.runs | length) == 2 and all(.runs[]; (.copies | length) == 1 and .copies[0].ending == "normal")' "$work/page.json"
[[ ! -e $work/page.html ]] || fail "a page without its chart was written"
grep -q '2 runs written to .*page.json, marked interrupted' "$work/err" || fail "not said: $(cat "$work/err")"
grep -qF "no page written" "$work/err" || fail "not said: $(cat "$work/err")"
((failed == 0)) || exit 1

# --- A stop after the last run, before the result is written: marked interrupted ------------------
# plimbench-record says the runs' warnings on standard error after the last run and before it
# writes the result; with that a pipe the test has filled, it waits there, where the stop comes.
# The kernel shows where a process waits in /proc/PID/wchan, where it shows it at all.
name="SIGTERM after the last run"
sleep 60 &
sleeper=$!
wait_for_wchan() {
  local tries=0
  until [[ $(cat "/proc/$1/wchan" 2>/dev/null) == $2 ]]; do
    ((++tries < 6000)) || return 1
    sleep 0.01
  done
}
if ! wait_for_wchan "$sleeper" '*sleep*'; then
  kill "$sleeper"
  echo "skipped: $name (the kernel does not show where a process waits)"
else
  kill "$sleeper"
  mkfifo "$work/late.err" "$work/late.hold"
  # Read and write, so that neither this open nor the recorder's blocks; nothing is read yet.
  exec 3<>"$work/late.err"
  # Runs of 1000 and 1500 ms: a spread that the recorder warns of after the last run.
  PLIMBENCH_FAKE="times=1000,1500;started=$work/late.started;state=$work/late.count;hold=$work/late.hold" \
    "$record" --runs 2 --program "$fake" -o "$work/late.json" >"$work/out" 2>"$work/late.err" 3>&- &
  recorder=$!
  wait_for_lines "$work/late.started" 1
  : >"$work/late.hold"
  # The last run under way, its progress line said: the pipe is filled to its last byte.
  wait_for_lines "$work/late.started" 2
  dd if=/dev/zero of="$work/late.err" bs=4096 count=64 oflag=nonblock status=none 2>/dev/null || true
  dd if=/dev/zero of="$work/late.err" bs=1 count=65536 oflag=nonblock status=none 2>/dev/null || true
  : >"$work/late.hold"
  wait_for_wchan "$recorder" '*pipe_write*' || fail "plimbench-record never waited on standard error"
  kill -s TERM "$recorder"
  # A reader of its own for what is left, there before this one goes, so that the pipe never
  # lacks one.
  exec 4<"$work/late.err"
  cat <&4 >"$work/err" 3>&- 4>&- &
  drain=$!
  exec 3>&- 4<&-
  status=0
  wait "$recorder" || status=$?
  wait "$drain" || true
  ((status == 143)) || fail "status $status, expected 143: $(tr -d '\0' <"$work/err")"
  expect '.interrupted == true and (.runs | length) == 2 and all(.runs[].copies[]; .ending == "normal")' "$work/late.json"
  grep -aq '2 runs written to .*late.json, marked interrupted' "$work/err" || fail "not said: $(tr -d '\0' <"$work/err")"
fi
((failed == 0)) || exit 1

# --- plimbench-record killed outright: its program dies with it ------------------------------------
name="SIGKILL"
rm -f "$work/kill.started"
PLIMBENCH_FAKE="end=hang;started=$work/kill.started" \
  "$record" --runs 1 --program "$fake" -o "$work/kill.json" >"$work/out" 2>"$work/err" &
recorder=$!
wait_for_lines "$work/kill.started" 1
hung=$(head -n 1 "$work/kill.started")
kill -s KILL "$recorder"
wait "$recorder" || true
wait_gone "$hung"
set +m

# --- A hanging program ended by --timeout ---------------------------------------------------------
name="--timeout"
rm -f "$work/timeout.started"
PLIMBENCH_FAKE="end=hang;started=$work/timeout.started" record --runs 1 --timeout 1s --program "$fake" -o "$work/timeout.json"
((status == 1)) || fail "status $status, expected 1"
expect '.runs[0].copies[0] | .ending == "timed_out" and (.failure | contains("time limit of 1 s"))' "$work/timeout.json"
expect '.settings.timeout_ms == 1000 and .runs[0].copies[0].table[0].plim_ms == 1' "$work/timeout.json"
gone "$(head -n 1 "$work/timeout.started")" || fail "the program outlived its time limit"
grep -q 'failed: run 1 ran over its time limit of 1 s and was ended' "$work/err" || fail "not said: $(cat "$work/err")"
((failed == 0)) || exit 1

# --- Runs that fail: the signal itself, the status and what the program said ----------------------
# end | what the file holds of the run | what standard error says
cases=(
  'abort|.signal == {"number": 6, "name": "SIGABRT"} and .exit_status == -1 and .ending == "failed"|run 1 ended by signal 6 (SIGABRT)'
  'fail|.signal == null and .exit_status == 1 and .ending == "failed"|run 1 ended with exit status 1; it last said: fake: told to fail'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r end holds says <<<"$entry"
  name="a program that ends with $end"
  PLIMBENCH_FAKE="end=$end" record --runs 1 --program "$fake" -o "$work/$end.json"
  ((status == 1)) || fail "status $status, expected 1"
  expect ".runs[0].copies[0] | $holds" "$work/$end.json"
  grep -qF "failed: $says" "$work/err" || fail "not said: $(cat "$work/err")"
  # The warning of the run is on standard error and in the file alike.
  warning=$(grep -o 'warning: run 1 .*' "$work/err" | sed 's/^warning: //')
  [[ -n $warning ]] || fail "no warning of the run: $(cat "$work/err")"
  jq -e --arg w "$warning" 'any(.warnings[]; . == $w)' "$work/$end.json" >/dev/null || fail "warning not in the file: $warning"
done
((failed == 0)) || exit 1

# --- Started with SIGCHLD ignored, as a parent may leave it: a crash is still a failed run ----------
name="SIGCHLD ignored"
status=0
PLIMBENCH_FAKE="end=segv" perl -e '$SIG{CHLD} = "IGNORE"; exec @ARGV or exit 127' \
  "$record" --runs 1 --program "$fake" -o "$work/segv.json" >"$work/out" 2>"$work/err" || status=$?
((status == 1)) || fail "status $status, expected 1: $(cat "$work/err")"
expect '(.runs[0].copies | length) == 1 and (.runs[0].copies[0] | .ending == "failed" and .signal == {"number": 11, "name": "SIGSEGV"} and .exit_status == -1)' \
  "$work/segv.json"
grep -qF "failed: run 1 ended by signal 11 (SIGSEGV)" "$work/err" || fail "not said: $(cat "$work/err")"
((failed == 0)) || exit 1

# --- A memory cap below what the first order needs ------------------------------------------------
# cap | what standard error says
cases=(
  "64K|the first order, 10, needs about 128 KiB; the cap is 64 KiB"
  "1K|the first order, 10, needs about 128 KiB; the cap is 1 KiB"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r cap says <<<"$entry"
  name="--memory-cap $cap"
  record --runs 1 --memory-cap "$cap" --program "$program" -o "$work/cap.json"
  ((status == 1)) || fail "status $status, expected 1"
  grep -qF "warning: $says" "$work/err" || fail "not warned: $(cat "$work/err")"
  grep -qF "failed: no run recorded a single time: $says" "$work/err" || fail "not said at the end: $(cat "$work/err")"
  expect '[.runs[].copies[].table[]] | length == 0' "$work/cap.json"
  jq -e --arg w "$says: every run will end at the cap before its first line" 'any(.warnings[]; . == $w)' "$work/cap.json" \
    >/dev/null || fail "the warning is not in the file"
done
((failed == 0)) || exit 1
echo "plimbench-record faults ok: file kept or put elsewhere, open files, stops (also before a run and while drawing), kills, time limit, signals (SIGCHLD ignored too) and caps"
