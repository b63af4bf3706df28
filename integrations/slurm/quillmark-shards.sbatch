#!/bin/bash
# One Slurm array task per shard of the site: sbatch --array=1-N, each task checking its part
# with the CPUs Slurm gave it. SITE (the folder, default "site") and REPORTS (where the shards'
# JSON reports go, default "reports") must be on a file system every node sees. A task fails only
# when it could not check (exit status 2); whether the site passes is the merge's verdict
# (quillmark-merge.sbatch, or integrations/slurm/check-site.sh for both steps).
#SBATCH --job-name=quillmark-shards
#SBATCH --cpus-per-task=4
#SBATCH --output=quillmark-shard-%a.log
set -u
site=${SITE:-site}
reports=${REPORTS:-reports}
status=0
quillmark-check --format json --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
    -j "${SLURM_CPUS_PER_TASK:-1}" "$site" >"$reports/shard-$SLURM_ARRAY_TASK_ID.json" || status=$?
[ "$status" -le 1 ]
