#!/usr/bin/env bash
# The memory ending follows what the machine and the process's control group leave while a run
# goes on, not only what was free at its start. In a private mount namespace (nothing outside it
# changes), a small file is bound over one that the program reads before every slab of the memo
# tree, once the run has written a line: (a) its own cgroup's memory limit, lowered to 16 MiB,
# or (b) /proc/meminfo, with MemAvailable lowered to 100 MiB. Either leaves no room after the
# margin (of a limit, an eighth and at least 16 MiB; of the machine, fixed from what was
# available at start), so the run ends within the next pass with status 3 and the fixed message, and every
# line written before stays whole.
# Usage: memory_follows_machine.sh PROBE FIRST_ORDER
source "$(dirname "$0")/lib.sh" || exit 1
probe=$1
first_order=$2
limit_address_space $((2048 * mib))

skip() { echo "skipped: $*"; exit 77; }
((EUID == 0)) || skip "binding files over the kernel's needs root"
unshare -m --propagation private true 2>/dev/null || skip "unshare -m is not permitted here"

# The file that holds this process's cgroup memory limit: memory.max of cgroup v2 where the
# memory controller is on, memory.limit_in_bytes of the v1 memory controller otherwise.
cgroup_limit_file() {
  local version=$1 path mount_root mount_point
  if [[ $version == v2 ]]; then
    path=$(sed -n 's/^0:://p' /proc/self/cgroup)
    read -r mount_root mount_point < <(awk '{ for (i = 7; $i != "-"; i++); if ($(i + 1) == "cgroup2") print $4, $5 }' /proc/self/mountinfo | head -n 1)
    file=memory.max
  else
    path=$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3 }' /proc/self/cgroup)
    read -r mount_root mount_point < <(awk '{ for (i = 7; $i != "-"; i++); if ($(i + 1) == "cgroup" && $(i + 3) ~ /(^|,)memory(,|$)/) print $4, $5 }' /proc/self/mountinfo | head -n 1)
    file=memory.limit_in_bytes
  fi
  [[ -n $path && -n $mount_point ]] || return 1
  [[ $mount_root == / ]] || path=${path#"$mount_root"}
  local candidate=${mount_point%/}${path%/}/$file
  [[ -f $candidate ]] || return 1
  echo "$candidate"
}
limit_file=$(cgroup_limit_file v2 || cgroup_limit_file v1) || limit_file=

printf '%s\n' 16777216 >"$work/small_limit"
printf 'MemTotal:        1048576 kB\nMemFree:          102400 kB\nMemAvailable:     102400 kB\n' >"$work/small_meminfo"

# Runs the probe in a private mount namespace, binds $2 over $1 once the first line is out, and
# checks how the run ended.
run_case() {
  local name=$1 target=$2 fake=$3
  rm -f "$work/out" "$work/err"
  local status=0
  unshare -m --propagation private bash -c '
    printf "100\n" | "$1" "$2" >"$3/out" 2>"$3/err" &
    program=$!
    for ((i = 0; i < 200; i++)); do
      (($(wc -l <"$3/out") >= 5)) && break
      sleep 0.05
    done
    mount --bind "$5" "$4" || { kill "$program"; exit 99; }
    wait "$program"' _ "$probe" "$first_order" "$work" "$target" "$fake" || status=$?
  ((status != 99)) || { echo "$name: could not bind a file over $target"; exit 1; }
  [[ $status -eq 3 ]] || { echo "$name: exit status $status, expected 3"; cat "$work/err"; exit 1; }
  printf '\nAbnormal program termination\n' | cmp -s - "$work/err" \
    || { echo "$name: wrong standard error:"; od -c "$work/err"; exit 1; }
  local lines
  lines=$(tail -n +5 "$work/out" | wc -l)
  ((lines >= 1)) || { echo "$name: no line was written before the ending"; cat "$work/out"; exit 1; }
  [[ $(tail -c 1 "$work/out" | od -An -c | tr -d ' ') == '\n' ]] \
    || { echo "$name: partial line written"; od -c "$work/out" | tail; exit 1; }
  echo "$name: status 3 after $lines line(s): $(tail -n +5 "$work/out" | tr '\n' '/')"
}

if [[ -n $limit_file ]]; then
  run_case "cgroup limit lowered to 16 MiB ($limit_file)" "$limit_file" "$work/small_limit"
else
  echo "no cgroup memory limit file to lower here; the cgroup case is left out"
fi
run_case "MemAvailable lowered to 100 MiB" /proc/meminfo "$work/small_meminfo"
