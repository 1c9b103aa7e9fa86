#!/bin/bash
# One task of a Slurm array job over the parts of a design table made by
# split-design.sh: task K runs one zvx command over DESIGN.part.K.csv and
# writes its rows, without the header, to DESIGN.part.K.csv.out. The task
# ends with zvx's exit status, which Slurm records: 0 every file was
# analysed; 1 some files failed (named in the task's output) and the table
# holds all the others; 2 or more, or no .out file at all, the task must run
# again. zvx is taken from PATH, as the job inherits it from sbatch. The
# part's table and its provenance record from an earlier run are removed
# first, so that a task stopped by its time limit leaves no table at all
# rather than an old one that merge-parts.sh could take for this run's.
#
# Usage: sbatch --array=0-(PARTS-1) zvx-array.sbatch DESIGN.csv COMMAND [OPTIONS...]
#SBATCH --job-name=zvx-parts
set -u
if [ "$#" -lt 2 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "usage: sbatch --array=0-N zvx-array.sbatch DESIGN.csv COMMAND [OPTIONS...]" >&2
  exit 2
fi
design=$1
shift
part=$(printf '%s.part.%03d.csv' "${design%.csv}" "$SLURM_ARRAY_TASK_ID")
rm -f -- "$part.out" "$part.out.provenance"
# As many jobs as the task has CPUs (#SBATCH --cpus-per-task), one without.
exec zvx "$@" --jobs "${SLURM_CPUS_PER_TASK:-1}" --no-header -q \
  --design "$part" --output "$part.out"
