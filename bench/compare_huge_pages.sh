#!/usr/bin/env bash
# Measures the memo tree's slabs on huge pages against the same build without them, and against
# the platform allocator on glibc's own huge pages: one PLIM pass per process, the three builds
# taking turns, then the microbenchmark's time per walk step with and without. Prints the
# medians of the pairs' ratios, pair by pair (huge pages against each other build, same round).
#
#   bench/compare_huge_pages.sh [--no-anchor] [PAIRS [ORDERS...]]   (default: 7 pairs, orders 22 24 26)
#
# --no-anchor leaves out the platform allocator, which takes a minute and 6.5 GB per pass at
# order 26.
#
# Builds the presets `release` (huge pages, the default), `release` again with
# PLIMBENCH_HUGE_PAGES=OFF in build/release-huge-pages-OFF, and `release-platform-allocator`,
# which runs with GLIBC_TUNABLES=glibc.malloc.hugetlb=1. Order 26 needs about 3.5 GB per pass
# with the tree's slabs and 6.5 GB with the platform allocator; every run is capped with prlimit,
# and one runs at a time. Run nothing else heavy at the same time.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [--no-anchor] [PAIRS [ORDERS...]]  (PAIRS from 1, ORDERS from 2 to 26)" >&2
  exit 2
}
anchored=true
if [[ ${1:-} == --no-anchor ]]; then
  anchored=false
  shift
fi
pairs=${1:-7}
shift || true
orders=("$@")
((${#orders[@]} > 0)) || orders=(22 24 26)
[[ $pairs =~ ^[1-9][0-9]*$ ]] || usage
for order in "${orders[@]}"; do
  [[ $order =~ ^[0-9]+$ ]] && ((order >= 2 && order <= 26)) || usage
done

# A build that fails stops the comparison with the build's own messages.
# Usage: build FOLDER PRESET [CONFIGURE ARGUMENTS...]; builds the probe and the microbenchmark.
build() {
  local dir=$1 preset=$2 log
  shift 2
  local targets=(plimbench_pass_probe)
  [[ $preset == release-platform-allocator ]] || targets+=(plimbench_microbench)
  log=$(cmake --preset "$preset" -B "$dir" "$@" 2>&1) \
    || { echo "$log" >&2; echo "$0: configuring $dir failed" >&2; exit 1; }
  log=$(cmake --build "$dir" --target "${targets[@]}" 2>&1) \
    || { echo "$log" >&2; echo "$0: building $dir failed" >&2; exit 1; }
}
build build/release release
build build/release-huge-pages-OFF release -DPLIMBENCH_HUGE_PAGES=OFF
[[ $anchored == false ]] || build build/release-platform-allocator release-platform-allocator
on=build/release/bench
off=build/release-huge-pages-OFF/bench
anchor=build/release-platform-allocator/bench

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# Address space a pass of the order may take, with room to spare: about 6.5 GB at order 26 with
# the platform allocator, half that for each order less, and 1 GiB at least.
cap_bytes() {
  local cap=$(((12 << 30) >> (26 - $1)))
  echo $((cap > (1 << 30) ? cap : (1 << 30)))
}

# Runs one probe; a probe that fails (out of memory under its cap, above all) stops everything
# with its output rather than leaving an empty record.
probe() {
  local build=$1 order=$2 line
  case $build in
    on) line=$(prlimit --as="$(cap_bytes "$order")" "$on/plimbench_pass_probe" "$order" 2>&1) ;;
    off) line=$(prlimit --as="$(cap_bytes "$order")" "$off/plimbench_pass_probe" "$order" 2>&1) ;;
    anchor) line=$(GLIBC_TUNABLES=glibc.malloc.hugetlb=1 \
                   prlimit --as="$(cap_bytes "$order")" "$anchor/plimbench_pass_probe" "$order" 2>&1) ;;
  esac || { echo "$line" >&2; echo "$0: the $build probe failed at order $order" >&2; exit 1; }
  echo "$build round=$3 $line" >>"$results"
}

for order in "${orders[@]}"; do
  for ((round = 1; round <= pairs; ++round)); do
    # Each build goes first, second and third in turn, so none always meets a warmer or busier
    # machine.
    case $((round % 3)) in
      1) turn=(on off anchor) ;;
      2) turn=(off anchor on) ;;
      0) turn=(anchor on off) ;;
    esac
    for build in "${turn[@]}"; do
      if [[ $build != anchor || $anchored == true ]]; then probe "$build" "$order" "$round"; fi
    done
  done
done

