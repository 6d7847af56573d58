#!/usr/bin/env bash
# The README stays short and every relative link of the README and the guides in docs/ leads
# somewhere: to a file or folder of the tree and, with a #fragment, to a heading of a Markdown
# file as GitHub names its anchors. Links to other sites, and links in code, are not checked.
#   docs_links.sh SOURCE_DIR [README_LINES]
set -uo pipefail
export LC_ALL=C.UTF-8  # so that sed lowercases and classes letters beyond ASCII as GitHub does
source_dir=$1
readme_lines=${2:-200}
failed=0

complain() { echo "$*"; failed=1; }

# The Markdown text outside fenced code blocks, with inline code spans blanked, so that a link
# or heading shown as code is neither checked nor taken for an anchor.
prose() {
  awk '/^[ \t]*(```|~~~)/ { fenced = !fenced; print ""; next }
       fenced { print ""; next }
       { print }' "$1" | sed -E 's/`[^`]*`/``/g'
}

# The anchors of a Markdown file's headings, one a line, in GitHub's way: lowercased, inline code
# and link targets kept as their text, everything but letters, digits, '_', '-' and spaces
# dropped, spaces made hyphens, and -1, -2 ... added to a repeated one.
anchors() {
  awk '/^[ \t]*(```|~~~)/ { fenced = !fenced; next }
       !fenced && /^##?#?#?#?#?[ \t]/ { sub(/^#+[ \t]+/, ""); sub(/[ \t]+#*[ \t]*$/, ""); print }' "$1" \
    | sed -E 's/\[([^]]*)\]\([^)]*\)/\1/g; s/.*/\L&/; s/[^[:alnum:]_ -]//g; s/ /-/g' \
    | awk '{ count = seen[$0]++; print (count ? $0 "-" count : $0) }'
}

readme=$source_dir/README.md
[[ -f $readme ]] || { echo "no README.md in $source_dir"; exit 1; }
lines=$(wc -l <"$readme")
((lines <= readme_lines)) || complain "README.md: $lines lines, more than $readme_lines; the depth belongs in docs/"

files=("$readme")
for guide in "$source_dir"/docs/*.md; do
  [[ -f $guide ]] && files+=("$guide")
done

checked=0
declare -A known_anchors  # each Markdown file's anchors, worked out once
for file in "${files[@]}"; do
  name=${file#"$source_dir"/}
  folder=$(dirname "$file")
  # Each inline link or image target, with its line number: [text](target) or ![alt](target),
  # an optional "title" after the target left off.
  while IFS=: read -r line target; do
    target=${target%% *}
    [[ $target =~ ^[a-zA-Z][a-zA-Z0-9+.-]*: ]] && continue  # https:, mailto: and the like
    checked=$((checked + 1))
    path=${target%%#*}
    fragment=
    [[ $target == *#* ]] && fragment=${target#*#}
    destination=$file
    if [[ -n $path ]]; then
      if [[ $path == /* ]]; then
        destination=$source_dir$path
      else
        destination=$folder/$path
      fi
      [[ -e $destination ]] || { complain "$name:$line: $target: no such file or folder"; continue; }
    fi
    [[ -z $fragment ]] && continue
    if [[ ! -f $destination || $destination != *.md ]]; then
      complain "$name:$line: $target: an anchor into something that is not a Markdown file"
      continue
    fi
    [[ -v "known_anchors[$destination]" ]] || known_anchors[$destination]=$(anchors "$destination")
    grep -qxF -- "$fragment" <<<"${known_anchors[$destination]}" \
      || complain "$name:$line: $target: no heading of ${destination#"$source_dir"/} has the anchor #$fragment"
  done < <(prose "$file" | grep -noE '\]\([^)[:space:]]+([[:space:]]+"[^"]*")?\)' | sed -E 's/^([0-9]+):\]\(/\1:/; s/\)$//')
done

((failed == 0)) || exit 1
echo "README.md has $lines lines; $checked relative links of ${#files[@]} Markdown files resolve"
