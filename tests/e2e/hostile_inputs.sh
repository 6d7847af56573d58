#!/usr/bin/env bash
# Inputs made to break the readers, in every program that reads results: plimbench-compare,
# plimbench-plot and plimbench-record --baseline. Each file of result_files/hostile/ (nesting far
# too deep, numbers beyond a double, values no recording can have written), a folder holding a
# link in a loop, a file that cannot be read, one too large and standard input without end: each
# refused with status 2 and a message that names the file, never a crash or the library's words.
source "$(dirname "$0")/lib.sh" || exit 1
compare=$1
plot=$2
record=$3
program=$4   # a plimbench for plimbench-record to name (it runs nothing: the baseline is refused first)
fixtures=$5  # tests/, with result_files/
files=$fixtures/result_files
good=$files/pool.json

# Runs one reader of results on input $2 (and standard input $3): $1 is compare, plot or record.
run_reader() {
  local reader=$1 input=$2 stdin=${3:-/dev/null}
  status=0
  case $reader in
    compare) "$compare" "$good" "$input" ;;
    plot) "$plot" -o "$work/chart.png" "$good" "$input" ;;
    record) "$record" --runs 1 --program "$program" --baseline "$input" -o "$work/recorded.json" ;;
  esac >"$work/out" 2>"$work/err" <"$stdin" || status=$?
}

# Refused: status 2, and standard error one line that names input $1 (and holds $2, if given).
expect_refused() {
  local shown=$1 why=${2:-}
  local said
  said=$(tr -d '\r' <"$work/err")
  ((status == 2)) || { fail "status $status, expected 2: $said"; return; }
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "not one line on standard error: $said"
  [[ $said == *"$shown"* ]] || fail "the message does not name $shown: $said"
  [[ -z $why || $said == *"$why"* ]] || fail "the message lacks '$why': $said"
  [[ $said != *json.exception* && $said != *"filesystem error"* && $said != *basic_filebuf* ]] ||
    fail "the library's own words: $said"
  [[ ! -e $work/recorded.json && ! -e $work/chart.png ]] || fail "wrote a file although it refused"
}

declare -A why=(
  [array_1e400]="number overflow parsing '1e400'"
  [number_1e400]="number overflow parsing '1e400'"
  [deep_nesting]="nested more than 256 levels deep"
  [cpu_quota_negative]="machine.cpu_quota: -1.5 is no CPU quota"
  [max_runs_negative]="settings.runs_rule.max_runs: -1 is out of range"
  [peak_resident_2_64]="resources.peak_resident_bytes: 18446744073709551615 is out of range"
  [precision_zero]="settings.runs_rule.precision: 0 is no precision"
  [runs_negative]="settings.runs: -5, but the file holds 2 runs"
  [runs_zero]="settings.runs: 0, but the file holds 2 runs"
  [signal_huge]="signal.number: 2147483647 is out of range"
  [timeout_negative]="settings.timeout_ms: -1 is out of range"
  [wall_seconds_1e308]="resources.wall_seconds: 1e+308 is no time of a run"
)
for reader in compare plot record; do
  for file in "${!why[@]}"; do
    name=$reader/$file
    run_reader "$reader" "$files/hostile/$file.json"
    expect_refused "$files/hostile/$file.json" "${why[$file]}"
  done
done

# A machine name that opens a formula and holds ESC, BEL and CR: text in CSV, its controls blanks.
name=csv_injection
status=0
"$compare" --format csv "$good" "$files/hostile/csv_injection.json" >"$work/out" 2>"$work/err" </dev/null || status=$?
((status == 0)) || fail "status $status: $(cat "$work/err")"
grep -q "^\"'=HYPERLINK(\"\"http://example.invalid\"\") \[31m  red\",PLIM," "$work/out" ||
  fail "the name is not written as text: $(grep -a HYPERLINK "$work/out" | cat -v)"
! grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f]' "$work/out" || fail "control characters in the CSV: $(cat -v "$work/out")"

# --- What only Linux makes: a link in a loop, /proc's unreadable files, /dev/zero -----------------
if [[ $target_system == windows ]]; then
  echo "skipped: links in a loop, /proc and /dev/zero (none of them reaches a Windows program under Wine)"
  ((failed == 0)) || exit 1
  exit 0
fi
mkdir "$work/runs"
ln -s looped.txt "$work/runs/looped.txt"
# 1 GiB that takes no room on the disk: refused by its size before a byte is read.
truncate -s 1G "$work/large.json"
for reader in compare plot record; do
  name=$reader/link_loop
  run_reader "$reader" "$work/runs"
  expect_refused "$work/runs/looped.txt" "Too many levels of symbolic links"
  name=$reader/read_error
  run_reader "$reader" /proc/self/mem
  expect_refused /proc/self/mem "cannot read '/proc/self/mem'"
  name=$reader/path_with_escapes
  run_reader "$reader" "$work/no"$'\e[31m\a'"such"
  expect_refused "$work/no\\x1b[31m\\x07such" "cannot read"
  ! grep -q $'[\x01-\x08\x0b-\x1f]' "$work/err" || fail "control characters on standard error: $(cat -v "$work/err")"
  name=$reader/large_file
  run_reader "$reader" "$work/large.json"
  expect_refused "$work/large.json" "1024 MiB, larger than any result file or saved run (at most 256 MiB are read)"
done
# Standard input of zeros beyond the bound: refused once the bound is passed. (300 MiB rather
# than /dev/zero itself, so that a reader without the bound fails the test rather than the machine.)
for reader in compare plot; do
  name=$reader/endless_standard_input
  run_reader "$reader" - <(head -c $((300 * mib)) /dev/zero)
  expect_refused "standard input" "more than 256 MiB, larger than any result file or saved run"
done
((failed == 0)) || exit 1
