#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks a site on a Slurm cluster: N array tasks of C CPUs each, then the merge once they have all
# ended (afterany: a task that failed leaves its shard missing, which the merge reports).
#   integrations/slurm/check-site.sh SITE REPORTS N C [sbatch options...]
# Prints the merge job's id; its log (quillmark-merge.log) holds the verdict.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$1 reports=$2 shards=$3 cpus=$4
shift 4
mkdir -p "$reports"
rm -f "$reports"/shard-*.json
array=$(SITE=$site REPORTS=$reports sbatch --parsable --export=ALL --array="1-$shards" \
    --cpus-per-task="$cpus" "$@" "$here/quillmark-shards.sbatch")
REPORTS=$reports sbatch --parsable --export=ALL --dependency="afterany:${array%%;*}" "$@" \
    "$here/quillmark-merge.sbatch"
