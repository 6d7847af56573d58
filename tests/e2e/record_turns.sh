#!/usr/bin/env bash
# plimbench-record with several programs and with --runs auto: programs in turns with each round
# rotated (told by a stand-in program whose time is the number of runs before it, so the result
# files show the order), the real program of order 10 in turns with itself (also with huge pages
# as built against switched off, the one fact its two results differ in), runs until precise on
# a stable stand-in and up to --max-runs on a noisy one; and the facts of a recording: its time
# and recorder, the resources of every run, the load before and after, every warning of standard
# error in the file, and the default file name that never overwrites.
# Usage: record_turns.sh RECORD PROGRAM_OF_ORDER_10 FAKE_PROGRAM VERSION
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
program=$2
fake=$3
version=$4
limit_address_space $((2048 * mib))

# Runs plimbench-record with the arguments; its status in `status`, its output in $work/out and
# $work/err.
record() {
  status=0
  "$record" "$@" >"$work/out" 2>"$work/err" || status=$?
}
# Fails unless jq expression $1 gives true for file $2.
expect() {
  [[ $(jq --arg version "$version" "$1" "$2") == true ]] || fail "not so in $(basename "$2"): $1"
}

# --- Three programs in turns, three rounds: round r starts with program r mod 3 -----------------
mkdir "$work/turns" "$work/bin"
for copy in a b c; do cp "$fake" "$work/bin/fake-$copy"; done
name="three programs in turns"
PLIMBENCH_FAKE="times=100,101,102,103,104,105,106,107,108;state=$work/turns.count" \
  record --runs 3 --program "$work/bin/fake-a" --name a --program "$work/bin/fake-b" --name b \
  --program "$work/bin/fake-c" --name c -o "$work/turns"