# The microbenchmark, one process per build and round, taking turns. Its time is the wall
# clock (UseRealTime); the processor time per step is scaled from it.
micro=$(mktemp)
trap 'rm -f "$results" "$micro"' EXIT
for ((round = 1; round <= pairs; ++round)); do
  if ((round % 2)); then turn=(on off); else turn=(off on); fi
  for build in "${turn[@]}"; do
    dir=${!build}
    out=$(prlimit --as=$((2 << 30)) "$dir/plimbench_microbench" \
            --benchmark_filter='^BM_memoMinor/(20|22)/' --benchmark_format=csv 2>/dev/null) \
      || { echo "$out" >&2; echo "$0: the $build microbenchmark failed" >&2; exit 1; }
    # name,iterations,real_time,cpu_time,...,"per_call","per_step"
    echo "$out" | awk -F, -v build="$build" -v round="$round" '
      /^"BM_memoMinor\// {
        split($1, parts, "/")
        printf "%s round=%s order=%s step_ns=%.4f step_cpu_ns=%.4f\n", build, round, parts[2],
               $NF * 1e9, $NF * 1e9 * $4 / $3
      }' >>"$micro"
  done
done

echo "machine: $(nproc) x $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
thp=/sys/kernel/mm/transparent_hugepage
echo "transparent huge pages: enabled $(cat $thp/enabled 2>/dev/null || echo missing)," \
  "defrag $(cat $thp/defrag 2>/dev/null || echo missing), size $(cat $thp/hpage_pmd_size 2>/dev/null || echo missing)"
echo "on = slabs on huge pages; off = PLIMBENCH_HUGE_PAGES=OFF; anchor = platform allocator with"
echo "GLIBC_TUNABLES=glibc.malloc.hugetlb=1. Medians of $pairs runs each, and medians of the"
echo "pairs' ratios (each round's on against off and against anchor)."
awk '
  function median(list,    n, values, i, j, swap) {
    n = split(list, values, " ")
    if (n == 0) return "-"
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
        swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
      }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  # The median of the ratios, then the lowest and highest of them.
  function spread(list,    n, values, i, low, high) {
    n = split(list, values, " ")
    if (n == 0) return "-"
    low = high = values[1] + 0
    for (i = 2; i <= n; ++i) {
      if (values[i] + 0 < low) low = values[i] + 0
      if (values[i] + 0 > high) high = values[i] + 0
    }
    return sprintf("%.3f (%.2f-%.2f)", median(list), low, high)
  }
  function show(value, scale) { return value == "-" ? "-" : sprintf("%.1f", value / scale) }
  {
    build = $1
    delete field
    for (i = 2; i <= NF; ++i) {
      split($i, kv, "=")
      field[kv[1]] = kv[2]
    }
    order = field["order"]; round = field["round"]
    if (!(order in seen)) { seen[order] = 1; orderList[++orderCount] = order }
    for (name in field) value[build, order, round, name] = field[name]
    rounds[order] = round > rounds[order] ? round : rounds[order]
  }
  END {
    count = split("solve_cpu_ms solve_ms release_cpu_ms peak_kib anon_huge_kib step_ns step_cpu_ns", names, " ")
    split("solve, ms of processor|solve, ms|release, ms of processor|peak, MiB|AnonHugePages, MiB|walk step, ns|walk step, ns of processor", labels, "|")
    printf "%-5s %-26s %9s %9s %9s %19s %19s\n", "order", "measure", "on", "off", "anchor", "on/off (range)",
           "on/anchor (range)"
    for (k = 1; k <= orderCount; ++k) {
      order = orderList[k]
      for (m = 1; m <= count; ++m) {
        name = names[m]
        if (!(("on", order, 1, name) in value)) continue
        onList = offList = anchorList = offRatios = anchorRatios = ""
        for (round = 1; round <= rounds[order]; ++round) {
          a = value["on", order, round, name]; b = value["off", order, round, name]
          onList = onList " " a; offList = offList " " b
          if (b + 0 > 0) offRatios = offRatios " " a / b
          if (("anchor", order, round, name) in value) {
            c = value["anchor", order, round, name]
            anchorList = anchorList " " c
            if (c + 0 > 0) anchorRatios = anchorRatios " " a / c
          }
        }
        scale = name ~ /_kib$/ ? 1024 : 1
        printf "%-5s %-26s %9s %9s %9s %19s %19s\n", order, labels[m], show(median(onList), scale),
               show(median(offList), scale), show(median(anchorList), scale), spread(offRatios),
               spread(anchorRatios)
      }
    }
  }' "$results" "$micro"

# Every record, for the notes.
echo
echo "records:"
cat "$results" "$micro"
