#!/usr/bin/env bash
# plimbench-record --copies against the program built at first order 10, natively on Linux:
# - two copies a run: two tables per run, copies 0 and 1 in turn, each pinned to a CPU of its own
#   where this process may use two (the fake program below reports the CPUs it may use);
# - more copies than the memory available holds at the first order: refused with status 2 and
#   the figures, before any run and without a file;
# - one copy ending at its cap while the other finishes: recorded as such;
# - --copies all under `taskset -c 0`: one copy; without it, the usable CPUs of the machine's facts;
# - --baseline: one copy of the same build on this machine taken, anything else refused.
# The fake program carries the real program's build facts after its last command, where the shell
# never reads, so that plimbench-record takes it for a build of plimbench.
# The result file holds each run's copies in `copies`, each with its CPU `cpu`, and the settings'
# copies `copies`.
# Usage: record_copies.sh RECORD PROGRAM_OF_ORDER_10
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
program=$2
limit_address_space $((4096 * mib))

cpus=$(nproc)

# --- Two copies of the real program -------------------------------------------------------------
status=0
"$record" --runs 2 --copies 2 --answer 0 --program "$program" -o "$work/two.json" >"$work/out" 2>"$work/err" || status=$?
((status == 0)) || { echo "two copies: status $status"; cat "$work/err"; exit 1; }
name="two copies"
checks=(
  '.settings.copies == 2|two copies in the settings'
  '(.runs | length) == 2 and all(.runs[]; (.copies | length) == 2)|two runs of two copies'
  'all(.runs[].copies[]; .ending == "normal" and (.table | length) >= 1 and .table[0].order == 10)|a table of every copy'
)
if ((cpus >= 2)); then
  checks+=('all(.runs[].copies[]; .cpu != null) and all(.runs[]; .copies[0].cpu != .copies[1].cpu)|each copy pinned to a CPU of its own')
fi
for entry in "${checks[@]}"; do
  expression=${entry%|*}
  [[ $(jq "$expression" "$work/two.json") == true ]] || fail "not so: ${entry##*|}"
done
grep -q 'Copies at once' "$work/out" || fail "no throughput in the summary: $(cat "$work/out")"
((failed == 0)) || { jq -c 'del(.runs[].copies[].console)' "$work/two.json"; exit 1; }

# --- More copies than the memory holds ----------------------------------------------------------
# Each copy of the first order needs at least 128 KiB (the tree's two first slabs): enough copies
# for twice what is available, where --copies takes that many (up to 1024; only a machine with
# less than 64 MiB available is refused so many copies of the program from order 10).
available_mib=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
many=$((available_mib * 2 * 8 + 1))
if ((many <= 1024)); then
  status=0
  "$record" --runs 1 --copies "$many" --answer 0 --program "$program" -o "$work/many.json" >"$work/out" 2>"$work/err" \
    || status=$?
  name="$many copies"
  ((status == 2)) || fail "status $status, expected 2"
  grep -q "$many copies of the first order, 10, need about" "$work/err" || fail "no figures: $(cat "$work/err")"
  [[ ! -e $work/many.json ]] || fail "a result file was written"
else
  echo "more than 1024 copies fit the $available_mib MiB available: the refusal is not tried here"
fi

# --- One copy at its cap, the other to the end ---------------------------------------------------
# The copy that makes the lock folder first ends as the program does at its memory cap.
fake=$work/fake/plimbench
mkdir "$work/fake"
{
  printf '#!/bin/sh\n'
  printf 'read -r answer\n'
  printf 'grep Cpus_allowed_list /proc/$$/status >>"%s/fake/cpus"\n' "$work"
  printf 'printf "Zeitgrenze (min) > \\n\\n      |    PLIM   |  Laplace\\n------+-----------+----------\\n10x10 |         0 | \\n"\n'
  printf 'if mkdir "%s/fake/lock" 2>/dev/null; then echo "Abnormal program termination" >&2; exit 3; fi\n' "$work"
  printf 'printf "11x11 |         0 | \\n"\n'
  printf 'read -r enter; read -r enter\n'
  printf 'exit 0\n'
  LC_ALL=C grep -aoz 'PLIMBENCH-BUILD-FACTS/1.*' "$program" | head -c 4096
} >"$fake"
# grep -z ends its match with a NUL already; one more does no harm.
printf '\0' >>"$fake"
chmod +x "$fake"
status=0
"$record" --runs 1 --copies 2 --answer 0 --memory-cap 1G --program "$fake" -o "$work/capped.json" >"$work/out" 2>"$work/err" \
  || status=$?