((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
# The k-th run of the whole recording reports 100 + k: a ran first, fifth... as the rounds
# a b c, b c a, c a b put them.
expect '[.runs[].copies[0].table[0].plim_ms] == [100, 105, 107] and .machine.name == "a" and .settings.runs == 3' "$work/turns/a.json"
expect '[.runs[].copies[0].table[0].plim_ms] == [101, 103, 108] and .machine.name == "b"' "$work/turns/b.json"
expect '[.runs[].copies[0].table[0].plim_ms] == [102, 104, 106] and .machine.name == "c"' "$work/turns/c.json"
grep -q "3 runs written to $work/turns/b.json" "$work/err" || fail "no closing line for b: $(cat "$work/err")"
((failed == 0)) || exit 1

# Wrong uses of several programs: names missing or alike, a file for a folder.
cases=(
  "--program $work/bin/fake-a --program $work/bin/fake-b --name a|give each its own --name"
  "--program $work/bin/fake-a --name x/y --program $work/bin/fake-b --name x:y|names the same file"
  "--program $work/bin/fake-a --name a --program $work/bin/fake-b --name b -o $work/turns/a.json|is no folder"
  "--name a --name b --program $work/bin/fake-a|2 names for 1 program"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments says <<<"$entry"
  name="arguments '$arguments'"
  # shellcheck disable=SC2086  # the arguments are words on purpose
  PLIMBENCH_FAKE="started=$work/refused.started" record --runs 1 $arguments
  ((status == 2)) || fail "status $status, expected 2"
  grep -qF -- "$says" "$work/err" || fail "no message with '$says': $(cat "$work/err")"
  [[ ! -e $work/refused.started ]] || fail "a program was run"
done
((failed == 0)) || exit 1

# --- The real program in turns with itself: two files, each with its runs and resources ---------
cp "$program" "$work/bin/first"
cp "$program" "$work/bin/second"
mkdir "$work/real"
name="the real program in turns"
started=$(date +%s)
record --runs 2 --program "$work/bin/first" --name first --program "$work/bin/second" --name second -o "$work/real"
((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
took=$(($(date +%s) - started + 1))
for file in "$work/real/first.json" "$work/real/second.json"; do
  expect '(.runs | length) == 2 and all(.runs[].copies[]; .ending == "normal" and .table[0].order == 10)' "$file"
  expect '.version == 3 and .interrupted == false and .recorder_version == $version' "$file"
  expect '.recorded_at | test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$")' "$file"
  expect '.settings.copies == 1 and .settings.timeout_ms == null and .settings.runs_rule == null' "$file"
  # A single-threaded program cannot take more processor time than wall time (a little more for
  # the clocks' grain), and takes some memory and some faults to start.
  expect "all(.runs[].copies[].resources; .wall_seconds > 0 and .wall_seconds <= $took and
              .user_seconds >= 0 and .system_seconds >= 0 and
              .user_seconds + .system_seconds <= .wall_seconds + 0.05 and
              .peak_resident_bytes > 1048576 and .minor_faults > 0 and .major_faults >= 0 and
              .voluntary_switches >= 0 and .involuntary_switches >= 0 and
              (.steal_share | type == \"number\" and . >= 0 and . <= 1))" "$file"
  expect 'all(.runs[]; (.copies | length) == 1) and all(.runs[].copies[]; .signal == null and .failure == null and .cpu == null)' "$file"
  # The load before the runs and after them, both read on Linux.
  expect '(.machine.load_before | type) == "number" and (.machine.load_after | type) == "number"' "$file"
done
# Every warning on standard error is in a file, with the program's name in front where there are
# several.
while IFS= read -r line; do
  said=${line#*warning: }
  said=${said#first: }
  said=${said#second: }
  jq -e -s --arg said "$said" 'any(.[].warnings[]; . == $said)' "$work/real/first.json" "$work/real/second.json" >/dev/null \
    || fail "warning not in the files: $line"
done < <(grep 'warning: ' "$work/err" || true)
((failed == 0)) || { cat "$work/err"; exit 1; }

# --- One program with itself, huge pages as built and switched off: the one fact that differs ---
mkdir "$work/huge"
name="huge pages on and off"
record --runs 1 --program "$program" --name on --huge-pages on --program "$program" --name off --huge-pages off \
  -o "$work/huge"
((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
expect '.settings.huge_pages == "on" and (.runs[0].copies | length) == 1 and .runs[0].copies[0].ending == "normal"' "$work/huge/on.json"
expect '.settings.huge_pages == "off" and (.runs[0].copies | length) == 1 and .runs[0].copies[0].ending == "normal"' "$work/huge/off.json"
jq -e -s '(.[0].settings | del(.huge_pages)) == (.[1].settings | del(.huge_pages)) and .[0].build == .[1].build' \
  "$work/huge/on.json" "$work/huge/off.json" >/dev/null || fail "the two results differ in more than huge pages"
"$(dirname "$record")/plimbench-compare" "$work/huge/on.json" "$work/huge/off.json" >"$work/compared" \
  || fail "the comparison failed"
grep -q '^  huge pages in the runs  *on: as built; off: switched off$' "$work/compared" \
  || fail "the comparison does not show the setting: $(cat "$work/compared")"
# One setting for every program, or one each; nothing else.
record --runs 1 --program "$program" --name a --program "$program" --name b --huge-pages off -o "$work/huge"
((status == 0)) && expect '.settings.huge_pages == "off"' "$work/huge/a.json" || fail "one setting for all: status $status"
for arguments in "--huge-pages on --huge-pages off --huge-pages on" "--huge-pages maybe"; do
  # shellcheck disable=SC2086  # the arguments are words on purpose
  record --runs 1 --program "$program" --name a --program "$program" --name b $arguments -o "$work/huge"
  ((status == 2)) || fail "$arguments: status $status, expected 2"
done
((failed == 0)) || exit 1

# --- Runs until precise ---------------------------------------------------------------------------
name="--runs auto on a stable program"
PLIMBENCH_FAKE="times=1000" record --runs auto --program "$fake" -o "$work/stable.json"
((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
expect '(.runs | length) == 5 and .settings.runs == 5' "$work/stable.json"
expect '.settings.runs_rule == {"precision": 0.02, "max_runs": 30, "max_time_ms": 600000, "stopped_by": "precise"}' \
  "$work/stable.json"
grep -q '5 runs each: every median of 100 ms or more is within ±2% (95% interval)$' "$work/err" \
  || fail "no word of precision: $(cat "$work/err")"

# A precision is said as given, to a tenth of a percent: 0.7% and 4.1% are no whole thousandths
# in binary, just below them.
for given in 0.7 4.1; do
  name="--runs auto --precision $given%"
  PLIMBENCH_FAKE="times=1000" record --runs auto --precision "$given%" --program "$fake" -o "$work/precision.json"
  ((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
  grep -qF "5 runs each: every median of 100 ms or more is within ±$given% (95% interval)" "$work/err" \
    || fail "the precision not as given: $(cat "$work/err")"
done

# Medians of a few milliseconds can never be timed to 2% in whole milliseconds: they are not
# judged, and the recording stops after its first runs instead of at its limits.
name="--runs auto on a short order"
PLIMBENCH_FAKE="times=3,5,4,9,2,7;state=$work/short.count" record --runs auto --max-runs 12 --program "$fake" -o "$work/short.json"
((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
expect '(.runs | length) == 5 and .settings.runs_rule.stopped_by == "precise"' "$work/short.json"
grep -q '5 runs each: every median of 100 ms or more is within ±2% (95% interval); order 10 not judged: a median under 100 ms' \
  "$work/err" || fail "no word of the order not judged: $(cat "$work/err")"

# Times that spread by half never reach 1%: the runs stop at their limit.
name="--runs auto on a noisy program"
PLIMBENCH_FAKE="times=1000,1500,1100,1400,1250,1350,1050;state=$work/noisy.count" \
  record --runs auto --precision 1% --max-runs 8 --max-time 1h --program "$fake" -o "$work/noisy.json"
((status == 0)) || { echo "$name: status $status"; cat "$work/err"; exit 1; }
expect '(.runs | length) == 8 and .settings.runs_rule.stopped_by == "runs" and .settings.runs_rule.precision == 0.01' \
  "$work/noisy.json"
expect '.settings.runs_rule.max_runs == 8 and .settings.runs_rule.max_time_ms == 3600000' "$work/noisy.json"
grep -q 'stopped at --max-runs 8 before every median was within ±1%' "$work/err" || fail "no word of the limit: $(cat "$work/err")"

cases=(
  "--runs auto --precision 2|--precision"
  "--runs auto --precision 100%|--precision"
  "--runs auto --max-time 10|--max-time"
  "--runs auto --max-runs 4|--max-runs"
  "--runs 5 --precision 2%|applies only with --runs auto"
  "--runs sometimes|--runs"
  "--timeout 0s|--timeout"
  "--copies 0|--copies"
  "--copies some|--copies"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments says <<<"$entry"
  name="arguments '$arguments'"
  # shellcheck disable=SC2086  # the arguments are words on purpose
  record $arguments --program "$fake" -o "$work/refused.json"
  ((status == 2)) || fail "status $status, expected 2"
  grep -qF -- "$says" "$work/err" || fail "no message with '$says': $(cat "$work/err")"
  [[ ! -e $work/refused.json ]] || fail "a result file was written"
done
((failed == 0)) || exit 1

# --- The default file name never overwrites --------------------------------------------------------
mkdir "$work/here"
name="two recordings without -o"
(cd "$work/here" && "$record" --runs 1 --program "$fake" --name box) >/dev/null 2>"$work/err" || fail "first: $(cat "$work/err")"
first=("$work/here"/box-*.json)
cp "${first[0]}" "$work/first-copy.json"
(cd "$work/here" && "$record" --runs 1 --program "$fake" --name box) >/dev/null 2>"$work/err" || fail "second: $(cat "$work/err")"
files=("$work/here"/box-*.json)
[[ ${#files[@]} -eq 2 && -f "${first[0]%.json}-2.json" ]] || fail "files: ${files[*]}"
cmp -s "${first[0]}" "$work/first-copy.json" || fail "the first file changed"
((failed == 0)) || exit 1
echo "plimbench-record in turns ok: rounds rotated, the real program in turns with resources, runs until precise and up to their limit, default names kept"
