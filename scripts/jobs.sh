# Sourced by the scripts that build: sets jobs to DORIR_JOBS, the number of jobs a build (and
# ctest) runs at a time, or to the number of processors, and stops the script with status 2
# before it starts anything when DORIR_JOBS is no number of jobs.
jobs=${DORIR_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "scripts/$(basename "$0"): DORIR_JOBS must be a number of jobs, 1 or more, not \"$jobs\"" >&2
  exit 2
fi
