#!/usr/bin/env bash
# fleet/record.yml passes Ansible's syntax check and ansible-lint under its default rules, with
# no network (--offline: no schema refresh, no version check); the commented example inventory
# is one that Ansible reads, with the hosts and variables it shows.
# Usage: fleet_lint.sh SOURCE_DIR
source "$(dirname "$0")/lib.sh" || exit 1
source_dir=$1
for tool in ansible-playbook ansible-inventory ansible-lint; do
  command -v "$tool" >/dev/null || { echo "$tool not found: install ansible and ansible-lint"; exit 1; }
done
# Ansible's and ansible-lint's own folders and caches in the test's folder, no ansible.cfg of the
# machine's.
export HOME=$work/home TMPDIR=$work/tmp ANSIBLE_CONFIG=$work/ansible.cfg ANSIBLE_LOCAL_TEMP=$work/ansible/local
export ANSIBLE_NOCOLOR=1 NO_COLOR=1
mkdir -p "$HOME" "$TMPDIR"
: >"$ANSIBLE_CONFIG"

ansible-playbook --syntax-check -i "$source_dir/fleet/inventory.example" "$source_dir/fleet/record.yml" >"$work/out" 2>&1 \
  || { echo "syntax check:"; cat "$work/out"; exit 1; }
# From the source folder, as a developer runs it; --strict counts warnings as failures.
(cd "$source_dir" && ansible-lint --offline --strict --nocolor fleet/record.yml) >"$work/out" 2>&1 \
  || { echo "ansible-lint:"; cat "$work/out"; exit 1; }

ansible-inventory -i "$source_dir/fleet/inventory.example" --list >"$work/inventory.json" 2>"$work/err" \
  || { echo "the example inventory:"; cat "$work/err"; exit 1; }
[[ ! -s $work/err ]] || { echo "the example inventory draws warnings:"; cat "$work/err"; exit 1; }
# Each check: a jq expression over the inventory that must give true, and what it means.
checks=(
  '[._meta.hostvars[] | has("ansible_host")] | all and length >= 2|each host with its address'
  '[._meta.hostvars[] | .plimbench_runs] | all(. == "auto")|settings for every host'
  '[._meta.hostvars | to_entries[] | select((.value.plimbench_serial | tostring) == "true") | .key] == ["vm-large", "vm-small"]|a group recorded in turns'
)
for entry in "${checks[@]}"; do
  name=${entry##*|}
  [[ $(jq "${entry%|*}" "$work/inventory.json") == true ]] || fail "not so: ${entry%|*}"
done
((failed == 0)) || { cat "$work/inventory.json"; exit 1; }
# Every variable that the example names, set or in a comment, is one the playbook reads.
for variable in $(grep -oE '\b(plimbench_[a-z_]+|results_dir)\b' "$source_dir/fleet/inventory.example" | sort -u); do
  name=$variable
  grep -qE "\b$variable\b \| default" "$source_dir/fleet/record.yml" || fail "not read by the playbook"
done
((failed == 0)) || exit 1
echo "fleet/record.yml passes the syntax check and ansible-lint; the example inventory reads"
