#!/usr/bin/env bash
# Where -o points at something other than a file, each program writes it as the system means it:
# /dev/null and a FIFO as they are (the device and the FIFO stay, the FIFO's reader gets the
# whole output), /dev/stdout into this process's standard output, a symbolic link through to
# its target (replaced beside the target; the link stays a link), links in a loop refused with
# the reason. And a stop that comes while the recorder waits for its FIFO's reader, after every
# run, marks the result it then writes interrupted and ends with the signal's status.
# Usage: output_places.sh COMPARE PLOT RECORD PROGRAM TESTS_FOLDER
source "$(dirname "$0")/lib.sh" || exit 1
compare=$1
plot=$2
record=$3
program=$4
files=$5/result_files

# Runs reader $1 (compare, plot or record) with -o $2; its outputs in $work/out and $work/err.
run_with_output() {
  local reader=$1 target=$2
  status=0
  case $reader in
    compare) "$compare" --format json -o "$target" "$files/pool.json" "$files/platform.json" ;;
    plot) "$plot" -o "$target" "$files/pool.json" ;;
    record) "$record" --runs 1 --program "$program" -o "$target" ;;
  esac >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# Whether file $1 holds the output of reader $2: JSON of a comparison or a result, or a PNG.
holds_output() {
  case $2 in
    compare) jq -e '.machines | length == 2' "$1" >/dev/null 2>&1 ;;
    plot) [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ;;
    record) jq -e '.format == "plimbench-result" and (.runs | length == 1)' "$1" >/dev/null 2>&1 ;;
  esac
}

# Nothing but what the case made is left in folder $1: no partial file beside a target.
expect_no_leftovers() {
  local left
  left=$(find "$1" -name '.*partial*' | tr '\n' ' ')
  [[ -z $left ]] || fail "partial files left: $left"
}

for reader in compare plot record; do
  if [[ $reader == plot ]] && ! command -v gnuplot >/dev/null; then
    echo "skipped: plot (no gnuplot)"
    continue
  fi
  name=$reader/dev_null
  run_with_output "$reader" /dev/null
  ((status == 0)) || fail "status $status: $(cat "$work/err")"
  [[ -c /dev/null ]] || fail "/dev/null is no longer a device"

  name=$reader/fifo
  folder=$work/$reader-fifo
  mkdir "$folder"
  mkfifo "$folder/fifo"
  cat "$folder/fifo" >"$folder/read" &
  reader_pid=$!
  run_with_output "$reader" "$folder/fifo"
  wait "$reader_pid"
  ((status == 0)) || fail "status $status: $(cat "$work/err")"
  [[ -p $folder/fifo ]] || fail "the FIFO is no longer a FIFO"
  holds_output "$folder/read" "$reader" || fail "the FIFO's reader did not get the whole output"
  expect_no_leftovers "$folder"

  name=$reader/dev_stdout
  run_with_output "$reader" /dev/stdout
  ((status == 0)) || fail "status $status: $(cat "$work/err")"
  # The recorder's summary follows its result on standard output.
  if [[ $reader == record ]]; then
    sed -n '1,/^}$/p' "$work/out" >"$work/out.json"
    holds_output "$work/out.json" "$reader" || fail "standard output lacks the result: $(head -c 300 "$work/out")"
  else
    holds_output "$work/out" "$reader" || fail "standard output lacks the output: $(head -c 300 "$work/out")"
  fi

  # A link in one folder to a file in another, by a relative path, and a link to no file yet.
  for kind in existing dangling; do
    name=$reader/link_to_$kind
    folder=$work/$reader-$kind
    mkdir -p "$folder/links" "$folder/targets"
    [[ $kind == dangling ]] || echo old >"$folder/targets/file"
    ln -s ../targets/file "$folder/links/link"
    run_with_output "$reader" "$folder/links/link"
    ((status == 0)) || fail "status $status: $(cat "$work/err")"
    [[ -L $folder/links/link && $(readlink "$folder/links/link") == ../targets/file ]] || fail "the link is no longer the link"
    holds_output "$folder/targets/file" "$reader" || fail "the link's target does not hold the output"
    [[ $(find "$folder" -type f | wc -l) -eq 1 ]] || fail "files beside the target: $(find "$folder" -type f | tr '\n' ' ')"
  done

  name=$reader/link_loop
  folder=$work/$reader-loop
  mkdir "$folder"
  ln -s loop "$folder/loop"
  run_with_output "$reader" "$folder/loop"
  # The recorder refuses before it runs anything; the others after they have read their inputs.
  expected=1
  [[ $reader == record ]] && expected=2
  ((status == expected)) || fail "status $status, expected $expected: $(cat "$work/err")"
  grep -q "too many levels of symbolic links" "$work/err" || fail "standard error lacks the reason: $(cat "$work/err")"
  [[ -L $folder/loop ]] || fail "the link is gone"
  expect_no_leftovers "$folder"
done

# --- A stop while the recorder waits for its FIFO's reader, with its run finished ----------------
# The kernel shows where a process waits in /proc/PID/wchan, where it shows it at all.
name=record/stop_before_the_fifo_is_read
wchan_of() { cat "/proc/$1/wchan" 2>/dev/null || true; }
sleep 60 &
sleeper=$!
tries=0
until [[ $(wchan_of "$sleeper") == *sleep* ]] || ((++tries >= 300)); do sleep 0.01; done
shows_waits=$([[ $(wchan_of "$sleeper") == *sleep* ]] && echo yes || echo no)
kill "$sleeper"
if [[ $shows_waits == no ]]; then
  echo "skipped: $name (the kernel does not show where a process waits)"
else
  folder=$work/stop
  mkdir "$folder"
  mkfifo "$folder/fifo"
  "$record" --runs 1 --program "$program" -o "$folder/fifo" >"$work/out" 2>"$work/err" </dev/null &
  recorder=$!
  on_exit "kill $recorder 2>/dev/null"
  # Blocked in its open of the FIFO, which waits for a reader.
  tries=0
  until [[ $(wchan_of "$recorder") == *partner* || $(wchan_of "$recorder") == fifo_open ]]; do
    ((++tries < 6000)) || { fail "the recorder never waited for the FIFO's reader"; break; }
    sleep 0.01
  done
  kill -TERM "$recorder"
  cat "$folder/fifo" >"$folder/read"
  status=0
  wait "$recorder" || status=$?
  ((status == 143)) || fail "status $status, expected 143 (SIGTERM): $(cat "$work/err")"
  jq -e '.interrupted == true and (.runs | length == 1)' "$folder/read" >/dev/null ||
    fail "the result is not marked interrupted: $(head -c 300 "$folder/read")"
fi
((failed == 0)) || exit 1