name="one copy at its cap"
((status == 0)) || fail "status $status: $(cat "$work/err")"
[[ $(jq '[.runs[0].copies[] | .ending] | sort == ["memory_cap", "normal"]' "$work/capped.json") == true ]] \
  || fail "endings: $(jq -c '[.runs[].copies[] | {ending, exit_status}]' "$work/capped.json")"
[[ $(jq '[.runs[].copies[] | select(.ending == "normal") | .table | length] == [2]' "$work/capped.json") == true ]] \
  || fail "the copy that went on has not its two lines"
if ((cpus >= 2)); then
  # Each copy saw a single CPU, and not the same one.
  [[ $(awk '{ print $2 }' "$work/fake/cpus" | sort -u | grep -cvE '[,-]') == 2 ]] \
    || fail "the copies were not pinned apart: $(cat "$work/fake/cpus")"
fi

# --- Every CPU the recording may use: one, under taskset ----------------------------------------
status=0
taskset -c 0 "$record" --runs 1 --copies all --answer 0 --program "$program" -o "$work/all.json" >"$work/out" \
  2>"$work/err" || status=$?
name="--copies all on one CPU"
((status == 0)) || fail "status $status: $(cat "$work/err")"
[[ $(jq '.settings.copies == 1 and (.runs | length) == 1' "$work/all.json") == true ]] \
  || fail "not one copy: $(jq -c '.settings' "$work/all.json")"

# --- Every CPU the recording may use: as many as the machine's facts count, within a quota ------
name="--copies all"
status=0
"$record" --runs 1 --copies all --answer 0 --program "$program" -o "$work/every.json" >"$work/out" 2>"$work/err" || status=$?
((status == 0)) || fail "status $status: $(cat "$work/err")"
[[ $(jq '.settings.copies == .machine.usable_cpus' "$work/every.json") == true ]] ||
  fail "not the usable CPUs: $(jq -c '[.settings.copies, .machine.usable_cpus, .machine.cpu_quota]' "$work/every.json")"

# --- The baseline: one copy of the same build on this machine, or refused before any run ---------
# The one-copy recording above is the baseline; changed copies of it are not.
jq '.build.compiler = "another compiler"' "$work/all.json" >"$work/other-build.json"
jq '.machine.cpu_model = "Another CPU"' "$work/all.json" >"$work/other-machine.json"
# baseline | status | what standard error or the summary says
cases=(
  "all|0|the time of one alone; throughput"
  "two|2|--baseline $work/two.json: no baseline for this recording: it was recorded with 2 copies at once, not one"
  "other-build|2|it is of another build: the compiler is another compiler there,"
  "other-machine|2|it was recorded on another machine: the CPU model is Another CPU there,"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r baseline expected says <<<"$entry"
  name="--baseline $baseline"
  rm -f "$work/scaled.json"
  status=0
  "$record" --runs 1 --copies 2 --answer 0 --baseline "$work/$baseline.json" --program "$program" -o "$work/scaled.json" \
    >"$work/out" 2>"$work/err" || status=$?
  ((status == expected)) || fail "status $status, expected $expected: $(cat "$work/err")"
  grep -qF -- "$says" "$work/out" "$work/err" || fail "not said: $(cat "$work/out" "$work/err")"
  if ((expected == 2)); then
    [[ ! -e $work/scaled.json ]] || fail "a recording was made"
  fi
done

((failed == 0)) || exit 1
echo "plimbench-record --copies ok: two copies pinned apart, $many copies refused, one copy at its cap beside one that ended, one copy on one CPU, all usable CPUs, baselines checked"
