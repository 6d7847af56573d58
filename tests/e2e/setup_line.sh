#!/usr/bin/env bash
# The README's one install line is everything the test command needs: the same packages that
# .ci/run installs before it runs that command, no fewer and no more.
source "$(dirname "$0")/lib.sh" || exit 1
source_dir=$1

# The install command of "Build and run", its continuation lines joined.
readme_line=$(awk '/^(sudo )?apt-get install / { joining = 1 }
                   joining { line = line " " $0; if ($0 !~ /\\$/) exit }
                   END { print line }' "$source_dir/README.md")
[[ -n $readme_line ]] || { echo "README.md has no 'apt-get install' line"; exit 1; }
readme_packages=$(tr -d '\\' <<<"$readme_line" | tr ' ' '\n' \
  | grep -vE '^(|sudo|apt-get|install|--no-install-recommends)$' | sort -u)
# The words of the packages=(...) and packages+=(...) lists of .ci/run.
ci_packages=$(sed -nE 's/^packages\+?=\((.*)\)$/\1/p' "$source_dir/.ci/run" | tr ' ' '\n' | grep -v '^$' | sort -u)
[[ -n $ci_packages ]] || { echo ".ci/run lists no packages"; exit 1; }

only_ci=$(comm -13 <(echo "$readme_packages") <(echo "$ci_packages"))
only_readme=$(comm -23 <(echo "$readme_packages") <(echo "$ci_packages"))
[[ -z $only_ci ]] || { echo "installed by .ci/run, missing from the README's line:" $only_ci; failed=1; }
[[ -z $only_readme ]] || { echo "in the README's line, not installed by .ci/run:" $only_readme; failed=1; }
((failed == 0)) || exit 1
echo "the README's install line and .ci/run list the same $(wc -l <<<"$ci_packages") packages"
