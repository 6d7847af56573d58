#!/usr/bin/env bash
# fleet/record.yml over real SSH, against three hosts that are systems of their own on this
# machine: each a network namespace with an SSH server of its own (key authentication, its host
# key known to the controller through a known_hosts file of the test's), its own mount, host-name
# and process namespaces, and a root file system of its own (an overlay over / whose changes go
# to a tmpfs of the host's, with its own /tmp and /run), so that installing the package on a host
# installs it there only. The controller runs in a namespace of its own too; all of them meet on
# a bridge in yet another namespace. Every address is one the test gives inside those
# namespaces, none has a default route, and the machine's own namespace is not touched: no
# traffic can leave them.
#
# First run: the package is installed on each host; alpha and beta record and land on the page;
# gamma, under an address-space limit too small for the first order, fails with that named.
# Second run: alpha is reached as a user that installs through sudo, which it lacks; beta's every process is
# ended while it records, and it is found lost within two looks; gamma's disk is full. The
# earlier results stay; only the failed hosts are failed in the recap.
# Usage: fleet_ssh.sh SOURCE_DIR PACKAGE_DIR COMPARE
source "$(dirname "$0")/lib.sh" || exit 1
source_dir=$1
package_dir=$2
compare=$3
skip=77
if ((EUID != 0)); then
  echo "SKIP: network namespaces and mounts need root; run as root to test the fleet over SSH"
  exit $skip
fi
for tool in ansible-playbook ip unshare nsenter ssh-keygen /usr/sbin/sshd jq; do
  command -v "$tool" >/dev/null || { echo "$tool not found: install ansible, iproute2, util-linux, openssh-server, jq"; exit 1; }
done
package=$(echo "$package_dir"/plimbench_*.deb)
# The package's state on this machine, which installing it on the hosts must leave as it is.
installed_here=$(dpkg-query -W -f '${Status} ${Version}' plimbench 2>/dev/null || true)
[[ -f $package ]] || { echo "no package in $package_dir"; exit 1; }

# Names that no other run of the test shares; addresses of a private range, given only to
# interfaces inside the namespaces below.
prefix=plimbench-fleet-$$
net=10.231.77
hosts=(alpha beta gamma)
declare -A address=([controller]=$net.2 [alpha]=$net.11 [beta]=$net.12 [gamma]=$net.13)
declare -A boot=()

# --- Clean-up, also on failure: each host's processes (its process namespace ends with its
# first process, and its mounts with it), then the namespaces ------------------------------------
cleanup() {
  local host
  for host in "${!boot[@]}"; do
    kill -KILL "${boot[$host]}" 2>/dev/null || true
  done
  for host in "${!boot[@]}"; do
    wait "${boot[$host]}" 2>/dev/null || true
  done
  for host in bridge controller "${hosts[@]}"; do
    ip netns delete "$prefix-$host" 2>/dev/null || true
  done
}
on_exit cleanup

# --- The network ------------------------------------------------------------------------------
ip netns add "$prefix-bridge"
ip -n "$prefix-bridge" link add bridge type bridge
ip -n "$prefix-bridge" link set bridge up
for host in controller "${hosts[@]}"; do
  ip netns add "$prefix-$host"
  ip -n "$prefix-bridge" link add "to-$host" type veth peer name eth0 netns "$prefix-$host"
  ip -n "$prefix-bridge" link set "to-$host" master bridge up
  ip -n "$prefix-$host" link set lo up
  ip -n "$prefix-$host" addr add "${address[$host]}/24" dev eth0
  ip -n "$prefix-$host" link set eth0 up
done

# --- Keys: the controller's for logging in, each host's own, and the known_hosts that holds them
mkdir -p "$work/home/.ssh" "$work/keys"
ssh-keygen -q -t ed25519 -N '' -C controller -f "$work/keys/controller"
: >"$work/known_hosts"
for host in "${hosts[@]}"; do
  ssh-keygen -q -t ed25519 -N '' -C "$host" -f "$work/keys/$host"
  echo "${address[$host]} $(cut -d' ' -f1,2 "$work/keys/$host.pub")" >>"$work/known_hosts"
