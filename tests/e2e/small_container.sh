#!/usr/bin/env bash
# In a real memory cgroup of 128 MiB made for the test, a run from order 10 writes a line for
# every order whose pass fits, then its own check refuses the first that does not: status 3 and
# the fixed message, never the kernel's out-of-memory kill (status 137). A container's margin
# is an eighth of its limit, 16 MiB here. With the tree's allocation layer, slabs are granted
# one by one as the pass grows: that of order 20 takes some 52 MiB, while order 21 (some 104 MiB
# touched) asks for its last slabs of nodes and values when about 100 MiB are in use, beyond the
# 112 MiB the margin leaves; on the platform allocator, the pass check grants order 20 (some
# 97 MiB) and refuses order 21 (192 MiB).
# Needs root and a memory controller in which a cgroup can be made (v1, or v2 with the controller
# enabled for children); skips with the reason otherwise.
# Usage: small_container.sh PROBE LAST_ORDER_THAT_FITS
source "$(dirname "$0")/lib.sh" || exit 1
probe=$1
last_fitting=$2
readonly limit=$((128 * mib)) first_order=10

skip() { echo "skipped: $*"; exit 77; }
((EUID == 0)) || skip "making a cgroup needs root"

# The directory of this process's cgroup in the hierarchy of `version` (v1: the one with the
# memory controller), from its path and the mount that shows it.
cgroup_dir() {
  local version=$1 path mount_root mount_point
  if [[ $version == v2 ]]; then
    path=$(sed -n 's/^0:://p' /proc/self/cgroup)
    read -r mount_root mount_point < <(awk '{ for (i = 7; $i != "-"; i++); if ($(i + 1) == "cgroup2") print $4, $5 }' /proc/self/mountinfo | head -n 1)
  else
    path=$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3 }' /proc/self/cgroup)
    read -r mount_root mount_point < <(awk '{ for (i = 7; $i != "-"; i++); if ($(i + 1) == "cgroup" && $(i + 3) ~ /(^|,)memory(,|$)/) print $4, $5 }' /proc/self/mountinfo | head -n 1)
  fi
  [[ -n $path && -n ${mount_point:-} ]] || return 1
  [[ $mount_root == / ]] || path=${path#"$mount_root"}
  local dir=${mount_point%/}${path%/}
  [[ -d $dir ]] || return 1
  echo "$dir"
}

# Makes the test's cgroup below this process's, with the memory limit set; sets `cgroup`,
# `limit_file` and `events`, or skips.
make_cgroup() {
  local parent
  if parent=$(cgroup_dir v2) && grep -qw memory "$parent/cgroup.controllers" 2>/dev/null; then
    cgroup=$parent/plimbench-test.$$
    mkdir "$cgroup" || skip "cannot make a cgroup below $parent"
    on_exit 'rmdir "$cgroup"'
    if ! grep -qw memory "$cgroup/cgroup.controllers"; then
      echo +memory >"$parent/cgroup.subtree_control" 2>/dev/null \
        || skip "the memory controller cannot be enabled below $parent (it holds processes)"
    fi
    limit_file=$cgroup/memory.max
    events=$cgroup/memory.events
    [[ ! -e $cgroup/memory.swap.max ]] || echo 0 >"$cgroup/memory.swap.max"
  elif parent=$(cgroup_dir v1); then
    cgroup=$parent/plimbench-test.$$
    mkdir "$cgroup" || skip "cannot make a cgroup below $parent"
    on_exit 'rmdir "$cgroup"'
    limit_file=$cgroup/memory.limit_in_bytes
    events=$cgroup/memory.oom_control
  else
    skip "no cgroup memory controller here"
  fi
  echo "$limit" >"$limit_file"
  [[ $(cat "$limit_file") == "$limit" ]] || { echo "the limit did not take: $(cat "$limit_file")"; exit 1; }
}
make_cgroup

status=0
printf '100\n' >"$work/answer"
bash -c 'echo $$ >"$1/cgroup.procs" && exec "$2" "$3"' _ "$cgroup" "$probe" "$first_order" \
  <"$work/answer" >"$work/out" 2>"$work/err" || status=$?
kills=$(awk '$1 == "oom_kill" { print $2 }' "$events")
echo "in $cgroup: status $status, out-of-memory kills ${kills:-unknown}"
((status != 137)) || { echo "killed by the kernel"; exit 1; }
[[ ${kills:-0} == 0 ]] || { echo "the kernel killed a process of the cgroup"; exit 1; }
((status == 3)) || { echo "exit status $status, expected 3"; cat "$work/err"; exit 1; }
printf '\nAbnormal program termination\n' | cmp -s - "$work/err" \
  || { echo "wrong standard error:"; od -c "$work/err"; exit 1; }
expected_labels=()
for ((order = first_order; order <= last_fitting; order++)); do expected_labels+=("$(printf '%2dx%2d' "$order" "$order")"); done
labels=()
while IFS= read -r line; do labels+=("${line%% | *}"); done < <(tail -n +5 "$work/out")
[[ "${labels[*]}" == "${expected_labels[*]}" ]] \
  || { echo "lines for '${labels[*]}', expected '${expected_labels[*]}'"; cat "$work/out"; exit 1; }
echo "small container ok: orders $first_order to $last_fitting, then status 3"
