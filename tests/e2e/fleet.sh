#!/usr/bin/env bash
# fleet/record.yml over eight hosts that are all this machine (Ansible's local connection):
# alpha and beta record the program of order 10, one after the other (plimbench_serial), and
# land on the page; gamma's recording fails, delta has no package to install, epsilon cannot be
# reached, zeta's recording runs over its time limit, eta's answer is no number and theta's
# recording is killed with everything it started: each is named with its reason, in one line,
# and left off the page, the others go on, only they are failed in the recap, and the run fails.
# A host's earlier file stays where its new recording failed and is replaced where the new one
# came. A fleet of one host then gets its page too. (Over real SSH, with hosts of their own, see
# fleet_ssh.sh.)
# Usage: fleet.sh SOURCE_DIR RECORD COMPARE PROGRAM_OF_ORDER_10 FAKE_PROGRAM
source "$(dirname "$0")/lib.sh" || exit 1
source_dir=$1
record=$2
compare=$3
program=$4
fake=$5
command -v ansible-playbook >/dev/null || { echo "ansible-playbook not found: install ansible"; exit 1; }

# Ansible's own folders, settings and temporary files in the test's folder, so that tests run
# side by side do not meet there, and no ansible.cfg of the machine's applies.
export HOME=$work/home TMPDIR=$work/tmp ANSIBLE_CONFIG=$work/ansible.cfg
export ANSIBLE_LOCAL_TEMP=$work/ansible/local ANSIBLE_REMOTE_TEMP=$work/ansible/remote ANSIBLE_ASYNC_DIR=$work/ansible/async
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_CALLBACK_RESULT_FORMAT=yaml
mkdir -p "$HOME" "$TMPDIR" "$work/results" "$work/no-packages"
: >"$ANSIBLE_CONFIG"

# epsilon's "ssh": refused, as by a host whose SSH server is down.
printf '#!/bin/sh\necho "ssh: connect to host epsilon port 22: Connection refused" >&2\nexit 255\n' >"$work/refused-ssh"
# zeta's recorder starts a program that never ends; the script around it, deaf to the SIGTERM
# that ends the recording, notes how long the recorder ran.
cat >"$work/hanging-record" <<END
#!/bin/sh
echo \$\$ >"$work/hung.recorder"
trap '' TERM
start=\$(date +%s%N)
PLIMBENCH_FAKE="end=hang;started=$work/hung.started" "$record" "\$@"
status=\$?
echo \$(((\$(date +%s%N) - start) / 1000000)) >"$work/hung.took"
exit \$status
END
# alpha's and beta's recorder notes when it starts and ends.
printf '#!/bin/sh\necho start >>"%s"\n"%s" "$@"\nstatus=$?\necho end >>"%s"\nexit $status\n' \
  "$work/turns" "$record" "$work/turns" >"$work/noting-record"
