#!/usr/bin/env bash
# plimbench-compare and plimbench-plot write a file whole or not at all: under a file size limit
# (which must fail the write, not end the program by SIGXFSZ) and with -o naming a folder (the
# final rename fails), each ends with status 1 and the system's reason, and leaves neither the
# target nor a partial file behind. One output of compare (under 1 KiB) is smaller than what a
# stream buffers, so that a failure seen only when the file is closed is caught too.
# Usage: whole_files.sh COMPARE PLOT TESTS_FOLDER
source "$(dirname "$0")/lib.sh" || exit 1
compare=$1
plot=$2
files=$3/result_files
runs=$3/saved_runs

# The folder the outputs go to holds nothing else (but the folder that a case names as its
# target), so that a partial file left there shows.
mkdir -p "$work/out/folder"
leftovers() { find "$work/out" -mindepth 1 ! -path "$work/out/folder" | tr '\n' ' '; }

# name | limit of the file size in bytes, or - | program and arguments, with OUT for the target |
# what standard error says
cases=(
  "compare, a size limit|100|$compare -o OUT $files/pool.json $files/platform.json|cannot write it whole: File too large"
  "compare, smaller than a stream's buffer|100|$compare --format csv -o OUT $runs/all_zero.txt $runs/all_zero.txt|cannot write it whole: File too large"
  "compare --format html, a size limit|2000|$compare --format html -o OUT $files/pool.json $files/platform.json|cannot write it whole: File too large"
  "plot, a size limit|2000|$plot -o OUT $files/pool.json|cannot write it whole: File too large"
  "compare, -o a folder|-|$compare -o FOLDER $files/pool.json $files/platform.json|Is a directory"
  "plot, -o a folder|-|$plot -o FOLDER $files/pool.json|Is a directory"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name limit command says <<<"$entry"
  if [[ $name == plot* ]] && ! command -v gnuplot >/dev/null; then
    echo "skipped: $name (no gnuplot)"
    continue
  fi
  read -r -a words <<<"$command"
  target=$work/out/result
  for index in "${!words[@]}"; do
    [[ ${words[index]} == OUT ]] && words[index]=$target
    [[ ${words[index]} == FOLDER ]] && { words[index]=$work/out/folder; target=$work/out/folder; }
  done
  limiter=()
  [[ $limit == - ]] || limiter=(prlimit --fsize="$limit")
  # Standard error through a pipe, which the size limit leaves whole.
  status=0
  "${limiter[@]}" "${words[@]}" 2>&1 >"$work/stdout" | cat >"$work/err" || status=${PIPESTATUS[0]}
  ((status == 1)) || fail "status $status, expected 1: $(cat "$work/err")"
  grep -qF -- "cannot write '$target': $says" "$work/err" || fail "not said: $(cat "$work/err")"
  [[ $target == "$work/out/folder" || ! -e $target ]] || fail "a file was left at the target ($(stat -c %s "$target") bytes)"
  [[ -z $(leftovers) ]] || fail "left behind: $(leftovers)"
  find "$work/out" -mindepth 1 ! -path "$work/out/folder" -delete
done

# Standard output, a file under the limit: said, no signal.
name="compare to standard output, a size limit"
status=0
prlimit --fsize=100 "$compare" "$files/pool.json" "$files/platform.json" 2>&1 >"$work/stdout" | cat >"$work/err" ||
  status=${PIPESTATUS[0]}
((status == 1)) || fail "status $status, expected 1: $(cat "$work/err")"
grep -qF "the comparison could not be written to standard output" "$work/err" || fail "not said: $(cat "$work/err")"
((failed == 0)) || exit 1
echo "compare and plot ok: whole files or none, under a size limit and onto a folder"
