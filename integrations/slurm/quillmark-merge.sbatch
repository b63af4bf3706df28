#!/bin/bash
# The verdict over all the shards' reports, after the array: its exit status is the site's (0
# passed, 1 found problems, 2 a shard missing or a file that could not be checked), and its log
# holds the whole run's report.
#SBATCH --job-name=quillmark-merge
#SBATCH --output=quillmark-merge.log
set -u
reports=${REPORTS:-reports}
quillmark-check --merge --summary ${MERGE_ARGS:-} "$reports"/shard-*.json
