#!/usr/bin/env bash
# Measures the memo tree's allocation layer against the platform allocator, side by side: one
# PLIM pass per process, the two builds taking turns, and prints the medians and their ratios.
#
#   bench/compare_allocators.sh [REPETITIONS [ORDERS...]]     (default: 5 repetitions, 20 to 23)
#
# Builds the presets `release-bench` (the layer) and `release-platform-allocator` first. Order 23
# needs about 0.8 GB per pass; run nothing else heavy at the same time.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [REPETITIONS [ORDERS...]]  (REPETITIONS from 1, ORDERS from 2 to 28)" >&2
  exit 2
}
repetitions=${1:-5}
shift || true
orders=("$@")
((${#orders[@]} > 0)) || orders=(20 21 22 23)
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || usage
for order in "${orders[@]}"; do
  # Order 28 already needs some 14 GB per pass with the platform allocator.
  [[ $order =~ ^[0-9]+$ ]] && ((order >= 2 && order <= 28)) || usage
done

# A build that fails stops the comparison with the build's own messages, not with a missing
# probe further down.
for preset in release-bench release-platform-allocator; do
  log=$(cmake --preset "$preset" 2>&1) || { echo "$log" >&2; echo "$0: configuring $preset failed" >&2; exit 1; }
  log=$(cmake --build --preset "$preset" --target plimbench_pass_probe 2>&1) \
    || { echo "$log" >&2; echo "$0: building $preset failed" >&2; exit 1; }
done
pool_probe=build/release/bench/plimbench_pass_probe
platform_probe=build/release-platform-allocator/bench/plimbench_pass_probe

results=$(mktemp)
trap 'rm -f "$results"' EXIT

for order in "${orders[@]}"; do
  for ((rep = 1; rep <= repetitions; ++rep)); do
    # Alternate which build goes first, so neither always meets a warmer or busier machine.
    if ((rep % 2)); then pair=(pool platform); else pair=(platform pool); fi
    for build in "${pair[@]}"; do
      probe=${build}_probe
      # An assignment of its own, where set -e sees the status: a probe that fails (out of
      # memory) stops the comparison with its output, rather than leaving an empty record for
      # the medians. Its standard error has already gone to ours.
      status=0
      record=$("${!probe}" "$order") || status=$?
      if ((status != 0)); then
        [[ -z $record ]] || echo "$record" >&2
        echo "$0: the $build allocator's probe of order $order failed with status $status" >&2
        exit 1
      fi
      printf '%s %s\n' "$build" "$record" >>"$results"
    done
  done
done

echo "machine: $(nproc) x $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of $repetitions runs each; ratio = pool / platform allocator"
awk '
  function median(list,    n, values, i, j, swap) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
        swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
      }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  {
    build = $1
    for (i = 2; i <= NF; ++i) {
      split($i, kv, "=")
      field[kv[1]] = kv[2]
    }
    order = field["order"]
    if (!(order in seen)) { seen[order] = 1; orderList[++orderCount] = order }
    for (name in field) if (name != "order" && name != "determinant") runs[build, order, name] = runs[build, order, name] " " field[name]
  }
  END {
    split("solve_ms solve_cpu_ms release_ms release_cpu_ms peak_kib", names, " ")
    split("solve, ms|solve, ms of processor|release, ms|release, ms of processor|peak, MiB", labels, "|")
    printf "%-5s %-26s %10s %10s %6s\n", "order", "measure", "pool", "platform", "ratio"
    for (k = 1; k <= orderCount; ++k) {
      order = orderList[k]
      for (m = 1; m <= 5; ++m) {
        pool = median(runs["pool", order, names[m]])
        platform = median(runs["platform", order, names[m]])
        scale = names[m] == "peak_kib" ? 1024 : 1
        printf "%-5s %-26s %10.1f %10.1f %6.2f\n", order, labels[m], pool / scale, platform / scale, pool / platform
      }
    }
  }' "$results"
