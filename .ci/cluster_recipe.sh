#!/usr/bin/env bash
# The guide's recipe for an ensemble too large for one machine, run for
# real with the scripts it shows (examples/cluster/): a designed ensemble of
# 200 small MP files (2 scenarios x 4 climate models x 25 replicates) split
# into 4 parts, `zvx rates` over each part as a task of a Slurm array job on
# a one-node cluster started here, and again as jobs of GNU parallel; each
# merged table must equal one `zvx rates` run over the whole design, byte
# for byte, and every task must have ended with exit status 0. The design's
# header holds a line end (a quoted factor name) and blank lines end it, as
# zvx reads them. Then the reduce step: zvx summarise and partition --from
# over the merged table must equal --ensemble and partition over the
# files; and parts the merge must refuse, each named with OUTPUT left as it
# was: a stale part from a run with other options, and a part of another
# subcommand.
#
# Usage: .ci/cluster_recipe.sh ZVX_FOLDER   (the folder holding the zvx binary)
#
# The cluster is private to this run: its configuration, state, logs and
# munge socket live in a temporary folder, on two free ports, with
# plugins that need neither cgroups nor an accounting database, so that it
# runs in a container. Every daemon started here is stopped on exit, also
# on failure; every wait has a time limit.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$#" -eq 1 ] || { echo "usage: .ci/cluster_recipe.sh ZVX_FOLDER" >&2; exit 2; }
PATH="$(cd "$1" && pwd):$PATH"
export PATH
recipe="$PWD/examples/cluster"

if ! command -v sbatch >/dev/null || ! command -v slurmd >/dev/null ||
  ! command -v munged >/dev/null || ! command -v parallel >/dev/null; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y slurm-wlm munge parallel
fi

