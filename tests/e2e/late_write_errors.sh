#!/usr/bin/env bash
# Errors that only the disk's own report shows: with fsync or the close of the file failing
# (EIO, from a library preloaded into plimbench-compare), -o ends with status 1 and the system's
# reason and leaves neither the target nor a partial file; where all goes well, the file is put
# on the disk before its name, and its folder after.
# Usage: late_write_errors.sh COMPARE FAILING_SYNC_LIBRARY TESTS_FOLDER
source "$(dirname "$0")/lib.sh" || exit 1
compare=$1
library=$2
files=$3/result_files

mkdir "$work/out"
target=$work/out/result.md
leftovers() { find "$work/out" -mindepth 1 | tr '\n' ' '; }
# Runs compare with the library preloaded and PLIMBENCH_FAIL_SYNC=$1; status in `status`.
compare_failing() {
  status=0
  PLIMBENCH_FAIL_SYNC=$1 PLIMBENCH_SYNC_LOG=$work/sync.log LD_PRELOAD=$library \
    "$compare" -o "$target" "$files/pool.json" "$files/platform.json" >"$work/stdout" 2>"$work/err" || status=$?
}

# The library must act, or the cases below would prove nothing.
compare_failing none
[[ -s $work/sync.log ]] || { echo "skipped: the preloaded library saw no fsync (preloading not possible here)"; exit 77; }

cases=("fsync|cannot put it on the disk: Input/output error" "close|cannot close it: Input/output error")
for entry in "${cases[@]}"; do
  IFS='|' read -r call says <<<"$entry"
  name="$call failing"
  rm -rf "${work:?}/out/"* "$work/sync.log"
  compare_failing "$call"
  ((status == 1)) || fail "status $status, expected 1: $(cat "$work/err")"
  grep -qF -- "cannot write '$target': $says" "$work/err" || fail "not said: $(cat "$work/err")"
  [[ -z $(leftovers) ]] || fail "left behind: $(leftovers)"
done

# The file is synced under its partial name, then the folder that its new name is in.
name="all well"
rm -rf "${work:?}/out/"* "$work/sync.log"
compare_failing none
((status == 0)) || fail "status $status: $(cat "$work/err")"
[[ -s $target ]] || fail "no file at the target"
mapfile -t synced <"$work/sync.log"
[[ ${#synced[@]} -ge 2 && ${synced[0]} == "file $work/out/.result.md.partial-"* ]] ||
  fail "the file not synced first: ${synced[*]}"
[[ ${synced[-1]} == "folder $work/out" ]] || fail "the folder not synced last: ${synced[*]}"
((failed == 0)) || exit 1
echo "late write errors ok: a failing fsync or close is told, and a written file is synced, then its folder"
