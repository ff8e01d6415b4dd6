#!/bin/bash
# A sweep of gyrel-render as a Slurm job array, one shard of its frames a task:
#
#   sbatch --array=1-SHARDS [--cpus-per-task=N] gyrel-sweep.sbatch FRAMES GYREL-RENDER-OPTION...
#
# FRAMES is the sweep's --frames, the options are the rest of its command
# line (--sweep and -o with its pattern among them), and the frames are cut
# into as many shards of nearly equal size as the array has tasks. Task k
# renders its shard with --frame-range, as many frames side by side as it has
# CPUs; each frame has the bytes that one run of the whole sweep gives it.
# Relative file names are taken from the folder the job was submitted from,
# which the nodes must share. gyrel-render is the one on the PATH, or
# $GYREL_RENDER. With --state among the options each frame keeps its state,
# and a job that waits for the array can colour them all on one tone scale:
#
#   sbatch --dependency=afterok:ARRAY-JOB --wrap "gyrel-render --common-scale STATES --frames FRAMES -o PATTERN"
#SBATCH --job-name=gyrel-sweep
#SBATCH --output=gyrel-sweep-%A_%a.log
set -euo pipefail

if [ "$#" -lt 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ] ||
  [ -z "${SLURM_ARRAY_TASK_MIN:-}" ] || [ -z "${SLURM_ARRAY_TASK_MAX:-}" ]; then
  echo "usage: sbatch --array=1-SHARDS gyrel-sweep.sbatch FRAMES GYREL-RENDER-OPTION..." >&2
  exit 2
fi
frames="$1"
shift

# This task's place among the array's, whatever its numbers and step.
step="${SLURM_ARRAY_TASK_STEP:-1}"
shards=$(( (SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN) / step + 1 ))
shard=$(( (SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN) / step ))
first=$(( shard * frames / shards + 1 ))
last=$(( (shard + 1) * frames / shards ))
if [ "$first" -gt "$last" ]; then
  echo "shard $((shard + 1)) of $shards: no frame (more tasks than frames)"
  exit 0
fi
echo "shard $((shard + 1)) of $shards: frames $first to $last of $frames"
exec "${GYREL_RENDER:-gyrel-render}" "$@" --frames "$frames" --frame-range "$first-$last" \
  --threads "${SLURM_CPUS_PER_TASK:-1}"
