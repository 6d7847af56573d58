#!/usr/bin/env bash
# lintian, with its pedantic checks on, finds nothing worse than information in the package
# CPack builds. Its whole report is printed, so the log shows what information remains.
set -euo pipefail
package_dir=$1 # where make_package.sh put the package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v lintian >/dev/null || { echo "lintian is not installed"; exit 1; }
packages=("$package_dir"/*.deb)
((${#packages[@]} == 1)) && [[ -f ${packages[0]} ]] || { echo "expected one .deb:"; ls "$package_dir"; exit 1; }

# lintian's own notes (such as a warning about running as root) go to standard error.
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning "${packages[0]}" \
  >"$work/report" 2>"$work/notes" || status=$?
cat "$work/report"
if ((status != 0)) || grep -q '^[EW]: ' "$work/report"; then
  echo "lintian (status $status) finds errors or warnings"
  cat "$work/notes"
  exit 1
fi
echo "lintian ok"
