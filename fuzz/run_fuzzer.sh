#!/bin/sh
# Runs one fuzz target: with 0 seconds it replays every seed once; otherwise it fuzzes for that
# long from the seeds, keeping what it finds in the findings directory (never in the seeds).
# A crash, a leak, a timeout or a failed check ends it with a non-zero code and leaves the
# input that did it in the findings directory as crash-*, leak-* or timeout-*. What the run said
# stays in the findings directory as last-run.log (replay-run.log for a replay).
# usage: run_fuzzer.sh TARGET SECONDS SEEDS FINDINGS
set -u
target=$1 seconds=$2 seeds=$3 findings=$4
mkdir -p "$findings/corpus" || exit 1
# The targets work in a scratch directory of their own: every path is made absolute first.
seeds=$(cd "$seeds" && pwd) findings=$(cd "$findings" && pwd)
# Their files are written and synced at every run: in memory where the machine has room for it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
if [ "$seconds" = 0 ]; then
  "$target" -runs=0 -artifact_prefix="$findings/" "$seeds" 2>"$findings/replay-run.log"
  status=$?
  cat "$findings/replay-run.log" >&2
  exit $status
fi
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$findings/corpus" "$seeds" 2>"$findings/last-run.log"
status=$?
cat "$findings/last-run.log" >&2
exit $status