done

# --- The hosts: each boots as the first process of its own process namespace, makes its root
# file system and runs its SSH server there in the foreground ----------------------------------
cat >"$work/boot.sh" <<'EOF'
#!/bin/bash
# boot.sh HOST FOLDER ADDRESS KEYS: the host's root is FOLDER/root, its changes in FOLDER/layer.
set -euo pipefail
host=$1 folder=$2 address=$3 keys=$4
mount -t tmpfs -o size=256m,mode=0755 "$host-layer" "$folder/layer"
mkdir "$folder/layer/upper" "$folder/layer/work"
mount -t overlay "$host-root" -o "lowerdir=/,upperdir=$folder/layer/upper,workdir=$folder/layer/work" "$folder/root"
root=$folder/root
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
# A small /tmp, which the test may fill as a full disk.
mount -t tmpfs -o size=32m,mode=1777 "$host-tmp" "$root/tmp"
mount -t tmpfs -o mode=0755 "$host-run" "$root/run"
mkdir -p "$root/run/sshd" "$root/etc/plimbench-test"
# No sudo on any host: root logs in, and a become through sudo fails as where none is installed.
rm -f "$root/usr/bin/sudo"
install -m 600 "$keys/$host" "$root/etc/plimbench-test/host_key"
install -m 644 "$keys/controller.pub" "$root/etc/plimbench-test/authorized_keys"
cat >"$root/etc/plimbench-test/sshd_config" <<CONFIG
ListenAddress $address
HostKey /etc/plimbench-test/host_key
AuthorizedKeysFile /etc/plimbench-test/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PidFile none
Subsystem sftp internal-sftp
CONFIG
# A user besides root, for a login that installs through sudo.
chroot "$root" useradd --create-home --shell /bin/sh --password '*' fleet
hostname "$host"
echo "$host" >"$root/etc/hostname"
exec chroot "$root" /usr/sbin/sshd -D -e -f /etc/plimbench-test/sshd_config
EOF
chmod +x "$work/boot.sh"
for host in "${hosts[@]}"; do
  mkdir -p "$work/hosts/$host/root" "$work/hosts/$host/layer"
  ip netns exec "$prefix-$host" unshare --mount --uts --pid --fork --kill-child --propagation private \
    "$work/boot.sh" "$host" "$work/hosts/$host" "${address[$host]}" "$work/keys" >"$work/hosts/$host/log" 2>&1 &
  boot[$host]=$!
done

# Runs `$@` inside host $1's namespaces (its root, mounts, processes and network).
on_host() {
  local host=$1 first
  shift
  first=$(pgrep -P "${boot[$host]}" | head -n 1)
  nsenter -t "$first" -m -u -p -n -r -w "$@"
}

# Ansible's folders and settings in the test's folder; SSH through the test's key and known_hosts
# only, with the host keys checked, no connection kept open after a task, so that no process of
# the test outlives its namespaces.
export HOME=$work/home ANSIBLE_CONFIG=$work/ansible.cfg ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
export ANSIBLE_LOCAL_TEMP=$work/ansible/local
cat >"$ANSIBLE_CONFIG" <<EOF
[defaults]
host_key_checking = True
[ssh_connection]
ssh_args = -o ControlMaster=no -o UserKnownHostsFile=$work/known_hosts -o GlobalKnownHostsFile=/dev/null -o IdentitiesOnly=yes -o ConnectTimeout=5
EOF

