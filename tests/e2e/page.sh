#!/usr/bin/env bash
# plimbench-compare --format html as a page people open: one file that fetches nothing (checked
# in its text, and in a browser with the network off, whose log of requests is read), whose
# table in the browser's DOM holds the CSV's figures for the same inputs, whose two charts are
# inline SVG with a path in each series, in which a machine named like a script stays text, and
# whose screenshots on a laptop's and a phone's screen are not blank. Without gnuplot it is
# still written, saying so where the charts would be. Mode "text" (a program under an emulator)
# checks the page as text only; mode "browser" opens it in headless Chromium too.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
files=$2/result_files
mode=$3
hostile='<script>alert(1)</script>'
escaped='&lt;script&gt;alert(1)&lt;/script&gt;'

jq --arg name "$hostile" '.machine.name = $name' "$files/platform.json" >"$work/hostile.json"
inputs=("$files/pool.json" "$work/hostile.json")

# Everything the page could fetch: a src or href that is not a place in the page, a url() that
# is not one, an element that loads a script, style sheet, frame or object, a style import.
fetches_of() {
  { grep -oE "(src|href)=(\"[^\"]*\"|'[^']*')" "$1" | grep -vE "=[\"']#" || true
    grep -oE 'url\([^)]*\)' "$1" | grep -v 'url(#' || true
    grep -oiE '<(script|link|iframe|frame|object|embed|img|video|audio)[ >]|@import' "$1" || true; }
}

name=page
status=0
"$tool" --format html -o "$work/page.html" --title "two machines" "${inputs[@]}" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || { fail "status $status: $(cat "$work/err")"; exit 1; }
"$tool" --format csv "${inputs[@]}" | tr -d '\r' >"$work/page.csv"
page=$work/page.html
# -o takes every format, and a file it cannot write is a failure of the run.
name=output
"$tool" --format csv -o "$work/written.csv" "${inputs[@]}" >"$work/out" || fail "status $? writing the CSV to a file"
[[ ! -s $work/out ]] && diff <(tr -d '\r' <"$work/written.csv") "$work/page.csv" >/dev/null || fail "the CSV in the file differs"
status=0
"$tool" --format html -o "$work/no/such/folder/x.html" "${inputs[@]}" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 1 && ! -s $work/out ]] && grep -qF "cannot write '$work/no/such/folder/x.html'" "$work/err" \
  || fail "unwritable -o: status $status, $(cat "$work/err")"
name=page
[[ $(head -n 1 "$page" | tr -d '\r') == '<!DOCTYPE html>' ]] || fail "no HTML5 page: $(head -c 200 "$page")"
[[ -z $(fetches_of "$page") ]] || fail "the page fetches: $(fetches_of "$page")"
grep -qF "<h1>two machines</h1>" "$page" || fail "no title of --title"
grep -qF "$escaped" "$page" && ! grep -qiF '<script' "$page" || fail "the machine's name is not escaped"
# The check above sees what a page would fetch.
sed 's|<main>|<main><img src="https://example.invalid/x.png">|' "$page" >"$work/fetching.html"
[[ -n $(fetches_of "$work/fetching.html") ]] || fail "a page with a picture from elsewhere passes the text check"
# The charts, or the line that says why there are none; a program run here has gnuplot.
svgs=$(grep -c '<svg' "$page" || true)
if [[ $mode == browser ]]; then
  [[ $svgs -eq 2 ]] || fail "$svgs charts, expected 2: $(grep -F 'nochart' "$page")"
  name=no_gnuplot
  mkdir "$work/nothing"
  status=0
  PATH=$work/nothing "$tool" --format html -o "$work/bare.html" "${inputs[@]}" 2>"$work/err" || status=$?
  [[ $status -eq 0 ]] || fail "status $status: $(cat "$work/err")"
  grep -qF 'warning: the page lacks the time chart and the ratio chart: gnuplot is not on PATH' "$work/err" || fail "no warning: $(cat "$work/err")"
  grep -qF 'The charts need gnuplot' "$work/bare.html" && ! grep -q '<svg' "$work/bare.html" \
    || fail "no line in place of the charts"
  grep -qF '<table id="cells">' "$work/bare.html" || fail "no table without gnuplot"
  # A name that reads like a link or a script's address is text in the charts, which stay.
  name=link_name
  jq --arg name 'see href="http://example.com" javascript: note' '.machine.name = $name' "$files/platform.json" \
    >"$work/link.json"
  status=0
  "$tool" --format html -o "$work/link.html" "$files/pool.json" "$work/link.json" 2>"$work/err" || status=$?
  [[ $status -eq 0 ]] || fail "status $status: $(cat "$work/err")"
  [[ $(grep -c '<svg' "$work/link.html") -eq 2 ]] && ! grep -qF 'A chart was left out' "$work/link.html" \
    || fail "a machine named like a link loses its charts: $(grep -F 'nochart' "$work/link.html")"
