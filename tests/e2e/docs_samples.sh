#!/usr/bin/env bash
# Every comparison the README and the guides show as a command and what it printed (a text block
# whose first line is "$ build/release/plimbench-compare ARGUMENTS", which may go on over lines
# ending in a backslash) is what the program prints today: the lines shown are the first lines of
# its output, none left out or changed, run from the source folder.
#   docs_samples.sh PLIMBENCH_COMPARE SOURCE_DIR
set -uo pipefail
compare=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
samples=0
cd "$source_dir" || exit 1
for doc in README.md docs/*.md; do
  # Each sample as a file of its own: its command line first, then the lines shown.
  awk -v out="$work/sample" -v doc="${doc//\//_}" '
    /^```/ { if (inside) { inside = 0; close(file) } else if ($0 == "```text") { start = 1 } ; next }
    start { start = 0; if ($0 ~ /^\$ build\/release\/plimbench-compare /) { inside = 1; file = out "." doc "." NR } }
    # A command over several lines is one line of its sample.
    inside && /\\$/ { sub(/ *\\$/, " "); printf "%s", $0 > file; joining = 1; next }
    inside && joining { sub(/^ +/, ""); joining = 0 }
    inside { print > file }' "$doc"
done
for sample in "$work"/sample.*; do
  [[ -e $sample ]] || continue
  samples=$((samples + 1))
  read -r -a arguments <<<"$(head -n 1 "$sample" | sed 's/^\$ build\/release\/plimbench-compare //')"
  tail -n +2 "$sample" >"$work/shown"
  if ! "$compare" "${arguments[@]}" 2>"$work/err" | tr -d '\r' >"$work/printed"; then
    echo "${sample#"$work"/sample.}: the program failed: $(cat "$work/err")"
    failed=1
    continue
  fi
  if ! head -n "$(wc -l <"$work/shown")" "$work/printed" | cmp -s - "$work/shown"; then
    echo "${sample#"$work"/sample.}: shown otherwise than printed:"
    diff "$work/shown" <(head -n "$(wc -l <"$work/shown")" "$work/printed")
    failed=1
  fi
done
[[ $samples -gt 0 ]] || { echo "no sample found"; failed=1; }
exit $failed