# Each host answers over SSH before the play starts; the wait is on the server, bounded.
for host in "${hosts[@]}"; do
  tries=0
  until ip netns exec "$prefix-controller" ssh -F /dev/null -o BatchMode=yes -o ConnectTimeout=2 \
    -o UserKnownHostsFile="$work/known_hosts" -o GlobalKnownHostsFile=/dev/null -i "$work/keys/controller" \
    "root@${address[$host]}" true 2>"$work/ssh.err"; do
    ((++tries < 100)) || { echo "$host: no SSH server after 100 tries:"; cat "$work/ssh.err" "$work/hosts/$host/log"; exit 1; }
    sleep 0.1
  done
done

cat >"$work/inventory.yml" <<EOF
all:
  hosts:
    alpha: {ansible_host: ${address[alpha]}}
    beta: {ansible_host: ${address[beta]}}
    gamma: {ansible_host: ${address[gamma]}}
  vars:
    ansible_user: root
    ansible_ssh_private_key_file: $work/keys/controller
    ansible_python_interpreter: /usr/bin/python3
    plimbench_packages: {amd64: "$package", arm64: "$package"}
    plimbench_runs: 1
    plimbench_answer: -1
    plimbench_poll: 1
    plimbench_compare: $compare
EOF
mkdir -p "$work/results"

# The README's one command, in the controller's namespace.
play() {
  status=0
  ip netns exec "$prefix-controller" env ANSIBLE_CALLBACK_RESULT_FORMAT=yaml \
    ansible-playbook -i "$work/inventory.yml" "$source_dir/fleet/record.yml" -e "results_dir=$work/results" "$@" \
    >"$work/out" 2>&1 || status=$?
}
show() {
  cat "$work/out"
  exit 1
}
# The recap's line of host $1, as "ok=N ... failed=N ...".
recap() { sed -n "s/^$1 *: //p" "$work/out" | tr -s ' '; }

# --- First run: two hosts recorded, one under too small an address-space limit ------------------
name='first run'
# The limit of gamma's SSH server, which every session there inherits: room for Python and the
# recorder, not for the program's first order.
prlimit --pid "$(pgrep -P "${boot[gamma]}" | head -n 1)" --as=$((192 * mib))
start=$(now_ms)
play
echo "first run: $(($(now_ms) - start)) ms, status $status"
((status == 2)) || { echo "status $status with gamma failed, expected 2"; show; }
for host in alpha beta gamma; do
  name="$host, first run"
  version=$(on_host "$host" dpkg-query -W -f '${Version}' plimbench 2>/dev/null) || version=
  [[ -n $version ]] || fail "the package is not installed there"
done
name='this machine'
[[ $(dpkg-query -W -f '${Status} ${Version}' plimbench 2>/dev/null || true) == "$installed_here" ]] \
  || fail "the package's state here changed"
for host in alpha beta; do
  name="$host, first run"
  jq -e --arg host "$host" '.format == "plimbench-result" and .machine.name == $host and (.runs | length) == 1
    and .runs[0].copies[0].table[0].order == 22' \
    "$work/results/$host.json" >/dev/null || fail "no whole result: $(head -c 300 "$work/results/$host.json" 2>&1)"
  [[ $(recap "$host") == *" failed=0 "* ]] || fail "failed in the recap: $(recap "$host")"
  grep -q "^ *$host: $work/results/$host.json\$" "$work/out" || fail "its place not in the summary"
done
name='gamma, first run'
[[ ! -e $work/results/gamma.json ]] || fail "a result of gamma"
grep -q "^ *gamma: recording failed: the host's address-space limit; plimbench-record ended with status 1: .*no run recorded a single time: none finished the first order, 22, under the address-space limit (RLIMIT_AS) of 192 MiB" \
  "$work/out" || fail "not named with its limit"
[[ $(recap gamma) == *" failed=1 "* ]] || fail "not failed in the recap: $(recap gamma)"
title='plimbench: alpha and beta; left out: gamma (recording failed)'
grep -qF "<title>$title</title>" "$work/results/index.html" || fail "the page's title is not '$title'"
for host in alpha beta gamma; do
  name="$host, first run"
  left=$(on_host "$host" sh -c 'ls -d /tmp/plimbench-fleet-* 2>/dev/null' || true)
  [[ -z $left ]] || fail "its recording's folder left on the host: $left"