else
  [[ $svgs -eq 2 ]] || grep -qF 'The charts need gnuplot' "$page" || fail "neither charts nor the reason for none"
  echo "page ok as text (a program under an emulator; the browser checks run natively)"
  ((failed == 0)) || exit 1
  exit 0
fi

name=browser
browser=$(command -v chromium || true)
if [[ -z $browser ]]; then
  echo "skipped: the browser checks need Chromium (Debian package chromium), which is not installed"
  exit 77
fi
# The network off: a namespace of its own where this user may make one, and in any case a
# proxy and resolver that lead nowhere. Each run's requests are logged. A container's small
# /dev/shm is left alone.
network_off=()
unshare -n true 2>/dev/null && network_off=(unshare -n)
runs=0
chromium_run() {
  runs=$((runs + 1))
  timeout 180 "${network_off[@]}" "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --disable-dev-shm-usage \
    --proxy-server=http://127.0.0.1:9 --host-resolver-rules='MAP * ~NOTFOUND' \
    --user-data-dir="$(mktemp -d "$work/profile.XXXXXX")" --log-net-log="$work/net$runs.json" "$@" 2>>"$work/chromium.err"
}
# The requests a page made, from the network log of the last run: those of the page carry its
# file:// partition; the browser's own (its clock, its updates) do not.
page_requests() { grep -F '"network_isolation_key":"file://' "$work/net$runs.json" | grep -oE '"url":"[^"]*"' | sort -u || true; }

chromium_run --dump-dom "file://$work/fetching.html" >/dev/null || { fail "Chromium cannot run: $(tail -n 3 "$work/chromium.err")"; exit 1; }
[[ -n $(page_requests) ]] || fail "the network log does not show the request of a page that makes one"
chromium_run --dump-dom "file://$page" >"$work/dom.html" || fail "status $? from Chromium"
[[ -z $(page_requests) ]] || fail "the page made requests: $(page_requests)"

name=escaped
grep -qiF '<script' "$work/dom.html" && fail "a script element in the browser's DOM"
grep -qF "<h1>two machines</h1>" "$work/dom.html" || fail "the DOM lacks the title"
[[ $(grep -cF "$escaped" "$work/dom.html") -ge 2 ]] || fail "the name is not shown as text"

