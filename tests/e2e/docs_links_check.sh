#!/usr/bin/env bash
# docs_links.sh on a small tree of its own: it finds each kind of broken link and the long README,
# and takes GitHub's anchors, code and other sites' links as they are.
#   docs_links_check.sh DOCS_LINKS_SCRIPT
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs/pictures"
touch "$work/docs/pictures/chart.png" "$work/docs/tool.1"

cat >"$work/docs/guide.md" <<'EOF'
# A guide

## Notes
## Notes
## `--runs auto`: how many runs?
## Ünïcode and symbols ≈ too

- [the second notes](#notes-1), [runs](#--runs-auto-how-many-runs), [letters](#ünïcode-and-symbols--too)
- [the manual page](tool.1), [a folder](pictures/), ![a chart](pictures/chart.png "its title")
- [back](../README.md#quick-start), [elsewhere](https://example.org/none#nowhere)
- [gone](missing.md), [no such heading](#notes-2), [anchor in a picture](pictures/chart.png#top)
- [no such heading there](../README.md#install)

```sh
echo "[not a link](nowhere.md)"
```
and `[code](nowhere-either.md)` is code too.
EOF
{
  printf '# Fixture\n\n## Quick start\n\nSee [the guide](docs/guide.md#a-guide).\n'
  for line in $(seq 196); do echo "line $line"; done
} >"$work/README.md"

expected=(
  "README.md: 201 lines, more than 200; the depth belongs in docs/"
  "docs/guide.md:11: missing.md: no such file or folder"
  "docs/guide.md:11: #notes-2: no heading of docs/guide.md has the anchor #notes-2"
  "docs/guide.md:11: pictures/chart.png#top: an anchor into something that is not a Markdown file"
  "docs/guide.md:12: ../README.md#install: no heading of docs/../README.md has the anchor #install"
)
status=0
output=$("$checker" "$work") || status=$?
failed=0
[[ $status -eq 1 ]] || { echo "status $status, expected 1"; failed=1; }
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "not said: $line"; failed=1; }
done
extra=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$output")
[[ -z $extra ]] || { printf 'said besides:\n%s\n' "$extra"; failed=1; }
((failed == 0)) || { printf 'whole output:\n%s\n' "$output"; exit 1; }

# Mended, the same tree passes.
sed -i '/^- \[gone\]/d; /^- \[no such heading there\]/d' "$work/docs/guide.md"
sed -i '$d' "$work/README.md"
output=$("$checker" "$work") || { printf 'the mended tree fails:\n%s\n' "$output"; exit 1; }
echo "docs_links.sh finds each broken link and the long README, and passes the mended tree"
