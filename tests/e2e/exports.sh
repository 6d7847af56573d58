#!/usr/bin/env bash
# The exports for dashboards. Two real recordings (docs/comparison: huge pages on and off) as
# Google Benchmark JSON, compared by Google Benchmark's own compare.py (Debian's
# libbenchmark-tools), which must print its table and U test; their entries checked against the
# recordings' own times and processor times; and the benchmarks-and-measures export checked
# against that format's published shape by a small schema.
# Usage: exports.sh COMPARE RECORDINGS_FOLDER SAVED_RUNS_FOLDER
source "$(dirname "$0")/lib.sh" || exit 1
compare=$1
recordings=$2
runs=$3
compare_py=/usr/share/benchmark/compare.py
python=/usr/bin/python3
[[ -x $python ]] || python=python3
[[ -r $compare_py ]] || { echo "no $compare_py: install libbenchmark-tools (and python3-scipy)"; exit 1; }

export_as() {  # FORMAT INPUT OUTPUT
  local status=0
  "$compare" --format "$1" "$2" >"$work/raw" 2>"$work/err" || status=$?
  ((status == 0)) && [[ ! -s $work/err ]] || { echo "--format $1 $2: status $status: $(cat "$work/err")"; exit 1; }
  tr -d '\r' <"$work/raw" >"$3"
}
export_as google-benchmark "$recordings/huge-pages-on.json" "$work/on.json"
export_as google-benchmark "$recordings/huge-pages-off.json" "$work/off.json"
export_as google-benchmark "$runs/one_method.txt" "$work/saved.json"

name=compare.py
status=0
"$python" "$compare_py" benchmarks "$work/on.json" "$work/off.json" >"$work/table" 2>"$work/err" || status=$?
((status == 0)) || fail "status $status: $(cat "$work/err")"
# Without its colours, into a file: grep -q leaving a pipe early would end sed by SIGPIPE.
sed 's/\x1b\[[0-9;]*m//g' "$work/table" >"$work/plain-table"
for line in '^Benchmark +Time +CPU +Time Old +Time New' 'PLIM/22_pvalue .*U Test, Repetitions: 7 vs 7' 'PLIM/24_median' 'OVERALL_GEOMEAN'; do
  grep -Eq "$line" "$work/plain-table" || fail "no line '$line': $(cat "$work/plain-table")"
done

# Each check: a jq expression over the export that must give true, with the recording's first
# copies as $copies (a version 2 file keeps one copy per run without the copies' list).
checks=(
  '.context.host_name == $r.machine.name and .context.date == $r.recorded_at and .context.num_cpus == $r.machine.logical_cpus|context'
  '[.benchmarks[] | select(.run_type == "iteration")] | length == ([$copies[].table[] | select(.plim_ms != null)] | length)|an entry per run and cell'
  'all(.benchmarks[] | select(.run_type == "iteration"); .iterations == 1 and .time_unit == "ms" and .threads == 1)|iterations 1, in ms'
  '[.benchmarks[] | select(.name == "PLIM/22" and .run_type == "iteration") | .real_time] == [$copies[].table[] | select(.order == 22) | .plim_ms]|real_time the time of the cell'
  '(.benchmarks[] | select(.name == "PLIM/22" and .repetition_index == 0) | .cpu_time) as $cpu | $copies[0] as $c | (($c.resources.user_seconds + $c.resources.system_seconds) * 1000 * ($c.table[] | select(.order == 22) | .plim_ms) / ([$c.table[].plim_ms] | add) - $cpu) | (. < 1e-6 and . > -1e-6)|cpu_time the share of the processor time of the run'
  '[.benchmarks[] | select(.run_type == "aggregate" and .run_name == "PLIM/23") | .aggregate_name] == ["median", "mean", "stddev"]|aggregates'
  '(.benchmarks[] | select(.name == "PLIM/23_median") | .real_time) == ([$copies[].table[] | select(.order == 23) | .plim_ms] | sort | .[length / 2 | floor])|the median aggregate'
)
for entry in "${checks[@]}"; do
  expression=${entry%|*}
  name=${entry##*|}
  [[ $(jq --slurpfile r "$recordings/huge-pages-on.json" \
          "\$r[0] as \$r | (\$r.runs | map(if .copies then .copies[0] else . end)) as \$copies | $expression" "$work/on.json") == true ]] \
    || fail "not so: $expression"
done
name="saved run: no processor time, so cpu_time is real_time"
[[ $(jq 'all(.benchmarks[]; .cpu_time == .real_time) and (.benchmarks | length) == 5' "$work/saved.json") == true ]] || fail "$(cat "$work/saved.json")"

# The benchmarks-and-measures object: its published schema (an object of benchmarks, each an
# object of measures, each with a number `value` and optional number bounds), and the figures.
export_as bencher "$recordings/huge-pages-on.json" "$work/bencher.json"
export_as bencher "$runs/one_method.txt" "$work/bencher-saved.json"
export_as json "$recordings/huge-pages-on.json" "$work/comparison.json"
name=bencher
"$python" - "$work/bencher.json" "$work/bencher-saved.json" "$work/comparison.json" <<'PYTHON' || fail "does not fit the schema"
import json, sys
def fits(report):
    assert isinstance(report, dict) and report, "an object of benchmarks"
    for benchmark, measures in report.items():
        assert isinstance(benchmark, str) and 0 < len(benchmark) <= 1024, benchmark
        assert isinstance(measures, dict) and measures, benchmark
        for measure, metric in measures.items():
            assert isinstance(measure, str) and 0 < len(measure) <= 64, measure
            assert isinstance(metric, dict) and "value" in metric, (benchmark, measure)
            assert set(metric) <= {"value", "lower_value", "upper_value"}, metric
            assert all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in metric.values()), metric
            if "lower_value" in metric:
                assert metric["lower_value"] <= metric["value"] <= metric["upper_value"], metric
with_intervals, saved, comparison = (json.load(open(path)) for path in sys.argv[1:])
fits(with_intervals)
fits(saved)
# The medians in nanoseconds, the latency measure's own unit, and their intervals where there are runs enough.
for row in comparison["rows"]:
    metric = with_intervals[f"{row['method']}/{row['order']}"]["latency"]
    assert metric["value"] == row["median_ms"] * 1e6, (metric, row)
    assert metric["lower_value"] == row["median_low_ms"] * 1e6 and metric["upper_value"] == row["median_high_ms"] * 1e6, (metric, row)
# A saved run alone has one run: no bounds.
assert all(set(m["latency"]) == {"value"} for m in saved.values()), saved
PYTHON

((failed == 0)) || exit 1
echo "exports ok: compare.py compared two recordings' Google Benchmark exports; the other export fits its schema"