# theta's "recorder" ends its recording with everything the recording started, as the
# out-of-memory killer might: no exit status is left.
cat >"$work/killed-record" <<'END'
#!/bin/sh
for word; do case $word in --output=*) file=${word#--output=} ;; esac; done
kill -KILL "$(cat "${file%/*}/pid")" 0
END
printf 'not a plimbench program\n' >"$work/not-plimbench"
chmod +x "$work/refused-ssh" "$work/hanging-record" "$work/noting-record" "$work/killed-record"

cat >"$work/inventory.yml" <<EOF
all:
  children:
    turns:
      hosts:
        alpha:
        beta:
      vars:
        plimbench_serial: true
        plimbench_record: $work/noting-record
    others:
      hosts:
        gamma:
          plimbench_program: $work/not-plimbench
        delta:
          plimbench_install: true
          plimbench_packages: {amd64: "$work/no-packages/*.deb", arm64: "$work/no-packages/*.deb"}
        epsilon:
          ansible_connection: ssh
          ansible_ssh_executable: $work/refused-ssh
        zeta:
          plimbench_record: $work/hanging-record
          plimbench_program: $fake
          plimbench_time_limit: 2s
        eta:
          plimbench_answer: "1 --output=/etc/passwd"
        theta:
          plimbench_record: $work/killed-record
  vars:
    ansible_connection: local
    ansible_python_interpreter: $(command -v python3)
    plimbench_install: false
    plimbench_record: $record
    plimbench_program: $program
    plimbench_runs: 2
    plimbench_answer: -1
    plimbench_poll: 1
    plimbench_compare: $compare
EOF

# Earlier files: alpha's is replaced, gamma's stays as it was.
printf '{"earlier": true}\n' >"$work/results/alpha.json"
printf '{"earlier": true}\n' >"$work/results/gamma.json"

start=$(now_ms)
status=0
ansible-playbook -i "$work/inventory.yml" -f 8 "$source_dir/fleet/record.yml" -e "results_dir=$work/results" \
  >"$work/out" 2>&1 || status=$?
echo "the playbook took $(($(now_ms) - start)) ms"
show() {
  cat "$work/out"
  [[ ! -e $work/results/index.html ]] || echo "the page's title: $(grep -o '<title>.*</title>' "$work/results/index.html")"
  exit 1
}
((status == 2)) || { echo "status $status with six hosts failed, expected 2"; show; }

title='plimbench: alpha and beta; left out: gamma (recording failed), delta (install refused), epsilon (unreachable), zeta (over its time limit), eta (wrong settings), theta (lost)'
# Each check: a command that must succeed, and what it means.
checks=(
  "jq -e '.format == \"plimbench-result\" and .machine.name == \"alpha\" and (.runs | length) == 2' $work/results/alpha.json|alpha's result, in place of the earlier file"
  "jq -e '.machine.name == \"beta\" and .build.first_order == 10' $work/results/beta.json|beta's result"
  "jq -e '.earlier' $work/results/gamma.json|gamma's earlier file kept"
  "test ! -e $work/results/delta.json -a ! -e $work/results/epsilon.json -a ! -e $work/results/zeta.json -a ! -e $work/results/eta.json -a ! -e $work/results/theta.json|no file of a failed host"
  "test -z \"\$(find $work/results -name '.*')\"|no incoming copy left"
  "test -z \"\$(find $TMPDIR -maxdepth 1 -name 'plimbench-fleet-*')\"|no recording folder left on the hosts"
  "grep -qF '$title' $work/results/index.html|the page's title, with the hosts left out"
  "test \"\$(tr '\\n' ' ' <$work/turns)\" = 'start end start end '|alpha and beta recorded in turns"
  "grep -q 'base *alpha' $work/out|the comparison shown"
  "grep -qF 'gamma: recording failed: plimbench-record ended with status 2: ' $work/out|gamma's reason"
  "grep -qF 'not-plimbench: it carries no build facts' $work/out|what plimbench-record said of gamma's program"
  "grep -qF 'delta: install refused: 0 packages match $work/no-packages/*.deb, not one' $work/out|delta's reason"
  "grep -qF \"epsilon: unreachable: the host's SSH server does not answer; Failed to connect to the host via ssh: ssh: connect to host epsilon port 22: Connection refused\" $work/out|epsilon's reason, in plain words first"
  "grep -qF 'zeta: over its time limit: no result within 2s' $work/out|zeta's reason"
  "grep -qF \"eta: wrong settings: plimbench_answer is '1 --output=/etc/passwd': it must be a whole number of minutes\" $work/out|eta's reason"
  "grep -qE '^ *theta: lost: its recording ended without a result, at [0-9:]{8} UTC: plimbench-record is no longer running and left no exit status$' $work/out|theta's reason"
  "grep -qF '6 of 8 hosts failed: gamma, delta, epsilon, zeta, eta, theta' $work/out|the failed hosts named at the end"
  "! grep -qE '^skipping: \\[[a-z]+\\] => \\(item=' $work/out|no line per setting checked"
)
for entry in "${checks[@]}"; do
  name=${entry##*|}
  bash -c "${entry%|*}" >/dev/null 2>&1 || fail "not so"
done
((failed == 0)) || show
# alpha and beta are on the page, the others only in its title.
for host in alpha beta gamma delta epsilon zeta eta theta; do
  name=$host
  count=$(sed "s/$title//g" "$work/results/index.html" | { grep -ow "$host" || true; } | wc -l)
  case $host in
    alpha | beta) ((count > 0)) || fail "not on the page" ;;
    *) ((count == 0)) || fail "on the page" ;;
  esac
done
((failed == 0)) || show
# Only the failed hosts are failed in the recap.
for host in alpha beta gamma delta epsilon zeta eta theta; do
  name=$host
  case $host in alpha | beta) expected=0 ;; *) expected=1 ;; esac
  grep -qE "^$host +: .* failed=$expected " "$work/out" || fail "not failed=$expected in the recap"
done
# The summary's lines are lines, with no literal \n.
summary=$(sed -n '/^TASK \[Sum up the fleet\]/,/^TASK \[/p' "$work/out")
name='the summary'
grep -qF '\n' <<<"$summary" && fail "a literal \\n in it: $summary"
((failed == 0)) || show

# zeta's recording ends at its time limit, and with it the program it started. The playbook may
# have ended before: Ansible ends a recording on the host, and looks only every so often.
gone() { [[ ! -e /proc/$1 ]] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
tries=0
until gone "$(cat "$work/hung.recorder")"; do
  ((++tries < 6000)) || { echo "zeta's recording still there a minute after the playbook"; exit 1; }
  sleep 0.01
done
if [[ -e $work/hung.started ]]; then
  gone "$(head -n 1 "$work/hung.started")" || { echo "zeta's program outlived its recording"; exit 1; }
fi
# Its limit of 2 s kept to within 2 s, whatever the poll.
took=$(cat "$work/hung.took")
((took >= 1900 && took <= 4000)) || { echo "zeta's recording of a 2 s limit ran $took ms"; exit 1; }
# A fleet of one host: its page shows that machine alone.
mkdir "$work/solo"
cat >"$work/solo.yml" <<EOF
all:
  hosts:
    solo:
  vars:
    ansible_connection: local
    ansible_python_interpreter: $(command -v python3)
    plimbench_install: false
    plimbench_record: $record
    plimbench_program: $program
    plimbench_runs: 2
    plimbench_answer: -1
    plimbench_poll: 1
    plimbench_compare: $compare
EOF
status=0
ansible-playbook -i "$work/solo.yml" "$source_dir/fleet/record.yml" -e "results_dir=$work/solo" >"$work/out" 2>&1 || status=$?
((status == 0)) && grep -q '<h1>plimbench: solo</h1>' "$work/solo/index.html" 2>/dev/null && grep -qF "page: $work/solo/index.html" "$work/out" \
  || { echo "one host: status $status, no page of it"; cat "$work/out"; exit 1; }
echo "fleet ok: alpha and beta recorded in turns and on the page, six failures named and left out;" \
  "zeta's recording of a 2 s limit ended after $took ms; one host's page"