# The table's rows: order, method, then each cell as its text, with @title where it has one.
name=table
awk '/<table id="cells">/ { inside = 1 } inside && /<\/table>/ { inside = 0 }
     inside && /^<tr><td/ {
       line = $0; row = ""
       while (match(line, /<td[^>]*>/)) {
         open = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
         end = index(line, "</td>"); text = substr(line, 1, end - 1); line = substr(line, end + 5)
         gsub(/<[^>]*>/, "", text)
         if (match(open, /title="[^"]*"/) && open !~ /class="n note"/) text = text "@" substr(open, RSTART + 7, RLENGTH - 8)
         row = row (row == "" ? "" : "\t") text
       }
       print row
     }' "$work/dom.html" >"$work/table.tsv"
faults=$(awk -F'\t' '
  FNR == NR { row[$1 " " $2] = $0; rows++; next }
  FNR == 1 { next }
  function near(shown, exact) { d = shown - exact; return d <= 0.0050001 && d >= -0.0050001 }
  {
    n = split($0, f, ","); machine = f[1]
    if (!(machine in index_of)) index_of[machine] = machines++
    m = index_of[machine]; key = f[3] " " f[2]; cells[key]
    if (!(key in row)) { print "no table row for " key; next }
    split(row[key], t, "\t")
    at = m == 0 ? 3 : 6 + (m - 1) * 6
    median = t[at]; spread = t[at + 1]; runs = t[at + 2]
    if (f[4] == 0) { if (median != "-" || runs != "0") print key " " machine ": " median ", " runs " for no runs"; next }
    if (median != f[5] " ms") print key " " machine ": median " median ", CSV " f[5]
    if (spread != (f[4] > 1 ? f[6] ".." f[7] : "")) print key " " machine ": spread " spread ", CSV " f[6] ".." f[7]
    if (runs != (f[4] < f[11] ? f[4] " of " f[11] : f[4])) print key " " machine ": runs " runs ", CSV " f[4] " of " f[11]
    if (m == 0) next
    ratio = t[at + 3]; interval = t[at + 4]; mark = t[at + 5]
    if (f[14] != "" && interval != f[14]) print key " " machine ": [" interval "] where the CSV says [" f[14] "]"
    if ((f[12] == "true") != (mark ~ /clear/) || (f[12] == "false") != (mark ~ /~/) || (f[13] == "true") != (mark ~ /short/))
      print key " " machine ": mark [" mark "], CSV clear [" f[12] "], too short [" f[13] "]"
    if (f[8] == "") { if (ratio != "-") print key " " machine ": ratio " ratio " where the CSV has none"; next }
    split(ratio, r, "@")
    if (r[2] != f[8] || !near(r[1] + 0, f[8]) || r[1] !~ /x$/) print key " " machine ": ratio " ratio ", CSV " f[8]
    if (f[9] == "") { if (interval ~ /@/) print key " " machine ": an interval where the CSV has none"; next }
    split(interval, i, "@"); split(i[1], shown, "[.][.]")
    if (i[2] != f[9] ".." f[10] || !near(shown[1], f[9]) || !near(shown[2], f[10]))
      print key " " machine ": interval " interval ", CSV " f[9] ".." f[10]
  }
  END { n = 0; for (k in cells) n++; if (n != rows) print rows " table rows for " n " cells of the CSV" }
' "$work/table.tsv" "$work/page.csv")
[[ -z $faults ]] || fail "$faults"
[[ -s $work/table.tsv ]] || fail "no table in the DOM"

# Each chart's series: gnuplot's groups gnuplot_plot_N, each with at least one path.
name=charts
for chart in 1 2; do
  series=$(awk -v chart="chart$chart-gnuplot_plot_" '
    { line = $0
      while (match(line, /<g[ >]|<\/g>|<path[ >]/)) {
        tag = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
        if (tag ~ /^<g/) depth++
        if (tag ~ /^<g/ && match(line, "^[^>]*id=\"" chart "[0-9]+\"")) { current = depth; groups++; paths[groups] = 0 }
        else if (tag == "</g>") { if (depth == current) current = ""; depth-- }
        else if (tag ~ /^<path/ && current != "") paths[groups]++
      }
    }
    END { empty = 0; for (g = 1; g <= groups; g++) if (!paths[g]) empty++; print groups, empty }' "$work/dom.html")
  read -r groups empty <<<"$series"
  [[ $chart == 1 && $groups -eq 2 || $chart == 2 && $groups -ge 3 ]] || fail "chart $chart has $groups series"
  [[ $empty -eq 0 ]] || fail "chart $chart: $empty series without a path"
done

# Screenshots of a laptop's and a phone's screen, then read by the browser itself: a canvas
# counts their colours and the pixels not of the most common one.
name=screenshots
for size in 1280,800 390,844; do
  chromium_run --screenshot="$work/shot-${size/,/x}.png" --window-size="$size" --hide-scrollbars "file://$page" >/dev/null \
    || fail "no screenshot at $size"
  [[ -z $(page_requests) ]] || fail "the page made requests at $size: $(page_requests)"
done
{
  printf '<!DOCTYPE html><html><body>'
  for shot in 1280x800 390x844; do
    printf '<img class="shot" alt="%s" src="data:image/png;base64,' "$shot"
    base64 -w0 "$work/shot-$shot.png"
    printf '">'
  done
  cat <<'SCRIPT'
<pre id="out"></pre><script>
window.onload = () => {
  const lines = [];
  for (const shot of document.querySelectorAll("img.shot")) {
    const canvas = document.createElement("canvas");
    canvas.width = shot.naturalWidth;
    canvas.height = shot.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(shot, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const most = Math.max(...counts.values());
    lines.push(shot.alt + " " + canvas.width + "x" + canvas.height + " " + counts.size + " " + (canvas.width * canvas.height - most));
  }
  document.getElementById("out").textContent = lines.join("\n");
};
</script></body></html>
SCRIPT
} >"$work/shots.html"
chromium_run --dump-dom "file://$work/shots.html" >"$work/shots.dom" || fail "status $? from Chromium"
for shot in 1280x800 390x844; do
  size='' colours='' others=''
  read -r _ size colours others < <(grep -oE "$shot [0-9]+x[0-9]+ [0-9]+ [0-9]+" "$work/shots.dom") || true
  # Text, table lines and coloured series: many colours, and far more than a few stray pixels.
  [[ $size == "$shot" && ${colours:-0} -ge 16 && ${others:-0} -ge $((${shot%x*} * ${shot#*x} / 50)) ]] \
    || fail "screenshot $shot looks blank: size ${size:-?}, ${colours:-?} colours, ${others:-?} pixels off the background"
done

((failed == 0)) || exit 1
echo "page ok: fetches nothing, $(wc -l <"$work/table.tsv") table rows as in the CSV, two charts, escaped name, screenshots at 1280x800 and 390x844"
