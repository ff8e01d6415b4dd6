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
#
# The array's task numbers must be evenly spaced (--array=MIN-MAX:STEP, the
# step 1 where not given): a list such as --array=1,3,8 would leave shards
# that no task renders, and is refused, as is any Slurm value that is not a
# plain decimal number, with one line naming it and status 2 before anything
# is rendered.
#SBATCH --job-name=gyrel-sweep
#SBATCH --output=gyrel-sweep-%A_%a.log
set -euo pipefail

refuse() {
  echo "gyrel-sweep.sbatch: $*" >&2
  exit 2
}

# decimal NAME VALUE LOW HIGH: VALUE, the value of NAME, as a decimal number
# from LOW to HIGH; anything but digits is refused before the shell's
# arithmetic sees it, which would run a command hidden in an array subscript
# ('HOME[$(cmd)]') and read 010 as octal. Leading zeros are read as decimal,
# and no more digits than HIGH's pass, so that nothing overflows.
decimal() {
  local name="$1" value="$2" low="$3" high="$4" digits
  digits="${value#"${value%%[!0]*}"}"
  if ! [[ "$value" =~ ^[0-9]+$ ]] || [ "${#digits}" -gt "${#high}" ] ||
    (( 10#${digits:-0} < low || 10#${digits:-0} > high )); then
    refuse "$name: ${value@Q} is not a whole number from $low to $high"
  fi
  echo "$(( 10#${digits:-0} ))"
}

if [ "$#" -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ -z "${SLURM_ARRAY_TASK_ID+set}" ]; then
  echo "usage: sbatch --array=1-SHARDS gyrel-sweep.sbatch FRAMES GYREL-RENDER-OPTION..." >&2
  exit 2
fi
for name in SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MAX; do
  [ -n "${!name+set}" ] || refuse "$name: not set, though SLURM_ARRAY_TASK_ID is"
done

# Slurm's task numbers are below its largest MaxArraySize, 4000001; the
# frames and the threads within gyrel-render's own bounds.
highest_task=4000000
frames="$(decimal FRAMES "$1" 1 1000000)" || exit 2
shift
id="$(decimal SLURM_ARRAY_TASK_ID "$SLURM_ARRAY_TASK_ID" 0 "$highest_task")" || exit 2
# shellcheck disable=SC2153  # Slurm's, checked above
min="$(decimal SLURM_ARRAY_TASK_MIN "$SLURM_ARRAY_TASK_MIN" 0 "$highest_task")" || exit 2
max="$(decimal SLURM_ARRAY_TASK_MAX "$SLURM_ARRAY_TASK_MAX" 0 "$highest_task")" || exit 2
# Outside Slurm, where they may be left out: the step 1, the count unchecked
# and one thread.
step="$(decimal SLURM_ARRAY_TASK_STEP "${SLURM_ARRAY_TASK_STEP-1}" 1 "$highest_task")" || exit 2
cpus="$(decimal SLURM_CPUS_PER_TASK "${SLURM_CPUS_PER_TASK-1}" 1 1024)" || exit 2

[ "$min" -le "$max" ] || refuse "SLURM_ARRAY_TASK_MIN: $min is above SLURM_ARRAY_TASK_MAX, $max"
(( (max - min) % step == 0 )) ||
  refuse "SLURM_ARRAY_TASK_MAX: $max is not a task of the array $min-$max:$step (SLURM_ARRAY_TASK_MIN-MAX:STEP)"
if [ "$id" -lt "$min" ] || [ "$id" -gt "$max" ] || (( (id - min) % step != 0 )); then
  refuse "SLURM_ARRAY_TASK_ID: $id is not a task of the array $min-$max:$step (SLURM_ARRAY_TASK_MIN-MAX:STEP)"
fi
shards=$(( (max - min) / step + 1 ))
if [ -n "${SLURM_ARRAY_TASK_COUNT+set}" ]; then
  count="$(decimal SLURM_ARRAY_TASK_COUNT "$SLURM_ARRAY_TASK_COUNT" 1 $(( highest_task + 1 )))" || exit 2
  [ "$count" -eq "$shards" ] ||
    refuse "SLURM_ARRAY_TASK_COUNT: $count tasks, not the $shards of $min-$max:$step: the array's task numbers must be evenly spaced (--array=MIN-MAX:STEP)"
fi

# This task's place among the array's, whatever its numbers and step.
shard=$(( (id - min) / step ))
first=$(( shard * frames / shards + 1 ))
last=$(( (shard + 1) * frames / shards ))
if [ "$first" -gt "$last" ]; then
  echo "shard $((shard + 1)) of $shards: no frame (more tasks than frames)"
  exit 0
fi
echo "shard $((shard + 1)) of $shards: frames $first to $last of $frames"
exec "${GYREL_RENDER:-gyrel-render}" "$@" --frames "$frames" --frame-range "$first-$last" --threads "$cpus"
