#!/usr/bin/env bash
# The companion programs in environments that break what they might rely on: a temporary folder
# that is missing or a file, a working folder deleted under them, a program to record that is a folder, a
# device or unreadable. Each ends with status 1 (its environment) or 2 (its input) and a message
# that says what was wrong, never with an abort (134).
source "$(dirname "$0")/lib.sh" || exit 1
compare=$1
plot=$2
record=$3
fixtures=$4 # tests/, with result_files/
files=$fixtures/result_files

# Runs a program in folder $1 with the environment changes and arguments that follow "--".
run_in() {
  local folder=$1
  shift
  status=0
  (cd "$folder" 2>/dev/null || true; env "$@") >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# The run ended with status $1 and a message holding $2 on standard error.
expect_ended() {
  ((status != 134)) || { fail "aborted (status 134): $(cat "$work/err")"; return; }
  ((status == $1)) || fail "status $status, expected $1: $(cat "$work/err")"
  [[ -z $2 ]] || tr -d '\r' <"$work/err" | grep -F -- "$2" >/dev/null || fail "standard error lacks '$2': $(cat "$work/err")"
}

mkdir "$work/here" "$work/a-folder"
: >"$work/a-file"

# --- The temporary folder: none of them needs one (gnuplot takes its script on standard input
# and gives the picture on standard output), so a broken TMPDIR changes nothing ---------------
if [[ $target_system == windows ]]; then
  echo "skipped: TMPDIR (a Windows program takes its temporary folder from Wine's own settings)"
else
  for broken in missing a-file; do
    name=tmpdir_$broken
    rm -f "$work/chart.png"
    run_in "$work/here" TMPDIR="$work/$broken" "$plot" -o "$work/chart.png" "$files/pool.json"
    expect_ended 0 ""
    [[ -s $work/chart.png ]] || fail "no picture written"
    name=tmpdir_compare_$broken
    run_in "$work/here" TMPDIR="$work/$broken" "$compare" "$files/pool.json" "$files/platform.json"
    expect_ended 0 ""
  done
fi

# --- A working folder deleted under the program ------------------------------------------------
if [[ $target_system == windows ]]; then
  echo "skipped: a deleted working folder (Windows keeps a process's working folder from being deleted)"
else
  gone() {
    mkdir "$work/gone"
    (cd "$work/gone" && rmdir "$work/gone" && exec "$@") >"$work/out" 2>"$work/err" </dev/null
  }
  name=deleted_folder_plot
  status=0
  gone "$plot" "$files/pool.json" || status=$?
  expect_ended 1 "plimbench-plot: cannot write 'plimbench.png': the working folder is gone"
  name=deleted_folder_compare
  status=0
  gone "$compare" "$files/pool.json" result_files/platform.json || status=$?
  expect_ended 2 "plimbench-compare: cannot read 'result_files/platform.json'"
  name=deleted_folder_record
  status=0
  gone "$record" --program "$work/a-folder" || status=$?
  expect_ended 2 "plimbench-record: $work/a-folder: is a folder, not a program"
fi

# --- The program to record: refused before anything runs ---------------------------------------
name=program_folder
run_in "$work/here" "$record" --runs 1 --program "$work/a-folder" -o "$work/folder.json"
expect_ended 2 "plimbench-record: $work/a-folder: is a folder, not a program"
[[ ! -e $work/folder.json ]] || fail "a result file was written"
if [[ $target_system == windows ]]; then
  echo "skipped: a device as the program (no /dev/zero for a Windows program)"
else
  name=program_device
  run_in "$work/here" "$record" --runs 1 --program /dev/zero -o "$work/device.json"
  expect_ended 2 "plimbench-record: /dev/zero: is no file but a device, pipe or socket, not a program"
fi
if ((EUID == 0)) || [[ $target_system == windows ]]; then
  echo "skipped: an unreadable program (root, and Wine, read it all the same)"
else
  name=program_unreadable
  cp "$work/a-file" "$work/unreadable"
  chmod 000 "$work/unreadable"
  run_in "$work/here" "$record" --runs 1 --program "$work/unreadable" -o "$work/unreadable.json"
  expect_ended 2 "plimbench-record: $work/unreadable: cannot be read"
fi

((failed == 0)) || exit 1
echo "every case ended with a message"