done
((failed == 0)) || show
cp "$work/results/alpha.json" "$work/alpha.first.json"
cp "$work/out" "$work/first.out"

# --- Second run: sudo missing, a host lost while it records, a full disk -----------------------
name='second run'
# gamma keeps its address-space limit (its disk fills first now).
# Every process of beta is ended once its recording runs (answer 5: about a minute of passes),
# its SSH server among them; its network stays, so a look finds no server there.
on_host gamma sh -c 'head -c 31m /dev/zero >/tmp/filler 2>/dev/null; true'
cat >"$work/second.yml" <<EOF
all:
  hosts:
    alpha: {ansible_user: fleet}
    beta: {plimbench_answer: 5, plimbench_poll: 2, plimbench_time_limit: 10m}
EOF
play -i "$work/second.yml" &
player=$!
tries=0
until on_host beta pgrep -x plimbench >/dev/null; do
  ((++tries < 1200)) || { echo "beta's recording did not start within two minutes"; kill "$player"; wait "$player" || true; show; }
  kill -0 "$player" 2>/dev/null || { echo "the play ended before beta recorded"; show; }
  sleep 0.1
done
killed_at=$(date -u +%s)
kill -KILL "${boot[beta]}"
wait "${boot[beta]}" 2>/dev/null || true
unset 'boot[beta]'
wait "$player" || true
play_end=$(date -u +%s)
echo "second run: beta lost $((play_end - killed_at)) s before the play ended after its processes were ended"
# `play` ran in a subshell: its status is read from the output.
grep -q '^PLAY RECAP' "$work/out" || { echo "no recap"; show; }

name='alpha, second run'
grep -q "^ *alpha: install refused: sudo missing on the host; " "$work/out" || fail "not said plainly"
cmp -s "$work/results/alpha.json" "$work/alpha.first.json" || fail "its earlier result not kept"
[[ $(recap alpha) == *" failed=1 "* ]] || fail "not failed in the recap: $(recap alpha)"
name='beta, second run'
lost=$(grep -oE "^ *beta: lost: the host stopped answering while it recorded, at [0-9:]{8} UTC" "$work/out" || true)
[[ -n $lost ]] || fail "not named lost"
if [[ -n $lost ]]; then
  lost_at=$(date -u -d "$(date -u +%F) ${lost: -12:8}" +%s)
  # Two looks 2 s apart, each a connection that may take up to its 5 s timeout, and a second of
  # rounding.
  ((lost_at - killed_at <= 2 * 2 + 5 + 1)) || fail "found lost $((lost_at - killed_at)) s after its processes were ended"
fi
grep -q "^ *beta: lost: .*; its folder /tmp/plimbench-fleet-[^ ]* is left on the host\$" "$work/out" \
  || fail "no word of the folder left there"
jq -e '.machine.name == "beta"' "$work/results/beta.json" >/dev/null || fail "its earlier result not kept"
# The look that found it lost and the clean-up after it are both ignored, not failed twice.
[[ $(recap beta) == *" unreachable=0 failed=1 "* ]] || fail "not failed once in the recap: $(recap beta)"
name='gamma, second run'
grep -q "^ *gamma: install refused: disk full on the host; " "$work/out" || fail "not said plainly"
name='the summary'
grep -q '^ *3 of 3 hosts failed: alpha, beta, gamma$' "$work/out" || fail "the failed hosts not counted"
summary=$(sed -n '/^TASK \[Sum up the fleet\]/,/^TASK \[/p' "$work/out")
grep -qF '\n' <<<"$summary" && fail "a literal \\n in the summary: $summary"
((failed == 0)) || show
echo "fleet over SSH ok: the package installed on three hosts, two recorded and on the page;" \
  "named: the address-space limit, sudo missing, a host lost $((lost_at - killed_at)) s after it was ended, a full disk"