work="$(mktemp -d)"
daemons=()
stop_cluster() {
  # Jobs first, so that no task outlives its slurmd; then the daemons,
  # newest first, each given 10 seconds to end before it is killed.
  if [ "${#daemons[@]}" -gt 0 ]; then
    timeout 10 scancel --quiet --user="$(id -un)" 2>/dev/null || true
  fi
  local i pid
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
    pid=${daemons[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_cluster EXIT
# A time limit from outside (timeout) must stop the cluster too.
trap 'exit 143' TERM
trap 'exit 130' INT
show_logs() {
  for log in "$work"/log/*; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 40 "$log"; }
  done >&2
}

echo "-- the design: 200 files, split into 4 parts"
python3 bench/gen_design.py "$work/study" --scenarios 2 --gcms 4 --replicates 25
# The climate model's column named over two lines; two blank lines after
# the last row.
python3 - "$work/study/design.csv" <<'EDIT'
import sys
path = sys.argv[1]
text = open(path, newline="").read()
header, rest = text.split("\n", 1)
assert header == "scenario,gcm,replicate,file", header
open(path, "w", newline="").write(
    'scenario,"gcm\nmodel",replicate,file\n' + rest + "\n\r\n")
EDIT
mkdir -p "$work/log"
cd "$work"
"$recipe/split-design.sh" study/design.csv 4
zvx rates -q --design study/design.csv --output whole.csv
[ "$(wc -l <whole.csv)" -eq 602 ] # the header of two lines, then 3 series of 200 files

echo "-- a one-node Slurm cluster"
mkdir -p munge state spool
chmod 700 munge
mungekey --create --keyfile=munge/munge.key
munged --foreground --force --socket="$work/munge/socket" \
  --key-file="$work/munge/munge.key" --pid-file="$work/munge/pid" \
  --seed-file="$work/munge/seed" --log-file="$work/log/munged.log" \
  >>"$work/log/munged.log" 2>&1 &
daemons+=("$!")
node="$(hostname -s)"
# Two ports free on the loopback now, so that another Slurm on the machine
# (or a port in use) does not stop this one.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
held = [socket.socket() for _ in range(2)]
for s in held:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))')
cat >slurm.conf <<CONF
ClusterName=zvxci
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$(id -un)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=ci Nodes=$node Default=YES MaxTime=10 State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
for _ in $(seq 50); do
  [ -S munge/socket ] && break
  sleep 0.1
done
slurmctld -D -f "$SLURM_CONF" >>log/slurmctld.out 2>&1 &
daemons+=("$!")
slurmd -D -f "$SLURM_CONF" >>log/slurmd.out 2>&1 &
daemons+=("$!")
ready=0
for _ in $(seq 60); do
  if [ "$(sinfo --noheader --responding --states=idle --format=%D 2>/dev/null)" = 1 ]; then
    ready=1
    break
  fi
  sleep 0.5
done
if [ "$ready" -ne 1 ]; then
  echo "the one-node Slurm cluster did not come up within 30 seconds" >&2
  sinfo >&2 || true
  show_logs
  exit 1
fi
sinfo

echo "-- the array job: 4 tasks, one per part"
status=0
job="$(timeout 180 sbatch --parsable --wait --array=0-3 --time=5 \
  --output="$work/log/task-%a.out" \
  "$recipe/zvx-array.sbatch" study/design.csv rates)" || status=$?
# sbatch --wait ends with the highest exit status of the tasks; Slurm keeps
# each task's own in its job record (sacct on a cluster with accounting,
# scontrol's record here, where there is no accounting database).
scontrol --oneliner show job "$job" | tee log/tasks.txt |
  grep -o 'ArrayTaskId=[0-9]*\|JobState=[A-Z]*\|ExitCode=[0-9:]*' | paste - - -
if [ "$status" -ne 0 ] || [ "$(grep -c 'JobState=COMPLETED .*ExitCode=0:0' log/tasks.txt)" -ne 4 ]; then
  echo "the array job did not end with 4 tasks of exit status 0 (sbatch: $status)" >&2
  show_logs
  exit 1
fi
"$recipe/merge-parts.sh" study/design.csv slurm.csv rates
cmp whole.csv slurm.csv
echo "the merged table of the 4 Slurm tasks equals the whole run: $(wc -c <whole.csv) bytes"

echo "-- the same parts with GNU parallel on this machine"
"$recipe/split-design.sh" study/design.csv 4
echo : >hosts.txt
timeout 180 "$recipe/parallel-parts.sh" hosts.txt study/design.csv rates
[ "$(awk -F '\t' 'NR > 1 && $7 == 0' study/design.parts.log | wc -l)" -eq 4 ]
"$recipe/merge-parts.sh" study/design.csv parallel.csv rates
cmp whole.csv parallel.csv
echo "the merged table of the 4 GNU parallel jobs equals the whole run"

echo "-- the reduce step over the merged table"
zvx rates -q --ensemble --group-by scenario --design study/design.csv >expected.csv
zvx summarise slurm.csv --group-by scenario >summary.csv
cmp expected.csv summary.csv
zvx partition -q --design study/design.csv --by scenario,"$(printf 'gcm\nmodel')" \
  >expected.csv 2>/dev/null
zvx partition --from slurm.csv --by scenario,"$(printf 'gcm\nmodel')" >summary.csv 2>/dev/null
cmp expected.csv summary.csv
echo "zvx summarise and partition --from over the merged table equal the runs over the files"

echo "-- parts the merge refuses, OUTPUT left as it was"
refused() {
  local what=$1
  cp slurm.csv before.csv
  status=0
  "$recipe/merge-parts.sh" study/design.csv slurm.csv rates 2>log/refused.txt || status=$?
  cat log/refused.txt
  if [ "$status" -ne 1 ] ||
    ! grep -q 'design.part.001.csv.out: made by another command line' log/refused.txt; then
    echo "a part $what was not refused (status $status)" >&2
    exit 1
  fi
  cmp before.csv slurm.csv
  rm -f absent.csv
  "$recipe/merge-parts.sh" study/design.csv absent.csv rates 2>/dev/null && exit 1
  [ ! -e absent.csv ]
}
timeout 180 sbatch --wait --array=1 --time=5 --output="$work/log/stale-%a.out" \
  "$recipe/zvx-array.sbatch" study/design.csv rates --level 0.8 >/dev/null
refused "from a run with other options"
timeout 180 sbatch --wait --array=1 --time=5 --output="$work/log/other-%a.out" \
  "$recipe/zvx-array.sbatch" study/design.csv years >/dev/null
refused "of another subcommand"
echo "the stale and the foreign part were refused, naming them, OUTPUT unchanged"
