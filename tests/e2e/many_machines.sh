#!/usr/bin/env bash
# Fifty made-up machines of ten known speeds: the text opens with the verdict and the ranking
# within 100 columns, and, in headless Chromium at 1280x800, the page opens with the verdict, the
# ranking chart and the ranking table's first rows, the chart's machines in the ranking's order,
# and nothing is wider than the screen outside a box that scrolls on its own. Mode "text" (under an emulator) skips the browser.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
made_up=$2
mode=$3

mkdir "$work/in"
"$made_up" "$work/in" 50 || { echo "cannot make the inputs"; exit 1; }
inputs=("$work"/in/*.json)

name=text
"$tool" "${inputs[@]}" >"$work/raw" 2>"$work/err" || fail "status $?: $(cat "$work/err")"
# Without the carriage returns of a Windows program, whose blank line would not end the ranking.
# Stripped into a file, not a pipe: a reader that stops early would leave tr to die of SIGPIPE.
tr -d '\r' <"$work/raw" >"$work/text"
widest=$(awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }' "$work/text")
[[ $widest -le 100 ]] || fail "the text is $widest columns wide: $(awk 'length($0) > 100' "$work/text" | head -n 3)"
head -n 1 "$work/text" | grep -qE '^PLIM: m[0-9]+ is fastest, with 4 more that cannot be told apart from it; m[0-9]+ is slowest' \
  || fail "the text does not open with the verdict: $(head -n 2 "$work/text")"
# The ranking's rows: ten groups of five in the order of their speeds (m01, m11, ... are fastest).
awk '/^Ranking, PLIM/ { inside = 1; next } inside && /^( |rank)/ { next } inside && NF == 0 { exit } inside { print $1, $2 }' \
  "$work/text" >"$work/ranks"
expected=$(for k in $(seq 0 49); do printf '%d %d\n' $(((k * 7) % 10)) $((k + 1)); done | sort -n -k1,1 -k2,2 |
  awk '{ g = $1 * 5; printf "%d-%d m%02d\n", g + 1, g + 5, $2 }')
[[ $(sort -k1,1V -k2 "$work/ranks") == "$(sort -k1,1V -k2 <<<"$expected")" ]] \
  || fail "ranks: $(diff <(sort -k1,1V -k2 "$work/ranks") <(sort -k1,1V -k2 <<<"$expected") | head -n 6)"

name=page
"$tool" --format html -o "$work/page.html" "${inputs[@]}" 2>"$work/err" || fail "status $?: $(cat "$work/err")"
page=$work/page.html
grep -qF '<h1>plimbench: 50 machines</h1>' "$page" || fail "title: $(grep -o '<h1>.*</h1>' "$page")"
# The verdict first, then the ranking, then the table, then the recordings with their warnings.
order=$(grep -oE 'id="(verdict|ranking|comparison|recordings)"' "$page" | cut -d'"' -f2 | tr '\n' ' ')
[[ $order == 'verdict ranking comparison recordings ' ]] || fail "the page's blocks in the order: $order"
if [[ $mode != browser ]]; then
  ((failed == 0)) || exit 1
  echo "many machines ok as text (a program under an emulator; the browser checks run natively)"
  exit 0
fi
browser=$(command -v chromium || true)
if [[ -z $browser ]]; then
  echo "skipped: the browser checks need Chromium (Debian package chromium), which is not installed"
  exit 77
fi
grep -c '<svg' "$page" | grep -qx 4 || fail "$(grep -c '<svg' "$page") charts, expected the two rankings' and two more"

# The page with a script of the test's own at its end: what is wider than the screen outside a
# table that scrolls, where the first screen ends, and the ranking chart's names top to bottom.
# (After the page's end: the browser takes it into the body all the same.)
{
  cat "$page"
  cat <<'SCRIPT'
<pre id="out"></pre><script>
const lines = [];
for (const e of document.body.querySelectorAll("*")) {
  // A table that scrolls on its own may be wide; an SVG clips what it draws to its own box.
  if (e.closest(".scroll") || (e.closest("svg") && e.tagName.toLowerCase() != "svg")) continue;
  const box = e.getBoundingClientRect();
  if (box.right > 1280 + 0.5) lines.push("wide " + e.tagName + " " + Math.round(box.right));
}
const verdict = document.getElementById("verdict").getBoundingClientRect();
const chart = document.querySelector("figure.ranking svg").getBoundingClientRect();
lines.push("verdict " + Math.round(verdict.top) + " " + Math.round(verdict.bottom));
lines.push("chart " + Math.round(chart.top) + " " + Math.round(chart.bottom));
const row = document.querySelector("table.ranking tbody tr").getBoundingClientRect();
lines.push("row " + Math.round(row.top) + " " + Math.round(row.bottom));
const shown = [];
for (const t of document.querySelector("figure.ranking").querySelectorAll("text")) {
  const m = t.textContent.match(/^\S+ +(m[0-9]+)$/);
  if (m) shown.push([t.getBoundingClientRect().top, m[1]]);
}
shown.sort((a, b) => a[0] - b[0]);
lines.push("names " + shown.map(s => s[1]).join(" "));
document.getElementById("out").textContent = lines.join("\n");
</script>
SCRIPT
} >"$work/measured.html"
timeout 180 "$browser" --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --disable-dev-shm-usage --window-size=1280,800 \
  --user-data-dir="$(mktemp -d "$work/profile.XXXXXX")" --dump-dom "file://$work/measured.html" \
  >"$work/dom.html" 2>"$work/chromium.err" || fail "status $? from Chromium: $(tail -n 3 "$work/chromium.err")"
out=$(sed -n '/<pre id="out">/,/<\/pre>/p' "$work/dom.html")
name=width
wide=$(grep -E '^(<pre id="out">)?wide ' <<<"$out" || true)
[[ -z $wide ]] || fail "wider than 1280 px outside a scrolling table: $(head -n 5 <<<"$wide")"
name=first_screen
read -r _ top bottom < <(grep -oE 'verdict [0-9-]+ [0-9-]+' <<<"$out") || true
[[ -n $top && $bottom -le 800 ]] || fail "the verdict is not in the first screen: ${top:-?} to ${bottom:-?}"
read -r _ top bottom < <(grep -oE 'chart [0-9-]+ [0-9-]+' <<<"$out") || true
[[ -n $top && $top -lt 800 ]] || fail "the ranking chart does not start in the first screen: ${top:-?}"
read -r _ top bottom < <(grep -oE 'row [0-9-]+ [0-9-]+' <<<"$out") || true
[[ -n $top && $bottom -le 800 ]] || fail "the ranking table's first row is not in the first screen: ${top:-?} to ${bottom:-?}"
name=chart_order
shown=$(grep -oE 'names [m0-9 ]*' <<<"$out" | cut -d' ' -f2- | sed 's/ *$//')
ranked=$(awk '{ print $2 }' "$work/ranks" | tr '\n' ' ' | sed 's/ $//')
[[ $shown == "$ranked" ]] || fail "the chart's names top to bottom: [$shown], the ranking: [$ranked]"

((failed == 0)) || exit 1
echo "many machines ok: 50 ranked in ten groups of five, text $widest columns wide, the page within 1280 px with the chart in rank order"
