#!/usr/bin/env bash
# Runs one zvx command over every part of a design table made by
# split-design.sh with GNU parallel, one job per part on the hosts of
# SSHLOGINFILE (each with zvx on its PATH and the files on a shared disk at
# the same path; ':' alone in the file is this machine): part K's rows,
# without the header, go to DESIGN.part.K.csv.out, and each job's exit
# status to DESIGN.parts.log (parallel's job log, column Exitval): 0 every
# file was analysed; 1 some files failed (named on standard error) and the
# table holds all the others; 2 or more, or no .out file at all, the part
# must run again. Each job first removes its part's table and provenance
# record from an earlier run, so that a stopped job leaves no old table
# behind for merge-parts.sh.
#
# Usage: parallel-parts.sh SSHLOGINFILE DESIGN.csv COMMAND [OPTIONS...]
#
# Exit status: parallel's, the number of jobs that did not end with 0.
set -euo pipefail

if [ "$#" -lt 3 ]; then
  echo "usage: parallel-parts.sh SSHLOGINFILE DESIGN.csv COMMAND [OPTIONS...]" >&2
  exit 2
fi
hosts=$1
design=$2
shift 2
stem=${design%.csv}
# -q quotes the command for the remote shell, options with spaces included.
# shellcheck disable=SC2016 # expanded by the job's shell, not this one
exec parallel -q --sshloginfile "$hosts" --workdir . --joblog "$stem.parts.log" \
  bash -c 'part=$1; shift; rm -f -- "$part.out" "$part.out.provenance" &&
    exec zvx "$@" --no-header -q --design "$part" --output "$part.out"' \
  zvx-part {} "$@" ::: "$stem".part.[0-9][0-9][0-9].csv
