#!/usr/bin/env bash
# Prints how many compile jobs this machine can take now: the cores, but no more than the free memory
# holds, and at least one. A sanitizer build's compiler takes about 700 MB a test file at its peak, an
# optimised build's less; running out of memory kills the compiler halfway through a fresh build.
#   tools/jobs.sh sanitize|release|tidy
# NS_MAX_JOBS caps the figure further (a shared machine, a CI runner with neighbours).
set -euo pipefail

kind=${1:-release}
case "$kind" in
  sanitize) per_job_mb=700 ;;
  release) per_job_mb=450 ;;
  tidy) per_job_mb=400 ;;
  *) echo "jobs.sh: unknown kind '$kind' (sanitize, release or tidy)" >&2; exit 2 ;;
esac

cores=$(nproc)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$cores
if [[ -n "$available_kb" ]]; then
  by_memory=$((available_kb / 1024 / per_job_mb))
  ((by_memory < jobs)) && jobs=$by_memory
fi
if [[ -n "${NS_MAX_JOBS:-}" ]]; then
  [[ "$NS_MAX_JOBS" =~ ^[1-9][0-9]*$ ]] || { echo "jobs.sh: NS_MAX_JOBS must be a positive number" >&2; exit 2; }
  ((NS_MAX_JOBS < jobs)) && jobs=$NS_MAX_JOBS
fi
((jobs < 1)) && jobs=1
echo "$jobs"
