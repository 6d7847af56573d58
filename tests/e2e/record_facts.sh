#!/usr/bin/env bash
# The facts that set a run's speed apart from the machine's own, as plimbench-record finds them
# here: each one the system gives (read from its files by this script) is in the result, each one
# it does not give is null, and all are null on Windows. Then a comparison of the recording with
# a copy whose governor, and one whose boost, differs warns of that difference once, naming both
# values.
# Usage: record_facts.sh RECORD PROGRAM COMPARE
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
program=$2
compare=$3
limit_address_space $((1024 * mib))

status=0
"$record" --runs 1 --answer -1 --name here --program "$program" -o "$work/here.json" >"$work/out" 2>"$work/err" || status=$?
# Under QEMU's user mode the run cannot start (status 1), and the file holds the facts all the same.
((status == 0 || status == 1)) && [[ -f $work/here.json ]] || { echo "recording: status $status"; cat "$work/err"; exit 1; }

facts=(boost cpu_khz_before cpu_khz_after cpu_min_khz cpu_max_khz isolated_cpus nohz_full_cpus aslr mitigations)
expect() {  # FACT JQ-VALUE: the recorded fact must be this
  name=$1
  [[ $(jq -c ".machine.$1" "$work/here.json") == "$2" ]] || fail "recorded $(jq -c ".machine.$1" "$work/here.json"), the system says $2"
}
cpu=/sys/devices/system/cpu
if [[ $target_system == windows ]]; then
  for fact in "${facts[@]}"; do expect "$fact" null; done
else
  case $(cat /proc/sys/kernel/randomize_va_space 2>/dev/null) in
    0) expect aslr '"off"' ;; 1) expect aslr '"partial"' ;; 2) expect aslr '"full"' ;; *) expect aslr null ;;
  esac
  if [[ -r $cpu/online ]]; then
    expect isolated_cpus "$(jq -Rc . <<<"$(cat $cpu/isolated 2>/dev/null)")"
    nohz=$(cat $cpu/nohz_full 2>/dev/null || true)
    [[ $nohz == '(null)' ]] && nohz=
    expect nohz_full_cpus "$(jq -Rc . <<<"$nohz")"
  fi
  for fact in cpu_min_khz:cpuinfo_min_freq cpu_max_khz:cpuinfo_max_freq; do
    file=$cpu/cpu0/cpufreq/${fact#*:}
    if [[ -r $file ]]; then expect "${fact%%:*}" "$(cat "$file")"; else expect "${fact%%:*}" null; fi
  done
  if [[ -r $cpu/cpufreq/boost ]]; then
    if [[ $(cat $cpu/cpufreq/boost) == 1 ]]; then expect boost true; else expect boost false; fi
  elif [[ ! -r $cpu/cpu0/cpufreq/boost && ! -r $cpu/intel_pstate/no_turbo ]]; then
    expect boost null
  fi
  # The frequency changes while the recording runs: that it is there where the system says one.
  if [[ -r $cpu/cpu0/cpufreq/scaling_cur_freq ]] || grep -q '^cpu MHz' /proc/cpuinfo 2>/dev/null; then
    for fact in cpu_khz_before cpu_khz_after; do
      name=$fact
      [[ $(jq ".machine.$fact | type == \"number\" and . > 0" "$work/here.json") == true ]] || fail "no frequency recorded"
    done
  else
    expect cpu_khz_before null
    expect cpu_khz_after null
  fi
  if [[ -d $cpu/vulnerabilities ]] && compgen -G "$cpu/vulnerabilities/*" >/dev/null; then
    name=mitigations
    [[ $(jq '.machine.mitigations | type == "string" and length > 0' "$work/here.json") == true ]] || fail "no summary"
  else
    expect mitigations null
  fi
fi
((failed == 0)) || { jq -c '.machine' "$work/here.json"; exit 1; }

# A copy of the recording whose governor, and one whose boost, is another: where this machine
# does not say the fact, both sides are given one, as a comparison names only a fact both record.
# fact ~ jq of the recording's side ~ jq of the copy ~ the warning's text
cases=(
  'governor~.machine.governor //= "performance"~.machine.governor = "powersave"~differ in the CPU frequency governor, which changes their times apart from their speed: '
  'boost~if .machine.boost == null then .machine.boost = true else . end~.machine.boost = (.machine.boost | not)~differ in boost, which changes their times apart from their speed: '
)
for case in "${cases[@]}"; do
  IFS='~' read -r name mine theirs says <<<"$case"
  jq "($mine) | .machine.name = \"mine\"" "$work/here.json" >"$work/mine.json"
  jq "($theirs) | .machine.name = \"theirs\"" "$work/mine.json" >"$work/theirs.json"
  status=0
  "$compare" "$work/mine.json" "$work/theirs.json" >"$work/out" 2>"$work/err" || status=$?
  ((status == 0)) || { fail "status $status: $(cat "$work/err")"; continue; }
  [[ $(grep -c -F "$says" "$work/out") -eq 1 ]] || fail "not one warning of it: $(grep -A20 '^Warnings:' "$work/out")"
  grep -F "$says" "$work/out" | grep -q "(mine); .* (theirs)" || fail "the values not named: $(grep -F "$says" "$work/out")"
  # The other fact is alike: no word of it.
  [[ $(grep -c 'which changes their times apart' "$work/out") -eq 1 ]] || fail "other warnings: $(grep 'which changes' "$work/out")"
done
((failed == 0)) || exit 1
echo "plimbench-record ok: the speed facts as this system gives them, a difference in each warned of once"
