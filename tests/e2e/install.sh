#!/usr/bin/env bash
# Installing into a fresh prefix gives the program and its companion programs, their manual
# pages, the copyright and the changelog and nothing else; the installed program runs (a negative
# limit gives exactly one table line) or is the build's own, and the installed companions compare
# and draw saved runs and result files.
set -euo pipefail
cmake=$1
build_dir=$2
shift 2
program_settings=("$@")  # first order, then each method ON or OFF, as for one_line.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build_dir" --prefix "$work/prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }

expected_files=$(printf '%s\n' bin/plimbench bin/plimbench-compare bin/plimbench-plot bin/plimbench-record \
  share/doc/plimbench/changelog.gz share/doc/plimbench/copyright share/man/man1/plimbench-compare.1.gz \
  share/man/man1/plimbench-plot.1.gz share/man/man1/plimbench-record.1.gz share/man/man1/plimbench.1.gz)
files=$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[[ $files == "$expected_files" ]] || { printf 'installed files:\n%s\nexpected:\n%s\n' "$files" "$expected_files"; exit 1; }
for program in plimbench plimbench-compare plimbench-plot plimbench-record; do
  [[ -x $work/prefix/bin/$program ]] || { echo "bin/$program is not executable"; exit 1; }
  gzip -t "$work/prefix/share/man/man1/$program.1.gz" || { echo "the manual page of $program is not gzip data"; exit 1; }
done

e2e=$(dirname "$0")
# The installed program is the build tree's, which e2e.one_line_for_negative_limit runs: a full
# pass of the default order need not be repeated. One changed on the way is run here as well.
if ! cmp -s "$build_dir/plimbench" "$work/prefix/bin/plimbench"; then
  "$e2e/one_line.sh" "$work/prefix/bin/plimbench" "${program_settings[@]}"
fi
"$e2e/installed_tools.sh" "$work/prefix/bin" "$e2e/.."
echo "install ok"
