#!/usr/bin/env bash
# Installing into a fresh prefix gives the program, its manual page, copyright and changelog and
# nothing else, and the installed program runs: a negative limit gives exactly one table line.
set -euo pipefail
cmake=$1
build_dir=$2
shift 2
program_settings=("$@")  # first order, then each method ON or OFF, as for one_line.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build_dir" --prefix "$work/prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }

expected_files=$(printf '%s\n' bin/plimbench share/doc/plimbench/changelog.gz share/doc/plimbench/copyright \
  share/man/man1/plimbench.1.gz)
files=$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[[ $files == "$expected_files" ]] || { printf 'installed files:\n%s\nexpected:\n%s\n' "$files" "$expected_files"; exit 1; }
[[ -x $work/prefix/bin/plimbench ]] || { echo "bin/plimbench is not executable"; exit 1; }
gzip -t "$work/prefix/share/man/man1/plimbench.1.gz" || { echo "the manual page is not gzip data"; exit 1; }

"$(dirname "$0")/one_line.sh" "$work/prefix/bin/plimbench" "${program_settings[@]}"
echo "install ok"
