#!/usr/bin/env bash
# Sets the program's own choice of huge pages against both settings forced: one PLIM pass per
# process (plimbench_pass_probe ORDER auto|on|off), the three taking turns round by round, each
# going first, second and third in turn. Prints per order and setting the medians of the solve's
# wall and processor time, its user and system time and what the choice chose, then the medians
# (and ranges) of each round's ratio of the choice to each forced setting, and of the choice to the
# better of the two (the one with the lower median processor time).
#
#   bench/compare_page_choice.sh [ROUNDS [ORDERS...]]   (default: 9 rounds, orders 22 23)
#
# Builds the preset `release-bench`. Order 22 takes about 0.22 GB, 23 about 0.45 GB; one pass
# runs at a time. "off" here is the pool told to advise nothing, which under the system's mode
# `madvise` is no huge page at all, as with plimbench-record --huge-pages off.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-9}
shift || true
orders=("$@")
((${#orders[@]} > 0)) || orders=(22 23)
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [ROUNDS [ORDERS...]]  (ORDERS from 2 to 24)" >&2; exit 2; }
for order in "${orders[@]}"; do
  [[ $order =~ ^[0-9]+$ ]] && ((order >= 2 && order <= 24)) \
    || { echo "usage: $0 [ROUNDS [ORDERS...]]  (ORDERS from 2 to 24)" >&2; exit 2; }
done

log=$(cmake --preset release-bench 2>&1) || { echo "$log" >&2; echo "$0: configuring failed" >&2; exit 1; }
log=$(cmake --build build/release --target plimbench_pass_probe 2>&1) \
  || { echo "$log" >&2; echo "$0: building failed" >&2; exit 1; }
probe=build/release/bench/plimbench_pass_probe

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for order in "${orders[@]}"; do
  for ((round = 1; round <= rounds; ++round)); do
    case $((round % 3)) in
      1) turn=(auto on off) ;;
      2) turn=(on off auto) ;;
      0) turn=(off auto on) ;;
    esac
    for setting in "${turn[@]}"; do
      line=$("$probe" "$order" "$setting" 2>&1) \
        || { echo "$line" >&2; echo "$0: the $setting pass failed at order $order" >&2; exit 1; }
      echo "setting=$setting round=$round $line" >>"$results"
    done
  done
done

echo "machine: $(nproc) x $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); transparent huge pages" \
  "$(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo missing)"
awk '
  function median(list,    n, values, i, j, swap) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
        swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
      }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  function spread(list,    n, values, i, low, high) {
    n = split(list, values, " ")
    low = high = values[1] + 0
    for (i = 2; i <= n; ++i) {
      if (values[i] + 0 < low) low = values[i] + 0
      if (values[i] + 0 > high) high = values[i] + 0
    }
    return sprintf("%.3f (%.2f-%.2f)", median(list), low, high)
  }
  {
    delete field
    for (i = 1; i <= NF; ++i) { split($i, kv, "="); field[kv[1]] = kv[2] }
    order = field["order"]; setting = field["setting"]; round = field["round"]
    if (!(order in seen)) { seen[order] = 1; orderList[++orderCount] = order }
    for (name in field) value[order, setting, round, name] = field[name]
    list[order, setting, "solve_ms"] = list[order, setting, "solve_ms"] " " field["solve_ms"]
    list[order, setting, "solve_cpu_ms"] = list[order, setting, "solve_cpu_ms"] " " field["solve_cpu_ms"]
    list[order, setting, "solve_user_ms"] = list[order, setting, "solve_user_ms"] " " field["solve_user_ms"]
    list[order, setting, "solve_sys_ms"] = list[order, setting, "solve_sys_ms"] " " field["solve_sys_ms"]
    if (setting == "auto") chose[order] = chose[order] " " (field["chose"] == "" ? "-" : field["chose"]) \
                                          (field["dropped_later"] == "yes" ? ">off" : "")
    rounds[order] = round > rounds[order] ? round : rounds[order]
  }
  END {
    printf "%-5s %-5s %10s %10s %10s %10s\n", "order", "pages", "wall ms", "cpu ms", "user ms", "system ms"
    for (k = 1; k <= orderCount; ++k) {
      order = orderList[k]
      for (s = 1; s <= 3; ++s) {
        setting = s == 1 ? "auto" : s == 2 ? "on" : "off"
        printf "%-5s %-5s %10.1f %10.1f %10.1f %10.1f\n", order, setting, median(list[order, setting, "solve_ms"]),
               median(list[order, setting, "solve_cpu_ms"]), median(list[order, setting, "solve_user_ms"]),
               median(list[order, setting, "solve_sys_ms"])
      }
      printf "      the choice in each round:%s\n", chose[order]
      better = median(list[order, "on", "solve_cpu_ms"]) <= median(list[order, "off", "solve_cpu_ms"]) ? "on" : "off"
      for (t = 1; t <= 2; ++t) {
        measure = t == 1 ? "solve_cpu_ms" : "solve_ms"
        onRatios = offRatios = betterRatios = ""
        for (round = 1; round <= rounds[order]; ++round) {
          a = value[order, "auto", round, measure]
          onRatios = onRatios " " a / value[order, "on", round, measure]
          offRatios = offRatios " " a / value[order, "off", round, measure]
          betterRatios = betterRatios " " a / value[order, better, round, measure]
        }
        printf "      %-4s auto/on %s  auto/off %s  auto/better (%s) %s\n", t == 1 ? "cpu" : "wall",
               spread(onRatios), spread(offRatios), better, spread(betterRatios)
      }
    }
  }' "$results"
echo
echo "records:"
cat "$results"
